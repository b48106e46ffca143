#include "agreements/ucAgreementWindow.h"

#include "agreements/DrawingView.h"
#include "agreements/PanelHooks.h"
#include "data/uDBData.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Dialogs.h"

TfcAgreementWindow::TfcAgreementWindow(TfDBData &data, QWidget *parent)
    : TfcPanel(data, QStringLiteral("Окна"), "DBGridEh2", data.dAgreementWindow, parent)
    , DBGridEh2(grid())
{
    setObjectName(QStringLiteral("fcAgreementWindow"));
    // A column without a field and without a title, with each row's drawing.
    setDrawingColumns(
        86, [this](int row) { return DBGridEh2DrawColumnCell(row); },
        {ui::GridColumn::of(QStringLiteral("WindowTypeName")),
         ui::GridColumn::of(QStringLiteral("WindowProfileName"))},
        [this] { ShowDrawing(); });
    DrawingView = new TDrawingView(this);

    // "Редактировать" has no action on windows.
    ToolButton1 = addButton("ToolButton1", QStringLiteral("Редактировать"), 28, {});
    ToolButton2
        = addButton("ToolButton2", QStringLiteral("Свойства"), 11, [this] { ToolButton2Click(); });
    tbAddAgreementWindow = addButton("tbAddAgreementWindow", QStringLiteral("Новый"), 1,
                                     [this] { tbAddAgreementWindowClick(); });
    tbDelAgreementWindow = addButton("tbDelAgreementWindow", QStringLiteral("Удалить"), 5,
                                     [this] { tbDelAgreementWindowClick(); });
}

QImage TfcAgreementWindow::DBGridEh2DrawColumnCell(int row) const
{
    return DBData.WindowDrawingForRow(row).image();
}

void TfcAgreementWindow::ToolButton2Click()
{
    if (!PanelHooks.ShowOperationStatus) {
        ShowNotReady(this, QStringLiteral("Операции по окну"));
        return;
    }
    PanelHooks.ShowOperationStatus(QStringLiteral("Операции по окну"),
                                   DBData.dAgreementWindowOperationParamColor);
}

void TfcAgreementWindow::tbAddAgreementWindowClick()
{
    const db::Dataset &contracts = *DBData.qAgreement;
    if (!contracts.isActive() || contracts.isEmpty())
        return;
    if (!PanelHooks.ShowAddAgreementWindow) {
        ShowNotReady(this, QStringLiteral("Добавление окна"));
        return;
    }
    DBData.AddRecord(DBData.dAgreementWindow);
    // While a new contract is being entered its windows are closed: no row, no editor.
    if (DBData.qAgreementWindow->state() == db::Dataset::State::Insert)
        PanelHooks.ShowAddAgreementWindow();
}

void TfcAgreementWindow::tbDelAgreementWindowClick()
{
    DBData.DelRecord(DBData.dAgreementWindow);
}

void TfcAgreementWindow::ShowDrawing()
{
    const db::Dataset &rows = *DBGridEh2->dataset();
    if (!rows.isActive() || rows.recNo() < 0)
        return;
    DrawingView->setDrawing(QStringLiteral("Рисунок окна"), DBGridEh2DrawColumnCell(rows.recNo()),
                            TDrawingView::windowFacts(DBData));
    ui::execDialog(*DrawingView);
}
