#pragma once

#include <QDialog>

class QPushButton;
class TfDBData;
namespace ui {
class DBEdit;
}

// Enters a new customer into the customer list, on the row the caller has appended.
class TfAddClient : public QDialog
{
    Q_OBJECT
public:
    explicit TfAddClient(TfDBData &data, QWidget *parent = nullptr);
    ~TfAddClient() override;

    TfDBData &DBData;
    ui::DBEdit *DBEditEh1; // FirstName (surname)
    ui::DBEdit *DBEditEh2; // SecondName
    ui::DBEdit *DBEditEh3; // LastName (patronymic)
    ui::DBEdit *DBEditEh4; // Street
    ui::DBEdit *DBEditEh5; // Home
    ui::DBEdit *DBEditEh6; // Apartment
    ui::DBEdit *DBEditEh7; // Entrance
    ui::DBEdit *DBEditEh8; // FLOOR
    ui::DBEdit *DBEditEh9; // PhoneHome
    ui::DBEdit *DBEditEh10; // PhoneMobile
    QPushButton *Button1; // "Далее"
    QPushButton *Button2; // "Отмена"

    void Button1Click();
    void Button2Click();

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;
};

extern TfAddClient *fAddClient;
