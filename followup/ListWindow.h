#pragma once

#include <QWidget>
#include <functional>

class QHBoxLayout;
class QPushButton;
class TfAgreement;
class TfClientCard;
class TfDBData;
class TFollowupData;
namespace db {
class Dataset;
}
namespace ui {
class DBGrid;
}

// What the lists of the work after signing share: a strip of choices and buttons above a
// grid of rows the server computed, the contract of the current row shown in the register
// and its customer's card.
class TfFollowupList : public QWidget
{
    Q_OBJECT
public:
    TfFollowupList(TfDBData &data, TfAgreement &agreements, TfClientCard &card,
                   db::Dataset &rows, QWidget *parent);

    TfDBData &DBData;
    TFollowupData &Followup;
    TfAgreement &Agreements;
    TfClientCard &Card;
    db::Dataset &Rows;

    QWidget *Strip;
    ui::DBGrid *DBGridEh1;

    // Shows the current row's contract in the register, the period moved to include it;
    // false (said so) when there is none.
    bool ShowInRegister();
    // The card of the current row's customer.
    void ShowCard();

protected:
    QPushButton *addButton(const char *name, const QString &caption,
                           const std::function<void()> &click);
    QHBoxLayout *StripLayout;
};
