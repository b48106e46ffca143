/*
 * Turns a filter text into one field name and one typed literal, and tests field values against
 * it. parse() decides the literal's kind from its spelling alone, since it does not know the
 * field; matches() is given the field's type and picks the comparison that suits both. It keeps
 * the literal as a typed value and as text, because some comparisons need the exact spelling.
 */
#include "platform/db/Filter.h"

#include "platform/db/Error.h"

#include <QCoreApplication>
#include <QDate>
#include <QRegularExpression>

namespace db {

namespace {

[[noreturn]] void invalid(const QString &text)
{
    throw Error(QCoreApplication::translate("db::Dataset",
                                            "The list cannot be filtered by %1: a filter is a "
                                            "field name, \"=\" and a number, True, False or a "
                                            "text in single quotes.")
                    .arg(text));
}

// Letters of any script, digits and underscores pass, so a dotted name such as "table.column" is
// refused.
bool isIdentifier(const QString &s)
{
    if (s.isEmpty())
        return false;
    for (const QChar c : s) {
        if (!c.isLetterOrNumber() && c != QLatin1Char('_'))
            return false;
    }
    return true;
}

int leadingBlanks(const QString &s)
{
    int i = 0;
    while (i < s.size() && s.at(i).isSpace())
        ++i;
    return i;
}

// The text a value shows, for comparing with a literal as it was typed.
QString valueText(const QVariant &value, FieldType type)
{
    // A null counts as empty text, so the filters "name=" and "name=''" both match null rows.
    if (!value.isValid() || value.isNull())
        return QString();
    switch (type) {
    case FieldType::Boolean:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Float:
        return QString::number(value.toDouble(), 'g', 15);
    case FieldType::Date:
        return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case FieldType::Blob:
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}

} // namespace

FilterExpression FilterExpression::parse(const QString &text)
{
    // Only the first "=" separates: "a=b=c" compares field a with the text "b=c".
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    if (eq < 0)
        invalid(text);
    FilterExpression e;
    e.field = text.left(eq).trimmed();
    if (!isIdentifier(e.field))
        invalid(text);

    QString rest = text.mid(eq + 1);
    // Blanks before the literal are dropped, but those after an unquoted text stay part of it and
    // must match.
    rest.remove(0, leadingBlanks(rest));

    if (rest.startsWith(QLatin1Char('\''))) {
        QString value;
        qsizetype i = 1;
        bool closed = false;
        while (i < rest.size()) {
            const QChar c = rest.at(i);
            if (c == QLatin1Char('\'')) {
                // A doubled quote stands for one quote inside the text: 'O''Brien' gives O'Brien.
                if (i + 1 < rest.size() && rest.at(i + 1) == QLatin1Char('\'')) {
                    value += c;
                    i += 2;
                    continue;
                }
                closed = true;
                ++i;
                break;
            }
            value += c;
            ++i;
        }
        // Refuses a text with no closing quote, and one followed by anything but blanks, such as
        // 'A' B.
        if (!closed || !rest.mid(i).trimmed().isEmpty())
            invalid(text);
        e.kind = LiteralKind::Text;
        e.literal = value;
        e.text = value;
        return e;
    }

    // Accepts "-3", "5." and ".5" but no exponent, so "1e3" is taken as text.
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    const QString trimmed = rest.trimmed();
    if (number.match(trimmed).hasMatch()) {
        e.kind = LiteralKind::Number;
        e.literal = trimmed.toDouble();
        e.text = trimmed;
    } else if (trimmed.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
               || trimmed.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
        e.kind = LiteralKind::Boolean;
        e.literal = trimmed.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        e.text = trimmed;
    } else {
        // Anything else is the text as typed (the contract search puts the user's input
        // straight after "number=").
        e.kind = LiteralKind::Text;
        e.literal = rest;
        e.text = rest;
    }
    return e;
}

bool FilterExpression::matches(const QVariant &value, FieldType type) const
{
    const bool null = !value.isValid() || value.isNull();
    const bool numeric
        = type == FieldType::Integer || type == FieldType::LargeInt || type == FieldType::Float;
    if (kind == LiteralKind::Number && numeric) {
        if (null)
            return false;
        // Whole numbers are compared as integers, because a double cannot tell 9007199254740993
        // from 9007199254740992. A literal such as "12.0" does not parse as an integer and goes on
        // to the double comparison, where it still matches 12.
        if (type != FieldType::Float) {
            bool whole = false;
            const qlonglong n = text.toLongLong(&whole);
            if (whole)
                return value.toLongLong() == n;
        }
        return value.toDouble() == literal.toDouble();
    }
    // A number selects on a Boolean field only as 0 or 1; 2 matches neither true nor false rows.
    if (type == FieldType::Boolean && kind != LiteralKind::Text) {
        if (null)
            return false;
        const bool wanted
            = kind == LiteralKind::Boolean ? literal.toBool() : literal.toDouble() != 0.0;
        if (kind == LiteralKind::Number && literal.toDouble() != 0.0 && literal.toDouble() != 1.0)
            return false;
        return value.toBool() == wanted;
    }
    // On an integer field True means exactly 1 and False exactly 0, so a stored 5 matches neither.
    if (kind == LiteralKind::Boolean && numeric) {
        if (null)
            return false;
        return value.toLongLong() == (literal.toBool() ? 1 : 0);
    }
    // All other pairs compare the shown text: "code=007" on a String field does not match "7", and
    // a date must be written as 05.03.2024.
    return valueText(value, type) == text;
}

} // namespace db
