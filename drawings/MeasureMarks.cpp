#include "drawings/MeasureMarks.h"

#include "data/uDBData.h"
#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Guard.h"

#include <QComboBox>
#include <QFormLayout>
#include <QShowEvent>

MeasureMarks::MeasureMarks(TfDBData &data, SizeMeasures::Kind kind, db::DataSource *kinds,
                           db::DataSource *assignments, QWidget *parent)
    : QGroupBox(QStringLiteral("Размеры для цены"), parent)
    , m_data(data)
    , m_kind(kind)
    , m_kinds(kinds)
    , m_assignments(assignments)
{
    setObjectName(QStringLiteral("MeasureMarks"));
    auto *form = new QFormLayout(this);
    form->setContentsMargins(4, 2, 4, 2);
    const auto add = [&](SizeMeasures::Measure measure, const QString &name,
                         const QString &label) {
        auto *box = new QComboBox(this);
        box->setObjectName(name);
        form->addRow(label, box);
        m_boxes.emplace_back(measure, box);
        ui::connectGuarded(box, &QComboBox::activated, this,
                           [this, measure, box] { choose(measure, box->currentIndex()); });
    };
    if (kind == SizeMeasures::WindowKind) {
        setToolTip(QStringLiteral("По каким размерам окно этого вида ищется в таблице "
                                  "прайс-листа и попадает в списки окон"));
        add(SizeMeasures::Width, QStringLiteral("MeasureWidth"), QStringLiteral("Ширина окна:"));
        add(SizeMeasures::Height, QStringLiteral("MeasureHeight"),
            QStringLiteral("Высота окна:"));
    } else {
        setToolTip(QStringLiteral("По какому размеру считается цена отлива за метр"));
        add(SizeMeasures::Length, QStringLiteral("MeasureLength"),
            QStringLiteral("Длина отлива:"));
    }

    db::Dataset *a = m_assignments->dataset();
    const auto follow = [this] {
        if (isVisible())
            refill();
    };
    connect(a, &db::Dataset::reset, this, follow);
    connect(a, &db::Dataset::rowChanged, this, follow);
    connect(a, &db::Dataset::rowInserted, this, follow);
    connect(a, &db::Dataset::rowRemoved, this, follow);
    connect(m_kinds->dataset(), &db::Dataset::currentChanged, this, follow);
    connect(&SizeMeasures::of(m_data), &SizeMeasures::changed, this, follow);
}

QComboBox *MeasureMarks::box(SizeMeasures::Measure measure) const
{
    for (const auto &[m, box] : m_boxes)
        if (m == measure)
            return box;
    return nullptr;
}

void MeasureMarks::showEvent(QShowEvent *event)
{
    QGroupBox::showEvent(event);
    ui::guarded(
        [this] {
            // Read afresh whenever the window is shown: another workstation may have moved
            // a mark, and a firm that never opens the layouts reads nothing.
            SizeMeasures::of(m_data).load(); // refills through changed()
        },
        this);
}

QVariant MeasureMarks::currentKind() const
{
    db::Dataset *kinds = m_kinds->dataset();
    if (!kinds->isActive() || kinds->isEmpty() || kinds->isEditing())
        return {};
    const QString key = kinds->keyFieldName();
    return kinds->fieldByName(key).value();
}

void MeasureMarks::refill()
{
    // Reads the assignment rows as they stand, without moving their cursor.
    db::Dataset *a = m_assignments->dataset();
    const QVariant kind = currentKind();
    const SizeMeasures &marks = SizeMeasures::of(m_data);
    QList<std::pair<QVariant, QString>> positions;
    if (a->isActive() && !kind.isNull()) {
        const int id = a->fieldIndex(QStringLiteral("SizePositionId"));
        const int name = a->fieldIndex(QStringLiteral("SizePositionName"));
        for (int row = 0; row < a->recordCount(); ++row) {
            const QVariant position = a->valueAt(row, id);
            if (position.isNull())
                continue;
            bool seen = false;
            for (const auto &p : positions)
                seen = seen || p.first == position;
            if (!seen)
                positions.append({position, a->valueAt(row, name).toString()});
        }
    }
    m_filling = true;
    for (const auto &[measure, box] : m_boxes) {
        box->clear();
        box->addItem(QStringLiteral("(не отмечен)"));
        for (const auto &[position, name] : positions)
            box->addItem(name, position);
        const QVariant marked = marks.position(m_kind, kind, measure);
        const int at = marked.isNull() ? 0 : box->findData(marked);
        box->setCurrentIndex(at < 0 ? 0 : at);
        box->setEnabled(!kind.isNull());
    }
    m_filling = false;
}

void MeasureMarks::choose(SizeMeasures::Measure measure, int index)
{
    if (m_filling)
        return;
    const QVariant kind = currentKind();
    if (kind.isNull())
        return;
    QComboBox *b = box(measure);
    try {
        SizeMeasures::of(m_data).set(m_kind, kind, measure,
                                     index <= 0 ? QVariant() : b->itemData(index));
    } catch (...) {
        refill(); // the box shows what is stored, not what failed
        throw;
    }
}
