#pragma once

#include <QDialog>
#include <QVariant>

class QGroupBox;
class QLabel;
class QPushButton;
class TCatalogPictures;
class TCatalogPicturesNavigator;
class TfDBCommand;
class TfDBData;
class TfcAgreementWindowMaterial;
class TfcAgreementWindowOtliv;
class TfcAgreementWindowSizePosition;

namespace ui {
class DBLookupCombo;
}

// Adds a window to the current contract. The window panel's "Новый" appends the row and
// shows this dialog: the user picks a kind and one of its pictures, the type and the
// profile, and "Активировать" writes the window with one dimension row per position of the
// kind and one material row per norm of the contract's planning, all as one group. The
// embedded panels then take the measurements, materials and drip edges; "Далее" keeps the
// window, "Отмена" takes it back.
class TfAddAgreementWindow : public QDialog
{
    Q_OBJECT
public:
    TfAddAgreementWindow(TfDBData &data, TfDBCommand &command, QWidget *parent = nullptr);
    ~TfAddAgreementWindow() override;

    QLabel *Label1;
    ui::DBLookupCombo *DBLookupComboboxEh1; // the kind
    QGroupBox *GroupBox1;
    QLabel *Image1;
    TCatalogPicturesNavigator *DBNavigator1;
    QLabel *Label2;
    ui::DBLookupCombo *DBLookupComboboxEh2; // the type
    QLabel *Label3;
    ui::DBLookupCombo *DBLookupComboboxEh3; // the profile
    QPushButton *Button1; // "Активировать"
    TfcAgreementWindowSizePosition *fcAgreementWindowSizePosition1;
    TfcAgreementWindowMaterial *fcAgreementWindowMaterial1;
    TfcAgreementWindowOtliv *fcAgreementWindowOtliv1;
    QPushButton *Button2; // "Далее"
    QPushButton *Button3; // "Отмена"

    // The pictures of the chosen kind: a view of the window catalog of the dialog's own.
    TCatalogPictures *Pictures;

    // The window has been written by "Активировать".
    bool Written = false;

    void FormShow();
    void DBLookupComboboxEh1Change();
    void DBNavigator1Click();
    void Button1Click();
    void Button2Click();
    void Button3Click();

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override; // Esc and the system's close: "Отмена" while nothing is written

private:
    void setWritten(bool written);
    void showPicture();

    TfDBData &m_data;
    TfDBCommand &m_command;
    QVariant m_windowKey; // the written window
};

extern TfAddAgreementWindow *fAddAgreementWindow;
