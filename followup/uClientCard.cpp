#include "followup/uClientCard.h"

#include "agreements/uAgreement.h"
#include "data/FollowupData.h"
#include "data/uDBData.h"
#include "followup/RegisterToolBar.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString joined(const QStringList &parts, const QString &separator)
{
    QStringList kept;
    for (const QString &p : parts)
        if (!p.trimmed().isEmpty())
            kept << p.trimmed();
    return kept.join(separator);
}

QString part(const QString &label, const QVariant &value)
{
    const QString text = value.toString().trimmed();
    return text.isEmpty() ? QString() : label + text;
}

} // namespace

TfClientCard::TfClientCard(TfDBData &data, TfAgreement &agreements, QWidget *parent)
    : QDialog(parent)
    , DBData(data)
    , Followup(TFollowupData::of(data))
    , Agreements(agreements)
{
    setObjectName(QStringLiteral("fClientCard"));
    setWindowTitle(QStringLiteral("Карточка заказчика"));
    resize(760, 420);

    tbClientCard = AddRegisterButton(agreements, "tbClientCard", QStringLiteral("Заказчик"),
                                     QStringLiteral("Карточка заказчика: все его договоры, "
                                                    "оплачено и долг"),
                                     6);
    ui::connectGuarded(tbClientCard, &QToolButton::clicked, &agreements,
                       [this] { ShowForCurrentContract(); });

    lbName = new QLabel(this);
    lbName->setObjectName(QStringLiteral("lbName"));
    QFont bold = lbName->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    lbName->setFont(bold);
    lbAddress = new QLabel(this);
    lbAddress->setObjectName(QStringLiteral("lbAddress"));
    lbPhones = new QLabel(this);
    lbPhones->setObjectName(QStringLiteral("lbPhones"));
    for (QLabel *l : {lbName, lbAddress, lbPhones})
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);

    DBGridEh1 = new ui::DBGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setDataSource(Followup.dClientAgreement);
    DBGridEh1->setReadOnly(true);
    QList<ui::GridColumn> columns;
    for (const char *name : {"AData", "Number", "Address", "summa", "Paid", "Debt", "LastPayment"}) {
        ui::GridColumn c = ui::GridColumn::of(QLatin1String(name));
        if (qstrcmp(name, "summa") == 0 || qstrcmp(name, "Paid") == 0 || qstrcmp(name, "Debt") == 0)
            c.footers[0] = ui::FooterValue::sum();
        columns << c;
    }
    DBGridEh1->setColumns(columns);
    DBGridEh1->setFooterRowCount(1);
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, [this] { Button1->click(); });

    Button1 = new QPushButton(QStringLiteral("Показать в реестре"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("Закрыть"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    ui::connectGuarded(Button1, &QPushButton::clicked, this, [this] {
        db::Dataset &rows = *Followup.qClientAgreement;
        if (rows.isEmpty())
            return;
        const QVariant id = rows.fieldByName(QStringLiteral("AgreementId")).value();
        const QDate date = rows.fieldByName(QStringLiteral("AData")).value().toDate();
        if (!date.isValid() || !Agreements.ShowAgreement(id, date)) {
            ui::warn(this, windowTitle(),
                     QStringLiteral("Договор не удалось показать в реестре: у него нет даты или "
                                    "его удалили."));
            return;
        }
        accept();
    });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lbName);
    layout->addWidget(lbAddress);
    layout->addWidget(lbPhones);
    layout->addWidget(DBGridEh1, 1);
    layout->addLayout(buttons);
}

QString TfClientCard::NameText(const QVariantMap &c)
{
    return joined({c.value(QStringLiteral("FirstName")).toString(),
                   c.value(QStringLiteral("SecondName")).toString(),
                   c.value(QStringLiteral("LastName")).toString()},
                  QStringLiteral(" "));
}

QString TfClientCard::AddressText(const QVariantMap &c)
{
    return joined({c.value(QStringLiteral("Street")).toString(),
                   part(QStringLiteral("д. "), c.value(QStringLiteral("Home"))),
                   part(QStringLiteral("кв. "), c.value(QStringLiteral("Apartment"))),
                   part(QStringLiteral("подъезд "), c.value(QStringLiteral("Entrance"))),
                   part(QStringLiteral("этаж "), c.value(QStringLiteral("FLOOR")))},
                  QStringLiteral(", "));
}

QString TfClientCard::PhonesText(const QVariantMap &c)
{
    return joined({part(QStringLiteral("мобильный: "), c.value(QStringLiteral("PhoneMobile"))),
                   part(QStringLiteral("домашний: "), c.value(QStringLiteral("PhoneHome")))},
                  QStringLiteral("; "));
}

void TfClientCard::ShowFor(const QVariant &clientId)
{
    if (clientId.isNull()) {
        ui::inform(this, windowTitle(), QStringLiteral("У договора не указан заказчик."));
        return;
    }
    // The customer list is open for the whole run; it is read, never moved.
    QVariantMap client;
    const db::Dataset &clients = *DBData.qClient;
    const int raw = clients.isActive() ? clients.findRow(QStringLiteral("ClientId"), clientId) : -1;
    if (raw >= 0)
        for (int i = 0; i < clients.fieldCount(); ++i)
            client.insert(clients.field(i).name(), clients.rowValue(raw, i));
    Followup.OpenClientAgreements(clientId);
    const QString name = NameText(client);
    lbName->setText(name.isEmpty() ? QStringLiteral("Заказчик без имени") : name);
    const QString address = AddressText(client), phones = PhonesText(client);
    lbAddress->setText(QStringLiteral("Адрес: ") + (address.isEmpty() ? QStringLiteral("—") : address));
    lbPhones->setText(QStringLiteral("Телефоны: ") + (phones.isEmpty() ? QStringLiteral("—") : phones));
    setWindowTitle(QStringLiteral("Карточка заказчика: ") + lbName->text());
    ui::execDialog(*this);
}

void TfClientCard::ShowForCurrentContract()
{
    const db::Dataset &contracts = *DBData.qAgreement;
    if (!contracts.isActive() || contracts.isEmpty()) {
        ui::inform(&Agreements, QStringLiteral("Карточка заказчика"),
                   QStringLiteral("Сначала выберите договор."));
        return;
    }
    ShowFor(contracts.fieldByName(QStringLiteral("ClientId")).value());
}
