#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;

// The small modal window with the program's name and version.
class TfAbout : public QDialog
{
    Q_OBJECT
public:
    explicit TfAbout(QWidget *parent = nullptr);
    ~TfAbout() override;

    QWidget *Panel1;
    QLabel *lAppName;
    QLabel *lAppVersion;
    QLabel *Label4;
    QPlainTextEdit *Memo1;
    QWidget *Panel2;
    QFrame *Bevel1;
    QPushButton *OKButton;

    void FormCreate();
    void OKButtonClick();

protected:
    // Centred on the screen each time it opens, wherever it was moved to before.
    void showEvent(QShowEvent *event) override;
};

extern TfAbout *fAbout;
