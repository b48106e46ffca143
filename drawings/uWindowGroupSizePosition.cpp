#include "drawings/uWindowGroupSizePosition.h"

#include "data/SizeMeasures.h"
#include "data/uDBData.h"
#include "drawings/ImageTools/Bitmap.h"

TfWindowGroupSizePosition *fWindowGroupSizePosition = nullptr;

TfWindowGroupSizePosition::TfWindowGroupSizePosition(TfDBData &data, QWidget *parent)
    : SizePositionLayout(data,
                         {.objectName = QStringLiteral("fWindowGroupSizePosition"),
                          .title = QStringLiteral("Виды окон - Размеры позиции"),
                          .kindsTitle = QStringLiteral("Группы окон"),
                          .barName = QStringLiteral("tbWindowGroupSizePosition"),
                          .addName = QStringLiteral("tbAddWindowGroupSizePosition"),
                          .delName = QStringLiteral("tbDelWindowGroupSizePosition"),
                          .kinds = data.dWindowGroup,
                          .assignments = data.dWindowGroupSizePosition,
                          .listColumns = true,
                          .assignmentsHeight = 130,
                          .editPositions = true,
                          .compose = [&data] { return data.ComposeWindowGroupLayout(); },
                          .measureKind = SizeMeasures::WindowKind},
                         parent)
    , tbWindowGroupSizePosition(m_bar)
    , tbAddWindowGroupSizePosition(m_add)
    , tbDelWindowGroupSizePosition(m_del)
{
    if (!fWindowGroupSizePosition)
        fWindowGroupSizePosition = this;
}

TfWindowGroupSizePosition::~TfWindowGroupSizePosition()
{
    if (fWindowGroupSizePosition == this)
        fWindowGroupSizePosition = nullptr;
}
