#pragma once

#include <QWidget>

class QGroupBox;
class QToolBar;
class QToolButton;
class TfDBData;

namespace ui {
class DBGrid;
}

// The report catalog: each report by name with the file name of its template in the
// reports folder. The ellipsis of the file name chooses a template; only its name is kept.
class TfReport : public QWidget
{
    Q_OBJECT
public:
    explicit TfReport(TfDBData &data, QWidget *parent = nullptr);
    ~TfReport() override;

    QGroupBox *GroupBox1;
    ui::DBGrid *DBGridEh5;
    // Named as in the operation catalog, whose window this one was made from.
    QToolBar *tbOperationParamColor;
    QToolButton *tbAddOperationParamColor;
    QToolButton *tbDelOperationParamColor;

    void FormCreate();
    void DBGridEh5Columns1EditButtons0Click();
    void tbAddOperationParamColorClick();
    void tbDelOperationParamColorClick();

    // Where the file chooser starts: the program's reports folder.
    QString InitialDir() const { return m_initialDir; }

private:
    TfDBData &m_data;
    QString m_initialDir;
};

extern TfReport *fReport;
