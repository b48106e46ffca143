#include "agreements/DrawingView.h"

#include "data/uDBData.h"
#include "platform/db/Dataset.h"

#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// `field` of the visible current row of `ds`; empty when there is none.
QString currentText(const db::Dataset &ds, const QString &field)
{
    if (!ds.isActive() || ds.recNo() < 0)
        return QString();
    const int index = ds.fieldIndex(field);
    return index < 0 ? QString() : ds.valueAt(ds.recNo(), index).toString();
}

// `field` of the row of `ds` whose `keyField` is `key`, read by key without moving it.
QVariant valueByKey(const db::Dataset &ds, const QString &keyField, const QVariant &key,
                    const QString &field)
{
    if (!ds.isActive() || key.isNull())
        return QVariant();
    const int raw = ds.findRow(keyField, key);
    const int index = ds.fieldIndex(field);
    return raw < 0 || index < 0 ? QVariant() : ds.rowValue(raw, index);
}

// Every dimension value of a detail list: its position's name and the value.
void addValues(TDrawingView::Facts &facts, const db::Dataset &sizes)
{
    if (!sizes.isActive())
        return;
    const int name = sizes.fieldIndex(QStringLiteral("SizePositionName"));
    const int value = sizes.fieldIndex(QStringLiteral("value"));
    for (int row = 0; row < sizes.recordCount(); ++row)
        facts.append({sizes.valueAt(row, name).toString(), sizes.valueAt(row, value).toString()});
}

} // namespace

TDrawingView::TDrawingView(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("fDrawingView"));
    setModal(true);

    Image1 = new QLabel;
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("ScrollBox1"));
    scroll->setWidget(Image1);
    scroll->setWidgetResizable(false);
    scroll->setAlignment(Qt::AlignCenter);

    auto *facts = new QWidget(this);
    Facts1 = new QFormLayout(facts);
    Facts1->setObjectName(QStringLiteral("Facts1"));
    Facts1->setLabelAlignment(Qt::AlignLeft);

    Button1 = new QPushButton(QStringLiteral("Закрыть"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);

    auto *side = new QVBoxLayout;
    side->addWidget(facts);
    side->addStretch(1);
    side->addWidget(Button1, 0, Qt::AlignRight);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(scroll, 1);
    layout->addLayout(side);
}

void TDrawingView::setDrawing(const QString &title, const QImage &drawing, const Facts &facts)
{
    setWindowTitle(title);
    // Whole-pixel enlargement keeps the drawing's lines and figures crisp; it is as large
    // as two thirds of the screen take, at most four times.
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QSize room = screen ? screen->availableGeometry().size() * 2 / 3 : QSize(800, 600);
    m_zoom = 1;
    if (!drawing.isNull()) {
        while (m_zoom < 4 && drawing.width() * (m_zoom + 1) <= room.width()
               && drawing.height() * (m_zoom + 1) <= room.height())
            ++m_zoom;
    }
    const QImage big = drawing.isNull()
        ? drawing
        : drawing.scaled(drawing.size() * m_zoom, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    Image1->setPixmap(QPixmap::fromImage(big));
    Image1->resize(big.size());

    while (Facts1->rowCount() > 0)
        Facts1->removeRow(0);
    for (const auto &[caption, value] : facts) {
        auto *v = new QLabel(value.isEmpty() ? QStringLiteral("—") : value);
        v->setTextInteractionFlags(Qt::TextSelectableByMouse);
        Facts1->addRow(caption + QLatin1Char(':'), v);
    }
    adjustSize();
    if (screen) {
        // Never larger than the screen's free area, nor outside it.
        const QRect area = screen->availableGeometry();
        resize(size().boundedTo(area.size()));
    }
}

namespace {

// The kind of the current row of `rows`: its picture (`pictureKey` in `pictures`) names the
// kind (`kindKey` in `kinds`), whose name it is.
QString kindOf(const db::Dataset &rows, const QString &pictureKey, const db::Dataset &pictures,
               const QString &kindKey, const db::Dataset &kinds)
{
    const QVariant picture = rows.isActive() && rows.recNo() >= 0
        ? rows.valueAt(rows.recNo(), rows.fieldIndex(pictureKey))
        : QVariant();
    const QVariant kind = valueByKey(pictures, pictureKey, picture, kindKey);
    return valueByKey(kinds, kindKey, kind, QStringLiteral("name")).toString();
}

} // namespace

TDrawingView::Facts TDrawingView::windowFacts(const TfDBData &data)
{
    const db::Dataset &windows = *data.qAgreementWindow;
    Facts facts {
        {QStringLiteral("Вид окна"),
         kindOf(windows, QStringLiteral("WindowId"), *data.qWindow, QStringLiteral("WindowGroupId"),
                *data.qWindowGroup)},
        {QStringLiteral("Тип окна"), currentText(windows, QStringLiteral("WindowTypeName"))},
        {QStringLiteral("Профиль окна"), currentText(windows, QStringLiteral("WindowProfileName"))},
    };
    addValues(facts, *data.qAgreementWindowSizePosition);
    return facts;
}

TDrawingView::Facts TDrawingView::otlivFacts(const TfDBData &data)
{
    const db::Dataset &otlivs = *data.qAgreementWindowOtliv;
    Facts facts {
        {QStringLiteral("Вид отлива"),
         kindOf(otlivs, QStringLiteral("OtlivId"), *data.qOtliv, QStringLiteral("OtlivGroupId"),
                *data.qOtlivGroup)},
        {QStringLiteral("Кол-во"), currentText(otlivs, QStringLiteral("amount"))},
    };
    addValues(facts, *data.qAgreementWindowOtlivSizePosition);
    return facts;
}
