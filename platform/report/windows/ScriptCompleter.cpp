/*
 * Watches the key presses of a plain text editor and offers completions for the word before the
 * cursor. The event filter decides when to call complete, which fetches the words anew, filters
 * them by the prefix and shows the popup. A choice goes through insert, which measures the prefix
 * again to know how much to replace. wordsFor stands apart from this and only builds a word list
 * from a template.
 */
#include "platform/report/windows/ScriptCompleter.h"

#include "platform/report/Template.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStringListModel>
#include <QTextBlock>

namespace report {

namespace {

// The dot counts as part of a word, so that "orders.e" is one prefix and can match "orders.eof()".
bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$')
        || c == QLatin1Char('.');
}

} // namespace

ScriptCompleter::ScriptCompleter(QPlainTextEdit *editor, std::function<QStringList()> words)
    : QObject(editor)
    , m_editor(editor)
    , m_words(std::move(words))
{
    m_model = new QStringListModel(this);
    m_completer = new QCompleter(m_model, this);
    m_completer->setObjectName(QStringLiteral("scriptCompleter"));
    m_completer->setWidget(editor);
    m_completer->setCompletionMode(QCompleter::PopupCompletion);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_completer->setFilterMode(Qt::MatchStartsWith);
    // A choice made in the popup itself, such as a click, arrives by this signal.
    connect(m_completer, qOverload<const QString &>(&QCompleter::activated), this,
            &ScriptCompleter::insert);
    editor->installEventFilter(this);
}

// Walks left from the cursor within its own line, so the result is empty after a space or at the
// start of a line.
QString ScriptCompleter::prefix() const
{
    const QTextCursor c = m_editor->textCursor();
    const QString line = c.block().text();
    int start = c.positionInBlock();
    while (start > 0 && isWordChar(line[start - 1]))
        --start;
    return line.mid(start, c.positionInBlock() - start);
}

bool ScriptCompleter::complete()
{
    const QString p = prefix();
    QStringList words = m_words ? m_words() : QStringList();
    words.removeDuplicates();
    words.sort(Qt::CaseInsensitive);
    m_model->setStringList(words);
    m_completer->setCompletionPrefix(p);
    if (m_completer->completionCount() == 0) {
        m_completer->popup()->hide();
        return false;
    }
    // The first match is selected at once, so that it can be taken without an arrow key.
    m_completer->popup()->setCurrentIndex(m_completer->completionModel()->index(0, 0));
    QRect r = m_editor->cursorRect();
    r.setWidth(m_completer->popup()->sizeHintForColumn(0)
               + m_completer->popup()->verticalScrollBar()->sizeHint().width());
    m_completer->complete(r);
    return true;
}

// The typed part is replaced and not just extended, because matching ignores case: "ord" becomes
// "Orders" when that is the word. With an empty prefix the word is simply inserted.
void ScriptCompleter::insert(const QString &word)
{
    QTextCursor c = m_editor->textCursor();
    const int typed = int(prefix().size());
    c.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, typed);
    c.insertText(word);
    m_editor->setTextCursor(c);
}

bool ScriptCompleter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_editor || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (m_completer->popup()->isVisible()) {
        switch (key->key()) {
        case Qt::Key_Enter:
        case Qt::Key_Return:
        case Qt::Key_Tab: {
            const QModelIndex i = m_completer->popup()->currentIndex();
            if (i.isValid()) {
                insert(i.data().toString());
                m_completer->popup()->hide();
                return true;
            }
            break;
        }
        case Qt::Key_Escape:
            m_completer->popup()->hide();
            return true;
        default:
            break;
        }
    }
    if (key->key() == Qt::Key_Space && (key->modifiers() & Qt::ControlModifier)) {
        // The key is swallowed even when nothing matches, so no space gets into the script.
        complete();
        return true;
    }
    if (!key->text().isEmpty() && isWordChar(key->text().front())
        && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        // Let the letter in first, then offer what begins with the word so far.
        static_cast<QObject *>(m_editor)->event(event);
        if (prefix().size() >= 3)
            complete();
        else
            m_completer->popup()->hide();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

QStringList ScriptCompleter::wordsFor(const Template &t, const QStringList &datasets,
                                      const std::function<QStringList(const QString &)> &fieldsOf,
                                      const QStringList &functions)
{
    QStringList words;
    for (const TemplatePage &page : t.pages)
        for (const Band &band : page.bands) {
            words << band.name;
            for (const ReportObject &o : band.objects)
                words << o.name;
        }
    QStringList all = datasets;
    for (const QString &d : t.datasets)
        if (!all.contains(d))
            all << d;
    // A dataset "orders" with a field "id" gives orders, orders.eof(), orders.fieldNames() and
    // orders.value("id"). Without fieldsOf the field words are left out.
    for (const QString &d : all) {
        words << d << d + QStringLiteral(".eof()") << d + QStringLiteral(".fieldNames()");
        for (const QString &f : fieldsOf ? fieldsOf(d) : QStringList())
            words << QStringLiteral("%1.value(\"%2\")").arg(d, f);
    }
    for (const Variable &v : t.variables)
        words << v.name;
    words << functions;
    for (const char *w : {"SUM", "AVG", "MIN", "MAX", "COUNT", "Page", "TotalPages", "Line",
                          "Date", "Time"})
        words << QLatin1String(w);
    return words;
}

} // namespace report
