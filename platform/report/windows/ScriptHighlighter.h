#pragma once

#include <QSet>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

namespace report {

// Colours JavaScript in the designer's script page: keywords, numbers, strings,
// comments (including comments that run over several lines) and the names of the
// host's user functions, so that a call of one stands out from a typing error.
class ScriptHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT
public:
    explicit ScriptHighlighter(QTextDocument *document);

    // Names drawn as host functions; the highlighter rehighlights at once.
    void setFunctionNames(const QStringList &names);

    // Formats used, exposed so that a test can tell what a span was coloured as.
    const QTextCharFormat &keywordFormat() const { return m_keyword; }
    const QTextCharFormat &stringFormat() const { return m_string; }
    const QTextCharFormat &commentFormat() const { return m_comment; }
    const QTextCharFormat &numberFormat() const { return m_number; }
    const QTextCharFormat &functionFormat() const { return m_function; }

protected:
    void highlightBlock(const QString &text) override;

private:
    QSet<QString> m_functions;
    QTextCharFormat m_keyword, m_string, m_comment, m_number, m_function;
};

} // namespace report
