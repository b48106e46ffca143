#include "prices/PriceTableEditor.h"

#include <QHeaderView>
#include <QLocale>

namespace {

QString priceText(double v)
{
    static const QLocale russian(QLocale::Russian, QLocale::Russia);
    QString t = russian.toString(v, 'f', 2);
    t.remove(russian.groupSeparator());
    if (t.endsWith(QStringLiteral(",00")))
        t.chop(3);
    return t;
}

} // namespace

PriceTableEditor::PriceTableEditor(QWidget *parent)
    : QTableWidget(parent)
{
    setObjectName(QStringLiteral("PriceTable"));
    horizontalHeader()->setVisible(false);
    verticalHeader()->setVisible(false);
    horizontalHeader()->setDefaultSectionSize(70);
    setToolTip(QStringLiteral("В первой строке ширины, в первом столбце высоты (мм), "
                              "между ними цены"));
    connect(this, &QTableWidget::itemChanged, this, [this] {
        if (!m_filling)
            m_modified = true;
    });
    setTable({});
}

void PriceTableEditor::paintHeads()
{
    const bool was = m_filling;
    m_filling = true;
    const QColor head(235, 235, 220);
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c) {
            QTableWidgetItem *i = item(r, c);
            if (!i) {
                i = new QTableWidgetItem;
                setItem(r, c, i);
            }
            if (r == 0 || c == 0) {
                i->setBackground(head);
                QFont f = i->font();
                f.setBold(true);
                i->setFont(f);
            }
            if (r == 0 && c == 0) {
                i->setText(QStringLiteral("В \\ Ш"));
                i->setFlags(Qt::ItemIsEnabled);
            }
            i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
    m_filling = was;
}

void PriceTableEditor::setTable(const PriceData::Table &t)
{
    m_filling = true;
    clear();
    setRowCount(int(t.heights.size()) + 1);
    setColumnCount(int(t.widths.size()) + 1);
    for (std::size_t x = 0; x < t.widths.size(); ++x)
        setItem(0, int(x) + 1, new QTableWidgetItem(QString::number(t.widths[x])));
    for (std::size_t y = 0; y < t.heights.size(); ++y) {
        setItem(int(y) + 1, 0, new QTableWidgetItem(QString::number(t.heights[y])));
        for (std::size_t x = 0; x < t.widths.size(); ++x)
            if (y < t.prices.size() && x < t.prices[y].size() && t.prices[y][x])
                setItem(int(y) + 1, int(x) + 1,
                        new QTableWidgetItem(priceText(*t.prices[y][x])));
    }
    paintHeads();
    m_filling = false;
    m_modified = false;
}

QList<QStringList> PriceTableEditor::cellTexts() const
{
    QList<QStringList> rows;
    for (int r = 0; r < rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < columnCount(); ++c) {
            const QTableWidgetItem *i = item(r, c);
            row << (r == 0 && c == 0 ? QString() : i ? i->text() : QString());
        }
        rows << row;
    }
    return rows;
}

void PriceTableEditor::addWidth()
{
    insertColumn(columnCount());
    m_modified = true;
    paintHeads();
    setCurrentCell(0, columnCount() - 1);
}

void PriceTableEditor::addHeight()
{
    insertRow(rowCount());
    m_modified = true;
    paintHeads();
    setCurrentCell(rowCount() - 1, 0);
}

void PriceTableEditor::removeCurrentRow()
{
    if (currentRow() > 0) {
        removeRow(currentRow());
        m_modified = true;
    }
}

void PriceTableEditor::removeCurrentColumn()
{
    if (currentColumn() > 0) {
        removeColumn(currentColumn());
        m_modified = true;
    }
}
