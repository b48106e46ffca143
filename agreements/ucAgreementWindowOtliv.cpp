#include "agreements/ucAgreementWindowOtliv.h"

#include "agreements/DrawingView.h"
#include "agreements/PanelHooks.h"
#include "data/uDBData.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ErrorBox.h"

TfcAgreementWindowOtliv::TfcAgreementWindowOtliv(TfDBData &data, QWidget *parent)
    : TfcPanel(data, QStringLiteral("Козырьки/Фартуки"), "DBGridEh6", data.dAgreementWindowOtliv,
               parent)
    , DBGridEh6(grid())
{
    setObjectName(QStringLiteral("fcAgreementWindowOtliv"));
    // A column without a field and without a title.
    ui::GridColumn drawing = ui::GridColumn::of(QString(), QString(), 215);
    // Every drawing shows whole at its own pixel size: the column takes the widest, each
    // row its drawing's height (the given size is the least), and the clerk may widen it.
    drawing.fitPictures = true;
    drawing.readOnly = true;
    drawing.picture = [this](int row) { return DBGridEh6DrawColumnCell(row); };
    DBGridEh6->setColumns({drawing, ui::GridColumn::of(QStringLiteral("amount"))});
    DBGridEh6->setRowHeight(86);
    DBGridEh6->setFitColumns(true);
    DBGridEh6->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The drawings show the current window's values and options: repainted when they change.
    connect(&data, &TfDBData::DrawingsChanged, DBGridEh6, &ui::DBGrid::fitPictureSizes);
    // Rows as high as their drawings scroll by pixels, so a tall one can be seen whole.
    DBGridEh6->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The tallest drawing of the list shows whole; the rest scroll.
    DBGridEh6->setMinimumRows(1);
    DrawingView = new TDrawingView(this);
    connect(DBGridEh6, &ui::DBGrid::cellDoubleClicked, this, [this](int, int column) {
        if (column == 0)
            ui::guarded([this] { ShowDrawing(); }, this);
    });

    // "Редактировать" and "Свойства" have no action on drip edges.
    ToolButton1 = addButton("ToolButton1", QStringLiteral("Редактировать"), 28, {});
    ToolButton2 = addButton("ToolButton2", QStringLiteral("Свойства"), 11, {});
    tbAddAgreementWindowOtliv = addButton("tbAddAgreementWindowOtliv", QStringLiteral("Новый"), 1,
                                          [this] { tbAddAgreementWindowOtlivClick(); });
    tbDelAgreementWindowOtliv = addButton("tbDelAgreementWindowOtliv", QStringLiteral("Удалить"), 5,
                                          [this] { tbDelAgreementWindowOtlivClick(); });
}

QImage TfcAgreementWindowOtliv::DBGridEh6DrawColumnCell(int row) const
{
    return DBData.OtlivDrawingForRow(row).image();
}

void TfcAgreementWindowOtliv::tbAddAgreementWindowOtlivClick()
{
    // A window is needed, stored or being entered.
    const db::Dataset &windows = *DBData.qAgreementWindow;
    if (!windows.isActive() || windows.isEmpty())
        return;
    if (!PanelHooks.ShowAddAgreementWindowOtliv) {
        ShowNotReady(this, QStringLiteral("Добавление козырька/фартука"));
        return;
    }
    DBData.AddRecord(DBData.dAgreementWindowOtliv);
    // The drip edges stay closed while the window is being entered: no row, no editor.
    if (DBData.qAgreementWindowOtliv->state() == db::Dataset::State::Insert)
        PanelHooks.ShowAddAgreementWindowOtliv();
}

void TfcAgreementWindowOtliv::tbDelAgreementWindowOtlivClick()
{
    DBData.DelRecord(DBData.dAgreementWindowOtliv);
}

void TfcAgreementWindowOtliv::ShowDrawing()
{
    const db::Dataset &rows = *DBGridEh6->dataset();
    if (!rows.isActive() || rows.recNo() < 0)
        return;
    DrawingView->setDrawing(QStringLiteral("Рисунок отлива"), DBGridEh6DrawColumnCell(rows.recNo()),
                            TDrawingView::otlivFacts(DBData));
    ui::execDialog(*DrawingView);
}
