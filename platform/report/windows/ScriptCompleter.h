#pragma once

#include <QObject>
#include <QStringList>
#include <functional>

class QCompleter;
class QPlainTextEdit;
class QStringListModel;

namespace report {

// Completion in the script editor: Ctrl+Space, or three letters typed, offers the words
// that start with the word under the cursor (the report's objects and bands, its
// datasets with their fields, variables and functions); Enter or Tab puts the chosen one
// in place of what was typed. The words are asked for each time, so they follow the
// template as it changes.
class ScriptCompleter : public QObject
{
    Q_OBJECT
public:
    ScriptCompleter(QPlainTextEdit *editor, std::function<QStringList()> words);

    QCompleter *completer() const { return m_completer; }
    // Shows the words for the prefix under the cursor; false when none fits.
    bool complete();

    // The words of the script for a template: objects, bands, datasets, each dataset's
    // `name.value("field")` and its methods, variables, the functions given and the
    // aggregates of expressions.
    static QStringList wordsFor(const class Template &t, const QStringList &datasets,
                                const std::function<QStringList(const QString &)> &fieldsOf,
                                const QStringList &functions);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString prefix() const;
    void insert(const QString &word);

    QPlainTextEdit *m_editor;
    std::function<QStringList()> m_words;
    QCompleter *m_completer;
    QStringListModel *m_model;
};

} // namespace report
