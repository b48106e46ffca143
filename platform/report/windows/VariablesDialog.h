#pragma once

#include "platform/report/Template.h"

#include <QDialog>
#include <vector>

class QTableWidget;

namespace report {

// The template's variables: a name and the expression that gives its value when the
// build starts, one per row. OK takes them only when every name is a sound identifier
// used once.
class VariablesDialog : public QDialog
{
    Q_OBJECT
public:
    VariablesDialog(const std::vector<Variable> &variables, QWidget *parent = nullptr);

    std::vector<Variable> variables() const;
    QTableWidget *table() const { return m_table; }
    void addRow(const QString &name = {}, const QString &expression = {});

    void accept() override;

private:
    QTableWidget *m_table;
};

} // namespace report
