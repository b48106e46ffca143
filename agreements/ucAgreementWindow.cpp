#include "agreements/ucAgreementWindow.h"

#include "agreements/DrawingView.h"
#include "agreements/PanelHooks.h"
#include "data/PriceData.h"
#include "data/uDBData.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Values.h"

#include <QPainter>

TfcAgreementWindow::TfcAgreementWindow(TfDBData &data, QWidget *parent)
    : TfcPanel(data, QStringLiteral("Окна"), "DBGridEh2", data.dAgreementWindow, parent)
    , DBGridEh2(grid())
{
    setObjectName(QStringLiteral("fcAgreementWindow"));
    // A column without a field and without a title, with each row's drawing; last, the
    // window's price by the firm's price lists, shown only once there are any.
    ui::GridColumn price = ui::GridColumn::of(QString(), QStringLiteral("Цена"), 90);
    price.readOnly = true;
    setDrawingColumns(
        86, [this](int row) { return DBGridEh2DrawColumnCell(row); },
        {ui::GridColumn::of(QStringLiteral("WindowTypeName")),
         ui::GridColumn::of(QStringLiteral("WindowProfileName")), price},
        [this] { ShowDrawing(); });
    followPrices(3);
    DrawingView = new TDrawingView(this);

    // "Редактировать" has no action on windows.
    ToolButton1 = addButton("ToolButton1", QStringLiteral("Редактировать"), 28, {});
    ToolButton2
        = addButton("ToolButton2", QStringLiteral("Свойства"), 11, [this] { ToolButton2Click(); });
    tbAddAgreementWindow = addButton("tbAddAgreementWindow", QStringLiteral("Новый"), 1,
                                     [this] { tbAddAgreementWindowClick(); });
    tbDelAgreementWindow = addButton("tbDelAgreementWindow", QStringLiteral("Удалить"), 5,
                                     [this] { tbDelAgreementWindowClick(); });
}

void TfcAgreementWindow::followPrices(int column)
{
    PriceData &prices = PriceData::of(DBData);
    prices.FollowContracts();
    const int key = DBData.qAgreementWindow->fieldIndex(QStringLiteral("AgreementWindowId"));
    DBGridEh2->setColumnShown(column, false);
    connect(&prices, &PriceData::pricesChanged, DBGridEh2, [this, &prices, column] {
        DBGridEh2->setColumnShown(column, prices.HasPriceLists());
        DBGridEh2->viewport()->update();
    });
    DBGridEh2->setDrawCellHandler([&prices, column, key](QPainter &painter, const QRect &rect,
                                                          const ui::CellInfo &cell) {
        if (cell.column != column || key < 0)
            return;
        const auto price = prices.CurrentWindowPrice(cell.dataset->valueAt(cell.row, key));
        if (!price)
            return;
        painter.save();
        const QRect inner = rect.adjusted(3, 2, -3, -2);
        if (price->problem.isEmpty()) {
            painter.drawText(inner, Qt::AlignRight | Qt::AlignVCenter,
                             ui::displayText(price->price, db::FieldType::Float));
        } else {
            // Why the window is not priced, in small red type.
            painter.setPen(QColor(180, 0, 0));
            QFont small = painter.font();
            small.setPointSizeF(small.pointSizeF() * 0.85);
            painter.setFont(small);
            painter.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                             price->problem);
        }
        painter.restore();
    });
}

QImage TfcAgreementWindow::DBGridEh2DrawColumnCell(int row) const
{
    // Nothing is kept here: each call asks for the drawing anew, so a repaint is enough to show
    // changed values.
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
    // A window belongs to a contract, so with the list closed or empty nothing is added.
    const db::Dataset &contracts = *DBData.qAgreement;
    if (!contracts.isActive() || contracts.isEmpty())
        return;
    // Checked before AddRecord; otherwise a new row would be left in the dataset with no editor to
    // complete it.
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
