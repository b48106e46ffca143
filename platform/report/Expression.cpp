#include "platform/report/Expression.h"

#include <QCoreApplication>

#include <algorithm>

namespace report::detail {

namespace {

bool identStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

bool identChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// Index just past the string literal starting at `i` (a quote), or -1 when unterminated.
int skipString(const QString &s, int i)
{
    // Either quote character works, but only the same one closes the literal. A backslash hides
    // the character after it, so an escaped quote doesn't end the string.
    const QChar quote = s[i];
    for (int j = i + 1; j < s.size(); ++j) {
        if (s[j] == QLatin1Char('\\')) {
            ++j;
            continue;
        }
        if (s[j] == quote)
            return j + 1;
    }
    return -1;
}

// Index of the parenthesis closing the one at `open`, or -1.
int matchParen(const QString &s, int open)
{
    // Expects s[open] to be '(' so that depth reaches 1 before any ')' is counted.
    int depth = 0;
    for (int i = open; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const int end = skipString(s, i);
            if (end < 0)
                return -1;
            // The loop's own ++i then lands on end, the first character after the string.
            i = end - 1;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            if (--depth == 0)
                return i;
        }
    }
    return -1;
}

// Splits at top-level commas.
QStringList splitArgs(const QString &s)
{
    // The result has at least one entry: an empty input gives one empty string. Commas inside
    // brackets don't split, so "f(a, b), Data1" gives "f(a, b)" and "Data1".
    QStringList out;
    int depth = 0;
    int start = 0;
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const int end = skipString(s, i);
            if (end < 0)
                break;
            i = end - 1;
        } else if (c == QLatin1Char('(') || c == QLatin1Char('[') || c == QLatin1Char('{')) {
            ++depth;
        } else if (c == QLatin1Char(')') || c == QLatin1Char(']') || c == QLatin1Char('}')) {
            --depth;
        } else if (c == QLatin1Char(',') && depth == 0) {
            out << s.mid(start, i - start).trimmed();
            start = i + 1;
        }
    }
    out << s.mid(start).trimmed();
    return out;
}

// Matches the name in any letter case. *kind is written only when the result is true, so the
// caller may pass an uninitialised variable but must not read it after false.
bool aggregateKind(const QString &name, AggregateCall::Kind *kind)
{
    const QString n = name.toUpper();
    if (n == QLatin1String("SUM"))
        *kind = AggregateCall::Kind::Sum;
    else if (n == QLatin1String("COUNT"))
        *kind = AggregateCall::Kind::Count;
    else if (n == QLatin1String("AVG"))
        *kind = AggregateCall::Kind::Avg;
    else if (n == QLatin1String("MIN"))
        *kind = AggregateCall::Kind::Min;
    else if (n == QLatin1String("MAX"))
        *kind = AggregateCall::Kind::Max;
    else
        return false;
    return true;
}

} // namespace

QString quoted(const QString &source)
{
    constexpr qsizetype Most = 80;
    const QString s = source.trimmed();
    qsizetype end = s.indexOf(QLatin1Char('\n'));
    const bool cutLine = end >= 0;
    if (!cutLine)
        end = s.size();
    if (end <= Most && !cutLine)
        return s;
    QString head = s.left(std::min(end, Most)).trimmed();
    // Not between the halves of a surrogate pair.
    if (!head.isEmpty() && head.back().isHighSurrogate())
        head.chop(1);
    return head + QChar(0x2026);
}

bool compileExpression(const QString &source, Expression *out, QString *error)
{
    *out = Expression();
    out->source = source;
    const QString s = source.trimmed();
    {
        // Brackets nested too deep would take the aggregates' parsing and the script's
        // parser as deep: refused first, in one pass.
        int depth = 0;
        for (int i = 0; i < s.size();) {
            const QChar c = s[i];
            if (c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char('`')) {
                const int end = skipString(s, i);
                if (end < 0)
                    break; // reported below
                i = end;
                continue;
            }
            if (c == QLatin1Char('(') || c == QLatin1Char('[') || c == QLatin1Char('{'))
                ++depth;
            else if (c == QLatin1Char(')') || c == QLatin1Char(']') || c == QLatin1Char('}'))
                depth = std::max(0, depth - 1);
            if (depth > MaxExpressionDepth) {
                *error = QCoreApplication::translate(
                             "report::Expression",
                             "brackets nested deeper than %1 levels in \"%2\"")
                             .arg(MaxExpressionDepth)
                             .arg(quoted(source));
                return false;
            }
            ++i;
        }
    }

    QString js;
    js.reserve(s.size() + 16);
    int i = 0;
    const int n = s.size();
    while (i < n) {
        const QChar c = s[i];
        if (c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char('`')) {
            const int end = skipString(s, i);
            if (end < 0) {
                *error = QCoreApplication::translate("report::Expression",
                                                     "unterminated string in \"%1\"")
                             .arg(quoted(source));
                return false;
            }
            js += QStringView(s).mid(i, end - i);
            i = end;
            continue;
        }
        // <dataset."field">
        const bool angled = c == QLatin1Char('<') && i + 1 < n && identStart(s[i + 1]);
        const int identAt = angled ? i + 1 : i;
        const bool boundary = i == 0 || !(identChar(s[i - 1]) || s[i - 1] == QLatin1Char('.'));
        if ((angled || identStart(c)) && (angled || boundary)) {
            int j = identAt;
            while (j < n && identChar(s[j]))
                ++j;
            const QString ident = s.mid(identAt, j - identAt);
            if (j + 1 < n && s[j] == QLatin1Char('.') && s[j + 1] == QLatin1Char('"')) {
                const int end = skipString(s, j + 1);
                if (end < 0) {
                    *error = QCoreApplication::translate("report::Expression",
                                                         "unterminated field name in \"%1\"")
                                 .arg(quoted(source));
                    return false;
                }
                int after = end;
                if (angled) {
                    if (after < n && s[after] == QLatin1Char('>'))
                        ++after;
                    else {
                        // A comparison like a<b."c" is not ours: emit the '<' and go on.
                        js += c;
                        ++i;
                        continue;
                    }
                }
                FieldRef ref {ident, s.mid(j + 2, end - j - 3)};
                int index = -1;
                for (int k = 0; k < int(out->fields.size()); ++k)
                    if (out->fields[size_t(k)] == ref)
                        index = k;
                if (index < 0) {
                    index = int(out->fields.size());
                    out->fields.push_back(ref);
                }
                js += QStringLiteral("__f(%1)").arg(index);
                i = after;
                continue;
            }
            if (angled) {
                js += c;
                ++i;
                continue;
            }
            // Special names with a trailing '#'.
            if (j < n && s[j] == QLatin1Char('#')
                && (ident == QLatin1String("Page") || ident == QLatin1String("TotalPages")
                    || ident == QLatin1String("Line"))) {
                ++j;
            }
            if (ident == QLatin1String("TotalPages"))
                out->usesTotalPages = true;
            AggregateCall::Kind kind;
            int k = j;
            while (k < n && s[k].isSpace())
                ++k;
            if (k < n && s[k] == QLatin1Char('(') && aggregateKind(ident, &kind)) {
                const int close = matchParen(s, k);
                if (close < 0) {
                    *error = QCoreApplication::translate("report::Expression",
                                                         "unbalanced parentheses in \"%1\"")
                                 .arg(quoted(source));
                    return false;
                }
                const QStringList args = splitArgs(s.mid(k + 1, close - k - 1));
                AggregateCall call;
                call.kind = kind;
                if (kind == AggregateCall::Kind::Count) {
                    call.band = args.value(0);
                } else {
                    call.expression = args.value(0);
                    call.band = args.value(1);
                    if (call.expression.isEmpty()) {
                        *error = QCoreApplication::translate("report::Expression",
                                                             "%1 needs an expression in \"%2\"")
                                     .arg(ident.toUpper(), quoted(source));
                        return false;
                    }
                    if (call.expression.contains(QLatin1String("TotalPages")))
                        out->usesTotalPages = true;
                }
                js += QStringLiteral("__agg(%1)").arg(out->aggregates.size());
                out->aggregates.push_back(call);
                i = close + 1;
                continue;
            }
            js += ident;
            i = j;
            continue;
        }
        js += c;
        ++i;
    }
    out->javascript = js;

    const QString t = js.trimmed();
    if (t == QLatin1String("__f(0)") && out->fields.size() == 1)
        out->simple = Expression::Simple::Field;
    else if (t == QLatin1String("Page"))
        out->simple = Expression::Simple::Page;
    else if (t == QLatin1String("TotalPages"))
        out->simple = Expression::Simple::TotalPages;
    else if (t == QLatin1String("Line"))
        out->simple = Expression::Simple::Line;
    else if (t == QLatin1String("Date"))
        out->simple = Expression::Simple::Date;
    else if (t == QLatin1String("Time"))
        out->simple = Expression::Simple::Time;
    if (t.isEmpty()) {
        *error = QCoreApplication::translate("report::Expression", "empty expression");
        return false;
    }
    return true;
}

// "Total: [SUM(x)] USD" gives the literal "Total: ", the expression "SUM(x)" and the literal "
// USD". Expressions are returned uncompiled and untrimmed, and an empty text gives no parts.
std::vector<TextPart> splitText(const QString &text)
{
    std::vector<TextPart> parts;
    QString literal;
    int i = 0;
    const int n = text.size();
    while (i < n) {
        const QChar c = text[i];
        if (c != QLatin1Char('[')) {
            literal += c;
            ++i;
            continue;
        }
        // Find the matching ']' outside strings; nested brackets count.
        int depth = 0;
        int j = i;
        bool closed = false;
        for (; j < n; ++j) {
            const QChar d = text[j];
            // Quotes count only inside a bracket, so an apostrophe in literal text is harmless. An
            // unterminated string leaves closed false, and the bracket falls back to plain text.
            if ((d == QLatin1Char('"') || d == QLatin1Char('\'')) && j > i) {
                const int end = skipString(text, j);
                if (end < 0)
                    break;
                j = end - 1;
            } else if (d == QLatin1Char('[')) {
                ++depth;
            } else if (d == QLatin1Char(']')) {
                if (--depth == 0) {
                    closed = true;
                    break;
                }
            }
        }
        if (!closed || j == i + 1) {
            // No closing bracket (or "[]"): the bracket is plain text.
            literal += c;
            // Only the bracket is consumed, so a later pair can still match: "[a [b]" gives the
            // literal "[a " and the expression "b".
            ++i;
            continue;
        }
        // Pending literal text goes in first to keep the parts in reading order.
        if (!literal.isEmpty()) {
            parts.push_back({false, literal});
            literal.clear();
        }
        parts.push_back({true, text.mid(i + 1, j - i - 1)});
        i = j + 1;
    }
    if (!literal.isEmpty())
        parts.push_back({false, literal});
    return parts;
}

} // namespace report::detail
