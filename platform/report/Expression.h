#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace report::detail {

// A reference to a field of a report dataset, written dataset."field" or <dataset."field">.
struct FieldRef
{
    QString dataset;
    QString field;
    bool operator==(const FieldRef &) const = default;
};

// An aggregate call found in an expression: SUM(expr[, Band]), AVG, MIN, MAX, and
// COUNT(Band).
struct AggregateCall
{
    enum class Kind { Sum, Count, Avg, Min, Max };
    Kind kind = Kind::Sum;
    QString expression; // the argument as written (empty for COUNT)
    QString band; // empty: the band the engine picks by where the object is
};

// An expression rewritten into JavaScript: field references become __f(n) with n an
// index into `fields`, aggregates __agg(n) with n an index into `aggregates`, and the
// names Page#, TotalPages#, Line# the plain globals Page, TotalPages, Line.
struct Expression
{
    QString source; // as written
    QString javascript; // rewritten
    std::vector<FieldRef> fields;
    std::vector<AggregateCall> aggregates;
    bool usesTotalPages = false;

    // Set when the whole expression is a single field reference or a single special
    // name, so it can be read without running JavaScript at all.
    enum class Simple { None, Field, Page, TotalPages, Line, Date, Time };
    Simple simple = Simple::None;
};

// The deepest an expression may nest its brackets: far beyond any template's, and short
// of what would take the script's parser too deep.
constexpr int MaxExpressionDepth = 256;

// Rewrites one expression; false with `error` set on unbalanced brackets or strings, or
// brackets nested deeper than MaxExpressionDepth.
bool compileExpression(const QString &source, Expression *out, QString *error);

// An expression (or any text from a template) as a message quotes it: its first line, cut
// to some 80 characters, with "…" where something was left out.
QString quoted(const QString &source);

// Static text split into literal runs and [expression] placeholders.
struct TextPart
{
    bool isExpression = false;
    QString text; // literal text, or the expression's source
};
std::vector<TextPart> splitText(const QString &text);

} // namespace report::detail
