#include "drawings/uWindowOption.h"

#include "data/uDBData.h"
#include "drawings/ImageTools/ImageTools.h"
#include "drawings/PictureCatalog.h"
#include "drawings/uAddWindowOption.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"

#include <QGroupBox>
#include <QPainter>
#include <QToolButton>

TfWindowOption *fWindowOption = nullptr;

namespace {

constexpr int PictureCell = 60;

} // namespace

TfWindowOption::TfWindowOption(TfDBData &data, TfAddWindowOption &addWindowOption, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_data(data)
    , m_addWindowOption(addWindowOption)
{
    setObjectName(QStringLiteral("fWindowOption"));
    setWindowTitle(QStringLiteral("Доп. опции окон"));
    resize(600, 450);
    const PictureCatalogFrame f = buildPictureCatalog(this,
                                                      {.title = QStringLiteral("Опции окна"),
                                                       .bar = QStringLiteral("tbWindowOption"),
                                                       .add = QStringLiteral("tbAddWindowOption"),
                                                       .del = QStringLiteral("tbDelWindowOption")});
    GroupBox1 = f.group;
    DBGridEh1 = f.grid;
    tbWindowOption = f.bar;
    tbAddWindowOption = f.add;
    tbDelWindowOption = f.del;

    DBGridEh1->setDataSource(m_data.dWindowOption);
    DBGridEh1->setEditButtonsAlwaysShown(true);
    DBGridEh1->setDropDownShowTitles(true);
    DBGridEh1->setDropDownSizable(true);
    ui::GridColumn picture;
    picture.title.emplace(); // a blank title (built in place: GCC misreads an assignment into an
                             // empty optional)
    picture.width = PictureCell;
    picture.fixedWidth = true;
    DBGridEh1->setColumns({ui::GridColumn::of(QStringLiteral("MaterialName")), picture});
    DBGridEh1->setRowHeight(PictureCell);
    DBGridEh1->setDrawCellHandler([this](QPainter &p, const QRect &r, const ui::CellInfo &c) {
        DBGridEh1DrawColumnCell(p, r, c);
    });

    ui::connectGuarded(tbAddWindowOption, &QToolButton::clicked, this,
                       [this] { tbAddWindowOptionClick(); });
    ui::connectGuarded(tbDelWindowOption, &QToolButton::clicked, this,
                       [this] { tbDelWindowOptionClick(); });

    if (!fWindowOption)
        fWindowOption = this;
}

TfWindowOption::~TfWindowOption()
{
    if (fWindowOption == this)
        fWindowOption = nullptr;
}

void TfWindowOption::tbAddWindowOptionClick()
{
    ui::execDialog(m_addWindowOption);
}

void TfWindowOption::tbDelWindowOptionClick()
{
    m_data.DelRecord(m_data.dWindowOption);
}

void TfWindowOption::DBGridEh1DrawColumnCell(QPainter &painter, const QRect &rect,
                                             const ui::CellInfo &cell)
{
    if (cell.column != 1)
        return;
    const Bitmap picture
        = PictureFromRow(*m_data.dWindowOption, cell.row, QStringLiteral("OptionImage"));
    // Centred by the column's width and the grid's row height, as the drawing centres
    // options on their points; the cell's colour shows through the fuchsia parts.
    const int x = rect.left() + HalfToEven(DBGridEh1->columnWidth(1)) - HalfToEven(picture.width());
    const int y = rect.top() + HalfToEven(DBGridEh1->rowHeight()) - HalfToEven(picture.height());
    painter.drawImage(x, y, KeyedImage(picture));
}
