#pragma once

#include <functional>

#include <QComboBox>
#include <QFrame>
#include <QPointer>
#include <QStringList>
#include <QVariant>

class QTableView;
class QSizeGrip;

#include "platform/db/Dataset.h"

namespace ui {

class DatasetModel;

// The drop-down list of a lookup box or lookup cell: a popup view of the list dataset
// (one or more of its fields, with or without titles, optionally resizable). Browsing in
// the list never moves the dataset; choosing a row reports it, and the owner moves the
// dataset there.
class DropDownList : public QFrame
{
    Q_OBJECT
public:
    explicit DropDownList(QWidget *anchor);
    ~DropDownList() override;

    void setList(db::Dataset *dataset, const QStringList &fields);
    void setShowTitles(bool show);
    void setSizable(bool sizable);
    void setRows(int rows) { m_rows = rows; }
    // Which rows of the list dataset the list offers (unset: all).
    using RowShown = std::function<bool(const db::Dataset &, int visibleRow)>;
    void setRowShown(RowShown shown) { m_rowShown = std::move(shown); }

    // Shows the list under the anchor with `row` (a visible row of the dataset) marked.
    void popup(int row);
    int markedRow() const;
    QTableView *view() const { return m_view; }
    DatasetModel *model() const { return m_model; }
    bool isSizable() const;

    // As the user choosing `row`: hides the list and emits chosen.
    void choose(int row);

Q_SIGNALS:
    void chosen(int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QPointer<QWidget> m_anchor;
    DatasetModel *m_model;
    QTableView *m_view;
    QSizeGrip *m_grip;
    int m_rows = 7;
    RowShown m_rowShown;
};

// A combo box whose list is a dataset (DropDownList). It holds no value of its own: its
// owner tells it the text to show and which row to mark when it drops down, and hears of
// the user's choice through rowChosen (a click or Enter in the list, or an arrow key on
// the closed box when arrow keys choose).
class LookupBox : public QComboBox
{
    Q_OBJECT
public:
    explicit LookupBox(QWidget *parent = nullptr);
    ~LookupBox() override;

    // `fields` are the list's columns; the first one is the shown text unless
    // setResultField names another.
    void setList(db::Dataset *dataset, const QString &keyField, const QStringList &fields);
    db::Dataset *listDataset() const { return m_list; }
    const QString &keyField() const { return m_keyField; }

    void setDisplayText(const QString &text);
    QString displayText() const;
    // The key whose row is marked when the list drops down (none: the dataset's current row).
    void setMarkedKey(const QVariant &key) { m_markedKey = key; }
    // Visible row of the list dataset holding `key` (through the dataset's key index), -1.
    int rowOfKey(const QVariant &key) const;

    void setShowTitles(bool show);
    void setSizable(bool sizable);
    void setDropDownRows(int rows);
    void setRowShown(DropDownList::RowShown shown) { m_dropDown->setRowShown(std::move(shown)); }
    void setArrowKeysChoose(bool choose) { m_arrowKeysChoose = choose; }

    void showPopup() override;
    void hidePopup() override;
    bool isDroppedDown() const;
    DropDownList *dropDown() const { return m_dropDown; }

    // As the user choosing `row` of the list dataset.
    void chooseRow(int row);

Q_SIGNALS:
    void rowChosen(int row);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    int startRow() const;

    QPointer<db::Dataset> m_list;
    QString m_keyField;
    QVariant m_markedKey;
    DropDownList *m_dropDown;
    bool m_arrowKeysChoose = true;
};

} // namespace ui
