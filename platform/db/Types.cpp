/*
 * Converts loosely typed values, such as typed text or server results, into the one representation
 * each field type uses, and compares keys. convertValue() first maps empty input to null, then
 * switches on the target type; the helpers above it settle what counts as a number. A value that
 * does not fit is refused with false instead of being cut or rounded to a whole number.
 */
#include "platform/db/Types.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <cmath>
#include <limits>

namespace db {

QString fieldTypeName(FieldType type)
{
    switch (type) {
    case FieldType::Integer:
        return QStringLiteral("Integer");
    case FieldType::LargeInt:
        return QStringLiteral("LargeInt");
    case FieldType::String:
        return QStringLiteral("String");
    case FieldType::Boolean:
        return QStringLiteral("Boolean");
    case FieldType::Float:
        return QStringLiteral("Float");
    case FieldType::Date:
        return QStringLiteral("Date");
    case FieldType::Memo:
        return QStringLiteral("Memo");
    case FieldType::Blob:
        return QStringLiteral("Blob");
    }
    return QStringLiteral("Unknown");
}

namespace {

// Bool is not counted as integral; the callers that accept it test for it themselves.
bool isIntegral(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool isFloating(const QVariant &v)
{
    const int id = v.metaType().id();
    return id == QMetaType::Double || id == QMetaType::Float;
}

// Text typed by a user may carry a decimal comma.
bool parseDouble(const QString &text, double *out)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    // A comma is read as the decimal sign only when there is no point: "12,5" gives 12.5 and
    // "1,234" gives 1.234, while "1.234,5" keeps its comma and fails to parse.
    if (!t.contains(QLatin1Char('.')))
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return false;
    *out = d;
    return true;
}

// Gives false, with the output untouched, for whatever is not a whole number within range.
bool toLongLong(const QVariant &v, qlonglong *out)
{
    if (v.metaType().id() == QMetaType::Bool) {
        *out = v.toBool() ? 1 : 0;
        return true;
    }
    if (v.metaType().id() == QMetaType::ULongLong) {
        const qulonglong u = v.toULongLong();
        // Above 9223372036854775807 the cast would turn the value negative.
        if (u > qulonglong(std::numeric_limits<qlonglong>::max()))
            return false;
        *out = qlonglong(u);
        return true;
    }
    if (isIntegral(v)) {
        *out = v.toLongLong();
        return true;
    }
    // Floating values, and text that is no plain integer, are judged as doubles: 12.0 and "12,0"
    // give 12, 12.5 is refused. The bound of 9.2e18 lies just below the largest qlonglong, about
    // 9.223e18, so the final cast cannot overflow.
    double d = 0;
    if (isFloating(v)) {
        d = v.toDouble();
    } else if (v.metaType().id() == QMetaType::QString) {
        bool ok = false;
        // Integer parsing comes first because it keeps every digit of a long number; a double is
        // exact only up to about 9.007e15.
        const qlonglong n = v.toString().trimmed().toLongLong(&ok);
        if (ok) {
            *out = n;
            return true;
        }
        if (!parseDouble(v.toString(), &d))
            return false;
    } else {
        return false;
    }
    // Only whole numbers: a fraction is not silently dropped.
    if (!std::isfinite(d) || d != std::trunc(d) || d < -9.2e18 || d > 9.2e18)
        return false;
    *out = qlonglong(d);
    return true;
}

// Tells the values that are stored as null although the QVariant itself is not null. Text of
// blanks only is not empty here: it is kept for a String field and refused for an Integer one.
bool isEmptyForType(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::QString:
        return v.toString().isEmpty();
    case QMetaType::QByteArray:
        return v.toByteArray().isEmpty();
    case QMetaType::QDate:
        return !v.toDate().isValid();
    case QMetaType::QDateTime:
        return !v.toDateTime().isValid();
    default:
        return false;
    }
}

} // namespace

// On success the output holds the converted value, or an invalid QVariant for null; on false it is
// left as it was. The field's size is not known here, so long text passes at full length.
bool convertValue(const QVariant &v, FieldType type, QVariant *out)
{
    // Decided before the switch, so every type accepts null, and an empty text becomes null even
    // for a String field.
    if (!v.isValid() || v.isNull() || isEmptyForType(v)) {
        *out = QVariant();
        return true;
    }
    switch (type) {
    case FieldType::Integer: {
        qlonglong n = 0;
        // The helper covers 64 bits, so the int range is tested apart: 3000000000 is refused here
        // but fits a LargeInt.
        if (!toLongLong(v, &n) || n < std::numeric_limits<int>::min()
            || n > std::numeric_limits<int>::max())
            return false;
        *out = QVariant(int(n));
        return true;
    }
    case FieldType::LargeInt: {
        qlonglong n = 0;
        if (!toLongLong(v, &n))
            return false;
        *out = QVariant(n);
        return true;
    }
    case FieldType::Boolean: {
        if (v.metaType().id() == QMetaType::Bool) {
            *out = v;
            return true;
        }
        if (v.metaType().id() == QMetaType::QString) {
            const QString t = v.toString().trimmed();
            if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
                *out = QVariant(true);
                return true;
            }
            if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
                *out = QVariant(false);
                return true;
            }
        }
        // Any whole number other than 0 counts as true, typed ones included: "2" gives true, while
        // 0.5 and "yes" are refused.
        qlonglong n = 0;
        if (toLongLong(v, &n)) {
            *out = QVariant(n != 0);
            return true;
        }
        return false;
    }
    case FieldType::Float: {
        if (isFloating(v) || isIntegral(v) || v.metaType().id() == QMetaType::Bool) {
            const double d = v.toDouble();
            if (!std::isfinite(d))
                return false;
            *out = QVariant(d);
            return true;
        }
        // Only text is left to try; dates and byte arrays are refused.
        double d = 0;
        if (v.metaType().id() == QMetaType::QString && parseDouble(v.toString(), &d)) {
            *out = QVariant(d);
            return true;
        }
        return false;
    }
    case FieldType::Date: {
        if (v.metaType().id() == QMetaType::QDate) {
            *out = v;
            return true;
        }
        if (v.metaType().id() == QMetaType::QDateTime) {
            *out = QVariant(v.toDateTime().date());
            return true;
        }
        if (v.metaType().id() == QMetaType::QString) {
            const QString t = v.toString().trimmed();
            QDate d = QDate::fromString(t, QStringLiteral("dd.MM.yyyy"));
            // The second try reads an ISO date. Cutting at ten characters drops a time behind it:
            // "2024-03-05T10:20:00" gives 5 March 2024.
            if (!d.isValid())
                d = QDate::fromString(t.left(10), Qt::ISODate);
            if (d.isValid()) {
                *out = QVariant(d);
                return true;
            }
        }
        return false;
    }
    case FieldType::String:
    case FieldType::Memo: {
        // Dates, booleans and floating values get the same spelling as in Field::asString(), so a
        // value reads alike whether it was stored as text or is formatted on display.
        const int id = v.metaType().id();
        if (id == QMetaType::QString) {
            *out = v;
        } else if (id == QMetaType::QByteArray) {
            *out = QVariant(QString::fromUtf8(v.toByteArray()));
        } else if (id == QMetaType::QDate) {
            *out = QVariant(v.toDate().toString(QStringLiteral("dd.MM.yyyy")));
        } else if (id == QMetaType::Bool) {
            *out = QVariant(v.toBool() ? QStringLiteral("True") : QStringLiteral("False"));
        } else if (isFloating(v)) {
            *out = QVariant(QString::number(v.toDouble(), 'g', 15));
        } else if (isIntegral(v)) {
            *out = QVariant(v.toString());
        } else if (v.canConvert<QString>()) {
            *out = QVariant(v.toString());
        } else {
            return false;
        }
        return true;
    }
    case FieldType::Blob: {
        // Only bytes and text have an obvious byte form, text as UTF-8; numbers, dates and
        // booleans are refused.
        const int id = v.metaType().id();
        if (id == QMetaType::QByteArray) {
            *out = v;
        } else if (id == QMetaType::QString) {
            *out = QVariant(v.toString().toUtf8());
        } else {
            return false;
        }
        return true;
    }
    }
    return false;
}

// Keys are equal only as integers, so the text "5" and the number 5 are the same key. A null
// matches nothing, not even another null, so a row without a key yet is never taken for another
// one.
bool sameKey(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return false;
    bool okA = false, okB = false;
    const qlonglong x = a.toLongLong(&okA), y = b.toLongLong(&okB);
    // Both conversions must succeed: without that test two texts such as "A" and "B" would both
    // read as 0 and count as equal.
    return okA && okB && x == y;
}

} // namespace db
