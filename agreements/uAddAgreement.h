#pragma once

#include <QDialog>

class AgreementPriceBox;
class QLineEdit;
class QPushButton;
class TfDBData;
namespace ui {
class DBDateEdit;
class DBEdit;
class DBLookupCombo;
} // namespace ui

// Enters a new contract (on the row the contract panel has appended), with its first
// payment, or edits the current one (EditMode).
class TfAddAgreement : public QDialog
{
    Q_OBJECT
public:
    explicit TfAddAgreement(TfDBData &data, QWidget *parent = nullptr);
    ~TfAddAgreement() override;

    TfDBData &DBData;
    ui::DBEdit *DBEditEh1; // Number
    ui::DBDateEdit *DBDateTimeEditEh1; // AData
    ui::DBLookupCombo *DBLookupComboboxEh3; // ClientId, with the plus button
    ui::DBLookupCombo *DBLookupComboboxEh1; // OfficeId
    ui::DBLookupCombo *DBLookupComboboxEh2; // ApartmentPlanningId
    ui::DBLookupCombo *cbAdvertChannel; // ours: AdvertChannelId, how the customer found us
    ui::DBEdit *DBEditEh2; // summa
    QLineEdit *vPayment; // the first payment
    QPushButton *Button1; // "Далее"
    QPushButton *Button2; // "Отмена"
    // Ours: the contract's price by the firm's price lists, shown in EditMode once the
    // firm has a price list (the dialog grows by it).
    AgreementPriceBox *PriceBox;

    // Set by the contract panel before showing; lasts one showing.
    bool EditMode = false;

    void FormShow();
    void FormClose();
    void Button1Click();
    void Button2Click();
    void DBEditEh2Change();
    void DBLookupComboboxEh3EditButtons0Click();

    // Whether the character a key with this Windows virtual-key code types may reach a
    // number box: the digits of the digit row and of the keypad, Backspace and the comma.
    static bool FilterNumberKey(int key);
    // The virtual-key code of a Qt key press, as FilterNumberKey judges it.
    static int VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers);

protected:
    void showEvent(QShowEvent *event) override;
    void showPrice();
    void done(int result) override;
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

extern TfAddAgreement *fAddAgreement;
