#pragma once

#include <QVariant>
#include <QWidget>

class QComboBox;
class QPushButton;
class QGroupBox;
class PriceTableEditor;
class TfDBData;
class PriceData;

namespace ui {
class DBGrid;
class DBEdit;
} // namespace ui

// The firm's price lists: each list with what it prices and from when, how it prices
// (a table of widths and heights, or per square metre), and its table, typed in place or
// taken from the manufacturer's CSV or XLSX file.
class TfPriceList : public QWidget
{
    Q_OBJECT
public:
    explicit TfPriceList(TfDBData &data, QWidget *parent = nullptr);
    ~TfPriceList() override;

    ui::DBGrid *DBGridPriceList;
    QComboBox *SchemeBox;
    QComboBox *RoundingBox;
    ui::DBEdit *EditAreaPrice;
    ui::DBEdit *EditMinArea;
    PriceTableEditor *Table;
    QPushButton *ButtonImport;
    QPushButton *ButtonAddWidth;
    QPushButton *ButtonAddHeight;
    QPushButton *ButtonRemoveRow;
    QPushButton *ButtonRemoveColumn;
    QPushButton *ButtonSaveTable;

    // Reads the table of `path` into the current list and stores it; false (with the
    // reason shown) when the file is refused or nothing is current.
    bool ImportTable(const QString &path);
    // Stores the table as typed; false (with the reason shown) when a cell is wrong.
    bool SaveTable();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QVariant currentList() const;
    void followList();
    void writeChoice(const QString &field, int value);
    void askToKeepTyped();

    TfDBData &m_data;
    PriceData &m_prices;
    QVariant m_shownList; // the list whose table is shown
    bool m_following = false;
};

extern TfPriceList *fPriceList;
