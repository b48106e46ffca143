// The functions the program adds to its report engine, and the narrowing of the contract
// list to the ticked contracts while the engine builds, prints or exports.
#include "data/SizeMeasures.h"
#include "data/uDBData.h"
#include "platform/report/Engine.h"

#include <QDate>
#include <algorithm>
#include <cmath>
#include <optional>
#include <QLocale>
#include <limits>
#include <stdexcept>

namespace {

enum class Fills { Picture, Text };

struct ReportFunction
{
    const char *name;
    const char *declaration;
    const char *object;
    Fills fills;
    const char *description;
};

// In the order they are declared and compared.
const ReportFunction Functions[] = {
    {"GETALLWINDOWIMAGE", "procedure GETALLWINDOWIMAGE();", "vWindowImage", Fills::Picture,
     "Рисунки всех окон текущего договора"},
    {"GETALLOTLIVIMAGE", "procedure GETALLOTLIVIMAGE();", "vOtlivImage", Fills::Picture,
     "Рисунки всех отливов окон текущего договора"},
    {"GETALLPODOKONNIK", "procedure GETALLPODOKONNIK();", "vPodokonnik", Fills::Text,
     "Подоконники окон текущего договора"},
    {"GETALLOTLIV", "procedure GETALLOTLIV();", "vOtliv", Fills::Text,
     "Отливы окон текущего договора"},
    {"GETWINDOWMATERIAL", "procedure GETWINDOWMATERIAL();", "vMaterial", Fills::Text,
     "Материалы окон текущего договора"},
    {"GETALLWINDOWMATERIAL", "procedure GETALLWINDOWMATERIAL();", "vMaterial", Fills::Text,
     "Все материалы окон текущего договора"},
    {"GETAGREEMENTPAYMENT", "procedure GETAGREEMENTPAYMENT();", "vAgreementSumma", Fills::Text,
     "Долг по текущему договору"},
    // Ours, for a sheet that goes window by window: called from the band of the contract's
    // windows, they fill what that window's row shows.
    {"GETWINDOWIMAGE", "procedure GETWINDOWIMAGE();", "vWindowDrawing", Fills::Picture,
     "Рисунок текущего окна договора для печати"},
    {"GETWINDOWOTLIVIMAGE", "procedure GETWINDOWOTLIVIMAGE();", "vWindowOtlivImage",
     Fills::Picture, "Рисунки отливов текущего окна договора для печати"},
    {"GETWINDOWDETAILS", "procedure GETWINDOWDETAILS();", "vWindowSize", Fills::Text,
     "Размер, вид, опции, подоконники и отливы текущего окна (объекты vWindowSize, "
     "vWindowKind, vWindowOptions, vWindowPodokonnik, vWindowOtliv)"},
};

// A material of the catalog as the lists see it; a row whose material is not in the catalog
// has no name and no flag.
struct CatalogMaterial
{
    QString name;
    bool isMaterial = false;
    bool isPodokonnik = false;
    bool isOtliv = false;
};

struct TMaterialEntry
{
    QString Name;
    QString Value;
    bool IsMaterial = false;
};

constexpr int EntryLength = 25;

// Parses what the platform's integer notation allows: leading blanks, a sign, decimal
// digits, or hexadecimal ones after "$", "x" or "0x"; the whole text, within 32 bits.
bool readInteger(const QString &text, qint64 *out)
{
    int i = 0;
    const int n = int(text.size());
    while (i < n && text[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        negative = text[i++] == QLatin1Char('-');
    int base = 10;
    if (i < n && text[i] == QLatin1Char('$')) {
        base = 16;
        ++i;
    } else if (i < n && (text[i] == QLatin1Char('x') || text[i] == QLatin1Char('X'))) {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == QLatin1Char('0')
               && (text[i + 1] == QLatin1Char('x') || text[i + 1] == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }
    if (i >= n)
        return false;
    qint64 value = 0;
    // Hexadecimal may give the full 32 bits (read back as a signed number), decimal the
    // signed range.
    const qint64 limit = base == 16 ? qint64(std::numeric_limits<quint32>::max())
                                    : qint64(std::numeric_limits<qint32>::max()) + 1;
    for (; i < n; ++i) {
        const int digit = QChar(text[i]).isDigit() && text[i].unicode() < 128
            ? text[i].unicode() - '0'
            : (base == 16 && text[i].toLower() >= QLatin1Char('a')
               && text[i].toLower() <= QLatin1Char('f'))
            ? text[i].toLower().unicode() - 'a' + 10
            : -1;
        if (digit < 0)
            return false;
        value = value * base + digit;
        if (value > limit)
            return false;
    }
    if (base == 16)
        value = qint32(quint32(value));
    else if (!negative && value > std::numeric_limits<qint32>::max())
        return false;
    *out = negative ? -value : value;
    return true;
}

} // namespace

namespace {

// One line per row of the flag, in window order, nothing summed.
QString flaggedList(const std::vector<TfDBData::TMaterialRow> &rows,
                    bool TfDBData::TMaterialRow::*flag)
{
    QString text;
    for (const TfDBData::TMaterialRow &r : rows)
        if (r.*flag)
            text += r.name + QLatin1Char(' ') + r.value + QLatin1Char('\r');
    return text;
}

QString materialList(const std::vector<TfDBData::TMaterialRow> &rows, bool all)
{
    std::vector<TMaterialEntry> entries;
    for (const TfDBData::TMaterialRow &r : rows) {
        const int amount = TfDBData::StrToPositiveInt(r.value);
        bool added = false;
        if (r.isMaterial && amount > 0) {
            // The stored name may be cut: a longer name never finds its entry again.
            for (TMaterialEntry &e : entries) {
                if (e.Name != r.name)
                    continue;
                e.Value = QString::number(qint64(amount) + TfDBData::StrToPositiveInt(e.Value))
                              .left(EntryLength);
                added = true;
                break;
            }
        }
        if (!added)
            entries.push_back({r.name.left(EntryLength), r.value.left(EntryLength), r.isMaterial});
    }
    QString text;
    for (const TMaterialEntry &e : entries)
        if (all || e.IsMaterial)
            text += e.Name + QLatin1Char(' ') + e.Value + QLatin1Char('\r');
    return text;
}

} // namespace

QStringList TfDBData::ReportFunctionDeclarations()
{
    QStringList list;
    for (const ReportFunction &f : Functions)
        list << QLatin1String(f.declaration);
    return list;
}

void TfDBData::CreateReportFunctions()
{
    for (const ReportFunction &f : Functions)
        frxMainReport->addFunction(QLatin1String(f.declaration), QStringLiteral("Корвана"),
                                   QString::fromUtf8(f.description));
    frxMainReport->setFunctionHandler([this](const QString &name, const QVariantList &) {
        frxMainReportUserFunction(name);
        return QVariant();
    });
    connect(frxMainReport, &report::Engine::progressStarted, this,
            [this] { frxMainReportProgressStart(); });
    connect(frxMainReport, &report::Engine::progressStopped, this,
            [this] { frxMainReportProgressStop(); });
}

void TfDBData::frxMainReportUserFunction(const QString &name)
{
    for (const ReportFunction &f : Functions) {
        if (name != QLatin1String(f.name))
            continue;
        const QString objectName = QLatin1String(f.object);
        // A template without the object, or with one of another kind, would otherwise
        // print without the contract's data and nobody would notice.
        const report::ReportObject *object = frxMainReport->findObject(objectName);
        const report::ObjectKind wanted
            = f.fills == Fills::Picture ? report::ObjectKind::Picture : report::ObjectKind::Text;
        if (!object)
            throw std::runtime_error(
                QStringLiteral("функции %1 нужен объект %2, а его в шаблоне нет")
                    .arg(name, objectName)
                    .toStdString());
        if (object->kind != wanted)
            throw std::runtime_error(
                QStringLiteral("функции %1 нужен объект %2 вида «%3», а в шаблоне он другого вида")
                    .arg(name, objectName,
                         f.fills == Fills::Picture ? QStringLiteral("рисунок")
                                                   : QStringLiteral("текст"))
                    .toStdString());
        if (name == QLatin1String("GETAGREEMENTPAYMENT")) {
            frxMainReport->setObjectText(objectName, BalanceText(AgreementBalance()));
            continue;
        }
        if (name == QLatin1String("GETWINDOWIMAGE")) {
            frxMainReport->setObjectPicture(objectName, PrintedWindowDrawing());
            continue;
        }
        if (name == QLatin1String("GETWINDOWOTLIVIMAGE")) {
            frxMainReport->setObjectPicture(objectName, PrintedOtlivDrawings());
            continue;
        }
        if (name == QLatin1String("GETWINDOWDETAILS")) {
            const TWindowDetails details = CurrentWindowDetails();
            frxMainReport->setObjectText(objectName, details.size);
            // The others are filled where the template has them.
            const std::pair<const char *, const QString *> texts[] = {
                {"vWindowKind", &details.kind},
                {"vWindowOptions", &details.options},
                {"vWindowPodokonnik", &details.podokonnik},
                {"vWindowOtliv", &details.otliv}};
            for (const auto &[object, text] : texts)
                if (const report::ReportObject *o = frxMainReport->findObject(QLatin1String(object));
                    o && o->kind == report::ObjectKind::Text)
                    frxMainReport->setObjectText(QLatin1String(object), *text);
            continue;
        }
        const TContractSheet &sheet = CurrentContractSheet();
        if (name == QLatin1String("GETALLWINDOWIMAGE"))
            frxMainReport->setObjectPicture(objectName, sheet.windows.image());
        else if (name == QLatin1String("GETALLOTLIVIMAGE"))
            frxMainReport->setObjectPicture(objectName, sheet.otlivs.image());
        else if (name == QLatin1String("GETALLPODOKONNIK"))
            frxMainReport->setObjectText(objectName,
                                         flaggedList(sheet.materials, &TMaterialRow::isPodokonnik));
        else if (name == QLatin1String("GETALLOTLIV"))
            frxMainReport->setObjectText(objectName,
                                         flaggedList(sheet.materials, &TMaterialRow::isOtliv));
        else if (name == QLatin1String("GETWINDOWMATERIAL"))
            frxMainReport->setObjectText(objectName, materialList(sheet.materials, false));
        else if (name == QLatin1String("GETALLWINDOWMATERIAL"))
            frxMainReport->setObjectText(objectName, materialList(sheet.materials, true));
    }
}

int TfDBData::StrToPositiveInt(const QString &text)
{
    qint64 value = 0;
    if (text.isEmpty() || !readInteger(text, &value) || value <= 0)
        return 0;
    return int(value);
}

QString TfDBData::BalanceText(double balance)
{
    // The general number format: up to 15 significant digits, the locale's decimal
    // separator, no thousands separators.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(balance, 'g', 15);
}

void TfDBData::CollectWindowMaterials(std::vector<TMaterialRow> &rows)
{
    db::Dataset &materials = *qAgreementWindowMaterial;
    if (!materials.isActive() || materials.isEmpty())
        return;
    const db::Dataset &catalog = *qMaterial;
    const int nameField = catalog.fieldIndex(QStringLiteral("name"));
    const int materialFlag = catalog.fieldIndex(QStringLiteral("IsMaterial"));
    const int sillFlag = catalog.fieldIndex(QStringLiteral("IsPodokonnik"));
    const int dripFlag = catalog.fieldIndex(QStringLiteral("IsOtliv"));
    auto flag = [&catalog](int raw, int field) {
        return field >= 0 && catalog.rowValue(raw, field).toBool();
    };
    for (materials.first(); !materials.eof(); materials.next()) {
        // Looked up by key, so the shared catalog is neither moved nor filtered. A material
        // gone from the catalog has no name and no flag.
        const QVariant id = materials.fieldByName(QStringLiteral("MaterialId")).value();
        const int raw = id.isNull() || !catalog.isActive()
            ? -1
            : catalog.findRow(QStringLiteral("MaterialId"), id);
        TMaterialRow row;
        row.value = materials.fieldByName(QStringLiteral("value")).asString();
        if (raw >= 0) {
            row.name = nameField >= 0 ? catalog.rowValue(raw, nameField).toString() : QString();
            row.isMaterial = flag(raw, materialFlag);
            row.isPodokonnik = flag(raw, sillFlag);
            row.isOtliv = flag(raw, dripFlag);
        }
        rows.push_back(std::move(row));
    }
}

std::vector<TfDBData::TMaterialRow> TfDBData::ContractMaterialRows()
{
    // Each step of the windows reopens the window's materials (the cascade).
    std::vector<TMaterialRow> rows;
    WalkContractWindows(nullptr, nullptr, [this, &rows] { CollectWindowMaterials(rows); });
    return rows;
}


QString TfDBData::ComposePodokonnikList()
{
    return flaggedList(ContractMaterialRows(), &TMaterialRow::isPodokonnik);
}

QString TfDBData::ComposeOtlivList()
{
    return flaggedList(ContractMaterialRows(), &TMaterialRow::isOtliv);
}

QString TfDBData::ComposeMaterialList(bool all)
{
    return materialList(ContractMaterialRows(), all);
}

const TfDBData::TContractSheet &TfDBData::CurrentContractSheet()
{
    const db::Dataset &list = *qAgreement;
    const QVariant contract = list.isActive() && !list.isEmpty()
        ? list.fieldByName(QStringLiteral("AgreementId")).value()
        : QVariant();
    // Within one build, print or export the rows do not change: the functions a template
    // calls for a contract share one walk of its windows instead of one walk each.
    if (m_sheet && m_reportNarrowing > 0 && m_sheet->step == m_reportStep
        && m_sheet->contract == contract)
        return *m_sheet;
    auto sheet = std::make_shared<TContractSheet>();
    sheet->contract = contract;
    sheet->step = m_reportNarrowing > 0 ? m_reportStep : 0;
    WalkContractWindows(&sheet->windows, &sheet->otlivs,
                        [this, &sheet] { CollectWindowMaterials(sheet->materials); });
    m_sheet = sheet;
    return *m_sheet;
}

double TfDBData::AgreementBalance()
{
    double paid = 0;
    db::Dataset &payments = *qAgreementPayment;
    if (payments.isActive() && !payments.isEmpty())
        for (payments.first(); !payments.eof(); payments.next())
            paid += payments.fieldByName(QStringLiteral("summa")).asFloat();
    // What is owed is the sum less what was paid, also when nothing was paid yet.
    const db::Dataset &contracts = *qAgreement;
    const double summa = contracts.isActive() && !contracts.isEmpty()
        ? contracts.fieldByName(QStringLiteral("summa")).asFloat()
        : 0.0;
    return summa - paid;
}

void TfDBData::frxMainReportProgressStart()
{
    // Nested steps (an export started while a build runs) keep the first narrowing.
    if (m_reportNarrowing++ > 0)
        return;
    ++m_reportStep;
    db::Dataset &list = *qAgreement;
    NarrowedFrom saved;
    saved.filterText = list.filterText();
    saved.filtered = list.isFiltered();
    saved.payment = PaymentSelection;
    auto keyOf = [](const db::Dataset &ds, const char *field) {
        return ds.isActive() && !ds.isEmpty() ? ds.fieldByName(QLatin1String(field)).value()
                                              : QVariant();
    };
    saved.contract = keyOf(list, "AgreementId");
    saved.window = keyOf(*qAgreementWindow, "AgreementWindowId");
    m_narrowedFrom = saved;
    SetReportPeriods();
    NarrowSalaryDetailToPeriod(true);
    if (!ReportNarrowsToTicked)
        return;
    // Switching the filter ends a pending edit first, so a tick not yet stored is posted
    // before the report reads the list.
    PaymentSelection = {};
    list.setFiltered(false);
    list.setFilterText(QStringLiteral("IsSelected = True"));
    list.setFiltered(true);
}

namespace {

// A period as a heading writes it: one day, both ends, or the end that is set.
QString periodText(const QVariant &begin, const QVariant &end)
{
    const QDate first = begin.toDate(), last = end.toDate();
    const QString format = QStringLiteral("dd.MM.yyyy");
    if (first.isValid() && last.isValid())
        return first == last ? first.toString(format)
                             : first.toString(format) + QStringLiteral(" – ") + last.toString(format);
    if (first.isValid())
        return QStringLiteral("с ") + first.toString(format);
    if (last.isValid())
        return QStringLiteral("по ") + last.toString(format);
    return QStringLiteral("за все время");
}

} // namespace

void TfDBData::SetReportPeriods()
{
    // The periods of the rows each list holds, for the headings of the templates.
    auto period = [](const db::Dataset &ds) {
        return periodText(ds.param(QStringLiteral("BeginDate")), ds.param(QStringLiteral("EndDate")));
    };
    frxMainReport->setVariable(QStringLiteral("Period"), period(*qAgreement));
    frxMainReport->setVariable(QStringLiteral("SalaryPeriod"), period(*qWorkmanSalary));
    frxMainReport->setVariable(QStringLiteral("AdvertismentPeriod"), period(*qAdvertismentMoney));
}

void TfDBData::NarrowSalaryDetailToPeriod(bool on)
{
    db::Dataset &detail = *qWorkmanSalaryDetail;
    if (!on) {
        detail.setFiltered(false);
        detail.setFilterRecord({});
        return;
    }
    // The window lists a workman's contracts of every date; a pay sheet of a period lists
    // those its sums were earned on. The summary's period is read as each workman's
    // contracts are reopened under the report.
    const int date = detail.fieldIndex(QStringLiteral("ADATA"));
    detail.setFilterRecord([this, date](const db::Dataset &ds, int raw) {
        const QDate day = ds.rowValue(raw, date).toDate();
        const QDate first = qWorkmanSalary->param(QStringLiteral("BeginDate")).toDate();
        const QDate last = qWorkmanSalary->param(QStringLiteral("EndDate")).toDate();
        return day.isValid() && (!first.isValid() || day >= first)
            && (!last.isValid() || day <= last);
    });
    detail.setFiltered(true);
}

void TfDBData::frxMainReportProgressStop()
{
    if (m_reportNarrowing == 0 || --m_reportNarrowing > 0)
        return;
    NarrowSalaryDetailToPeriod(false);
    if (!ReportNarrowsToTicked)
        return;
    db::Dataset &list = *qAgreement;
    const NarrowedFrom saved = m_narrowedFrom;
    // What the register showed before: its period, its find or payment choice, the contract
    // and the window the user was on.
    list.setFiltered(false);
    list.setFilterText(saved.filterText);
    PaymentSelection = saved.payment;
    if (saved.filtered)
        list.setFiltered(true);
    auto moveToKey = [](db::Dataset &ds, const char *field, const QVariant &key) {
        if (key.isNull() || !ds.isActive())
            return;
        const int visible = ds.visibleRowOfRaw(ds.findRow(QLatin1String(field), key));
        if (visible >= 0 && visible != ds.recNo())
            ds.moveTo(visible);
    };
    moveToKey(list, "AgreementId", saved.contract);
    moveToKey(*qAgreementWindow, "AgreementWindowId", saved.window);
}

namespace {

// A quantity as the staff write it ("1.5", "1,5", "16"); nothing when it is no number.
std::optional<double> quantityOf(const QString &text)
{
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok && std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

} // namespace

QString TfDBData::QuantityText(double quantity)
{
    // Russian figures: a decimal comma, blanks between thousands, no trailing zeros.
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    QString text = russian.toString(quantity, 'f', 3);
    const QString comma = russian.decimalPoint();
    if (text.contains(comma)) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(comma))
            text.chop(comma.size());
    }
    return text;
}

namespace {

// A measure of one window ("1260", "2,8"): Russian figures without blanks between thousands.
QString measureText(double value)
{
    return TfDBData::QuantityText(value).remove(QChar(0xa0)).remove(QLatin1Char(' '));
}

} // namespace

std::vector<TfDBData::TMaterialTotal> TfDBData::ContractMaterialTotals()
{
    // Every material of the catalog's IsMaterial kind over all the contract's windows, one
    // line each in the order first met; a quantity that is no number stands on a line of
    // its own, as written.
    std::vector<TMaterialTotal> totals;
    for (const TMaterialRow &row : ContractMaterialRows()) {
        if (!row.isMaterial)
            continue;
        const std::optional<double> quantity = quantityOf(row.value);
        auto it = std::find_if(totals.begin(), totals.end(), [&](const TMaterialTotal &t) {
            return t.numeric && quantity && t.fullName == row.name;
        });
        if (it != totals.end()) {
            it->quantity += *quantity;
            continue;
        }
        TMaterialTotal total;
        total.fullName = row.name;
        // The catalog writes the unit after the last comma ("Пена монтажная, баллон").
        const qsizetype comma = row.name.lastIndexOf(QStringLiteral(", "));
        const QString unit = comma > 0 ? row.name.mid(comma + 2).trimmed() : QString();
        const bool isUnit = !unit.isEmpty() && unit.size() <= 12
            && std::none_of(unit.begin(), unit.end(), [](QChar c) { return c.isDigit(); });
        total.name = isUnit ? row.name.left(comma).trimmed() : row.name;
        total.unit = isUnit ? unit : QString();
        total.numeric = quantity.has_value();
        total.quantity = quantity.value_or(0);
        total.written = row.value;
        totals.push_back(std::move(total));
    }
    return totals;
}

TfDBData::TWindowDetails TfDBData::CurrentWindowDetails()
{
    TWindowDetails d;
    const db::Dataset &windows = *qAgreementWindow;
    if (!windows.isActive() || windows.isEmpty())
        return d;
    // The kind through the window's picture.
    const QVariant picture = windows.fieldByName(QStringLiteral("WindowId")).value();
    const int pictureRow = picture.isNull() ? -1 : qWindow->findRow(QStringLiteral("WindowId"), picture);
    const QVariant kind = pictureRow < 0
        ? QVariant()
        : qWindow->rowValue(pictureRow, qWindow->fieldIndex(QStringLiteral("WindowGroupId")));
    {
        const int kindRow = kind.isNull() ? -1 : qWindowGroup->findRow(QStringLiteral("WindowGroupId"), kind);
        if (kindRow >= 0)
            d.kind = qWindowGroup->rowValue(kindRow, qWindowGroup->fieldIndex(QStringLiteral("name")))
                         .toString();
    }

    // Width and height: the positions the kind's layout marks as such; a kind without the
    // marks takes the largest figure written across and the largest written upright (the
    // others are parts of them).
    const db::Dataset &sizes = *qAgreementWindowSizePosition;
    std::optional<double> width, height;
    if (sizes.isActive()) {
        SizeMeasures &marks = SizeMeasures::of(*this);
        if (!marks.isLoaded())
            marks.load();
        const QVariant markedWidth = marks.position(SizeMeasures::WindowKind, kind, SizeMeasures::Width);
        const QVariant markedHeight = marks.position(SizeMeasures::WindowKind, kind, SizeMeasures::Height);
        const int position = sizes.fieldIndex(QStringLiteral("SizePositionId"));
        const int value = sizes.fieldIndex(QStringLiteral("value"));
        const int angle = qSizePosition->fieldIndex(QStringLiteral("angle"));
        std::optional<double> markedW, markedH;
        for (int row = 0; row < sizes.recordCount(); ++row) {
            const std::optional<double> v = quantityOf(sizes.valueAt(row, value).toString());
            const QVariant id = sizes.valueAt(row, position);
            if (!v)
                continue;
            if (!markedWidth.isNull() && db::sameKey(id, markedWidth) && !markedW)
                markedW = v;
            if (!markedHeight.isNull() && db::sameKey(id, markedHeight) && !markedH)
                markedH = v;
            const int at = qSizePosition->findRow(QStringLiteral("SizePositionId"), id);
            if (at < 0)
                continue;
            const int turned = qSizePosition->rowValue(at, angle).toInt();
            std::optional<double> &side = (turned == 90 || turned == 270) ? height : width;
            side = std::max(side.value_or(*v), *v);
        }
        if (!markedWidth.isNull())
            width = markedW;
        if (!markedHeight.isNull())
            height = markedH;
    }
    // Millimetres as the trade writes them, without blanks between thousands.
    const auto mm = [](const std::optional<double> &v) {
        return v ? measureText(*v) : QStringLiteral("—");
    };
    if (width || height)
        d.size = QStringLiteral("%1 × %2 мм").arg(mm(width), mm(height));

    // The window's materials: its options (materials some catalog option is of), its sills
    // and its drip edges, each with what was written.
    std::vector<TMaterialRow> rows;
    CollectWindowMaterials(rows);
    const db::Dataset &options = *qWindowOption;
    const int optionMaterial = options.fieldIndex(QStringLiteral("MaterialId"));
    const db::Dataset &materials = *qAgreementWindowMaterial;
    QStringList optionList, sills, otlivs;
    for (size_t i = 0; i < rows.size(); ++i) {
        const TMaterialRow &r = rows[i];
        const std::optional<double> q = quantityOf(r.value);
        const QString amount = q ? measureText(*q) : r.value.trimmed();
        const QString line = amount.isEmpty() ? r.name : r.name + QStringLiteral(": ") + amount;
        if (r.isPodokonnik)
            sills << line;
        else if (r.isOtliv)
            otlivs << line;
        else {
            const QVariant material = materials.valueAt(int(i), materials.fieldIndex(QStringLiteral("MaterialId")));
            if (optionMaterial >= 0 && !material.isNull()
                && options.findRow(QStringLiteral("MaterialId"), material) >= 0)
                optionList << (q && *q != 1 ? line : r.name);
        }
    }
    // A dash says "none" where a blank could be a row left out.
    const auto listed = [](const QStringList &items, const QString &separator) {
        return items.isEmpty() ? QStringLiteral("—") : items.join(separator);
    };
    d.options = listed(optionList, QStringLiteral(", "));
    d.podokonnik = listed(sills, QStringLiteral("\n"));
    d.otliv = listed(otlivs, QStringLiteral("\n"));
    return d;
}
