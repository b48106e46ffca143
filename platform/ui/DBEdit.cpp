#include "platform/ui/DBEdit.h"

#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/ui/DateTyping.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/Values.h"

#include <QPointer>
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
    // The text being typed stays as typed while the row is still being edited and the text
    // stands for the field's value ("15000," is 15000), or is held to be put right: replaced
    // by the value's own text, the comma would vanish under the clerk's fingers and 15000,5
    // become 150005.
    const db::Dataset *ds = m_link->dataset();
    if (f && hasFocus() && ds && ds->isEditing()
        && (m_pending
            || sameValue(parseInput(this->text(), f->type()), m_link->value(), f->type())))
        return;
    const QString text = f ? ui::displayText(m_link->value(), f->type()) : QString();
    m_pending = false;
    m_refused.clear();
    if (text != this->text())
        setText(text);
}

void DBEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // This is the value refuse() goes back to. While a refusal is being shown the focus comes and
    // goes with the message, and that must not move the restore point.
    if (!m_refusing)
        m_before = m_link->value();
}

void DBEdit::onTextEdited(const QString &text)
{
    db::Field *f = m_link->field();
    if (!f)
        return;
    {
        QScopedValueRollback guard(m_writing, true);
        // If the row cannot be edited, the flag has to drop first, because refresh() does nothing
        // while it is raised; the field's value then replaces the typed text.
        if (!m_link->beginEdit()) {
            m_writing = false;
            refresh();
            return;
        }
        m_refused.clear();
        // In a number field "1,2" fits and is written at once; with "1,2,3" the field stays at 1,2
        // and the text waits as pending.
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
    commit(true);
}

bool DBEdit::commit()
{
    return commit(false);
}

bool DBEdit::commit(bool leaving)
{
    // Text that fitted was written as it was typed, so only a pending text is left to settle.
    if (!m_pending)
        return true;
    db::Field *f = m_link->field();
    if (f && !fitsType(text(), f->type())) {
        // A button's click right after the box was left has been told of this very text.
        if (leaving || m_refused != text())
            refuse(*f);
        else if (isVisible())
            setFocus();
        return false;
    }
    // With no field there is nowhere to put the text, and the caller is not held up by it.
    m_pending = false;
    if (!f)
        return true;
    QScopedValueRollback guard(m_writing, true);
    return m_link->write(parseInput(text(), f->type()));
}

void DBEdit::refuse(const db::Field &field)
{
    m_refused = text();
    // The field goes back to what it held before the typing: the number the text began
    // with ("1,2" of "1,2,3") was written as it was typed.
    if (!sameValue(m_link->value(), m_before, field.type())) {
        QScopedValueRollback guard(m_writing, true);
        m_link->write(m_before);
    }
    // Closing the window the box stands in (its "Отмена", Esc) gives the text up.
    if (!isVisible()) {
        refresh();
        return;
    }
    // The message takes the focus, which ends the editing once more: that one is quiet.
    if (m_refusing)
        return;
    QScopedValueRollback busy(m_refusing, true);
    QString message;
    const QString label = field.displayLabel();
    const QString typed = text().trimmed();
    switch (field.type()) {
    case db::FieldType::Integer:
    case db::FieldType::LargeInt:
        message
            = tr("\"%1\" takes a whole number; \"%2\" is not one. Correct it.").arg(label, typed);
        break;
    case db::FieldType::Date:
        message = tr("\"%1\" takes a date such as 31.12.2024; \"%2\" is not one. Correct it.")
                      .arg(label, typed);
        break;
    default:
        message = tr("\"%1\" takes a number such as 12,5; \"%2\" is not one. Correct it.")
                      .arg(label, typed);
        break;
    }
    QPointer<DBEdit> self(this);
    showError(message, this);
    if (self) {
        self->setFocus();
        self->selectAll();
    }
}

bool commitBoxes(QWidget *root)
{
    if (!root)
        return true;
    for (DBEdit *box : root->findChildren<DBEdit *>()) {
        // Stops at the first refusal, so the user gets one message and the focus stays in that
        // box; the boxes after it are not committed.
        if (!box->commit())
            return false;
    }
    return true;
}

DBDateEdit::DBDateEdit(QWidget *parent)
    : QDateEdit(parent)
    , m_link(new FieldLink(this))
{
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    keepTypedDates(this);
    // QDateEdit has no null date, so its minimum stands for one and is shown as the special text.
    // That text is a space because an empty one would turn the feature off.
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

// Tab goes on to the next box (see tabDirection).
bool DBDateEdit::event(QEvent *event)
{
    if (const std::optional<bool> forward = tabDirection(event)) {
        QWidget::focusNextPrevChild(*forward);
        return true;
    }
    return QDateEdit::event(event);
}

bool DBDateEdit::isNull() const
{
    return date() == nullDate();
}

void DBDateEdit::refresh()
{
    // setDate() emits dateChanged; the flag keeps a value that came from the field from being
    // written back to it.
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
    // After a failed write the box is set back to the field's own value, so it does not go on
    // showing a date the row did not take.
    if (!m_link->write(date == nullDate() ? QVariant() : QVariant(date))) {
        m_refreshing = false;
        refresh();
    }
}

} // namespace ui
