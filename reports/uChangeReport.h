#pragma once

#include <QDialog>
#include <functional>

class QGroupBox;
class QPushButton;
class TfDBData;

namespace ui {
class DBLookupCombo;
}

// Chooses a report of the catalog and runs it: its template is loaded from the reports
// folder into the program's report engine, built afresh and shown in the preview.
class TfChangeReport : public QDialog
{
    Q_OBJECT
public:
    explicit TfChangeReport(TfDBData &data, QWidget *parent = nullptr);
    ~TfChangeReport() override;

    QGroupBox *GroupBox1;
    ui::DBLookupCombo *DBLookupComboboxEh1;
    QPushButton *Button1; // "Далее"
    QPushButton *Button2; // "Отмена"

    void Button1Click();
    void Button2Click();

    // Builds the catalog's current report and shows it; a template that is not in the
    // reports folder, or does not build, is said so and nothing is shown.
    bool RunCurrentReport();

    // How the built report is shown; the preview window unless a test replaces it.
    std::function<void(TfDBData &)> ShowPreview;
    // What the last run printed, as its exports are named.
    QString PrintedName;

protected:
    void showEvent(QShowEvent *event) override;

private:
    TfDBData &m_data;
};

extern TfChangeReport *fChangeReport;
