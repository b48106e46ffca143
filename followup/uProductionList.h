#pragma once

#include "followup/ListWindow.h"

class QComboBox;
class QDateEdit;

// "Окна по договорам": the windows of the contracts dated in a period, of one office and one
// profile or of all, with what the manufacturer needs (kind, type, profile, width × height,
// options, drip edges) and each window's state; printed as the order to the manufacturer
// (production.xml) and exported to a spreadsheet.
class TfProductionList : public TfFollowupList
{
    Q_OBJECT
public:
    TfProductionList(TfDBData &data, TfAgreement &agreements, TfClientCard &card,
                     QWidget *parent = nullptr);

    QDateEdit *dtBegin;
    QDateEdit *dtEnd;
    QComboBox *cbOffice;
    QComboBox *cbProfile;
    QPushButton *btShow;
    QPushButton *btPrint;
    QPushButton *btExport;
    QPushButton *btRegister;

    // Reads the list again for the period, office and profile chosen.
    void Reopen();
    void Print();
    void Export();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The catalog's rows as the box's choices, "all" first; the choice made stays.
    void fillChoices(QComboBox *box, const db::Dataset &catalog, const QString &key,
                     const QString &name, const QString &all);
    void setReportPeriod();
};
