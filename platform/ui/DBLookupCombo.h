#pragma once

#include "platform/db/DataSource.h"
#include "platform/ui/EditButton.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <functional>

class QToolButton;

namespace ui {

class FieldLink;
class LookupBox;

// A lookup box: shows a row of a list data source by its key and lets the user choose
// another from a drop-down that is a view of the list dataset. Choosing moves the list
// dataset's current row to the chosen row. Bound to a data field (setDataSource +
// setDataField), it shows the list row whose key equals the field and writes the chosen
// key into the field (putting the row into editing); bound to no field, it shows the list
// dataset's current row. Optional edit buttons sit at its right.
class DBLookupCombo : public QWidget
{
    Q_OBJECT
public:
    explicit DBLookupCombo(QWidget *parent = nullptr);
    ~DBLookupCombo() override;

    void setDataSource(db::DataSource *source);
    db::DataSource *dataSource() const;
    void setDataField(const QString &field);
    QString dataField() const;

    void setListSource(db::DataSource *source);
    db::DataSource *listSource() const { return m_listSource; }
    void setKeyField(const QString &field); // key of the list dataset
    void setListField(const QString &field); // the shown field of the list dataset
    // The columns of the drop-down (default: the list field alone).
    void setDropDownFields(const QStringList &fields);
    void setShowTitles(bool show);
    void setSizable(bool sizable);
    void setDropDownRows(int rows);

    int addEditButton(EditButton kind, std::function<void()> onClick = {});
    QToolButton *editButton(int index) const;

    LookupBox *box() const { return m_box; }
    QString text() const;
    QVariant keyValue() const; // bound: the field's value; otherwise the list's current key

    // As the user choosing `row` (a visible row of the list dataset).
    void chooseRow(int row);

Q_SIGNALS:
    void changed(); // the user chose a different value
    void editButtonClicked(int index);

private:
    void rebindList();
    void refresh();
    void onChosen(int row);
    db::Dataset *listDataset() const;

    FieldLink *m_link;
    QPointer<db::DataSource> m_listSource;
    QString m_keyField;
    QString m_listField;
    QStringList m_dropDownFields;
    LookupBox *m_box;
    QList<QToolButton *> m_buttons;
    QList<std::function<void()>> m_handlers;
    QList<QMetaObject::Connection> m_listConnections;
};

} // namespace ui
