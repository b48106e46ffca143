#include "drawings/uOtliv.h"

#include "data/uDBData.h"
#include "drawings/ImageTools/ImageTools.h"
#include "drawings/PictureCatalog.h"
#include "drawings/uAddOtliv.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"

#include <QGroupBox>
#include <QPainter>
#include <QToolButton>

TfOtliv *fOtliv = nullptr;

namespace {
// Also the width of every drip-edge drawing.
constexpr int PictureColumnWidth = 215;
} // namespace

TfOtliv::TfOtliv(TfDBData &data, TfAddOtliv &addOtliv, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_data(data)
    , m_addOtliv(addOtliv)
{
    setObjectName(QStringLiteral("fOtliv"));
    setWindowTitle(QStringLiteral("Отливы"));
    resize(600, 450);
    const PictureCatalogFrame f = buildPictureCatalog(this,
                                                      {.title = QStringLiteral("Отливы"),
                                                       .bar = QStringLiteral("tbOtliv"),
                                                       .add = QStringLiteral("tbAddOtliv"),
                                                       .del = QStringLiteral("tbDelOtliv")});
    GroupBox1 = f.group;
    DBGridEh1 = f.grid;
    tbOtliv = f.bar;
    tbAddOtliv = f.add;
    tbDelOtliv = f.del;

    DBGridEh1->setDataSource(m_data.dOtliv);
    DBGridEh1->setEditButtonsAlwaysShown(true);
    DBGridEh1->setDropDownShowTitles(true);
    DBGridEh1->setDropDownSizable(true);
    ui::GridColumn picture;
    picture.title.emplace(); // a blank title (built in place: GCC misreads an assignment into an
                             // empty optional)
    picture.width = PictureColumnWidth;
    picture.fixedWidth = true;
    DBGridEh1->setColumns({ui::GridColumn::of(QStringLiteral("OtlivGroupName")), picture});
    DBGridEh1->setRowHeight(60);
    DBGridEh1->setDrawCellHandler([this](QPainter &p, const QRect &r, const ui::CellInfo &c) {
        DBGridEh1DrawColumnCell(p, r, c);
    });

    ui::connectGuarded(tbAddOtliv, &QToolButton::clicked, this, [this] { tbAddOtlivClick(); });
    ui::connectGuarded(tbDelOtliv, &QToolButton::clicked, this, [this] { tbDelOtlivClick(); });

    if (!fOtliv)
        fOtliv = this;
}

TfOtliv::~TfOtliv()
{
    if (fOtliv == this)
        fOtliv = nullptr;
}

void TfOtliv::tbAddOtlivClick()
{
    // The new row is written by the dialog itself; nothing is taken back from it here.
    ui::execDialog(m_addOtliv);
}

void TfOtliv::tbDelOtlivClick()
{
    m_data.DelRecord(m_data.dOtliv);
}

void TfOtliv::DBGridEh1DrawColumnCell(QPainter &painter, const QRect &rect,
                                      const ui::CellInfo &cell)
{
    if (cell.column != 1)
        return;
    // The row is passed explicitly because the grid paints rows other than the current one;
    // reading the current record would put one picture in every row.
    const Bitmap picture = PictureFromRow(*m_data.dOtliv, cell.row, QStringLiteral("OtlivImage"));
    painter.drawImage(rect.topLeft(), picture.image());
}
