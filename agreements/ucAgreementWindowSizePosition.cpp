/*
 * Sets up a two-column grid panel of dimension names and values with an add and a delete button.
 * The base class builds the grid over the data source passed up to it; the constructor here only
 * shapes that grid and adds the buttons. Both click handlers pass the same data source to the data
 * module, provided ButtonsActive is on.
 */
#include "agreements/ucAgreementWindowSizePosition.h"

#include "data/uDBData.h"
#include "platform/ui/DBGrid.h"

// grid() can be used in the initialiser list because the base constructor has already created the
// grid.
TfcAgreementWindowSizePosition::TfcAgreementWindowSizePosition(TfDBData &data, QWidget *parent)
    : TfcPanel(data, QStringLiteral("Размеры"), "DBGridEh1", data.dAgreementWindowSizePosition,
               parent)
    , DBGridEh1(grid())
{
    setObjectName(QStringLiteral("fcAgreementWindowSizePosition"));
    DBGridEh1->setColumns({ui::GridColumn::of(QStringLiteral("SizePositionName")),
                           ui::GridColumn::of(QStringLiteral("value"))});
    DBGridEh1->setFitColumns(true);
    tbAddAgreementWindowSizePosition
        = addButton("tbAddAgreementWindowSizePosition", QStringLiteral("Новый"), 1,
                    [this] { tbAddAgreementWindowSizePositionClick(); });
    tbDelAgreementWindowSizePosition
        = addButton("tbDelAgreementWindowSizePosition", QStringLiteral("Удалить"), 5,
                    [this] { tbDelAgreementWindowSizePositionClick(); });
}

void TfcAgreementWindowSizePosition::tbAddAgreementWindowSizePositionClick()
{
    // The flag is read at each click, so the owner may change it after construction.
    if (ButtonsActive)
        DBData.AddRecord(DBData.dAgreementWindowSizePosition);
}

void TfcAgreementWindowSizePosition::tbDelAgreementWindowSizePositionClick()
{
    if (ButtonsActive)
        DBData.DelRecord(DBData.dAgreementWindowSizePosition);
}
