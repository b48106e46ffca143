#pragma once

#include <QDialog>

class QPushButton;

// The register's selection condition: no criteria yet, only "Далее" and "Отмена"; it tells
// the caller whether it was confirmed.
class TfFilterCondition : public QDialog
{
    Q_OBJECT
public:
    explicit TfFilterCondition(QWidget *parent = nullptr);
    ~TfFilterCondition() override;

    QPushButton *Button3; // "Далее"
    QPushButton *Button4; // "Отмена"
    bool Confirmed = false;

    void FormShow();
    void Button1Click();
    void Button2Click();

protected:
    void showEvent(QShowEvent *event) override;
};

extern TfFilterCondition *fFilterCondition;
