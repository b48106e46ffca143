// Feeds arbitrary text to the dataset filter parser. A text either parses or is refused with
// db::Error; what parses compares against values of every field type without failing, and
// matches the literal it was parsed from.

#include "platform/db/Error.h"
#include "platform/db/Filter.h"

#include <QDateTime>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    db::FilterExpression f;
    try {
        f = db::FilterExpression::parse(text);
    } catch (const db::Error &) {
        return 0;
    }
    if (f.field.isEmpty())
        __builtin_trap();
    const QVariant values[] = {QVariant(), QVariant(0), QVariant(qlonglong(-7)), QVariant(2.5),
                               QVariant(true), QVariant(f.text),
                               QVariant(QDateTime(QDate(2024, 2, 29), QTime(12, 0))),
                               QVariant(QByteArray("\x00\x01", 2))};
    for (int t = 0; t <= int(db::FieldType::Blob); ++t)
        for (const QVariant &v : values)
            f.matches(v, db::FieldType(t));
    if (f.kind == db::FilterExpression::LiteralKind::Text
        && !f.matches(QVariant(f.text), db::FieldType::String))
        __builtin_trap();
    return 0;
}
