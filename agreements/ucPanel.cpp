#include "agreements/ucPanel.h"

#include "agreements/EnterPosts.h"
#include "data/ImageList24x24.h"
#include "data/uDBData.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Look.h"
#include "platform/ui/RowToolBar.h"

#include <QGroupBox>
#include <QToolButton>
#include <QVBoxLayout>

TfcPanel::TfcPanel(TfDBData &data, const QString &caption, const char *gridName,
                   db::DataSource *source, QWidget *parent)
    : QWidget(parent)
    , DBData(data)
{
    GroupBox1 = new QGroupBox(caption, this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));

    m_grid = new ui::DBGrid(GroupBox1);
    m_grid->setObjectName(QLatin1String(gridName));
    m_grid->setEditButtonsAlwaysShown(true);
    m_grid->setDropDownShowTitles(true);
    m_grid->setDropDownSizable(true);
    m_grid->setTitleFont(ui::uiFont(QStringLiteral("MS Sans Serif"), 8));
    m_grid->setDataSource(source);
    new EnterPosts(m_grid);
    // Room for three rows and the one being typed under them, whatever the footers take.
    m_grid->setMinimumRows(4);

    // A column of buttons rather than a tool bar: four buttons of 30 fit the 145 pixels of
    // the window panels with no overflow menu taking the last one.
    ToolBar1 = new QWidget(GroupBox1);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    auto *buttons = new QVBoxLayout(ToolBar1);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    buttons->addStretch(1);

    ui::placeGridAndBar(GroupBox1, m_grid, ToolBar1);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(GroupBox1);
}

QToolButton *TfcPanel::addButton(const char *name, const QString &hint, int image,
                                 std::function<void()> handler)
{
    auto *b = new QToolButton(ToolBar1);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(hint);
    b->setIcon(ImageList24x24.icon(image));
    b->setIconSize(TImageList::Size);
    b->setAutoRaise(true);
    b->setFixedSize(31, 30);
    auto *column = static_cast<QVBoxLayout *>(ToolBar1->layout());
    column->insertWidget(column->count() - 1, b); // above the stretch
    // A flat button takes no focus: a cell still being edited hands its text over first
    // (a payment typed under the contract "Новый" is about to leave), or keeps the button
    // from acting when the text is refused.
    if (handler)
        ui::connectGuarded(b, &QToolButton::clicked, this,
                           [this, handler = std::move(handler)] {
                               if (ui::commitGridEditors(window()))
                                   handler();
                           });
    return b;
}

void TfcPanel::setDrawingColumns(int width, std::function<QImage(int row)> drawing,
                                 const QList<ui::GridColumn> &rest, std::function<void()> enlarge)
{
    ui::GridColumn column = ui::GridColumn::of(QString(), QString(), width);
    // Every drawing shows whole at its own pixel size: the column takes the widest, each
    // row its drawing's height (the given size is the least), and the clerk may widen it.
    column.fitPictures = true;
    column.readOnly = true;
    column.picture = std::move(drawing);
    m_grid->setColumns(QList<ui::GridColumn> {column} + rest);
    m_grid->setRowHeight(86);
    m_grid->setFitColumns(true);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The drawings show the current row's values and options: measured again when they
    // change.
    connect(&DBData, &TfDBData::DrawingsChanged, m_grid, &ui::DBGrid::fitPictureSizes);
    // Rows as high as their drawings scroll by pixels, so a tall one can be seen whole; the
    // tallest drawing of the list shows whole, the rest scroll.
    m_grid->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_grid->setMinimumRows(1);
    connect(m_grid, &ui::DBGrid::cellDoubleClicked, this,
            [this, enlarge = std::move(enlarge)](int, int column) {
                if (column == 0)
                    ui::guarded(enlarge, this);
            });
}
