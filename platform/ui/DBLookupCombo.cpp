#include "platform/ui/DBLookupCombo.h"

#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/LookupBox.h"
#include "platform/ui/Values.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace ui {

DBLookupCombo::DBLookupCombo(QWidget *parent)
    : QWidget(parent)
    , m_link(new FieldLink(this))
    , m_box(new LookupBox(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(m_box, 1);
    setFocusProxy(m_box);
    // Taking focus as its box does puts the box where a tab order names it; a widget that
    // takes none is passed over by setTabOrder.
    setFocusPolicy(m_box->focusPolicy());
    setSizePolicy(m_box->sizePolicy());
    connect(m_link, &FieldLink::changed, this, &DBLookupCombo::refresh);
    connect(m_box, &LookupBox::rowChosen, this, &DBLookupCombo::onChosen);
}

DBLookupCombo::~DBLookupCombo()
{
    // QObject would drop these connections itself, but only after the members of this class are
    // destroyed; a list signal arriving in between would run refresh on them.
    for (const auto &c : std::as_const(m_listConnections))
        disconnect(c);
}

void DBLookupCombo::setDataSource(db::DataSource *source)
{
    m_link->setDataSource(source);
}

db::DataSource *DBLookupCombo::dataSource() const
{
    return m_link->dataSource();
}

void DBLookupCombo::setDataField(const QString &field)
{
    m_link->setFieldName(field);
}

QString DBLookupCombo::dataField() const
{
    return m_link->fieldName();
}

void DBLookupCombo::setListSource(db::DataSource *source)
{
    m_listSource = source;
    // The list setters can come in any order, since each rebinds with what is set so far.
    rebindList();
}

void DBLookupCombo::setKeyField(const QString &field)
{
    m_keyField = field;
    rebindList();
}

void DBLookupCombo::setListField(const QString &field)
{
    m_listField = field;
    rebindList();
}

void DBLookupCombo::setDropDownFields(const QStringList &fields)
{
    m_dropDownFields = fields;
    rebindList();
}

void DBLookupCombo::setShowTitles(bool show)
{
    m_box->setShowTitles(show);
}

void DBLookupCombo::setSizable(bool sizable)
{
    m_box->setSizable(sizable);
}

void DBLookupCombo::setDropDownRows(int rows)
{
    m_box->setDropDownRows(rows);
}

db::Dataset *DBLookupCombo::listDataset() const
{
    return m_listSource ? m_listSource->dataset() : nullptr;
}

void DBLookupCombo::rebindList()
{
    // Without this, a second call would leave the same list calling refresh twice per signal.
    for (const auto &c : std::as_const(m_listConnections))
        disconnect(c);
    m_listConnections.clear();
    db::Dataset *list = listDataset();
    const QStringList fields
        = m_dropDownFields.isEmpty() ? QStringList {m_listField} : m_dropDownFields;
    m_box->setList(list, m_keyField, fields);
    if (list) {
        auto update = [this] { refresh(); };
        m_listConnections << connect(list, &db::Dataset::reset, this, update)
                          << connect(list, &db::Dataset::currentChanged, this, update)
                          << connect(list, &db::Dataset::rowChanged, this,
                                     [this] {
                                         // Read once the list has finished the step (a
                                         // post reports the row before it is readable).
                                         QMetaObject::invokeMethod(
                                             this, [this] { refresh(); }, Qt::QueuedConnection);
                                     })
                          << connect(list, &db::Dataset::rowInserted, this, update)
                          << connect(list, &db::Dataset::rowRemoved, this, update);
    }
    refresh();
}

QVariant DBLookupCombo::keyValue() const
{
    if (m_link->field())
        return m_link->value();
    db::Dataset *list = listDataset();
    if (!list || !list->isActive() || list->recNo() < 0)
        return QVariant();
    const int key = list->fieldIndex(m_keyField);
    return key >= 0 ? list->valueAt(list->recNo(), key) : QVariant();
}

QString DBLookupCombo::text() const
{
    // A rowChanged of the list only queues its refresh, so until the event loop runs this can
    // still be the earlier text.
    return m_box->displayText();
}

void DBLookupCombo::refresh()
{
    db::Dataset *list = listDataset();
    QString text;
    const int shown = list ? list->fieldIndex(m_listField) : -1;
    if (m_link->field()) {
        const QVariant key = m_link->value();
        m_box->setMarkedKey(key);
        if (list && list->isActive() && shown >= 0 && key.isValid() && !key.isNull()) {
            // The row from findRow is read with rowValue, while recNo goes with valueAt, which
            // counts visible rows; keep the pairs together. No match leaves the text empty.
            const int raw = list->findRow(m_keyField, key);
            if (raw >= 0)
                text = displayText(list->rowValue(raw, shown), list->field(shown).type());
        }
        m_box->setEnabled(true);
    } else {
        m_box->setMarkedKey(QVariant());
        if (list && list->isActive() && shown >= 0 && list->recNo() >= 0)
            text = displayText(list->valueAt(list->recNo(), shown), list->field(shown).type());
    }
    m_box->setDisplayText(text);
}

void DBLookupCombo::chooseRow(int row)
{
    m_box->chooseRow(row);
}

void DBLookupCombo::onChosen(int row)
{
    db::Dataset *list = listDataset();
    if (!list || !list->isActive())
        return;
    const int keyIndex = list->fieldIndex(m_keyField);
    if (keyIndex < 0 || row < 0 || row >= list->recordCount())
        return;
    // Taken before the move, because without a bound field keyValue follows the list's current row
    // and would already give the new key.
    const QVariant before = keyValue();
    const QVariant key = list->valueAt(row, keyIndex);
    bool ok = guarded([&] { list->moveTo(row); }, this);
    // With the field at 3, choosing key 7 writes 7; choosing 3 again skips the write, so the data
    // row is not put into editing. A failed move skips the write too.
    if (ok && m_link->field() && !sameValue(m_link->value(), key, m_link->field()->type()))
        ok = m_link->write(key);
    // Runs after a failure as well, so that the box shows the value really held.
    refresh();
    if (ok && !sameValue(before, keyValue(), list->field(keyIndex).type()))
        Q_EMIT changed();
}

int DBLookupCombo::addEditButton(EditButton kind, std::function<void()> onClick)
{
    auto *button = new QToolButton(this);
    button->setIcon(editButtonIcon(kind));
    button->setAutoRaise(false);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedWidth(18);
    // This position identifies the button: 0 for the first, 1 for the next. m_buttons and
    // m_handlers must grow together for it to fit both.
    const int index = int(m_buttons.size());
    m_buttons.append(button);
    m_handlers.append(std::move(onClick));
    layout()->addWidget(button);
    connect(button, &QToolButton::clicked, this, [this, index] {
        // An empty handler is allowed; the signal follows either way.
        if (m_handlers.at(index))
            guarded(m_handlers.at(index), this);
        Q_EMIT editButtonClicked(index);
    });
    return index;
}

QToolButton *DBLookupCombo::editButton(int index) const
{
    return (index >= 0 && index < m_buttons.size()) ? m_buttons.at(index) : nullptr;
}

} // namespace ui
