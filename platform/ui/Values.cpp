/*
 * Turns field values into the text a grid shows and typed text back into values. A text that
 * cannot be read comes back from parseInput as the string it was; fitsType tells failure by that
 * type, and misfitMessage then words the reason. Parser and message share typedNumber and
 * numberRange, so they agree on what is no number at all and what is merely too large. Null and
 * empty text stand for each other in both directions.
 */
#include "platform/ui/Values.h"

#include <QCoreApplication>
#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <limits>
#include <optional>

namespace ui {

namespace {

QLocale displayLocale()
{
    QLocale locale;
    // With separators 1250.5 would show as "1,250.5" in an English locale, and typedNumber refuses
    // a text with two separators.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

// Beyond this a number no longer shows as plain digits, and a double no longer holds
// every whole number exactly: "99999999999999999999" would be stored as 1e+20.
constexpr double LargestNumber = 999999999999999.0;

// The staff write thousands apart with a space ("1 250,50", or the no-break spaces an
// office program copies): taken out where they part groups of three digits.
QString withoutGroupSpaces(const QString &t)
{
    // The whole text has to match, so "1 250,50" loses its space while "12 50" keeps it and is
    // refused later as no number.
    static const QRegularExpression grouped(
        QStringLiteral("^[+-]?\\d{1,3}(?:[ \\x{00A0}\\x{202F}]\\d{3})+(?:[.,]\\d*)?$"));
    if (!grouped.match(t).hasMatch())
        return t;
    QString n = t;
    n.remove(QRegularExpression(QStringLiteral("[ \\x{00A0}\\x{202F}]")));
    return n;
}

// A typed number of the type, whatever its size; nothing when it is no number at all.
std::optional<double> typedNumber(const QString &text, db::FieldType type)
{
    QString n = withoutGroupSpaces(text.trimmed());
    if (n.isEmpty())
        return std::nullopt;
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    if (type == db::FieldType::Float) {
        // Amounts are typed with the decimal comma or the point, whatever the machine's
        // locale; neither is ever read as a thousands separator ("1,250" is 1.25).
        if (n.count(QLatin1Char(',')) + n.count(QLatin1Char('.')) > 1)
            return std::nullopt;
        n.replace(QLatin1Char(','), QLatin1Char('.'));
        const double v = c.toDouble(n, &ok);
        // Words such as "inf" and "nan" can parse as doubles too, so a finite result is required.
        return ok && std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
    }
    // Whole numbers: digits with an optional sign, however many.
    static const QRegularExpression whole(QStringLiteral("^[+-]?\\d+$"));
    if (!whole.match(n).hasMatch())
        return std::nullopt;
    // Read as a double even for whole columns, so that a number too large for them is still a
    // number: "3000000000" in an Integer column gives 3e9, which fails the range test and gets the
    // message about the range, not the one about a wrong format.
    const double v = c.toDouble(n, &ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

// The range a column of the type takes.
std::pair<double, double> numberRange(db::FieldType type)
{
    if (type == db::FieldType::Integer)
        return {double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())};
    // LargeInt and Float share this limit, which is narrower than 64 bits; within it a whole
    // number goes through a double and back to qlonglong unchanged.
    return {-LargestNumber, LargestNumber};
}

// Both ends belong to the range: 2147483647 fits an Integer column, 2147483648 does not.
bool withinRange(double v, db::FieldType type)
{
    const auto [low, high] = numberRange(type);
    return v >= low && v <= high;
}

} // namespace

bool isNumeric(db::FieldType type)
{
    return type == db::FieldType::Integer || type == db::FieldType::LargeInt
        || type == db::FieldType::Float;
}

QString displayText(const QVariant &value, db::FieldType type)
{
    // Tested before the switch, since a null number would otherwise show as 0 and a null boolean
    // as False.
    if (!value.isValid() || value.isNull())
        return QString();
    switch (type) {
    case db::FieldType::Integer:
    case db::FieldType::LargeInt:
        return QString::number(value.toLongLong());
    case db::FieldType::Float:
        // Fifteen significant digits hide the rounding noise of a double: 0.1 + 0.2 shows as 0.3,
        // not 0.30000000000000004.
        return displayLocale().toString(value.toDouble(), 'g', 15);
    case db::FieldType::Date:
        return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case db::FieldType::Boolean:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case db::FieldType::Blob:
        return QStringLiteral("(BLOB)");
    case db::FieldType::Memo: {
        QString text = value.toString();
        // A line end of "\r\n" becomes one space, because the "\n" is replaced and the "\r" is
        // dropped; the memo then fits on one line.
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        text.remove(QLatin1Char('\r'));
        return text;
    }
    case db::FieldType::String:
        break;
    }
    return value.toString();
}

QVariant parseInput(const QString &text, db::FieldType type)
{
    const QString t = text.trimmed();
    // Blank input means null for these types, but spaces typed into a String or Memo are kept: the
    // trimmed copy is not used for them.
    if (type != db::FieldType::String && type != db::FieldType::Memo && t.isEmpty())
        return QVariant();
    switch (type) {
    case db::FieldType::Integer:
    case db::FieldType::LargeInt:
    case db::FieldType::Float: {
        // A number too large for the column is refused, not stored as another number.
        const std::optional<double> v = typedNumber(t, type);
        // Returning the text itself is the sign of refusal that fitsType looks for.
        if (!v || !withinRange(*v, type))
            return text;
        // The casts here rely on the range test above; converting a double that int cannot hold is
        // undefined in C++.
        if (type == db::FieldType::Integer)
            return int(*v);
        if (type == db::FieldType::LargeInt)
            return qlonglong(*v);
        return *v;
    }
    case db::FieldType::Date: {
        // The first format that gives a real date wins: "1.2.2024" fails the two-digit form and is
        // read by the second. "31.02.2024" is valid in none and comes back as text.
        for (const char *format : {"dd.MM.yyyy", "d.M.yyyy", "yyyy-MM-dd"}) {
            const QDate d = QDate::fromString(t, QLatin1String(format));
            if (d.isValid())
                return d;
        }
        return text;
    }
    case db::FieldType::Boolean:
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || t == QLatin1String("1"))
            return true;
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || t == QLatin1String("0"))
            return false;
        return text;
    case db::FieldType::String:
    case db::FieldType::Memo:
        return text.isEmpty() ? QVariant() : QVariant(text);
    case db::FieldType::Blob:
        break;
    }
    return text;
}

bool fitsType(const QString &text, db::FieldType type)
{
    // Texts and blobs have to leave here, because parseInput returns a string for them even when
    // nothing is wrong.
    if (type == db::FieldType::String || type == db::FieldType::Memo || type == db::FieldType::Blob
        || text.trimmed().isEmpty())
        return true;
    return parseInput(text, type).typeId() != QMetaType::QString;
}

QString misfitMessage(const QString &column, const QString &text, db::FieldType type)
{
    const char *const context = "ui::DBGrid";
    // A number too large for the column says so, with the range it takes.
    if (const std::optional<double> v = isNumeric(type) ? typedNumber(text, type) : std::nullopt;
        v && !withinRange(*v, type)) {
        const auto [low, high] = numberRange(type);
        QLocale grouped;
        // The limits are grouped for reading, unlike the values displayText makes.
        grouped.setNumberOptions(QLocale::DefaultNumberOptions);
        // One arg call with all four texts fills the places in a single pass, so a "%1" inside the
        // typed text is not taken for a place.
        return QCoreApplication::translate(context,
                                           "The column \"%1\" takes a number from %3 to %4; "
                                           "\"%2\" is beyond that. Correct it or press Esc.")
            .arg(column, text.trimmed(), grouped.toString(qlonglong(low)),
                 grouped.toString(qlonglong(high)));
    }
    switch (type) {
    case db::FieldType::Integer:
    case db::FieldType::LargeInt:
        return QCoreApplication::translate(context,
                                           "The column \"%1\" takes a whole number; \"%2\" "
                                           "is not one. Correct it or press Esc.")
            .arg(column, text.trimmed());
    case db::FieldType::Float:
        return QCoreApplication::translate(context,
                                           "The column \"%1\" takes a number such as 12,5; "
                                           "\"%2\" is not one. Correct it or press Esc.")
            .arg(column, text.trimmed());
    case db::FieldType::Date:
        return QCoreApplication::translate(context,
                                           "The column \"%1\" takes a date such as 31.12.2024; "
                                           "\"%2\" is not one. Correct it or press Esc.")
            .arg(column, text.trimmed());
    case db::FieldType::Boolean:
        return QCoreApplication::translate(context,
                                           "The column \"%1\" takes True or False; \"%2\" is "
                                           "neither. Correct it or press Esc.")
            .arg(column, text.trimmed());
    // The remaining types accept whatever is typed, so there is nothing to explain.
    default:
        return QString();
    }
}

bool sameValue(const QVariant &current, const QVariant &value, db::FieldType type)
{
    const bool currentNull = !current.isValid() || current.isNull();
    const bool valueNull = !value.isValid() || value.isNull();
    // Two nulls are equal, and a null differs from every other value; past this point both sides
    // hold something.
    if (currentNull || valueNull)
        return currentNull && valueNull;
    QVariant a, b;
    // Both sides are brought to the column's type before they are compared; a value that does not
    // convert counts as a change.
    if (!db::convertValue(current, type, &a) || !db::convertValue(value, type, &b))
        return false;
    return a == b;
}

} // namespace ui
