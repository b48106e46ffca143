#include "followup/uInstallationEdit.h"

#include "agreements/uAgreement.h"
#include "data/FollowupData.h"
#include "data/uDBData.h"
#include "followup/RegisterToolBar.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

TfInstallationEdit::TfInstallationEdit(TfDBData &data, TfAgreement &agreements, QWidget *parent)
    : QDialog(parent)
    , DBData(data)
    , Followup(TFollowupData::of(data))
    , Agreements(agreements)
{
    setObjectName(QStringLiteral("fInstallationEdit"));
    setWindowTitle(QStringLiteral("Монтаж"));

    tbInstallation = AddRegisterButton(agreements, "tbInstallation", QStringLiteral("Монтаж"),
                                       QStringLiteral("День и время монтажа договора"), 4);
    ui::connectGuarded(tbInstallation, &QToolButton::clicked, &agreements,
                       [this] { EditCurrentContract(); });

    lbContract = new QLabel(this);
    lbContract->setObjectName(QStringLiteral("lbContract"));
    dtDate = new QDateEdit(this);
    dtDate->setObjectName(QStringLiteral("dtDate"));
    dtDate->setCalendarPopup(true);
    dtDate->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    cbTime = new QCheckBox(QStringLiteral("Время"), this);
    cbTime->setObjectName(QStringLiteral("cbTime"));
    tmTime = new QTimeEdit(this);
    tmTime->setObjectName(QStringLiteral("tmTime"));
    tmTime->setDisplayFormat(QStringLiteral("HH:mm"));
    connect(cbTime, &QCheckBox::toggled, tmTime, &QWidget::setEnabled);
    lbInstallers = new QLabel(this);
    lbInstallers->setObjectName(QStringLiteral("lbInstallers"));
    lbInstallers->setWordWrap(true);

    Button1 = new QPushButton(QStringLiteral("Далее"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button3 = new QPushButton(QStringLiteral("Снять"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->setToolTip(QStringLiteral("Снять договор с монтажа: без даты"));
    Button2 = new QPushButton(QStringLiteral("Отмена"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button3, &QPushButton::clicked, this, [this] { done(2); });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    auto *time = new QHBoxLayout;
    time->addWidget(cbTime);
    time->addWidget(tmTime, 1);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Договор:"), lbContract);
    form->addRow(QStringLiteral("Дата монтажа:"), dtDate);
    form->addRow(QString(), time);
    form->addRow(QStringLiteral("Монтажники:"), lbInstallers);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button3);
    buttons->addWidget(Button2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch(1);
    layout->addLayout(buttons);
    resize(380, 210);
}

bool TfInstallationEdit::Installs(const QString &tradeName)
{
    return tradeName.trimmed().startsWith(QStringLiteral("Монтаж"), Qt::CaseInsensitive);
}

QString TfInstallationEdit::CurrentInstallers() const
{
    const db::Dataset &workmen = *DBData.qAgreementWorkman;
    if (!workmen.isActive())
        return {};
    const int trade = workmen.fieldIndex(QStringLiteral("WorkmanGroupName"));
    const int surname = workmen.fieldIndex(QStringLiteral("WorkmanFirstName"));
    const int name = workmen.fieldIndex(QStringLiteral("WorkmanSecondName"));
    QStringList out;
    for (int row = 0; row < workmen.recordCount(); ++row)
        if (Installs(workmen.valueAt(row, trade).toString()))
            out << QString(workmen.valueAt(row, surname).toString() + u' '
                           + workmen.valueAt(row, name).toString())
                       .trimmed();
    return out.join(QStringLiteral(", "));
}

bool TfInstallationEdit::EditFor(const QVariant &agreementId, const QString &number,
                                 const QString &installers, const QDate &suggested)
{
    const TFollowupData::TInstallation booked = Followup.InstallationOf(agreementId);
    lbContract->setText(QStringLiteral("№ ") + number);
    dtDate->setDate(booked.date.isValid() ? booked.date
                    : suggested.isValid() ? suggested
                                          : QDate::currentDate().addDays(1));
    const QTime time = QTime::fromString(booked.time, QStringLiteral("HH:mm"));
    cbTime->setChecked(time.isValid());
    tmTime->setEnabled(time.isValid());
    tmTime->setTime(time.isValid() ? time : QTime(9, 0));
    lbInstallers->setText(installers.isEmpty()
                              ? QStringLiteral("не назначены: добавьте монтажника в сотрудники "
                                               "договора в реестре")
                              : installers);
    Button3->setEnabled(booked.date.isValid());
    setWindowTitle(QStringLiteral("Монтаж по договору № ") + number);
    const int result = ui::execDialog(*this);
    if (result == QDialog::Accepted) {
        Followup.SetInstallation(agreementId, dtDate->date(),
                                 cbTime->isChecked() ? tmTime->time().toString(QStringLiteral("HH:mm"))
                                                     : QString());
        return true;
    }
    if (result == 2) {
        Followup.SetInstallation(agreementId, QDate(), QString());
        return true;
    }
    return false;
}

bool TfInstallationEdit::EditCurrentContract()
{
    const db::Dataset &contracts = *DBData.qAgreement;
    if (!contracts.isActive() || contracts.isEmpty() || contracts.isEditing()) {
        ui::inform(&Agreements, QStringLiteral("Монтаж"),
                   QStringLiteral("Сначала выберите сохранённый договор."));
        return false;
    }
    return EditFor(contracts.fieldByName(QStringLiteral("AgreementId")).value(),
                   contracts.fieldByName(QStringLiteral("Number")).value().toString(),
                   CurrentInstallers());
}
