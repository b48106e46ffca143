#pragma once

#include <QDialog>

class QColor;
class QFont;
class QFrame;
class QGroupBox;
class QPushButton;
class QToolBar;
class QToolButton;
class TfDBData;

namespace db {
class DataSource;
}
namespace ui {
class DBGrid;
struct CellInfo;
} // namespace ui

// The operation status dialog: the operations of one contract or of one window with their
// finished flags, finished rows in the colours of the catalog row "TRUE", unfinished ones
// in those of "FALSE". One dialog serves both; the caller names what it shows.
class TfProperties : public QDialog
{
    Q_OBJECT
public:
    explicit TfProperties(TfDBData &data, QWidget *parent = nullptr);
    ~TfProperties() override;

    QGroupBox *GroupBox1;
    ui::DBGrid *DBGridEh5;
    QToolBar *tbAgreementOperationParamColor;
    QToolButton *tbAddAgreementOperationParamColor;
    QToolButton *tbDelAgreementOperationParamColor;
    QFrame *Panel1;
    QPushButton *Button1;

    // Titles the dialog and binds its grid to the status rows; the caller then shows it.
    void ShowOperationStatus(const QString &caption, db::DataSource *source);

    void Button1Click();
    void DBGridEh5GetCellParams(const ui::CellInfo &cell, QFont &font, QColor &text,
                                QColor &background);
    void tbAddAgreementOperationParamColorClick();
    void tbDelAgreementOperationParamColorClick();

    // "Далее" and Escape both end here: what is being typed is posted first, and a refused
    // row keeps the dialog open with the error shown.
    void done(int result) override;

private:
    TfDBData &m_data;
};

extern TfProperties *fProperties;
