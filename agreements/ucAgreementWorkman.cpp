/*
 * Sets up the grid panel that lists a contract's workmen by name and trade, with an add and a
 * delete button. The base class builds the grid over dAgreementWorkman, and both click handlers
 * change that same source through the data module. Adding first looks at the contract dataset,
 * qAgreement.
 */
#include "agreements/ucAgreementWorkman.h"

#include "data/uDBData.h"
#include "platform/ui/DBGrid.h"

TfcAgreementWorkman::TfcAgreementWorkman(TfDBData &data, QWidget *parent)
    : TfcPanel(data, QStringLiteral("Исполнители договора"), "DBGridEh5", data.dAgreementWorkman,
               parent)
    , DBGridEh5(grid())
{
    setObjectName(QStringLiteral("fcAgreementWorkman"));
    ui::GridColumn trade = ui::GridColumn::of(QStringLiteral("WorkmanGroupName"));
    // The trade name is display only in this grid; the three name columns keep their default
    // editing.
    trade.readOnly = true;
    DBGridEh5->setColumns({ui::GridColumn::of(QStringLiteral("WorkmanFirstName")),
                           ui::GridColumn::of(QStringLiteral("WorkmanSecondName")),
                           ui::GridColumn::of(QStringLiteral("WorkmanLastName")), trade});
    DBGridEh5->setFitColumns(true);
    DBGridEh5->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    tbAddAgreementWorkman = addButton("tbAddAgreementWorkman", QStringLiteral("Новый"), 1,
                                      [this] { tbAddAgreementWorkmanClick(); });
    tbDelAgreementWorkman = addButton("tbDelAgreementWorkman", QStringLiteral("Удалить"), 5,
                                      [this] { tbDelAgreementWorkmanClick(); });
}

void TfcAgreementWorkman::tbAddAgreementWorkmanClick()
{
    const db::Dataset &contracts = *DBData.qAgreement;
    // With the contracts closed or empty there is no contract for a workman to belong to, so the
    // click is dropped silently.
    if (!contracts.isActive() || contracts.isEmpty())
        return;
    DBData.AddRecord(DBData.dAgreementWorkman);
    DBGridEh5->setFocus();
}

void TfcAgreementWorkman::tbDelAgreementWorkmanClick()
{
    DBData.DelRecord(DBData.dAgreementWorkman);
}
