#include "data/SizeMeasures.h"

#include "data/uDBData.h"
#include "platform/db/Connection.h"

SizeMeasures::SizeMeasures(TfDBData &data)
    : QObject(&data)
    , m_data(data)
{
    setObjectName(QStringLiteral("SizeMeasures"));
}

SizeMeasures &SizeMeasures::of(TfDBData &data)
{
    if (auto *existing = data.findChild<SizeMeasures *>(QString(), Qt::FindDirectChildrenOnly))
        return *existing;
    return *new SizeMeasures(data);
}

quint64 SizeMeasures::keyOf(Kind kind, qint64 group, Measure measure)
{
    return (quint64(quint32(group)) << 8) | (quint64(kind) << 4) | quint64(measure);
}

void SizeMeasures::load()
{
    const db::Result r = m_data.connection()->execute(
        QStringLiteral("call korvana_get_size_measures();"), {}, db::Connection::Access::Read);
    const int kind = r.columnIndex(QStringLiteral("Kind"));
    const int group = r.columnIndex(QStringLiteral("GroupId"));
    const int position = r.columnIndex(QStringLiteral("SizePositionId"));
    const int measure = r.columnIndex(QStringLiteral("Measure"));
    QHash<quint64, QVariant> marks;
    for (const auto &row : r.rows)
        marks.insert(keyOf(Kind(row[kind].toInt()), row[group].toLongLong(),
                           Measure(row[measure].toInt())),
                     row[position]);
    m_marks = std::move(marks);
    m_loaded = true;
    emit changed();
}

QVariant SizeMeasures::position(Kind kind, const QVariant &group, Measure measure) const
{
    if (group.isNull())
        return {};
    return m_marks.value(keyOf(kind, group.toLongLong(), measure));
}

void SizeMeasures::set(Kind kind, const QVariant &group, Measure measure,
                       const QVariant &sizePosition)
{
    m_data.connection()->execute(
        QStringLiteral("call korvana_set_size_measure(:Kind, :IDGroup, :Measure, "
                       ":IDSizePosition);"),
        {{QStringLiteral("Kind"), int(kind)},
         {QStringLiteral("IDGroup"), group},
         {QStringLiteral("Measure"), int(measure)},
         {QStringLiteral("IDSizePosition"), sizePosition}});
    load();
}
