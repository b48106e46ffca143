#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QShortcut;
class TfAgreement;
class TfDBData;
class TFollowupData;
namespace ui {
class DBGrid;
}

// The find box on the register's tool bar (Ctrl+F) and the list of what it found: a part of
// a contract number, a customer's name, phone, street or house, in every period. The
// contract chosen in the list becomes the register's current contract, the period moved to
// include it.
class TfFindAgreement : public QDialog
{
    Q_OBJECT
public:
    TfFindAgreement(TfDBData &data, TfAgreement &agreements, QWidget *parent = nullptr);

    TfDBData &DBData;
    TFollowupData &Followup;
    TfAgreement &Agreements;

    QLineEdit *edFindAgreement; // on the register's tool bar
    QShortcut *FindShortcut;
    QLabel *lbFound;
    ui::DBGrid *DBGridEh1;
    QPushButton *Button1; // "Показать"
    QPushButton *Button2; // "Отмена"

    // Looks for the text; nothing found is said so and the register stays as it was. Found,
    // the list is shown and the contract chosen in it shown in the register. Returns whether
    // a contract was shown.
    bool Find(const QString &text);
    // Shows the current row of the list in the register.
    bool ShowChosen();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
