#pragma once

#include <QTreeWidget>

namespace report {

class Engine;
struct Template;

// The report datasets with their fields, and the template's variables. A field dragged
// onto a band becomes a text object showing it; the same drag onto a text box inserts
// the field's expression.
class DataTree : public QTreeWidget
{
    Q_OBJECT
public:
    enum Role { DatasetRole = Qt::UserRole + 1, FieldRole };

    explicit DataTree(QWidget *parent = nullptr);

    // Lists the datasets the engine has and those the template names. Reading field
    // names never moves a dataset's current row.
    void populate(const Engine &engine, const Template &templ);
    QTreeWidgetItem *fieldItem(const QString &dataset, const QString &field) const;

protected:
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override;
};

} // namespace report
