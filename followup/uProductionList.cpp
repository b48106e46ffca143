#include "followup/uProductionList.h"

#include "agreements/uFilterPeriod.h"
#include "data/FollowupData.h"
#include "data/uDBData.h"
#include "followup/ReportRun.h"
#include "platform/db/Dataset.h"
#include "platform/report/Engine.h"
#include "platform/ui/DBGrid.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

TfProductionList::TfProductionList(TfDBData &data, TfAgreement &agreements, TfClientCard &card,
                                   QWidget *parent)
    : TfFollowupList(data, agreements, card, *TFollowupData::of(data).qProductionList, parent)
{
    setObjectName(QStringLiteral("fProductionList"));
    setWindowTitle(QStringLiteral("Окна по договорам"));

    const auto labelled = [this](const QString &text, QWidget *w) {
        auto *label = new QLabel(text, Strip);
        label->setBuddy(w);
        StripLayout->addWidget(label);
        StripLayout->addWidget(w);
    };
    dtBegin = new QDateEdit(Strip);
    dtBegin->setObjectName(QStringLiteral("dtBegin"));
    dtEnd = new QDateEdit(Strip);
    dtEnd->setObjectName(QStringLiteral("dtEnd"));
    for (QDateEdit *d : {dtBegin, dtEnd}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    }
    // The register's period to begin with.
    const QDate today = QDate::currentDate();
    dtBegin->setDate(fFilterPeriod ? fFilterPeriod->DateTimePicker1->date()
                                   : QDate(today.year(), today.month(), 1));
    dtEnd->setDate(fFilterPeriod ? fFilterPeriod->DateTimePicker2->date()
                                 : dtBegin->date().addMonths(1).addDays(-1));
    labelled(QStringLiteral("С"), dtBegin);
    labelled(QStringLiteral("по"), dtEnd);
    cbOffice = new QComboBox(Strip);
    cbOffice->setObjectName(QStringLiteral("cbOffice"));
    cbProfile = new QComboBox(Strip);
    cbProfile->setObjectName(QStringLiteral("cbProfile"));
    for (QComboBox *b : {cbOffice, cbProfile})
        b->setMinimumContentsLength(14);
    labelled(QStringLiteral("Офис"), cbOffice);
    labelled(QStringLiteral("Профиль"), cbProfile);
    btShow = addButton("btShow", QStringLiteral("Показать"), [this] { Reopen(); });
    StripLayout->addSpacing(16);
    btPrint = addButton("btPrint", QStringLiteral("Печать"), [this] { Print(); });
    btExport = addButton("btExport", QStringLiteral("В Excel"), [this] { Export(); });
    StripLayout->addSpacing(16);
    btRegister = addButton("btRegister", QStringLiteral("Показать в реестре"),
                           [this] { ShowInRegister(); });
    StripLayout->addStretch(1);

    DBGridEh1->setDataSource(Followup.dProductionList);
    DBGridEh1->setFooterRowCount(1);
}

void TfProductionList::fillChoices(QComboBox *box, const db::Dataset &catalog, const QString &key,
                                   const QString &name, const QString &all)
{
    const QVariant chosen = box->currentData();
    box->clear();
    box->addItem(all, QVariant());
    if (catalog.isActive()) {
        const int k = catalog.fieldIndex(key), n = catalog.fieldIndex(name);
        for (int row = 0; row < catalog.recordCount(); ++row)
            box->addItem(catalog.valueAt(row, n).toString(), catalog.valueAt(row, k));
    }
    const int again = chosen.isNull() ? 0 : box->findData(chosen);
    box->setCurrentIndex(again < 0 ? 0 : again);
}

void TfProductionList::showEvent(QShowEvent *event)
{
    TfFollowupList::showEvent(event);
    // Offices and profiles may have been added since the window was last shown.
    fillChoices(cbOffice, *DBData.qOffice, QStringLiteral("OfficeId"), QStringLiteral("name"),
                QStringLiteral("Все офисы"));
    fillChoices(cbProfile, *DBData.qWindowProfile, QStringLiteral("WindowProfileId"),
                QStringLiteral("name"), QStringLiteral("Все профили"));
    if (!Rows.isActive())
        Reopen();
}

void TfProductionList::Reopen()
{
    if (dtEnd->date() < dtBegin->date())
        dtEnd->setDate(dtBegin->date());
    Followup.OpenProductionList(dtBegin->date(), dtEnd->date(), cbOffice->currentData(),
                                cbProfile->currentData());
    setWindowTitle(QStringLiteral("Окна по договорам: %1 – %2, окон %3")
                       .arg(dtBegin->date().toString(QStringLiteral("dd.MM.yyyy")),
                            dtEnd->date().toString(QStringLiteral("dd.MM.yyyy")))
                       .arg(Rows.recordCount()));
}

void TfProductionList::setReportPeriod()
{
    QString text = QStringLiteral("%1 – %2").arg(dtBegin->date().toString(QStringLiteral("dd.MM.yyyy")),
                                                 dtEnd->date().toString(QStringLiteral("dd.MM.yyyy")));
    if (!cbOffice->currentData().isNull())
        text += QStringLiteral(", офис ") + cbOffice->currentText();
    if (!cbProfile->currentData().isNull())
        text += QStringLiteral(", профиль ") + cbProfile->currentText();
    DBData.frxMainReport->setVariable(QStringLiteral("ProductionPeriod"), text);
}

void TfProductionList::Print()
{
    if (!Rows.isActive())
        Reopen();
    setReportPeriod();
    PreviewShippedReport(DBData, QStringLiteral("production.xml"), this);
}

void TfProductionList::Export()
{
    if (!Rows.isActive())
        Reopen();
    setReportPeriod();
    ExportShippedReportXlsx(DBData, QStringLiteral("production.xml"),
                            QStringLiteral("Окна по договорам.xlsx"), this);
}
