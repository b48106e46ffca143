#include "agreements/ucAgreementWindowOtliv.h"

#include "agreements/PanelHooks.h"
#include "data/uDBData.h"
#include "platform/ui/DBGrid.h"

TfcAgreementWindowOtliv::TfcAgreementWindowOtliv(TfDBData &data, QWidget *parent)
    : TfcPanel(data, QStringLiteral("Козырьки/Фартуки"), "DBGridEh6", data.dAgreementWindowOtliv,
               parent)
    , DBGridEh6(grid())
{
    setObjectName(QStringLiteral("fcAgreementWindowOtliv"));
    // A column without a field and without a title.
    ui::GridColumn drawing = ui::GridColumn::of(QString(), QString(), 215);
    drawing.fixedWidth = true;
    drawing.readOnly = true;
    drawing.picture = [this](int row) { return DBGridEh6DrawColumnCell(row); };
    DBGridEh6->setColumns({drawing, ui::GridColumn::of(QStringLiteral("amount"))});
    DBGridEh6->setRowHeight(86);
    DBGridEh6->setFitColumns(true);
    DBGridEh6->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The drawings show the current window's values and options: repainted when they change.
    connect(&data, &TfDBData::DrawingsChanged, DBGridEh6->viewport(),
            qOverload<>(&QWidget::update));

    // "Редактировать" and "Свойства" have no action on drip edges.
    ToolButton1 = addButton("ToolButton1", QStringLiteral("Редактировать"), 28, {});
    ToolButton2 = addButton("ToolButton2", QStringLiteral("Свойства"), 11, {});
    tbAddAgreementWindowOtliv = addButton("tbAddAgreementWindowOtliv", QStringLiteral("Новый"), 1,
                                          [this] { tbAddAgreementWindowOtlivClick(); });
    tbDelAgreementWindowOtliv = addButton("tbDelAgreementWindowOtliv", QStringLiteral("Удалить"), 5,
                                          [this] { tbDelAgreementWindowOtlivClick(); });
}

QImage TfcAgreementWindowOtliv::DBGridEh6DrawColumnCell(int row) const
{
    return DBData.OtlivDrawingForRow(row).image();
}

void TfcAgreementWindowOtliv::tbAddAgreementWindowOtlivClick()
{
    // A window is needed, stored or being entered.
    const db::Dataset &windows = *DBData.qAgreementWindow;
    if (!windows.isActive() || windows.isEmpty())
        return;
    if (!PanelHooks.ShowAddAgreementWindowOtliv) {
        ShowNotReady(this, QStringLiteral("Добавление козырька/фартука"));
        return;
    }
    DBData.AddRecord(DBData.dAgreementWindowOtliv);
    // The drip edges stay closed while the window is being entered: no row, no editor.
    if (DBData.qAgreementWindowOtliv->state() == db::Dataset::State::Insert)
        PanelHooks.ShowAddAgreementWindowOtliv();
}

void TfcAgreementWindowOtliv::tbDelAgreementWindowOtlivClick()
{
    DBData.DelRecord(DBData.dAgreementWindowOtliv);
}
