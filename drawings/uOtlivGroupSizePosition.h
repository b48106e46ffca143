#pragma once

#include "drawings/SizePositionLayout.h"

// The positions assigned to each drip-edge kind, and the kind's picture drawn as a drip
// edge is, with the first position's name where its value will be written.
class TfOtlivGroupSizePosition : public SizePositionLayout
{
    Q_OBJECT
public:
    explicit TfOtlivGroupSizePosition(TfDBData &data, QWidget *parent = nullptr);
    ~TfOtlivGroupSizePosition() override;

    QToolBar *tbOtlivGroupSizePosition;
    QToolButton *tbAddOtlivGroupSizePosition;
    QToolButton *tbDelOtlivGroupSizePosition;

    void tbAddOtlivGroupSizePositionClick() { addAssignment(); }
    void tbDelOtlivGroupSizePositionClick() { deleteAssignment(); }
};

extern TfOtlivGroupSizePosition *fOtlivGroupSizePosition;
