#pragma once

#include "drawings/SizePositionLayout.h"

// The positions assigned to each window kind, the kind's picture with their labels where
// the measured values will be written, and the place and turn of the chosen position.
class TfWindowGroupSizePosition : public SizePositionLayout
{
    Q_OBJECT
public:
    explicit TfWindowGroupSizePosition(TfDBData &data, QWidget *parent = nullptr);
    ~TfWindowGroupSizePosition() override;

    QToolBar *tbWindowGroupSizePosition;
    QToolButton *tbAddWindowGroupSizePosition;
    QToolButton *tbDelWindowGroupSizePosition;

    void tbAddWindowGroupSizePositionClick() { addAssignment(); }
    void tbDelWindowGroupSizePositionClick() { deleteAssignment(); }
};

extern TfWindowGroupSizePosition *fWindowGroupSizePosition;
