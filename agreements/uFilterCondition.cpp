#include "agreements/uFilterCondition.h"

#include "agreements/DialogStrip.h"
#include "platform/ui/Look.h"

#include <QPushButton>
#include <QVBoxLayout>

TfFilterCondition *fFilterCondition = nullptr;

TfFilterCondition::TfFilterCondition(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("fFilterCondition"));
    setWindowTitle(QStringLiteral("Условие отбора"));
    setFont(ui::uiFont(QStringLiteral("MS Sans Serif"), 8));
    MakeFixedDialog(this, 177, 164);

    QWidget *strip = AddDialogStrip(this, &Button3, "Button3", &Button4, "Button4");
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    layout->addWidget(strip);

    connect(Button3, &QPushButton::clicked, this, &TfFilterCondition::Button1Click);
    connect(Button4, &QPushButton::clicked, this, &TfFilterCondition::Button2Click);

    if (!fFilterCondition)
        fFilterCondition = this;
}

TfFilterCondition::~TfFilterCondition()
{
    if (fFilterCondition == this)
        fFilterCondition = nullptr;
}

void TfFilterCondition::FormShow()
{
    // Covers a close that bypasses both buttons, such as Escape, which would otherwise leave the
    // answer of an earlier showing.
    Confirmed = false;
}

void TfFilterCondition::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TfFilterCondition::Button1Click()
{
    // Set before accept(), whose signals may lead to code that reads it.
    Confirmed = true;
    accept();
}

void TfFilterCondition::Button2Click()
{
    Confirmed = false;
    reject();
}
