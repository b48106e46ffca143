#include "followup/uDebtors.h"

#include "data/FollowupData.h"
#include "data/uDBData.h"
#include "followup/ReportRun.h"
#include "platform/db/Dataset.h"
#include "platform/report/Engine.h"
#include "platform/ui/DBGrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

TfDebtors::TfDebtors(TfDBData &data, TfAgreement &agreements, TfClientCard &card,
                     QWidget *parent)
    : TfFollowupList(data, agreements, card, *TFollowupData::of(data).qDebtor, parent)
{
    setObjectName(QStringLiteral("fDebtors"));
    setWindowTitle(QStringLiteral("Должники"));

    auto *label = new QLabel(QStringLiteral("Договоры старше, дней:"), Strip);
    sbDays = new QSpinBox(Strip);
    sbDays->setObjectName(QStringLiteral("sbDays"));
    sbDays->setRange(0, 3650);
    sbDays->setValue(DefaultDays);
    label->setBuddy(sbDays);
    StripLayout->addWidget(label);
    StripLayout->addWidget(sbDays);
    btShow = addButton("btShow", QStringLiteral("Показать"), [this] { Reopen(); });
    StripLayout->addSpacing(16);
    btPrint = addButton("btPrint", QStringLiteral("Печать"), [this] { Print(); });
    btExport = addButton("btExport", QStringLiteral("В Excel"), [this] { Export(); });
    StripLayout->addSpacing(16);
    btCard = addButton("btCard", QStringLiteral("Карточка заказчика"), [this] { ShowCard(); });
    btRegister = addButton("btRegister", QStringLiteral("Показать в реестре"),
                           [this] { ShowInRegister(); });
    StripLayout->addStretch(1);
    // Enter in the days box reads the list, as "Показать" does.
    connect(sbDays, &QSpinBox::editingFinished, btShow, [this] {
        if (sbDays->hasFocus())
            btShow->click();
    });

    DBGridEh1->setDataSource(Followup.dDebtor);
    QList<ui::GridColumn> columns;
    for (const char *name : {"AData", "Number", "Customer", "PhoneMobile", "PhoneHome", "summa",
                             "Paid", "Debt", "LastPayment"}) {
        ui::GridColumn c = ui::GridColumn::of(QLatin1String(name));
        if (qstrcmp(name, "summa") == 0 || qstrcmp(name, "Paid") == 0
            || qstrcmp(name, "Debt") == 0)
            c.footers[0] = ui::FooterValue::sum();
        columns << c;
    }
    DBGridEh1->setColumns(columns);
    DBGridEh1->setFooterRowCount(1);
}

void TfDebtors::showEvent(QShowEvent *event)
{
    TfFollowupList::showEvent(event);
    // Shown from the menu, it lists who owes as of now.
    if (!Rows.isActive())
        Reopen();
}

void TfDebtors::Reopen()
{
    Followup.OpenDebtors(sbDays->value());
    setWindowTitle(QStringLiteral("Должники: договоры старше %1 дн., должников %2")
                       .arg(sbDays->value())
                       .arg(Rows.recordCount()));
}

void TfDebtors::Print()
{
    if (!Rows.isActive())
        Reopen();
    DBData.frxMainReport->setVariable(QStringLiteral("DebtorsDays"), sbDays->value());
    PreviewShippedReport(DBData, QStringLiteral("debtors.xml"), this);
}

void TfDebtors::Export()
{
    if (!Rows.isActive())
        Reopen();
    DBData.frxMainReport->setVariable(QStringLiteral("DebtorsDays"), sbDays->value());
    ExportShippedReportXlsx(DBData, QStringLiteral("debtors.xml"), QStringLiteral("Должники.xlsx"),
                            this);
}
