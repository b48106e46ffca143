#include "drawings/uWindowImage.h"

#include "platform/ui/Dialogs.h"

#include <QMouseEvent>
#include <QVBoxLayout>

TfWindowImage *fWindowImage = nullptr;

TfWindowImage::TfWindowImage(TfDBData &data, TfDBCommand &command, QWidget *parent)
    : QDialog(parent)
    , m_data(data)
{
    setObjectName(QStringLiteral("fWindowImage"));
    setWindowTitle(QStringLiteral("Где стоит опция? Щелкните по рисунку"));
    setModal(true);
    // No close button and no system menu: a press on the picture is the way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::MSWindowsFixedSizeDialogHint);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize); // the dialog is as big as its picture
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setCursor(Qt::CrossCursor);
    Image1->installEventFilter(this);
    layout->addWidget(Image1, 0, Qt::AlignLeft | Qt::AlignTop);
    SetPicture(Bitmap(1, 1));

    m_data.SetOptionPlacement(this, &command);
    if (!fWindowImage)
        fWindowImage = this;
}

TfWindowImage::~TfWindowImage()
{
    // Withdrawn so that the data module keeps no pointer to a destroyed placer.
    m_data.SetOptionPlacement(nullptr, nullptr);
    if (fWindowImage == this)
        fWindowImage = nullptr;
}

void TfWindowImage::SetPicture(const Bitmap &picture)
{
    const QImage image = picture.hasPixels() ? picture.image() : Bitmap(1, 1).image();
    Image1->setPixmap(QPixmap::fromImage(image));
    // The label is exactly as big as the image, so a press position in it is also a picture
    // position.
    Image1->setFixedSize(image.size());
}

bool TfWindowImage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Image1 && event->type() == QEvent::MouseButtonPress) {
        Image1MouseDown(static_cast<QMouseEvent *>(event)->position().toPoint());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfWindowImage::Image1MouseDown(const QPoint &position)
{
    ClickX = position.x();
    ClickY = position.y();
    Clicked = true;
    accept();
}

std::optional<QPoint> TfWindowImage::ChoosePoint()
{
    ClickX = ClickY = 0;
    Clicked = false;
    ui::execDialog(*this);
    std::optional<QPoint> point;
    // Clicked, not the coordinates, tells a press from a dismissal: a press in the corner gives
    // (0, 0), Escape gives no point.
    if (Clicked)
        point = QPoint(ClickX, ClickY);
    ClickX = ClickY = 0;
    Clicked = false;
    return point;
}
