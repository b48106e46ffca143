#pragma once

#include "data/SizeMeasures.h"

#include <QGroupBox>
#include <vector>

class QComboBox;
class TfDBData;

namespace db {
class DataSource;
}

// Which of the current kind's positions is the window's width and height (window kinds)
// or the drip edge's length (drip-edge kinds): one choice per mark among the positions
// assigned to the kind. A choice is stored at once.
class MeasureMarks : public QGroupBox
{
    Q_OBJECT
public:
    MeasureMarks(TfDBData &data, SizeMeasures::Kind kind, db::DataSource *kinds,
                 db::DataSource *assignments, QWidget *parent = nullptr);

    // The choice of one mark ("Ширина окна"): the box, null position first.
    QComboBox *box(SizeMeasures::Measure measure) const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refill();
    void choose(SizeMeasures::Measure measure, int index);
    QVariant currentKind() const;

    TfDBData &m_data;
    SizeMeasures::Kind m_kind;
    db::DataSource *m_kinds;
    db::DataSource *m_assignments;
    std::vector<std::pair<SizeMeasures::Measure, QComboBox *>> m_boxes;
    bool m_filling = false;
};
