#include "drawings/uWindow.h"

#include "data/uDBData.h"
#include "drawings/ImageTools/ImageTools.h"
#include "drawings/PictureCatalog.h"
#include "drawings/uAddWindow.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"

#include <QGroupBox>
#include <QPainter>
#include <QToolButton>

TfWindow *fWindow = nullptr;

TfWindow::TfWindow(TfDBData &data, TfAddWindow &addWindow, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_data(data)
    , m_addWindow(addWindow)
{
    setObjectName(QStringLiteral("fWindow"));
    setWindowTitle(QStringLiteral("Окна"));
    resize(600, 450);
    const PictureCatalogFrame f = buildPictureCatalog(this,
                                                      {.title = QStringLiteral("Окна"),
                                                       .bar = QStringLiteral("ToolBar1"),
                                                       .add = QStringLiteral("ToolButton1"),
                                                       .del = QStringLiteral("ToolButton2")});
    GroupBox1 = f.group;
    DBGridEh1 = f.grid;
    ToolBar1 = f.bar;
    ToolButton1 = f.add;
    ToolButton2 = f.del;

    DBGridEh1->setDataSource(m_data.dWindow);
    ui::GridColumn picture;
    picture.title.emplace(); // a blank title (built in place: GCC misreads an assignment into an
                             // empty optional)
    picture.width = 100;
    picture.fixedWidth = true;
    DBGridEh1->setColumns({ui::GridColumn::of(QStringLiteral("WindowGroupName")), picture});
    DBGridEh1->setRowHeight(100);
    DBGridEh1->setDrawCellHandler([this](QPainter &p, const QRect &r, const ui::CellInfo &c) {
        DBGridEh1DrawColumnCell(p, r, c);
    });

    ui::connectGuarded(ToolButton1, &QToolButton::clicked, this, [this] { ToolButton1Click(); });
    ui::connectGuarded(ToolButton2, &QToolButton::clicked, this, [this] { ToolButton2Click(); });

    if (!fWindow)
        fWindow = this;
}

TfWindow::~TfWindow()
{
    if (fWindow == this)
        fWindow = nullptr;
}

void TfWindow::ToolButton1Click()
{
    // The same dialog object serves each click, so whatever state it keeps between runs is its own
    // to reset.
    ui::execDialog(m_addWindow);
}

void TfWindow::ToolButton2Click()
{
    // Deletion goes through the data source the grid shows, so it concerns the grid's current row.
    m_data.DelRecord(m_data.dWindow);
}

void TfWindow::DBGridEh1DrawColumnCell(QPainter &painter, const QRect &rect,
                                       const ui::CellInfo &cell)
{
    // The name column also passes through here and has no picture to draw.
    if (cell.column != 1)
        return;
    // Uses the row being painted, not the dataset's current one, and so leaves the current row
    // where it is.
    const Bitmap picture = PictureFromRow(*m_data.dWindow, cell.row, QStringLiteral("WindowImage"));
    painter.drawImage(rect.topLeft(), picture.image());
}
