#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;
class TfDBData;

// The small modal window with the program's name and version.
class TfAbout : public QDialog
{
    Q_OBJECT
public:
    explicit TfAbout(TfDBData &data, QWidget *parent = nullptr);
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
    // What the description box says: the version, what the program is for and where its
    // data lives (server, database, reports folder).
    QString Description() const;
    void OKButtonClick();

private:
    TfDBData &m_data;

protected:
    // Centred on the screen each time it opens, wherever it was moved to before.
    void showEvent(QShowEvent *event) override;
};

extern TfAbout *fAbout;
