#pragma once

#include "agreements/PictureRowEditor.h"

class QToolBar;
class QToolButton;
class TfDBCommand;

namespace ui {
class DBEdit;
class DBGrid;
} // namespace ui

// Adds a drip edge to a contract window. The drip-edge panel's "Новый" (in the register or
// in the window editor) appends the row and shows this dialog: the user picks a kind and
// one of its pictures and types the quantity; "Активировать" writes the drip edge with one
// dimension row per position of the kind, as one group, and the grid takes the measured
// values. "Далее" keeps the drip edge, "Отмена" takes it back.
class TfAddAgreementWindowOtliv : public TPictureRowEditor
{
    Q_OBJECT
public:
    TfAddAgreementWindowOtliv(TfDBData &data, TfDBCommand &command, QWidget *parent = nullptr);
    ~TfAddAgreementWindowOtliv() override;

    QLabel *Label2;
    ui::DBEdit *DBEditEh1; // the quantity
    QGroupBox *GroupBox2; // "Размеры"
    ui::DBGrid *DBGridEh1;
    QToolBar *tbWindowSize;
    QToolButton *tbAddWindowSize;
    QToolButton *tbDelWindowSize;

    // The window the drip edge belongs to: the window current when the dialog was shown,
    // which is the one whose panel's "Новый" was pressed.
    QVariant WindowKey;

    void FormShow() override;
    void Button1Click() override;
    void Button2Click() override;
    void tbAddWindowSizeClick();
    void tbDelWindowSizeClick();

private:
    TfDBCommand &m_command;
};

extern TfAddAgreementWindowOtliv *fAddAgreementWindowOtliv;
