#pragma once

#include <QDialog>
#include <QVariant>

class QLabel;
class QPushButton;
class QToolButton;
class TfAgreement;
class TfDBData;
class TFollowupData;
namespace ui {
class DBGrid;
}

// The customer's card: name, address and phones, and every contract of the customer in any
// period with its sum, what was paid and what is owed. Opened for the register's current
// contract ("Заказчик" on its tool bar) and from the debtors list.
class TfClientCard : public QDialog
{
    Q_OBJECT
public:
    TfClientCard(TfDBData &data, TfAgreement &agreements, QWidget *parent = nullptr);

    TfDBData &DBData;
    TFollowupData &Followup;
    TfAgreement &Agreements;

    QToolButton *tbClientCard; // on the register's tool bar
    QLabel *lbName;
    QLabel *lbAddress;
    QLabel *lbPhones;
    ui::DBGrid *DBGridEh1;
    QPushButton *Button1; // "Показать в реестре"
    QPushButton *Button2; // "Закрыть"

    // Shows the card of that customer modally; said so when there is none.
    void ShowFor(const QVariant &clientId);
    // The card of the register's current contract's customer.
    void ShowForCurrentContract();

    // The customer's details as the card writes them, read from the customer list.
    static QString NameText(const QVariantMap &client);
    static QString AddressText(const QVariantMap &client);
    static QString PhonesText(const QVariantMap &client);
};
