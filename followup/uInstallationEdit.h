#pragma once

#include <QDate>
#include <QDialog>
#include <QVariant>

class QCheckBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTimeEdit;
class QToolButton;
class TfAgreement;
class TfDBData;
class TFollowupData;

// The installation of one contract: its day and, when agreed, the time; the installers are
// the contract's workmen whose trade installs, entered in the register's workmen panel.
// Opened for the register's current contract ("Монтаж" on its tool bar) and from the week.
class TfInstallationEdit : public QDialog
{
    Q_OBJECT
public:
    TfInstallationEdit(TfDBData &data, TfAgreement &agreements, QWidget *parent = nullptr);

    TfDBData &DBData;
    TFollowupData &Followup;
    TfAgreement &Agreements;

    QToolButton *tbInstallation; // on the register's tool bar
    QLabel *lbContract;
    QDateEdit *dtDate;
    QCheckBox *cbTime;
    QTimeEdit *tmTime;
    QLabel *lbInstallers;
    QPushButton *Button1; // "Далее": books
    QPushButton *Button3; // "Снять": takes the booking back
    QPushButton *Button2; // "Отмена"

    // Edits the booking of that contract; true when it was changed. `installers` is what the
    // dialog says about who installs.
    bool EditFor(const QVariant &agreementId, const QString &number, const QString &installers,
                 const QDate &suggested = QDate());
    // The same for the register's current contract, its installers read from its workmen.
    bool EditCurrentContract();

    // The names of the installers among the register's current contract's workmen.
    QString CurrentInstallers() const;

    // Whether a trade's name is one of those who install.
    static bool Installs(const QString &tradeName);
};
