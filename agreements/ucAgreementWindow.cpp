/*
 * Lists windows with a picture in each row, drawn on request from DBData rather than read from a
 * field. Adding opens an editor through PanelHooks, but only after a contract, the hook and a
 * freshly inserted row have each been confirmed. Deleting goes straight to DBData.
 */
#include "agreements/ucAgreementWindow.h"

#include "agreements/PanelHooks.h"
#include "data/uDBData.h"
#include "platform/ui/DBGrid.h"

TfcAgreementWindow::TfcAgreementWindow(TfDBData &data, QWidget *parent)
    : TfcPanel(data, QStringLiteral("Окна"), "DBGridEh2", data.dAgreementWindow, parent)
    , DBGridEh2(grid())
{
    setObjectName(QStringLiteral("fcAgreementWindow"));
    // A column without a field and without a title.
    ui::GridColumn drawing = ui::GridColumn::of(QString(), QString(), 86);
    // Width 86 matches the row height set below, so the picture cell stays square; fitting the
    // columns to the grid must not stretch it.
    drawing.fixedWidth = true;
    drawing.readOnly = true;
    // The grid calls back with a row number for each picture, and the captured panel passes it on
    // to DBData.
    drawing.picture = [this](int row) { return DBGridEh2DrawColumnCell(row); };
    DBGridEh2->setColumns({drawing, ui::GridColumn::of(QStringLiteral("WindowTypeName")),
                           ui::GridColumn::of(QStringLiteral("WindowProfileName"))});
    DBGridEh2->setRowHeight(86);
    DBGridEh2->setFitColumns(true);
    DBGridEh2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The drawings show the current window's values and options: repainted when they change.
    connect(&data, &TfDBData::DrawingsChanged, DBGridEh2->viewport(),
            qOverload<>(&QWidget::update));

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
    // Nothing is kept here: each call asks for the drawing anew, so a repaint is enough to show
    // changed values.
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
    // A window belongs to a contract, so with the list closed or empty nothing is added.
    const db::Dataset &contracts = *DBData.qAgreement;
    if (!contracts.isActive() || contracts.isEmpty())
        return;
    // Checked before AddRecord; otherwise a new row would be left in the dataset with no editor to
    // complete it.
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
