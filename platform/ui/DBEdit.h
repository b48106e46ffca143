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
// types into it (numbers and dates as soon as they parse, or when the box is left).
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

private:
    void refresh();
    void onTextEdited(const QString &text);
    void onEditingFinished();

    FieldLink *m_link;
    bool m_writing = false;
    bool m_pending = false;
};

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

private:
    void refresh();
    void onDateChanged(const QDate &date);

    FieldLink *m_link;
    bool m_refreshing = false;
};

} // namespace ui
