/*
 * Shows payments in a grid with a summed footer and lets the user add or delete them. There is no
 * separate editor: a new payment is typed straight into the grid, and both buttons pass the grid's
 * own data source to DBData.
 */
#include "agreements/ucAgreementPayment.h"

#include "data/uDBData.h"
#include "platform/ui/DBGrid.h"

TfcAgreementPayment::TfcAgreementPayment(TfDBData &data, QWidget *parent)
    : TfcPanel(data, QStringLiteral("Платежи"), "DBGridEh4", data.dAgreementPayment, parent)
    , DBGridEh4(grid())
{
    setObjectName(QStringLiteral("fcAgreementPayment"));
    ui::GridColumn summa = ui::GridColumn::of(QStringLiteral("summa"));
    // Only the first footer entry gets a value, although two footer rows are reserved below.
    summa.footers[0] = ui::FooterValue::sum(); // what the shown payments come to
    DBGridEh4->setColumns({summa, ui::GridColumn::of(QStringLiteral("AData"))});
    DBGridEh4->setFitColumns(true);
    DBGridEh4->setFooterRowCount(2);
    DBGridEh4->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    tbAddAgreementPayment = addButton("tbAddAgreementPayment", QStringLiteral("Новый"), 1,
                                      [this] { tbAddAgreementPaymentClick(); });
    tbDelAgreementPayment = addButton("tbDelAgreementPayment", QStringLiteral("Удалить"), 5,
                                      [this] { tbDelAgreementPaymentClick(); });
}

void TfcAgreementPayment::tbAddAgreementPaymentClick()
{
    DBData.AddRecord(DBData.dAgreementPayment);
    // Clicking the button does not put the user in the grid, so focus is moved there for typing
    // into the new row.
    DBGridEh4->setFocus();
}

void TfcAgreementPayment::tbDelAgreementPaymentClick()
{
    DBData.DelRecord(DBData.dAgreementPayment);
}
