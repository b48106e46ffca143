#include "operations/uOperationParamColor.h"

#include "data/ImageList24x24.h"
#include "data/uDBData.h"
#include "operations/OperationColors.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Look.h"
#include "platform/ui/RowToolBar.h"

#include <QGroupBox>
#include <QHelpEvent>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

TfOperationParamColor *fOperationParamColor = nullptr;

TfOperationParamColor::TfOperationParamColor(TfDBData &data, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_data(data)
{
    setObjectName(QStringLiteral("fOperationParamColor"));
    setWindowTitle(QStringLiteral("Операции по объектам"));
    setFont(ui::uiFont(QStringLiteral("MS Sans Serif"), 8));
    resize(397, 288);

    GroupBox1 = new QGroupBox(QStringLiteral("Операции по объекту"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));

    DBGridEh5 = new ui::DBGrid(GroupBox1);
    DBGridEh5->setObjectName(QStringLiteral("DBGridEh5"));
    DBGridEh5->setFitColumns(true);
    DBGridEh5->setEditButtonsAlwaysShown(true);
    DBGridEh5->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    DBGridEh5->setTitleFont(ui::uiFont(QStringLiteral("MS Sans Serif"), 8));

    tbOperationParamColor = ui::rowToolBar(GroupBox1, QStringLiteral("tbOperationParamColor"));
    tbAddOperationParamColor
        = ui::rowButton(tbOperationParamColor, QStringLiteral("tbAddOperationParamColor"),
                        QStringLiteral("Новый"), ImageList24x24.icon(1));
    tbDelOperationParamColor
        = ui::rowButton(tbOperationParamColor, QStringLiteral("tbDelOperationParamColor"),
                        QStringLiteral("Удалить"), ImageList24x24.icon(5));

    ui::placeGridAndBar(GroupBox1, DBGridEh5, tbOperationParamColor);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(GroupBox1);

    DBGridEh5->setDataSource(m_data.dOperationParamColor);
    ui::GridColumn fontColor = ui::GridColumn::of(QStringLiteral("FontColor"));
    fontColor.button = ui::EditButton::Ellipsis;
    fontColor.onEditButton
        = [this] { ui::guarded([this] { DBGridEh5Columns1EditButtons0Click(); }, this); };
    ui::GridColumn bgColor = ui::GridColumn::of(QStringLiteral("BGColor"));
    bgColor.button = ui::EditButton::Ellipsis;
    bgColor.onEditButton
        = [this] { ui::guarded([this] { DBGridEh5Columns2EditButtons0Click(); }, this); };
    DBGridEh5->setColumns({ui::GridColumn::of(QStringLiteral("Name")), fontColor, bgColor,
                           ui::GridColumn::of(QStringLiteral("IsVisibled"))});
    DBGridEh5->setCellParamsHandler(
        [this](const ui::CellInfo &cell, QFont &font, QColor &text, QColor &background) {
            DBGridEh5GetCellParams(cell, font, text, background);
        });

    DBGridEh5->viewport()->installEventFilter(this);

    ui::connectGuarded(tbAddOperationParamColor, &QToolButton::clicked, this,
                       [this] { tbAddOperationParamColorClick(); });
    ui::connectGuarded(tbDelOperationParamColor, &QToolButton::clicked, this,
                       [this] { tbDelOperationParamColorClick(); });

    if (!fOperationParamColor)
        fOperationParamColor = this;
}

TfOperationParamColor::~TfOperationParamColor()
{
    if (fOperationParamColor == this)
        fOperationParamColor = nullptr;
}

void TfOperationParamColor::DBGridEh5Columns1EditButtons0Click()
{
    chooseColor(QStringLiteral("FontColor"));
}

void TfOperationParamColor::DBGridEh5Columns2EditButtons0Click()
{
    chooseColor(QStringLiteral("BGColor"));
}

void TfOperationParamColor::chooseColor(const QString &field)
{
    db::Dataset *ds = m_data.qOperationParamColor;
    if (!ds->isActive() || ds->isEmpty())
        return;
    // The dialog opens on the colour chosen last (black the first time), so that one colour
    // is given to several rows in turn.
    DBGridEh5->commitEditor();
    const std::optional<QColor> chosen = ui::chooseColor(this, m_lastColor);
    if (!chosen)
        return;
    m_lastColor = *chosen;
    // A stored row takes a value only while it is being edited.
    if (!ds->isEditing())
        ds->edit();
    ds->fieldByName(field).setValue(operationcolors::textOf(*chosen));
}

void TfOperationParamColor::DBGridEh5GetCellParams(const ui::CellInfo &cell, QFont &, QColor &text,
                                                   QColor &background)
{
    db::Dataset *ds = cell.dataset;
    if (!ds || !ds->isActive() || ds->isEmpty())
        return;
    // The colour cells show their colour rather than the number, which is their tooltip;
    // the cell being typed into shows what is typed.
    if (cell.column == 1 || cell.column == 2) {
        if (cell.current && DBGridEh5->cellEditor())
            return;
        const QString field
            = cell.column == 1 ? QStringLiteral("FontColor") : QStringLiteral("BGColor");
        if (const std::optional<QColor> colour
            = operationcolors::colorOf(ds->valueAt(cell.row, ds->fieldIndex(field)).toString())) {
            background = *colour;
            text = *colour;
        }
        return;
    }
    if (ds->isEditing() || cell.column != 0)
        return;
    const std::optional<qint32> font = operationcolors::numberOf(
        ds->valueAt(cell.row, ds->fieldIndex(QStringLiteral("FontColor"))).toString());
    const std::optional<qint32> back = operationcolors::numberOf(
        ds->valueAt(cell.row, ds->fieldIndex(QStringLiteral("BGColor"))).toString());
    // Black (0) counts as no colour here, and the two colours go together or not at all.
    if (font.value_or(0) > 0 && back.value_or(0) > 0) {
        text = operationcolors::colorOf(*font);
        background = operationcolors::colorOf(*back);
    }
}

void TfOperationParamColor::tbAddOperationParamColorClick()
{
    m_data.AddRecord(m_data.dOperationParamColor);
    DBGridEh5->setFocus();
}

void TfOperationParamColor::tbDelOperationParamColorClick()
{
    m_data.DelRecord(m_data.dOperationParamColor);
}

bool TfOperationParamColor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBGridEh5->viewport() && event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = DBGridEh5->indexAt(help->pos());
        db::Dataset *ds = DBGridEh5->dataset();
        if (index.isValid() && (index.column() == 1 || index.column() == 2) && ds
            && ds->isActive()) {
            const QString field
                = index.column() == 1 ? QStringLiteral("FontColor") : QStringLiteral("BGColor");
            const QString number = ds->valueAt(index.row(), ds->fieldIndex(field)).toString();
            if (!number.isEmpty()) {
                QToolTip::showText(help->globalPos(), number, DBGridEh5->viewport());
                return true;
            }
        }
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
