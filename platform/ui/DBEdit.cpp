#include "platform/ui/DBEdit.h"

#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/Values.h"

#include <QScopedValueRollback>

namespace ui {

DBEdit::DBEdit(QWidget *parent)
    : QLineEdit(parent)
    , m_link(new FieldLink(this))
{
    connect(m_link, &FieldLink::changed, this, &DBEdit::refresh);
    connect(this, &QLineEdit::textEdited, this, &DBEdit::onTextEdited);
    connect(this, &QLineEdit::editingFinished, this, &DBEdit::onEditingFinished);
    refresh();
}

DBEdit::~DBEdit() = default;

void DBEdit::setDataSource(db::DataSource *source)
{
    m_link->setDataSource(source);
}

db::DataSource *DBEdit::dataSource() const
{
    return m_link->dataSource();
}

void DBEdit::setDataField(const QString &field)
{
    m_link->setFieldName(field);
}

QString DBEdit::dataField() const
{
    return m_link->fieldName();
}

db::Field *DBEdit::field() const
{
    return m_link->field();
}

void DBEdit::refresh()
{
    if (m_writing)
        return;
    const db::Field *f = m_link->field();
    setReadOnly(m_link->isReadOnly());
    if (f && f->type() == db::FieldType::String && f->size() > 0)
        setMaxLength(f->size());
    const QString text = f ? ui::displayText(m_link->value(), f->type()) : QString();
    m_pending = false;
    if (text != this->text())
        setText(text);
}

void DBEdit::onTextEdited(const QString &text)
{
    db::Field *f = m_link->field();
    if (!f)
        return;
    {
        QScopedValueRollback guard(m_writing, true);
        if (!m_link->beginEdit()) {
            m_writing = false;
            refresh();
            return;
        }
        if (!fitsType(text, f->type())) {
            m_pending = true;
            return;
        }
        m_pending = false;
        m_link->write(parseInput(text, f->type()));
    }
}

void DBEdit::onEditingFinished()
{
    if (!m_pending)
        return;
    db::Field *f = m_link->field();
    m_pending = false;
    if (!f)
        return;
    QScopedValueRollback guard(m_writing, true);
    m_link->write(parseInput(text(), f->type()));
}

DBDateEdit::DBDateEdit(QWidget *parent)
    : QDateEdit(parent)
    , m_link(new FieldLink(this))
{
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    setMinimumDate(nullDate());
    setSpecialValueText(QStringLiteral(" "));
    connect(m_link, &FieldLink::changed, this, &DBDateEdit::refresh);
    connect(this, &QDateEdit::dateChanged, this, &DBDateEdit::onDateChanged);
    refresh();
}

DBDateEdit::~DBDateEdit() = default;

QDate DBDateEdit::nullDate()
{
    return QDate(1900, 1, 1);
}

void DBDateEdit::setDataSource(db::DataSource *source)
{
    m_link->setDataSource(source);
}

db::DataSource *DBDateEdit::dataSource() const
{
    return m_link->dataSource();
}

void DBDateEdit::setDataField(const QString &field)
{
    m_link->setFieldName(field);
}

QString DBDateEdit::dataField() const
{
    return m_link->fieldName();
}

db::Field *DBDateEdit::field() const
{
    return m_link->field();
}

bool DBDateEdit::isNull() const
{
    return date() == nullDate();
}

void DBDateEdit::refresh()
{
    QScopedValueRollback guard(m_refreshing, true);
    setReadOnly(m_link->isReadOnly());
    const QVariant v = m_link->value();
    const QDate d = v.toDate();
    setDate(v.isNull() || !d.isValid() ? nullDate() : d);
}

void DBDateEdit::onDateChanged(const QDate &date)
{
    if (m_refreshing || !m_link->field())
        return;
    QScopedValueRollback guard(m_refreshing, true);
    if (!m_link->write(date == nullDate() ? QVariant() : QVariant(date))) {
        m_refreshing = false;
        refresh();
    }
}

} // namespace ui
