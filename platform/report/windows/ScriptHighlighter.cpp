/*
 * Colours a script one text block at a time, in a single pass from left to right. At each position
 * the scanner recognises what starts there, formats it whole and jumps past its end, so its
 * contents cannot start anything else. The block state is all that passes from one line to the
 * next, and tells whether a block comment is still open. The names given to setFunctionNames are
 * consulted only for words that are not keywords.
 */
#include "ScriptHighlighter.h"

namespace report {

namespace {

enum BlockState { Normal = 0, InBlockComment = 1 };

const QSet<QString> &keywords()
{
    static const QSet<QString> words = {
        "break",     "case",  "catch",  "class",  "const",      "continue", "debugger", "default",
        "delete",    "do",    "else",   "export", "extends",    "false",    "finally",  "for",
        "function",  "if",    "import", "in",     "instanceof", "let",      "new",      "null",
        "return",    "super", "switch", "this",   "throw",      "true",     "try",      "typeof",
        "undefined", "var",   "void",   "while",  "with",       "yield"};
    return words;
}

bool isIdentStart(QChar c)
{
    return c.isLetter() || c == u'_' || c == u'$';
}

bool isIdentPart(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

} // namespace

ScriptHighlighter::ScriptHighlighter(QTextDocument *document)
    : QSyntaxHighlighter(document)
{
    m_keyword.setForeground(QColor(0, 0, 160));
    m_keyword.setFontWeight(QFont::Bold);
    m_string.setForeground(QColor(160, 0, 0));
    m_comment.setForeground(QColor(0, 128, 0));
    m_comment.setFontItalic(true);
    m_number.setForeground(QColor(128, 0, 128));
    m_function.setForeground(QColor(0, 110, 140));
    m_function.setFontWeight(QFont::Bold);
}

void ScriptHighlighter::setFunctionNames(const QStringList &names)
{
    // The new names replace the earlier ones, and text already coloured follows only through the
    // rehighlight.
    m_functions = QSet<QString>(names.begin(), names.end());
    rehighlight();
}

// A small scanner rather than a list of patterns: a "//" inside a string, or a quote
// inside a comment, must not start anything.
void ScriptHighlighter::highlightBlock(const QString &text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    setCurrentBlockState(Normal);

    if (previousBlockState() == InBlockComment) {
        const qsizetype end = text.indexOf(QLatin1String("*/"));
        // Every line inside a comment, even an empty one, has to set the state again, or the next
        // line would be read as code.
        if (end < 0) {
            setFormat(0, int(n), m_comment);
            setCurrentBlockState(InBlockComment);
            return;
        }
        setFormat(0, int(end + 2), m_comment);
        i = end + 2;
    }

    while (i < n) {
        const QChar c = text.at(i);
        if (c == u'/' && i + 1 < n && text.at(i + 1) == u'/') {
            setFormat(int(i), int(n - i), m_comment);
            return;
        }
        if (c == u'/' && i + 1 < n && text.at(i + 1) == u'*') {
            const qsizetype end = text.indexOf(QLatin1String("*/"), i + 2);
            if (end < 0) {
                setFormat(int(i), int(n - i), m_comment);
                setCurrentBlockState(InBlockComment);
                return;
            }
            setFormat(int(i), int(end + 2 - i), m_comment);
            i = end + 2;
            continue;
        }
        if (c == u'"' || c == u'\'' || c == u'`') {
            qsizetype j = i + 1;
            // A backslash also skips the character after it, so an escaped quote does not end the
            // string. When the quote never closes or a backslash comes last, j would run past the
            // line, and the limit to n below keeps the length in range.
            while (j < n && text.at(j) != c) {
                j += text.at(j) == u'\\' ? 2 : 1;
            }
            j = qMin(j + 1, n);
            setFormat(int(i), int(j - i), m_string);
            i = j;
            continue;
        }
        if (c.isDigit()) {
            qsizetype j = i + 1;
            // Letters and dots are taken in, so 0xFF and 1.5e3 are each one number.
            while (j < n && (text.at(j).isLetterOrNumber() || text.at(j) == u'.'))
                ++j;
            setFormat(int(i), int(j - i), m_number);
            i = j;
            continue;
        }
        if (isIdentStart(c)) {
            qsizetype j = i + 1;
            // The word is read to its end before the lookup: "format" does not light up as "for",
            // and the digit in "x1" is not taken for a number.
            while (j < n && isIdentPart(text.at(j)))
                ++j;
            const QString word = text.mid(i, j - i);
            if (keywords().contains(word))
                setFormat(int(i), int(j - i), m_keyword);
            else if (m_functions.contains(word))
                setFormat(int(i), int(j - i), m_function);
            i = j;
            continue;
        }
        ++i;
    }
}

} // namespace report
