#pragma once

#include <QDialog>
#include <QVariant>

class QGroupBox;
class QLabel;
class QPushButton;
class QToolBar;
class QToolButton;
class TCatalogPictures;
class TCatalogPicturesNavigator;
class TfDBCommand;
class TfDBData;

namespace ui {
class DBEdit;
class DBGrid;
class DBLookupCombo;
} // namespace ui

// Adds a drip edge to a contract window. The drip-edge panel's "Новый" (in the register or
// in the window editor) appends the row and shows this dialog: the user picks a kind and
// one of its pictures and types the quantity; "Активировать" writes the drip edge with one
// dimension row per position of the kind, as one group, and the grid takes the measured
// values. "Далее" keeps the drip edge, "Отмена" takes it back.
class TfAddAgreementWindowOtliv : public QDialog
{
    Q_OBJECT
public:
    TfAddAgreementWindowOtliv(TfDBData &data, TfDBCommand &command, QWidget *parent = nullptr);
    ~TfAddAgreementWindowOtliv() override;

    QLabel *Label1;
    ui::DBLookupCombo *DBLookupComboboxEh1; // the kind
    QGroupBox *GroupBox1;
    QLabel *Image1;
    TCatalogPicturesNavigator *DBNavigator1;
    QLabel *Label2;
    ui::DBEdit *DBEditEh1; // the quantity
    QPushButton *Button1; // "Активировать"
    QGroupBox *GroupBox2; // "Размеры"
    ui::DBGrid *DBGridEh1;
    QToolBar *tbWindowSize;
    QToolButton *tbAddWindowSize;
    QToolButton *tbDelWindowSize;
    QPushButton *Button2; // "Далее"
    QPushButton *Button3; // "Отмена"

    // The pictures of the chosen kind: a view of the drip-edge catalog of the dialog's own.
    TCatalogPictures *Pictures;

    // The drip edge has been written by "Активировать".
    bool Written = false;
    // The window the drip edge belongs to: the window current when the dialog was shown,
    // which is the one whose panel's "Новый" was pressed.
    QVariant WindowKey;

    void FormShow();
    void DBLookupComboboxEh1Change();
    void DBNavigator1Click();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void tbAddWindowSizeClick();
    void tbDelWindowSizeClick();

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override; // Esc and the system's close: "Отмена" while nothing is written

private:
    void setWritten(bool written);
    void showPicture();

    TfDBData &m_data;
    TfDBCommand &m_command;
    QVariant m_otlivKey; // the written drip edge
};

extern TfAddAgreementWindowOtliv *fAddAgreementWindowOtliv;
