#pragma once

#include <QDateEdit>
#include <QLineEdit>

namespace db {
class DataSource;
class Field;
} // namespace db

namespace ui {

class FieldLink;

// A text box bound to a field: shows the current row's value and writes what the user
// types into it (numbers and dates as soon as they parse, or when the box is left). A text
// that is still no value of the field's type when the box is left is refused with a
// message: nothing is written, and the box keeps the text and the focus to put it right.
class DBEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit DBEdit(QWidget *parent = nullptr);
    ~DBEdit() override;

    void setDataSource(db::DataSource *source);
    db::DataSource *dataSource() const;
    void setDataField(const QString &field);
    QString dataField() const;
    db::Field *field() const;
    // Hands a text still being typed to the field, as leaving the box does. False when the
    // field cannot take it: the box keeps it and the focus, and says why unless it has just
    // said so of this very text.
    bool commit();

protected:
    void focusInEvent(QFocusEvent *event) override;

private:
    void refresh();
    void onTextEdited(const QString &text);
    void onEditingFinished();
    bool commit(bool leaving);
    void refuse(const db::Field &field);

    FieldLink *m_link;
    QVariant m_before; // the field's value when the box took the focus
    QString m_refused; // the text last refused, until it is changed
    bool m_writing = false;
    bool m_pending = false;
    bool m_refusing = false;
};

// Commits every bound text box under `root` (a dialog before it writes its row); false when
// one holds a text its field cannot take.
bool commitBoxes(QWidget *root);

// A date box bound to a date field (date only, dd.MM.yyyy, calendar drop-down). A null
// date shows as an empty box.
class DBDateEdit : public QDateEdit
{
    Q_OBJECT
public:
    explicit DBDateEdit(QWidget *parent = nullptr);
    ~DBDateEdit() override;

    void setDataSource(db::DataSource *source);
    db::DataSource *dataSource() const;
    void setDataField(const QString &field);
    QString dataField() const;
    db::Field *field() const;
    bool isNull() const;
    static QDate nullDate();

protected:
    bool event(QEvent *event) override;

private:
    void refresh();
    void onDateChanged(const QDate &date);

    FieldLink *m_link;
    bool m_refreshing = false;
};

} // namespace ui
