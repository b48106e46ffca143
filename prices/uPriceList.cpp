#include "prices/uPriceList.h"

#include "data/PriceData.h"
#include "data/uDBData.h"
#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Look.h"
#include "prices/PriceGrid.h"
#include "prices/PriceTableEditor.h"
#include "prices/PriceTableFile.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QStandardPaths>
#include <QVBoxLayout>

TfPriceList *fPriceList = nullptr;

namespace {
const QString Title = QStringLiteral("Прайс-листы");
}

TfPriceList::TfPriceList(TfDBData &data, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_data(data)
    , m_prices(PriceData::of(data))
{
    setObjectName(QStringLiteral("fPriceList"));
    setWindowTitle(Title);
    setFont(ui::uiFont(QStringLiteral("MS Sans Serif"), 8));
    resize(900, 560);

    const PriceGrid lists = buildPriceGrid(
        this, data, QStringLiteral("PriceList"), Title, m_prices.dPriceList,
        {ui::GridColumn::of(QStringLiteral("name"), std::nullopt, 180),
         ui::GridColumn::of(QStringLiteral("ValidFrom")),
         ui::GridColumn::of(QStringLiteral("WindowProfileName")),
         ui::GridColumn::of(QStringLiteral("WindowGroupName")),
         ui::GridColumn::of(QStringLiteral("WindowTypeName"))});
    DBGridPriceList = lists.grid;
    DBGridPriceList->setToolTip(QStringLiteral(
        "Прайс-лист считает окна своего профиля (и, если указаны, только своего вида и типа) "
        "с даты «Действует с»; из нескольких подходящих берется более узкий, затем более новый"));

    auto *how = new QGroupBox(QStringLiteral("Как считается"), this);
    how->setObjectName(QStringLiteral("GroupBoxScheme"));
    auto *form = new QFormLayout(how);
    SchemeBox = new QComboBox(how);
    SchemeBox->setObjectName(QStringLiteral("SchemeBox"));
    SchemeBox->addItem(QStringLiteral("По таблице: ширина × высота"), 1);
    SchemeBox->addItem(QStringLiteral("За квадратный метр"), 2);
    RoundingBox = new QComboBox(how);
    RoundingBox->setObjectName(QStringLiteral("RoundingBox"));
    RoundingBox->addItem(QStringLiteral("Цена ближайшего большего размера"), 1);
    RoundingBox->addItem(QStringLiteral("Интерполяция между размерами"), 2);
    EditAreaPrice = new ui::DBEdit(how);
    EditAreaPrice->setObjectName(QStringLiteral("EditAreaPrice"));
    EditAreaPrice->setDataSource(m_prices.dPriceList);
    EditAreaPrice->setDataField(QStringLiteral("AreaPrice"));
    EditMinArea = new ui::DBEdit(how);
    EditMinArea->setObjectName(QStringLiteral("EditMinArea"));
    EditMinArea->setDataSource(m_prices.dPriceList);
    EditMinArea->setDataField(QStringLiteral("MinArea"));
    form->addRow(QStringLiteral("Схема:"), SchemeBox);
    form->addRow(QStringLiteral("Размер между узлами:"), RoundingBox);
    form->addRow(QStringLiteral("Цена за м², руб.:"), EditAreaPrice);
    form->addRow(QStringLiteral("Мин. площадь, м²:"), EditMinArea);

    auto *tableBox = new QGroupBox(QStringLiteral("Таблица цен (мм, руб.)"), this);
    tableBox->setObjectName(QStringLiteral("GroupBoxTable"));
    Table = new PriceTableEditor(tableBox);
    const auto button = [tableBox](const char *name, const QString &text) {
        auto *b = new QPushButton(text, tableBox);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    ButtonImport = button("ButtonImport", QStringLiteral("Из файла…"));
    ButtonImport->setToolTip(QStringLiteral("Таблица производителя в CSV или XLSX: в первой "
                                            "строке ширины, в первом столбце высоты"));
    ButtonAddWidth = button("ButtonAddWidth", QStringLiteral("+ ширина"));
    ButtonAddHeight = button("ButtonAddHeight", QStringLiteral("+ высота"));
    ButtonRemoveColumn = button("ButtonRemoveColumn", QStringLiteral("− столбец"));
    ButtonRemoveRow = button("ButtonRemoveRow", QStringLiteral("− строка"));
    ButtonSaveTable = button("ButtonSaveTable", QStringLiteral("Сохранить таблицу"));
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {ButtonImport, ButtonAddWidth, ButtonAddHeight, ButtonRemoveColumn,
                           ButtonRemoveRow})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(ButtonSaveTable);
    auto *tableLayout = new QVBoxLayout(tableBox);
    tableLayout->addLayout(buttons);
    tableLayout->addWidget(Table, 1);

    auto *right = new QWidget(this);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(how);
    rightLayout->addWidget(tableBox, 1);
    auto *split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(lists.box);
    split->addWidget(right);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(split);

    ui::connectGuarded(SchemeBox, &QComboBox::activated, this, [this] {
        writeChoice(QStringLiteral("Scheme"), SchemeBox->currentData().toInt());
    });
    ui::connectGuarded(RoundingBox, &QComboBox::activated, this, [this] {
        writeChoice(QStringLiteral("Rounding"), RoundingBox->currentData().toInt());
    });
    ui::connectGuarded(ButtonImport, &QPushButton::clicked, this, [this] {
        const QString path = ui::openFileName(
            this, QStringLiteral("Таблица цен производителя"),
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
            QStringLiteral("Таблицы цен (*.xlsx *.csv *.txt);;Все файлы (*)"));
        if (!path.isEmpty())
            ImportTable(path);
    });
    ui::connectGuarded(ButtonAddWidth, &QPushButton::clicked, this, [this] { Table->addWidth(); });
    ui::connectGuarded(ButtonAddHeight, &QPushButton::clicked, this,
                       [this] { Table->addHeight(); });
    ui::connectGuarded(ButtonRemoveRow, &QPushButton::clicked, this,
                       [this] { Table->removeCurrentRow(); });
    ui::connectGuarded(ButtonRemoveColumn, &QPushButton::clicked, this,
                       [this] { Table->removeCurrentColumn(); });
    ui::connectGuarded(ButtonSaveTable, &QPushButton::clicked, this, [this] { SaveTable(); });

    db::Dataset *ds = m_prices.qPriceList;
    const auto follow = [this] {
        if (isVisible())
            ui::guarded([this] { followList(); }, this);
    };
    connect(ds, &db::Dataset::currentChanged, this, follow);
    connect(ds, &db::Dataset::reset, this, follow);
    connect(ds, &db::Dataset::rowChanged, this, follow);

    if (!fPriceList)
        fPriceList = this;
}

TfPriceList::~TfPriceList()
{
    if (fPriceList == this)
        fPriceList = nullptr;
}

void TfPriceList::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    ui::guarded(
        [this] {
            if (!m_prices.qPriceList->isActive())
                m_prices.qPriceList->open();
            followList();
        },
        this);
}

QVariant TfPriceList::currentList() const
{
    const db::Dataset *ds = m_prices.qPriceList;
    if (!ds->isActive() || ds->isEmpty())
        return {};
    return ds->fieldByName(QStringLiteral("PriceListId")).value();
}

void TfPriceList::askToKeepTyped()
{
    if (!Table->isModified() || m_shownList.isNull())
        return;
    const QVariant shown = m_shownList;
    Table->setModified(false);
    if (ui::ask(this, Title,
                QStringLiteral("Таблица прайс-листа изменена, но не сохранена. Сохранить её?"))
        != QMessageBox::Yes)
        return;
    const PriceTableRead read = priceTableFromCells(Table->cellTexts());
    if (!read.table) {
        ui::warn(this, Title, QStringLiteral("Таблица не сохранена: %1").arg(read.error));
        return;
    }
    m_prices.WriteTable(shown, *read.table);
}

void TfPriceList::followList()
{
    if (m_following)
        return;
    m_following = true;
    struct Reset
    {
        bool &flag;
        ~Reset() { flag = false; }
    } reset {m_following};

    const db::Dataset *ds = m_prices.qPriceList;
    const bool has = ds->isActive() && !ds->isEmpty();
    const int scheme = has ? ds->fieldByName(QStringLiteral("Scheme")).value().toInt() : 1;
    const int rounding = has ? ds->fieldByName(QStringLiteral("Rounding")).value().toInt() : 1;
    SchemeBox->setCurrentIndex(scheme == 2 ? 1 : 0);
    RoundingBox->setCurrentIndex(rounding == 2 ? 1 : 0);
    SchemeBox->setEnabled(has);
    RoundingBox->setEnabled(has && scheme != 2);
    EditAreaPrice->setEnabled(has && scheme == 2);
    EditMinArea->setEnabled(has && scheme == 2);

    const QVariant list = currentList();
    const bool table = !list.isNull() && scheme != 2;
    for (QWidget *w : std::initializer_list<QWidget *> {Table, ButtonImport, ButtonAddWidth,
                                                        ButtonAddHeight, ButtonRemoveRow,
                                                        ButtonRemoveColumn, ButtonSaveTable})
        w->setEnabled(table);
    if (list == m_shownList && !list.isNull())
        return;
    askToKeepTyped();
    m_shownList = list;
    Table->setTable(list.isNull() ? PriceData::Table {} : m_prices.ReadTable(list));
}

void TfPriceList::writeChoice(const QString &field, int value)
{
    db::Dataset *ds = m_prices.qPriceList;
    if (!ds->isActive() || ds->isEmpty())
        return;
    if (!ds->isEditing())
        ds->edit();
    ds->fieldByName(field).setValue(value);
    ds->post();
    followList();
}

bool TfPriceList::SaveTable()
{
    const QVariant list = currentList();
    if (list.isNull()) {
        ui::warn(this, Title, QStringLiteral("Сначала сохраните прайс-лист: Enter в его строке"));
        return false;
    }
    const PriceTableRead read = priceTableFromCells(Table->cellTexts());
    if (!read.table) {
        ui::warn(this, Title, QStringLiteral("Таблица не сохранена: %1").arg(read.error));
        return false;
    }
    m_prices.WriteTable(list, *read.table);
    Table->setTable(m_prices.ReadTable(list));
    return true;
}

bool TfPriceList::ImportTable(const QString &path)
{
    const QVariant list = currentList();
    if (list.isNull()) {
        ui::warn(this, Title, QStringLiteral("Сначала сохраните прайс-лист: Enter в его строке"));
        return false;
    }
    const PriceTableRead read = readPriceTableFile(path);
    if (!read.table) {
        ui::warn(this, Title,
                 QStringLiteral("Файл «%1» не принят. %2").arg(QFileInfo(path).fileName(), read.error));
        return false;
    }
    m_prices.WriteTable(list, *read.table);
    Table->setTable(m_prices.ReadTable(list));
    return true;
}
