/*
 * Gives typed access to one column of a dataset's current row. Nothing is cached here: reads and
 * writes go to the dataset under the field's index, so the answer changes whenever the dataset
 * moves or its edit buffer changes. The conversions start from value(), and those to text, date
 * and bytes look at the type first.
 */
#include "platform/db/Field.h"

#include "platform/db/Dataset.h"

namespace db {

Field::Field(Dataset *dataset, int index, FieldDef def)
    : m_dataset(dataset)
    , m_index(index)
    , m_def(std::move(def))
{
}

int Field::size() const
{
    if (m_def.size > 0)
        return m_def.size;
    return m_def.type == FieldType::String ? 20 : 0;
}

QVariant Field::value() const
{
    return m_dataset->currentValue(m_index);
}

void Field::setValue(const QVariant &value)
{
    m_dataset->setFieldValue(m_index, value);
}

bool Field::isNull() const
{
    const QVariant v = value();
    return !v.isValid() || v.isNull();
}

QString Field::asString() const
{
    const QVariant v = value();
    if (!v.isValid() || v.isNull())
        return QString();
    switch (m_def.type) {
    case FieldType::Boolean:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 shows as 0.3.
    case FieldType::Float:
        return QString::number(v.toDouble(), 'g', 15);
    case FieldType::Date:
        return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case FieldType::Blob:
        return QString::fromUtf8(v.toByteArray());
    default:
        return v.toString();
    }
}

int Field::asInteger() const
{
    return value().toInt();
}

qlonglong Field::asLargeInt() const
{
    return value().toLongLong();
}

double Field::asFloat() const
{
    return value().toDouble();
}

bool Field::asBoolean() const
{
    return value().toBool();
}

QDate Field::asDate() const
{
    const QVariant v = value();
    // A value carrying a time gives up only its date part.
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return v.toDate();
}

QByteArray Field::asBytes() const
{
    const QVariant v = value();
    // Text becomes UTF-8 bytes, the encoding asString() reads a Blob with.
    if (v.metaType().id() == QMetaType::QString)
        return v.toString().toUtf8();
    return v.toByteArray();
}

} // namespace db
