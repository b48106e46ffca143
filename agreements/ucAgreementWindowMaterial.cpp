/*
 * Shows material names and values in a two-column grid, with buttons that add and delete through
 * DBData. Both handlers name the same data source that the constructor gives the grid, so they
 * change the list on display.
 */
#include "agreements/ucAgreementWindowMaterial.h"

#include "data/uDBData.h"
#include "platform/ui/DBGrid.h"

TfcAgreementWindowMaterial::TfcAgreementWindowMaterial(TfDBData &data, QWidget *parent)
    : TfcPanel(data, QStringLiteral("Материалы"), "DBGridEh2", data.dAgreementWindowMaterial,
               parent)
    , DBGridEh2(grid())
{
    // The grid name DBGridEh2 is also used by the windows panel, so this name is what tells the
    // two apart.
    setObjectName(QStringLiteral("fcAgreementWindowMaterial"));
    DBGridEh2->setColumns({ui::GridColumn::of(QStringLiteral("MaterialName")),
                           ui::GridColumn::of(QStringLiteral("value"))});
    DBGridEh2->setFitColumns(true);
    tbAddAgreementWindowMaterial
        = addButton("tbAddAgreementWindowMaterial", QStringLiteral("Новый"), 1,
                    [this] { tbAddAgreementWindowMaterialClick(); });
    tbDelAgreementWindowMaterial
        = addButton("tbDelAgreementWindowMaterial", QStringLiteral("Удалить"), 5,
                    [this] { tbDelAgreementWindowMaterialClick(); });
}

void TfcAgreementWindowMaterial::tbAddAgreementWindowMaterialClick()
{
    // No dialog follows and no check precedes: whether a row appears is left to AddRecord.
    DBData.AddRecord(DBData.dAgreementWindowMaterial);
}

void TfcAgreementWindowMaterial::tbDelAgreementWindowMaterialClick()
{
    DBData.DelRecord(DBData.dAgreementWindowMaterial);
}
