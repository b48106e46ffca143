#include "operations/uProperties.h"

#include "data/ImageList24x24.h"
#include "data/uDBData.h"
#include "operations/OperationColors.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Look.h"
#include "platform/ui/RowToolBar.h"

#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TfProperties *fProperties = nullptr;

namespace {

// The first catalog row (in catalog order) whose name is exactly `name`; -1 when none.
// Read by key, so the shared catalog is never filtered or moved while a cell paints.
int colourRow(const db::Dataset &catalog, const QString &name)
{
    // Without an open catalog there is nothing to look up, and the cell keeps its colours.
    if (!catalog.isActive())
        return -1;
    if (!name.isEmpty())
        return catalog.findRow(QStringLiteral("Name"), name);
    // An unset flag looks for a row without a name, which the key index does not hold.
    const int field = catalog.fieldIndex(QStringLiteral("Name"));
    // Walks the raw rows in order, so the first nameless one wins; isEmpty covers NULL and an
    // empty text alike.
    for (int r = 0; r < catalog.rawRowCount(); ++r) {
        if (catalog.rowValue(r, field).toString().isEmpty())
            return r;
    }
    return -1;
}

} // namespace

TfProperties::TfProperties(TfDBData &data, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_data(data)
{
    setObjectName(QStringLiteral("fProperties"));
    setWindowTitle(QStringLiteral("Операции"));
    setFont(ui::uiFont(QStringLiteral("MS Sans Serif"), 8));
    setModal(true);

    GroupBox1 = new QGroupBox(QStringLiteral("Операции по объекту"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));

    DBGridEh5 = new ui::DBGrid(GroupBox1);
    DBGridEh5->setObjectName(QStringLiteral("DBGridEh5"));
    DBGridEh5->setFitColumns(true);
    DBGridEh5->setEditButtonsAlwaysShown(true);
    DBGridEh5->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    DBGridEh5->setTitleFont(ui::uiFont(QStringLiteral("MS Sans Serif"), 8));
    // The shown fields in their order, the operation offered without the catalog's two
    // colour rows "TRUE" and "FALSE", which are no operations.
    ui::GridColumn operation = ui::GridColumn::of(QStringLiteral("OperationParamColorName"));
    operation.dropDownRowShown = [](const db::Dataset &catalog, int row) {
        const QString name
            = catalog.valueAt(row, catalog.fieldIndex(QStringLiteral("Name"))).toString();
        return name != QLatin1String("TRUE") && name != QLatin1String("FALSE");
    };
    DBGridEh5->setColumns({operation, ui::GridColumn::of(QStringLiteral("IsFinished"))});
    DBGridEh5->setCellParamsHandler(
        [this](const ui::CellInfo &cell, QFont &font, QColor &text, QColor &background) {
            DBGridEh5GetCellParams(cell, font, text, background);
        });

    tbAgreementOperationParamColor
        = ui::rowToolBar(GroupBox1, QStringLiteral("tbAgreementOperationParamColor"));
    tbAddAgreementOperationParamColor = ui::rowButton(
        tbAgreementOperationParamColor, QStringLiteral("tbAddAgreementOperationParamColor"),
        QStringLiteral("Новый"), ImageList24x24.icon(1));
    tbDelAgreementOperationParamColor = ui::rowButton(
        tbAgreementOperationParamColor, QStringLiteral("tbDelAgreementOperationParamColor"),
        QStringLiteral("Удалить"), ImageList24x24.icon(5));

    ui::placeGridAndBar(GroupBox1, DBGridEh5, tbAgreementOperationParamColor);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(43);
    auto *line = new QFrame(Panel1);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    Button1 = new QPushButton(QStringLiteral("Далее"), Panel1);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAutoDefault(false);
    auto *panel = new QVBoxLayout(Panel1);
    panel->setContentsMargins(0, 0, 8, 0);
    panel->setSpacing(0);
    panel->addWidget(line);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    panel->addStretch(1);
    panel->addLayout(buttons);
    panel->addStretch(1);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(GroupBox1, 1);
    outer->addWidget(Panel1);
    setFixedSize(342, 234);

    ui::connectGuarded(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    ui::connectGuarded(tbAddAgreementOperationParamColor, &QToolButton::clicked, this,
                       [this] { tbAddAgreementOperationParamColorClick(); });
    ui::connectGuarded(tbDelAgreementOperationParamColor, &QToolButton::clicked, this,
                       [this] { tbDelAgreementOperationParamColorClick(); });

    if (!fProperties)
        fProperties = this;
}

TfProperties::~TfProperties()
{
    if (fProperties == this)
        fProperties = nullptr;
}

// Called again with another source, it turns the same dialog over to other rows.
void TfProperties::ShowOperationStatus(const QString &caption, db::DataSource *source)
{
    setWindowTitle(caption);
    DBGridEh5->setDataSource(source);
}

void TfProperties::Button1Click()
{
    // accept() calls the virtual done(), so a pending row is dealt with there.
    accept();
}

// Reached from accept() and reject() alike, so leaving with Escape also stores a changed row. The
// cell editor is committed before the dataset's state is checked, as a value still in the editor
// would not yet count as a change.
void TfProperties::done(int result)
{
    DBGridEh5->commitEditor();
    if (db::Dataset *ds = DBGridEh5->dataset(); ds && ds->isActive() && ds->isEditing()) {
        // A ticked flag left unposted would be lost as soon as the register moves on.
        const bool posted = ui::guarded(
            [ds] {
                // A row in edit state without changes is cancelled, so an untouched new row is not
                // posted.
                if (ds->isModified())
                    ds->post();
                else
                    ds->cancel();
            },
            this);
        // Returning without QDialog::done is what keeps the dialog open.
        if (!posted)
            return;
    }
    QDialog::done(result);
}

void TfProperties::DBGridEh5GetCellParams(const ui::CellInfo &cell, QFont &, QColor &text,
                                          QColor &background)
{
    db::Dataset *ds = cell.dataset;
    if (!ds || !ds->isActive() || ds->isEmpty() || ds->isEditing())
        return;
    // There are three cases: NULL looks for the nameless row, true for "TRUE" and false for
    // "FALSE".
    const QVariant finished = ds->valueAt(cell.row, ds->fieldIndex(QStringLiteral("IsFinished")));
    const QString name = finished.isNull()
        ? QString()
        : (finished.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    const db::Dataset &catalog = *m_data.qOperationParamColor;
    const int row = colourRow(catalog, name);
    if (row < 0)
        return;
    // Every colour the row holds applies, black included.
    const auto colour = [&catalog, row](const char *field) {
        return operationcolors::colorOf(
            catalog.rowValue(row, catalog.fieldIndex(QLatin1String(field))).toString());
    };
    // The two colours apply independently: a row with FontColor "255" and an empty BGColor gives
    // red text on the grid's own background.
    if (const std::optional<QColor> c = colour("FontColor"))
        text = *c;
    if (const std::optional<QColor> c = colour("BGColor"))
        background = *c;
}

void TfProperties::tbAddAgreementOperationParamColorClick()
{
    // Takes the source from the grid, so the record goes to whatever ShowOperationStatus bound
    // last.
    m_data.AddRecord(DBGridEh5->dataSource());
    DBGridEh5->setFocus();
}

void TfProperties::tbDelAgreementOperationParamColorClick()
{
    m_data.DelRecord(DBGridEh5->dataSource());
}
