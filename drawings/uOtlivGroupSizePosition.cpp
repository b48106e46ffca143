#include "drawings/uOtlivGroupSizePosition.h"

#include "data/SizeMeasures.h"
#include "data/uDBData.h"
#include "drawings/ImageTools/Bitmap.h"

TfOtlivGroupSizePosition *fOtlivGroupSizePosition = nullptr;

TfOtlivGroupSizePosition::TfOtlivGroupSizePosition(TfDBData &data, QWidget *parent)
    : SizePositionLayout(data,
                         {.objectName = QStringLiteral("fOtlivGroupSizePosition"),
                          .title = QStringLiteral("Виды отливов - Размеры позиции"),
                          .kindsTitle = QStringLiteral("Группы отливов"),
                          .barName = QStringLiteral("tbOtlivGroupSizePosition"),
                          .addName = QStringLiteral("tbAddOtlivGroupSizePosition"),
                          .delName = QStringLiteral("tbDelOtlivGroupSizePosition"),
                          .kinds = data.dOtlivGroup,
                          .assignments = data.dOtlivGroupSizePosition,
                          .listColumns = false,
                          .assignmentsHeight = 149,
                          .editPositions = false,
                          .compose = [&data] { return data.ComposeOtlivGroupLayout(); },
                          .measureKind = SizeMeasures::OtlivKind},
                         parent)
    , tbOtlivGroupSizePosition(m_bar)
    , tbAddOtlivGroupSizePosition(m_add)
    , tbDelOtlivGroupSizePosition(m_del)
{
    if (!fOtlivGroupSizePosition)
        fOtlivGroupSizePosition = this;
}

TfOtlivGroupSizePosition::~TfOtlivGroupSizePosition()
{
    // Cleared only by the instance that holds it.
    if (fOtlivGroupSizePosition == this)
        fOtlivGroupSizePosition = nullptr;
}
