#include "followup/StateColours.h"

#include "agreements/uAgreement.h"
#include "agreements/ucAgreement.h"
#include "operations/OperationColors.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBGrid.h"

void ColourAgreementsByState(TfAgreement &agreements)
{
    ui::DBGrid *grid = agreements.fcAgreement1->DBGridEh1;
    grid->setCellParamsHandler([](const ui::CellInfo &cell, QFont &, QColor &text,
                                  QColor &background) {
        db::Dataset *ds = cell.dataset;
        // Painting reads the row it paints and moves nothing; the mark column keeps its look.
        if (!ds || !ds->isActive() || cell.row < 0 || cell.row >= ds->recordCount()
            || (cell.gridColumn && cell.gridColumn->field == QLatin1String("IsSelected")))
            return;
        const int fontField = ds->fieldIndex(QStringLiteral("StateFontColor"));
        const int backField = ds->fieldIndex(QStringLiteral("StateBGColor"));
        if (fontField < 0 || backField < 0)
            return;
        const std::optional<qint32> font
            = operationcolors::numberOf(ds->valueAt(cell.row, fontField).toString());
        const std::optional<qint32> back
            = operationcolors::numberOf(ds->valueAt(cell.row, backField).toString());
        if (font.value_or(0) > 0 && back.value_or(0) > 0) {
            text = operationcolors::colorOf(*font);
            background = operationcolors::colorOf(*back);
        }
    });
}
