#include "agreements/ucAgreementWindowOtliv.h"

#include "agreements/DrawingView.h"
#include "agreements/PanelHooks.h"
#include "data/uDBData.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Dialogs.h"

TfcAgreementWindowOtliv::TfcAgreementWindowOtliv(TfDBData &data, QWidget *parent)
    : TfcPanel(data, QStringLiteral("Козырьки/Фартуки"), "DBGridEh6", data.dAgreementWindowOtliv,
               parent)
    , DBGridEh6(grid())
{
    setObjectName(QStringLiteral("fcAgreementWindowOtliv"));
    // A column without a field and without a title, with each row's drawing.
    setDrawingColumns(
        215, [this](int row) { return DBGridEh6DrawColumnCell(row); },
        {ui::GridColumn::of(QStringLiteral("amount"))}, [this] { ShowDrawing(); });
    DrawingView = new TDrawingView(this);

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
