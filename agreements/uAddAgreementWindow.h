#pragma once

#include "agreements/PictureRowEditor.h"

class TfDBCommand;
class TfDBData;
class TfcAgreementWindowMaterial;
class TfcAgreementWindowOtliv;
class TfcAgreementWindowSizePosition;
class WindowPriceLabel;

namespace ui {
class DBLookupCombo;
}

// Adds a window to the current contract. The window panel's "Новый" appends the row and
// shows this dialog: the user picks a kind and one of its pictures, the type and the
// profile, and "Активировать" writes the window with one dimension row per position of the
// kind and one material row per norm of the contract's planning, all as one group. The
// embedded panels then take the measurements, materials and drip edges; "Далее" keeps the
// window, "Отмена" takes it back.
class TfAddAgreementWindow : public TPictureRowEditor
{
    Q_OBJECT
public:
    TfAddAgreementWindow(TfDBData &data, TfDBCommand &command, QWidget *parent = nullptr);
    ~TfAddAgreementWindow() override;

    QLabel *Label2;
    ui::DBLookupCombo *DBLookupComboboxEh2; // the type
    QLabel *Label3;
    ui::DBLookupCombo *DBLookupComboboxEh3; // the profile
    TfcAgreementWindowSizePosition *fcAgreementWindowSizePosition1;
    TfcAgreementWindowMaterial *fcAgreementWindowMaterial1;
    TfcAgreementWindowOtliv *fcAgreementWindowOtliv1;
    // Ours: the window's price as its sizes are typed (empty while the firm has no list).
    WindowPriceLabel *WindowPrice;

    void Button1Click() override;
    void Button2Click() override;

protected:
    void writtenChanged() override;

private:
    TfDBCommand &m_command;
};

extern TfAddAgreementWindow *fAddAgreementWindow;
