/*
 * Lets the user edit pairs of name and expression in a two-column table, which is the only place
 * they are kept. The constructor fills it through addRow, variables reads it back row by row, and
 * accept checks that same reading before the dialog closes with OK. The list passed in is not
 * written to, so the caller has to fetch the result with variables.
 */
#include "platform/report/windows/VariablesDialog.h"

#include "platform/ui/Dialogs.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTableWidget>
#include <QVBoxLayout>

namespace report {

VariablesDialog::VariablesDialog(const std::vector<Variable> &variables, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("variablesDialog"));
    setWindowTitle(tr("Report variables"));
    resize(560, 360);
    m_table = new QTableWidget(0, 2, this);
    m_table->setObjectName(QStringLiteral("variablesTable"));
    m_table->setHorizontalHeaderLabels({tr("Name"), tr("Expression")});
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->hide();
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    for (const Variable &v : variables)
        addRow(v.name, v.expression);

    auto *add = new QPushButton(tr("Add"), this);
    add->setObjectName(QStringLiteral("addVariable"));
    auto *remove = new QPushButton(tr("Remove"), this);
    remove->setObjectName(QStringLiteral("removeVariable"));
    connect(add, &QPushButton::clicked, this, [this] {
        // The new row is the last one, and its name cell is opened for typing at once.
        addRow();
        m_table->setCurrentCell(m_table->rowCount() - 1, 0);
        m_table->editItem(m_table->item(m_table->rowCount() - 1, 0));
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        const int row = m_table->currentRow();
        if (row >= 0)
            m_table->removeRow(row);
    });
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &VariablesDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &VariablesDialog::reject);

    auto *side = new QVBoxLayout;
    side->addWidget(add);
    side->addWidget(remove);
    side->addStretch(1);
    auto *row = new QHBoxLayout;
    row->addWidget(m_table, 1);
    row->addLayout(side);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
}

void VariablesDialog::addRow(const QString &name, const QString &expression)
{
    const int r = m_table->rowCount();
    // The row has to exist first, since setItem does nothing for a cell outside the table. The
    // table takes ownership of the items.
    m_table->insertRow(r);
    m_table->setItem(r, 0, new QTableWidgetItem(name));
    m_table->setItem(r, 1, new QTableWidgetItem(expression));
}

// A missing cell reads as empty text, and both columns are trimmed. Rows blank in both are
// dropped, so an added row left unused does not count, while a row with only an expression is kept
// for accept to refuse.
std::vector<Variable> VariablesDialog::variables() const
{
    std::vector<Variable> out;
    for (int r = 0; r < m_table->rowCount(); ++r) {
        const QString name = m_table->item(r, 0) ? m_table->item(r, 0)->text().trimmed() : QString();
        const QString expr = m_table->item(r, 1) ? m_table->item(r, 1)->text().trimmed() : QString();
        if (name.isEmpty() && expr.isEmpty())
            continue;
        out.push_back({name, expr});
    }
    return out;
}

// Checks the rows in table order and stops at the first problem, leaving the dialog open.
// "total_1" passes the pattern, as do letters of any script, while "1total" fails on its leading
// digit. Duplicates are compared with case, so "Sum" and "sum" are two names.
void VariablesDialog::accept()
{
    // Expressions and the script see a variable by its name, so it must be one.
    static const QRegularExpression identifier(QStringLiteral("^[\\p{L}_$][\\p{L}\\p{N}_$]*$"));
    QSet<QString> seen;
    for (const Variable &v : variables()) {
        QString why;
        if (v.name.isEmpty())
            why = tr("A variable with the expression \"%1\" has no name.").arg(v.expression);
        else if (!identifier.match(v.name).hasMatch())
            why = tr("\"%1\" cannot be a variable's name: use letters, digits and _, "
                     "starting with a letter.")
                      .arg(v.name);
        else if (seen.contains(v.name))
            why = tr("The variable \"%1\" is there twice.").arg(v.name);
        if (!why.isEmpty()) {
            ui::warn(this, windowTitle(), why);
            return;
        }
        seen.insert(v.name);
    }
    QDialog::accept();
}

} // namespace report
