#include "agreements/ucAgreementWindow.h"

#include "agreements/DrawingView.h"
#include "agreements/PanelHooks.h"
#include "data/uDBData.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ErrorBox.h"

TfcAgreementWindow::TfcAgreementWindow(TfDBData &data, QWidget *parent)
    : TfcPanel(data, QStringLiteral("Окна"), "DBGridEh2", data.dAgreementWindow, parent)
    , DBGridEh2(grid())
{
    setObjectName(QStringLiteral("fcAgreementWindow"));
    // A column without a field and without a title.
    ui::GridColumn drawing = ui::GridColumn::of(QString(), QString(), 86);
    // Every drawing shows whole at its own pixel size: the column takes the widest, each
    // row its drawing's height (the given size is the least), and the clerk may widen it.
    drawing.fitPictures = true;
    drawing.readOnly = true;
    drawing.picture = [this](int row) { return DBGridEh2DrawColumnCell(row); };
    DBGridEh2->setColumns({drawing, ui::GridColumn::of(QStringLiteral("WindowTypeName")),
                           ui::GridColumn::of(QStringLiteral("WindowProfileName"))});
    DBGridEh2->setRowHeight(86);
    DBGridEh2->setFitColumns(true);
    DBGridEh2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The drawings show the current window's values and options: repainted when they change.
    connect(&data, &TfDBData::DrawingsChanged, DBGridEh2, &ui::DBGrid::fitPictureSizes);
    // Rows as high as their drawings scroll by pixels, so a tall one can be seen whole.
    DBGridEh2->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The tallest drawing of the list shows whole; the rest scroll.
    DBGridEh2->setMinimumRows(1);
    DrawingView = new TDrawingView(this);
    connect(DBGridEh2, &ui::DBGrid::cellDoubleClicked, this, [this](int, int column) {
        if (column == 0)
            ui::guarded([this] { ShowDrawing(); }, this);
    });

    // "Редактировать" has no action on windows.
    ToolButton1 = addButton("ToolButton1", QStringLiteral("Редактировать"), 28, {});
    ToolButton2
        = addButton("ToolButton2", QStringLiteral("Свойства"), 11, [this] { ToolButton2Click(); });
    tbAddAgreementWindow = addButton("tbAddAgreementWindow", QStringLiteral("Новый"), 1,
                                     [this] { tbAddAgreementWindowClick(); });
    tbDelAgreementWindow = addButton("tbDelAgreementWindow", QStringLiteral("Удалить"), 5,
                                     [this] { tbDelAgreementWindowClick(); });
}

QImage TfcAgreementWindow::DBGridEh2DrawColumnCell(int row) const
{
    return DBData.WindowDrawingForRow(row).image();
}

void TfcAgreementWindow::ToolButton2Click()
{
    if (!PanelHooks.ShowOperationStatus) {
        ShowNotReady(this, QStringLiteral("Операции по окну"));
        return;
    }
    PanelHooks.ShowOperationStatus(QStringLiteral("Операции по окну"),
                                   DBData.dAgreementWindowOperationParamColor);
}

void TfcAgreementWindow::tbAddAgreementWindowClick()
{
    const db::Dataset &contracts = *DBData.qAgreement;
    if (!contracts.isActive() || contracts.isEmpty())
        return;
    if (!PanelHooks.ShowAddAgreementWindow) {
        ShowNotReady(this, QStringLiteral("Добавление окна"));
        return;
    }
    DBData.AddRecord(DBData.dAgreementWindow);
    // While a new contract is being entered its windows are closed: no row, no editor.
    if (DBData.qAgreementWindow->state() == db::Dataset::State::Insert)
        PanelHooks.ShowAddAgreementWindow();
}

void TfcAgreementWindow::tbDelAgreementWindowClick()
{
    DBData.DelRecord(DBData.dAgreementWindow);
}

void TfcAgreementWindow::ShowDrawing()
{
    const db::Dataset &rows = *DBGridEh2->dataset();
    if (!rows.isActive() || rows.recNo() < 0)
        return;
    DrawingView->setDrawing(QStringLiteral("Рисунок окна"), DBGridEh2DrawColumnCell(rows.recNo()),
                            TDrawingView::windowFacts(DBData));
    ui::execDialog(*DrawingView);
}
