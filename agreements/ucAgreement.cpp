#include "agreements/ucAgreement.h"

#include "agreements/PanelHooks.h"
#include "agreements/uAddAgreement.h"
#include "data/PriceData.h"
#include "data/uDBData.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Values.h"

#include <QApplication>
#include <QPainter>

namespace {

// Tests for a current contract to act on. The open check comes first, so the emptiness of a closed
// dataset is never asked.
bool hasContract(const TfDBData &data)
{
    const db::Dataset &contracts = *data.qAgreement;
    return contracts.isActive() && !contracts.isEmpty();
}

} // namespace

TfcAgreement::TfcAgreement(TfDBData &data, QWidget *parent)
    : TfcPanel(data, QStringLiteral("Договор"), "DBGridEh1", data.dAgreement, parent)
    , DBGridEh1(grid())
{
    setObjectName(QStringLiteral("fcAgreement"));
    ui::GridColumn mark = ui::GridColumn::of(QStringLiteral("IsSelected"), QString(), 20);
    mark.fixedWidth = true;
    ui::GridColumn summa = ui::GridColumn::of(QStringLiteral("summa"));
    summa.footers[0] = ui::FooterValue::sum(); // what the shown contracts come to
    QList<ui::GridColumn> columns {mark};
    for (const char *name :
         {"Number", "OfficeName", "ApartmentPlanningName", "FirstName", "SecondName", "LastName",
          "Street", "Home", "Apartment", "Entrance", "Floor", "PhoneMobile", "PhoneHome"})
        columns << ui::GridColumn::of(QLatin1String(name));
    // What is still owed, summed over the contracts shown as the sums are.
    ui::GridColumn debt = ui::GridColumn::of(QStringLiteral("Debt"));
    debt.readOnly = true;
    debt.footers[0] = ui::FooterValue::sum();
    // What the contract comes to by the firm's price lists; shown only once there are any.
    ui::GridColumn price = ui::GridColumn::of(QString(), QStringLiteral("Расчет"), 80);
    price.readOnly = true;
    columns << summa;
    const int priceColumn = int(columns.size());
    columns << price << debt << ui::GridColumn::of(QStringLiteral("AData"))
            << ui::GridColumn::of(QStringLiteral("DataFolder"));
    DBGridEh1->setColumns(columns);
    followPrices(priceColumn);
    DBGridEh1->setTitleHeight(24);
    DBGridEh1->setFooterRowCount(2);
    DBGridEh1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    ToolButton1 = addButton("ToolButton1", QStringLiteral("Редактировать"), 28,
                            [this] { ToolButton1Click(); });
    ToolButton2
        = addButton("ToolButton2", QStringLiteral("Свойства"), 11, [this] { ToolButton2Click(); });
    tbAddAgreement = addButton("tbAddAgreement", QStringLiteral("Новый"), 1,
                               [this] { tbAddAgreementClick(); });
    tbDelAgreement = addButton("tbDelAgreement", QStringLiteral("Удалить"), 5,
                               [this] { tbDelAgreementClick(); });
}

void TfcAgreement::followPrices(int column)
{
    PriceData &prices = PriceData::of(DBData);
    prices.FollowContracts();
    const int key = DBData.qAgreement->fieldIndex(QStringLiteral("AgreementId"));
    DBGridEh1->setColumnShown(column, false);
    connect(&prices, &PriceData::pricesChanged, DBGridEh1, [this, &prices, column] {
        // Shown from the first price read on: a firm without price lists never sees it.
        DBGridEh1->setColumnShown(column, prices.HasPriceLists());
        DBGridEh1->viewport()->update();
    });
    DBGridEh1->setDrawCellHandler([&prices, column, key](QPainter &painter, const QRect &rect,
                                                          const ui::CellInfo &cell) {
        if (cell.column != column || key < 0)
            return;
        const auto price = prices.PeriodPrice(cell.dataset->valueAt(cell.row, key));
        if (!price)
            return;
        painter.save();
        const QString text = ui::displayText(price->price, db::FieldType::Float);
        if (price->problems > 0)
            painter.setPen(QColor(180, 0, 0));
        painter.drawText(rect.adjusted(2, 0, -3, 0), Qt::AlignRight | Qt::AlignVCenter,
                         price->problems > 0 ? text + QStringLiteral(" !") : text);
        painter.restore();
    });
}

QString TfcAgreement::DeleteQuestion()
{
    return QStringLiteral("Внимание!\n\nВы пытаетесь удалить договор!\n\n"
                          "Для отмены нажмите Нет, чтобы продолжения нажмите Да.\n\n"
                          "Продолжить?");
}

void TfcAgreement::ToolButton1Click()
{
    // Editing needs an existing contract, whereas adding below needs only an open list, which may
    // be empty.
    if (!fAddAgreement || !hasContract(DBData))
        return;
    // Written before each opening, as the dialog is shared and would otherwise keep the mode of
    // the previous call.
    fAddAgreement->EditMode = true;
    ui::execDialog(*fAddAgreement);
}

void TfcAgreement::ToolButton2Click()
{
    // An unset std::function throws when called, so the missing window is reported instead.
    if (!PanelHooks.ShowOperationStatus) {
        ShowNotReady(this, QStringLiteral("Операции по договору"));
        return;
    }
    PanelHooks.ShowOperationStatus(QStringLiteral("Операции по договору"),
                                   DBData.dAgreementOperationParamColor);
}

void TfcAgreement::tbAddAgreementClick()
{
    // With the list closed (a failed reopen) there is no row the editor could fill.
    if (!fAddAgreement || !DBData.qAgreement->isActive())
        return;
    // The record is added before the dialog opens, because the editor works on that new row.
    DBData.AddRecord(DBData.dAgreement);
    fAddAgreement->EditMode = false;
    ui::execDialog(*fAddAgreement);
}

void TfcAgreement::tbDelAgreementClick()
{
    // Without a contract the question is not even shown.
    if (!hasContract(DBData))
        return;
    ui::DialogRequest question;
    question.kind = ui::DialogKind::Question;
    question.parent = this;
    question.title = QApplication::applicationDisplayName();
    question.text = DeleteQuestion();
    question.icon = QMessageBox::Information;
    question.buttons = QMessageBox::Yes | QMessageBox::No;
    // Any answer other than Yes leaves the contract in place.
    if (ui::showDialog(question).button != QMessageBox::Yes)
        return;
    DBData.DelRecord(DBData.dAgreement);
}
