/*
 * Edits a PageGeometry through a paper list, two size boxes, orientation buttons and four margin
 * boxes. The widgets themselves hold the state: setGeometry fills them and geometry reads them
 * back. The list and the size boxes follow each other through paperChosen and sizeEdited, and each
 * side blocks the other's signals while it writes, so one change does not bounce back. The list
 * index equals the index in papers(), and the one after the last stands for a custom size.
 */
#include "PageSetupDialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <cmath>

namespace report {

namespace {

QDoubleSpinBox *mmBox(QWidget *parent, const char *name, double max)
{
    auto *box = new QDoubleSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setRange(0, max);
    box->setDecimals(1);
    box->setSuffix(QStringLiteral(" mm"));
    return box;
}

// The tolerance is half of the boxes' last decimal: 215.94 still counts as 215.9, while 210.1 does
// not count as 210.
bool same(const QSizeF &a, const QSizeF &b)
{
    return std::abs(a.width() - b.width()) < 0.05 && std::abs(a.height() - b.height()) < 0.05;
}

} // namespace

// The constructor adds the names in this order, so a position here is also a row of the paper
// list.
const std::vector<PageSetupDialog::Paper> &PageSetupDialog::papers()
{
    static const std::vector<Paper> list = {
        {"A3", {297, 420}}, {"A4", {210, 297}},         {"A5", {148, 210}},
        {"B5", {176, 250}}, {"Letter", {215.9, 279.4}}, {"Legal", {215.9, 355.6}},
    };
    return list;
}

PageSetupDialog::PageSetupDialog(const PageGeometry &geometry, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("pageSetupDialog"));
    setWindowTitle(tr("Page setup"));

    auto *paperBox = new QGroupBox(tr("Paper"), this);
    auto *paperForm = new QFormLayout(paperBox);
    m_paper = new QComboBox(paperBox);
    m_paper->setObjectName(QStringLiteral("paper"));
    for (const Paper &p : papers())
        m_paper->addItem(QString::fromLatin1(p.name));
    // Must stay last: with six named papers its index is 6, the value the searches below start
    // from when nothing matches.
    m_paper->addItem(tr("Custom"));
    m_width = mmBox(paperBox, "paperWidth", 2000);
    m_height = mmBox(paperBox, "paperHeight", 2000);
    m_width->setMinimum(20);
    m_height->setMinimum(20);
    paperForm->addRow(tr("Size:"), m_paper);
    paperForm->addRow(tr("Width:"), m_width);
    paperForm->addRow(tr("Height:"), m_height);

    auto *orientBox = new QGroupBox(tr("Orientation"), this);
    auto *orientLayout = new QHBoxLayout(orientBox);
    m_portrait = new QRadioButton(tr("Portrait"), orientBox);
    m_portrait->setObjectName(QStringLiteral("portrait"));
    m_landscape = new QRadioButton(tr("Landscape"), orientBox);
    m_landscape->setObjectName(QStringLiteral("landscape"));
    orientLayout->addWidget(m_portrait);
    orientLayout->addWidget(m_landscape);

    auto *marginBox = new QGroupBox(tr("Margins"), this);
    auto *marginForm = new QFormLayout(marginBox);
    m_left = mmBox(marginBox, "marginLeft", 500);
    m_right = mmBox(marginBox, "marginRight", 500);
    m_top = mmBox(marginBox, "marginTop", 500);
    m_bottom = mmBox(marginBox, "marginBottom", 500);
    marginForm->addRow(tr("Left:"), m_left);
    marginForm->addRow(tr("Right:"), m_right);
    marginForm->addRow(tr("Top:"), m_top);
    marginForm->addRow(tr("Bottom:"), m_bottom);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(paperBox);
    layout->addWidget(orientBox);
    layout->addWidget(marginBox);
    layout->addWidget(buttons);

    // Connected only after the list is filled, because adding the first item to an empty combo box
    // already changes its current index.
    connect(m_paper, &QComboBox::currentIndexChanged, this, &PageSetupDialog::paperChosen);
    connect(m_width, &QDoubleSpinBox::valueChanged, this, &PageSetupDialog::sizeEdited);
    connect(m_height, &QDoubleSpinBox::valueChanged, this, &PageSetupDialog::sizeEdited);
    setGeometry(geometry);
}

void PageSetupDialog::setGeometry(const PageGeometry &g)
{
    // Without the blockers, setting the width alone would run sizeEdited on a new width paired
    // with the old height.
    const QSignalBlocker b1(m_paper), b2(m_width), b3(m_height);
    m_width->setValue(g.paperMm.width());
    m_height->setValue(g.paperMm.height());
    // Starts as "Custom" and is replaced on a match: 210 x 297 gives 1 for A4, 200 x 200 stays at
    // 6.
    int index = int(papers().size());
    for (size_t i = 0; i < papers().size(); ++i) {
        if (same(papers()[i].size, g.paperMm))
            index = int(i);
    }
    m_paper->setCurrentIndex(index);
    (g.landscape ? m_landscape : m_portrait)->setChecked(true);
    m_left->setValue(g.marginsMm.left());
    m_right->setValue(g.marginsMm.right());
    m_top->setValue(g.marginsMm.top());
    m_bottom->setValue(g.marginsMm.bottom());
}

// Values come back as the boxes hold them, rounded to a tenth and kept in range, so a paper width
// of 10 given to setGeometry returns as 20. Width and height are not swapped for landscape; only
// the flag tells.
PageGeometry PageSetupDialog::geometry() const
{
    PageGeometry g;
    g.paperMm = QSizeF(m_width->value(), m_height->value());
    g.landscape = m_landscape->isChecked();
    // QMarginsF takes left, top, right, bottom, which is not the order of the rows in the form.
    g.marginsMm = QMarginsF(m_left->value(), m_top->value(), m_right->value(), m_bottom->value());
    return g;
}

void PageSetupDialog::paperChosen(int index)
{
    // Choosing "Custom" falls out here and leaves the current size as the starting point for
    // typing.
    if (index < 0 || index >= int(papers().size()))
        return;
    // Going from A4 to A3 passes through 297 x 297, which is no named paper; unblocked, sizeEdited
    // would switch the list to "Custom" midway.
    const QSignalBlocker b2(m_width), b3(m_height);
    m_width->setValue(papers()[size_t(index)].size.width());
    m_height->setValue(papers()[size_t(index)].size.height());
}

// Typing a size that is no named paper shows "Custom"; typing one that is, names it.
void PageSetupDialog::sizeEdited()
{
    const QSizeF size(m_width->value(), m_height->value());
    int index = int(papers().size());
    for (size_t i = 0; i < papers().size(); ++i) {
        if (same(papers()[i].size, size))
            index = int(i);
    }
    // Otherwise the new index would run paperChosen, which writes the paper's size into the boxes
    // the user is typing in.
    const QSignalBlocker b(m_paper);
    m_paper->setCurrentIndex(index);
}

} // namespace report
