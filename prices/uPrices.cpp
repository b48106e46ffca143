#include "prices/uPrices.h"

#include "data/PriceData.h"
#include "data/uDBData.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Look.h"
#include "prices/PriceGrid.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>

TfPrices *fPrices = nullptr;

TfPrices::TfPrices(TfDBData &data, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_data(data)
    , m_prices(PriceData::of(data))
{
    setObjectName(QStringLiteral("fPrices"));
    setWindowTitle(QStringLiteral("Цены материалов и работ"));
    setFont(ui::uiFont(QStringLiteral("MS Sans Serif"), 8));
    resize(900, 560);

    ui::GridColumn material = ui::GridColumn::of(QStringLiteral("MaterialName"));
    material.dropDownFields = {QStringLiteral("name")};
    const PriceGrid materials = buildPriceGrid(
        this, data, QStringLiteral("MaterialPrice"),
        QStringLiteral("Материалы и доп. опции: цена за единицу"), m_prices.dMaterialPrice,
        {material, ui::GridColumn::of(QStringLiteral("price")),
         ui::GridColumn::of(QStringLiteral("Unit"))});
    DBGridMaterialPrice = materials.grid;
    DBGridMaterialPrice->setToolTip(QStringLiteral(
        "Единица: шт, м, м² или комплект. Количество берется из материалов окна; "
        "подоконник — его длина в метрах"));
    const PriceGrid otlivs = buildPriceGrid(
        this, data, QStringLiteral("OtlivGroupPrice"), QStringLiteral("Отливы: цена за метр"),
        m_prices.dOtlivGroupPrice,
        {ui::GridColumn::of(QStringLiteral("OtlivGroupName")),
         ui::GridColumn::of(QStringLiteral("price"))});
    DBGridOtlivGroupPrice = otlivs.grid;
    DBGridOtlivGroupPrice->setToolTip(QStringLiteral(
        "Длина — размер, отмеченный длиной в «Виды отливов - Размеры позиции», в мм"));
    const PriceGrid installs = buildPriceGrid(
        this, data, QStringLiteral("InstallationPrice"),
        QStringLiteral("Монтаж: цена за окно по виду окна и планировке"),
        m_prices.dInstallationPrice,
        {ui::GridColumn::of(QStringLiteral("WindowGroupName")),
         ui::GridColumn::of(QStringLiteral("ApartmentPlanningName")),
         ui::GridColumn::of(QStringLiteral("price"))});
    DBGridInstallationPrice = installs.grid;

    auto *markupBox = new QGroupBox(QStringLiteral("Наценка фирмы"), this);
    markupBox->setObjectName(QStringLiteral("GroupBoxMarkup"));
    EditMarkup = new ui::DBEdit(markupBox);
    EditMarkup->setObjectName(QStringLiteral("EditMarkup"));
    EditMarkup->setDataSource(m_prices.dPriceSetting);
    EditMarkup->setDataField(QStringLiteral("Markup"));
    EditMarkup->setMaximumWidth(90);
    auto *markupLayout = new QHBoxLayout(markupBox);
    markupLayout->addWidget(new QLabel(QStringLiteral("Наценка, %:"), markupBox));
    markupLayout->addWidget(EditMarkup);
    markupLayout->addWidget(new QLabel(QStringLiteral("входит в каждую цену договора "
                                                      "(прайс-листы, материалы, отливы, монтаж); "
                                                      "Enter сохраняет"),
                                       markupBox),
                            1);
    connect(EditMarkup, &ui::DBEdit::returnPressed, this, [this] {
        ui::guarded(
            [this] {
                if (EditMarkup->commit() && m_prices.qPriceSetting->isEditing())
                    m_prices.qPriceSetting->post();
            },
            this);
    });

    auto *lower = new QSplitter(Qt::Horizontal, this);
    lower->addWidget(otlivs.box);
    lower->addWidget(installs.box);
    auto *split = new QSplitter(Qt::Vertical, this);
    split->addWidget(materials.box);
    split->addWidget(lower);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(split, 1);
    outer->addWidget(markupBox);

    if (!fPrices)
        fPrices = this;
}

TfPrices::~TfPrices()
{
    if (fPrices == this)
        fPrices = nullptr;
}

void TfPrices::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    ui::guarded(
        [this] {
            for (db::Dataset *ds : {m_prices.qMaterialPrice, m_prices.qOtlivGroupPrice,
                                    m_prices.qInstallationPrice, m_prices.qPriceSetting})
                if (!ds->isActive())
                    ds->open();
            // The one row of the settings is made by the server's script; a database
            // restored without it gets it here, so the markup can be typed.
            db::Dataset &setting = *m_prices.qPriceSetting;
            if (setting.isEmpty() && !setting.isEditing()) {
                setting.append();
                setting.fieldByName(QStringLiteral("PriceSettingId")).setValue(1);
                setting.fieldByName(QStringLiteral("Markup")).setValue(0.0);
                setting.post();
            }
        },
        this);
}
