#pragma once

#include "data/PriceData.h"

#include <QTableWidget>

// The table of a price list as the manufacturer's file has it: the first row the widths,
// the first column the heights, the prices between; every cell typed in place. What is
// typed stays here until it is stored whole.
class PriceTableEditor : public QTableWidget
{
    Q_OBJECT
public:
    explicit PriceTableEditor(QWidget *parent = nullptr);

    void setTable(const PriceData::Table &table);
    // The cells as typed, row by row (the corner cell empty).
    QList<QStringList> cellTexts() const;
    bool isModified() const { return m_modified; }
    void setModified(bool modified) { m_modified = modified; }

    void addWidth();
    void addHeight();
    void removeCurrentRow();
    void removeCurrentColumn();

private:
    void paintHeads();
    bool m_modified = false;
    bool m_filling = false;
};
