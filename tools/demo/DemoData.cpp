#include "tools/demo/DemoData.h"

#include "data/SizeMeasures.h"
#include "data/uDBCommand.h"
#include "data/uDBData.h"
#include "platform/db/Connection.h"
#include "platform/db/Error.h"
#include "tools/demo/BulkRows.h"
#include "tools/demo/DemoPictures.h"

#include <QMap>
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <map>
#include <random>
#include <tuple>
#include <utility>
#include <vector>

namespace demo {

namespace {

using Values = std::initializer_list<std::pair<const char *, QVariant>>;

// Works on the dataset's current row, which must already be in edit or insert state; postNew
// appends first for that reason.
void setFields(db::Dataset *ds, Values values)
{
    for (const auto &[name, value] : values)
        ds->fieldByName(QString::fromLatin1(name)).setValue(value);
}

// Appends a row, fills it and posts it as a grid would; the key the server gave it.
int postNew(db::Dataset *ds, Values values)
{
    ds->append();
    setFields(ds, values);
    ds->post();
    // Read straight after the post, before another insert can replace it.
    return ds->lastInsertId().toInt();
}

// Makes the row with this key current, running the dataset's after-scroll rule.
void moveToKey(db::Dataset *ds, const QString &keyField, int key)
{
    // findRow gives a raw row number while moveTo wants a visible one. A row that exists but is
    // hidden by a filter ends up at -1 too and throws, so no detail row can be posted under the
    // wrong master.
    const int raw = ds->findRow(keyField, key);
    const int row = raw < 0 ? -1 : ds->visibleRowOfRaw(raw);
    if (row < 0)
        throw db::Error(
            QStringLiteral("%1: no row with %2 = %3").arg(ds->name(), keyField).arg(key));
    // If the row is current already nothing moves, and the detail lists stay as they are.
    if (ds->recNo() != row)
        ds->moveTo(row);
}

QString colorText(int r, int g, int b)
{
    // Red goes in the lowest byte, green in the second, blue in the third, and the number is
    // written in decimal. (0, 100, 0) becomes 25600 and (200, 240, 200) becomes 13168840.
    return QString::number(quint32(r) | quint32(g) << 8 | quint32(b) << 16);
}

// One window kind and the keys it collects on the way: catalogs() sets groupId and positionIds,
// pictures() sets windowId. positionIds[i] belongs to layouts[i], which addWindow relies on for
// the range of each measured value.
struct Kind
{
    WindowKind kind;
    QString name;
    int groupId = 0;
    int windowId = 0;
    std::vector<int> positionIds;
    std::vector<PositionLayout> layouts;
    // Starting point for the contract sum, varied per window in contracts().
    int basePrice;
};

// The three flags tell plain materials, sills and drip edges apart; each row of the list sets
// exactly one. `id` stays 0 until the row is posted.
struct Material
{
    QString name;
    bool isMaterial, isPodokonnik, isOtliv;
    double norm; // per window; 0: not a norm (options, extras)
    int id = 0;
};

// An option has two keys: materialId for its row among the materials, set in catalogs(), and
// optionId for its picture row, set in pictures(). A window with an option needs both.
struct Option
{
    OptionKind kind;
    QString name;
    int materialId = 0;
    int optionId = 0;
};

// Like Kind, this gets groupId in catalogs() and otlivId in pictures(); contracts refer to
// otlivId.
struct OtlivKindRow
{
    OtlivKind kind;
    QString name;
    int groupId = 0;
    int otlivId = 0;
    std::vector<int> positionIds;
};

// perWindow decides where the status rows go: false gives one per contract, true one per window.
struct Operation
{
    QString name;
    int fontColor[3];
    int bgColor[3];
    int doneAfterDays; // finished on contracts at least this old
    bool perWindow;
    int id = 0;
};

class Generator
{
public:
    Generator(TfDBData &data, TfDBCommand &commands, const Options &options,
              const std::function<void(const QString &)> &progress)
        : d(data)
        , c(commands)
        , o(options)
        , say(progress)
        , rng(options.seed)
        , story(options.seed ^ 0x5eedu)
    {
    }

    Summary run()
    {
        if (!d.OpenReferenceData())
            throw db::Error(QStringLiteral("not connected"));
        if (!d.qOffice->isEmpty() || !d.qWindowGroup->isEmpty() || !d.qMaterial->isEmpty())
            throw db::Error(QStringLiteral("the database already holds catalog rows; the demo "
                                           "data goes into a new database only"));
        note(QStringLiteral("catalogs"));
        catalogs();
        pictures();
        positions();
        norms();
        note(QStringLiteral("contracts"));
        contracts();
        money();
        note(QStringLiteral("prices"));
        prices();
        advertising();
        return s;
    }

private:
    void note(const QString &line)
    {
        if (say)
            say(line);
    }
    int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    bool chance(double p) { return std::bernoulli_distribution(p)(rng); }
    // What the summary tells (channels, last year's contracts, the money spent on
    // advertising) is drawn from a generator of its own, so every other row is the same as
    // without it.
    double storyDraw() { return std::uniform_real_distribution<double>(0, 1)(story); }
    template<class T> const T &pick(const std::vector<T> &v)
    {
        return v[std::size_t(between(0, int(v.size()) - 1))];
    }

    void catalogs()
    {
        for (const char *name : {"Центральный офис", "Офис на Ленина", "Офис в ТЦ «Мега»"})
            offices.push_back(postNew(d.qOffice, {{"name", QString::fromUtf8(name)}}));
        for (const Channel &c : Channels)
            channels.push_back(postNew(d.qAdvertChannel, {{"name", QString::fromUtf8(c.name)}}));
        for (const char *name :
             {"Хрущёвка", "Брежневка", "Сталинка", "Панель 9 эт.", "Новостройка"})
            plannings.push_back(postNew(d.qApartmentPlanning, {{"name", QString::fromUtf8(name)}}));
        for (const char *name : {"Поворотно-откидное", "Поворотное", "Глухое", "Балконный блок"})
            windowTypes.push_back(postNew(d.qWindowType, {{"name", QString::fromUtf8(name)}}));
        for (const char *name : {"REHAU Blitz", "KBE Эталон", "VEKA Softline", "Brusbox 60"})
            profiles.push_back(postNew(d.qWindowProfile, {{"name", QString::fromUtf8(name)}}));

        // Trades, and the workmen of each (the current trade is what a new workman gets).
        const std::vector<std::pair<const char *, int>> trades
            = {{"Менеджер", 3}, {"Замерщик", 3}, {"Монтажник", 6}, {"Водитель", 2}};
        const std::vector<const char *> surnames
            = {"Иванов",  "Петров",   "Сидоров", "Кузнецов", "Смирнов", "Попов",  "Васильев",
               "Соколов", "Михайлов", "Новиков", "Фёдоров",  "Морозов", "Волков", "Алексеев"};
        const std::vector<const char *> names
            = {"Алексей", "Сергей", "Дмитрий", "Андрей", "Николай", "Павел", "Игорь", "Олег"};
        const std::vector<const char *> patronymics
            = {"Иванович", "Петрович", "Сергеевич", "Андреевич", "Викторович", "Олегович"};
        int person = 0;
        for (const auto &[trade, count] : trades) {
            const int tradeId = postNew(d.qWorkmanGroup, {{"name", QString::fromUtf8(trade)}});
            tradeIds.push_back(tradeId);
            moveToKey(d.qWorkmanGroup, QStringLiteral("WorkmanGroupId"), tradeId);
            for (int i = 0; i < count; ++i, ++person) {
                const int id
                    = postNew(d.qWorkman,
                              {{"FirstName",
                                QString::fromUtf8(surnames[std::size_t(person) % surnames.size()])},
                               {"SecondName",
                                QString::fromUtf8(names[std::size_t(person * 3) % names.size()])},
                               {"LastName",
                                QString::fromUtf8(
                                    patronymics[std::size_t(person * 5) % patronymics.size()])}});
                workmenByTrade[tradeId].push_back(id);
            }
        }

        for (const auto &[name, general] :
             std::vector<std::pair<const char *, bool>> {{"Аванс", true},
                                                         {"Зарплата", true},
                                                         {"Премия", false},
                                                         {"Штраф", false},
                                                         {"Бензин", false},
                                                         {"Инструмент", false}})
            moneyOperations.push_back(postNew(
                d.qMoneyOperation, {{"name", QString::fromUtf8(name)}, {"IsGeneral", general}}));

        // The reports the program ships, so a first run prints a real contract.
        for (const auto &[name, file] : std::vector<std::pair<const char *, const char *>> {
                 {"Договор", "contract.xml"},
                 {"Наряд на монтаж", "installers.xml"},
                 {"Ведомость оплаты работ", "salary.xml"},
                 {"Деньги на рекламу", "advertising.xml"},
                 {"Коммерческое предложение", "offer.xml"}})
            postNew(d.qReport, {{"Name", QString::fromUtf8(name)},
                                {"FileName", QString::fromUtf8(file)}});

        // The two colour rows of the status dialog, then the tracked operations.
        postNew(d.qOperationParamColor,
                {{"Name", QStringLiteral("TRUE")},
                 {"FontColor", colorText(0, 100, 0)},
                 {"BGColor", colorText(200, 240, 200)},
                 {"IsVisibled", false}});
        postNew(d.qOperationParamColor,
                {{"Name", QStringLiteral("FALSE")},
                 {"FontColor", colorText(150, 0, 0)},
                 {"BGColor", colorText(255, 220, 220)},
                 {"IsVisibled", false}});
        operations = {
            {QStringLiteral("Замер"), {40, 40, 40}, {255, 255, 200}, 0, false},
            {QStringLiteral("Договор подписан"), {0, 0, 128}, {220, 230, 255}, 2, false},
            {QStringLiteral("Заказ в производство"), {80, 40, 0}, {255, 235, 200}, 5, false},
            {QStringLiteral("Доставка"), {0, 80, 80}, {210, 245, 245}, 18, false},
            {QStringLiteral("Монтаж"), {0, 90, 0}, {215, 250, 215}, 24, false},
            {QStringLiteral("Оплата полностью"), {120, 0, 120}, {245, 220, 245}, 40, false},
            {QStringLiteral("Изготовление окна"), {60, 60, 60}, {235, 235, 235}, 14, true},
            {QStringLiteral("Установка окна"), {0, 70, 140}, {215, 235, 255}, 25, true},
            {QStringLiteral("Отделка откосов"), {110, 60, 0}, {250, 230, 205}, 30, true},
        };
        for (Operation &op : operations)
            op.id = postNew(
                d.qOperationParamColor,
                {{"Name", op.name},
                 {"FontColor", colorText(op.fontColor[0], op.fontColor[1], op.fontColor[2])},
                 {"BGColor", colorText(op.bgColor[0], op.bgColor[1], op.bgColor[2])},
                 {"IsVisibled", true}});

        materials = {
            {QStringLiteral("Подоконник ПВХ 250 мм"), false, true, false, 1.0},
            {QStringLiteral("Подоконник ПВХ 400 мм"), false, true, false, 0},
            {QStringLiteral("Отлив оцинк. 150 мм"), false, false, true, 1.0},
            {QStringLiteral("Отлив с полимером 200 мм"), false, false, true, 0},
            {QStringLiteral("Пена монтажная, баллон"), true, false, false, 1.5},
            {QStringLiteral("Герметик, туба"), true, false, false, 0.5},
            {QStringLiteral("Саморезы 4,2x40"), true, false, false, 16},
            {QStringLiteral("Анкерная пластина"), true, false, false, 6},
            {QStringLiteral("Откос ПВХ, м.п."), true, false, false, 4.2},
            {QStringLiteral("Пароизоляционная лента, м"), true, false, false, 4.5},
        };
        for (Material &m : materials)
            m.id = postNew(d.qMaterial,
                           {{"name", m.name},
                            {"IsMaterial", m.isMaterial},
                            {"IsPodokonnik", m.isPodokonnik},
                            {"IsOtliv", m.isOtliv}});
        options = {{OptionKind::MosquitoNet, QStringLiteral("Москитная сетка")},
                   {OptionKind::ChildLock, QStringLiteral("Детский замок")},
                   {OptionKind::AirValve, QStringLiteral("Приточный клапан")},
                   {OptionKind::KeyHandle, QStringLiteral("Ручка с ключом")}};
        for (Option &op : options)
            op.materialId = postNew(d.qMaterial,
                                    {{"name", op.name},
                                     {"IsMaterial", true},
                                     {"IsPodokonnik", false},
                                     {"IsOtliv", false}});

        kinds
            = {{WindowKind::SingleSash, QStringLiteral("Одностворчатое окно"), 0, 0, {}, {}, 9800},
               {WindowKind::DoubleSash, QStringLiteral("Двустворчатое окно"), 0, 0, {}, {}, 15400},
               {WindowKind::TripleSash, QStringLiteral("Трёхстворчатое окно"), 0, 0, {}, {}, 21900},
               {WindowKind::BalconyDoor, QStringLiteral("Балконная дверь"), 0, 0, {}, {}, 16700}};
        for (Kind &k : kinds)
            k.groupId = postNew(d.qWindowGroup, {{"name", k.name}});
        otlivKinds = {{OtlivKind::Narrow, QStringLiteral("Отлив узкий"), 0, 0, {}},
                      {OtlivKind::Wide, QStringLiteral("Отлив широкий"), 0, 0, {}}};
        for (OtlivKindRow &k : otlivKinds)
            k.groupId = postNew(d.qOtlivGroup, {{"name", k.name}});

        // Dimension positions: those of the window kinds fit their pictures; a drip edge
        // shows only its first value, at the corner.
        for (Kind &k : kinds) {
            k.layouts = windowPositions(k.kind);
            for (const PositionLayout &p : k.layouts)
                k.positionIds.push_back(postNew(d.qSizePosition,
                                                {{"name", p.name},
                                                 {"xpos", p.xpos},
                                                 {"ox", false},
                                                 {"ypos", p.ypos},
                                                 {"oy", false},
                                                 {"angle", p.angle}}));
        }
        for (const char *name : {"Длина отлива", "Вынос отлива"})
            otlivPositions.push_back(postNew(d.qSizePosition,
                                             {{"name", QString::fromUtf8(name)},
                                              {"xpos", 0},
                                              {"ox", false},
                                              {"ypos", 0},
                                              {"oy", false},
                                              {"angle", 0}}));
    }

    // Needs the group and material keys from catalogs(). The pictures go in through commands and
    // not through the datasets, so their keys are not known here until the datasets are read again
    // below.
    void pictures()
    {
        for (const Kind &k : kinds) {
            c.qAddWindow.setParam(QStringLiteral("IDWindowGroup"), k.groupId);
            c.qAddWindow.setParam(QStringLiteral("WindowImage"), bitmapFile(windowPicture(k.kind)));
            c.qAddWindow.execute();
        }
        for (const Option &op : options) {
            c.qAddWindowOption.setParam(QStringLiteral("IDMaterial"), op.materialId);
            c.qAddWindowOption.setParam(QStringLiteral("OptionImage"),
                                        bitmapFile(optionPicture(op.kind)));
            c.qAddWindowOption.execute();
        }
        for (const OtlivKindRow &k : otlivKinds) {
            c.qAddOtliv.setParam(QStringLiteral("IDOtlivGroup"), k.groupId);
            c.qAddOtliv.setParam(QStringLiteral("OtlivImage"), bitmapFile(otlivPicture(k.kind)));
            c.qAddOtliv.execute();
        }
        // The catalogs show the new pictures once reopened.
        d.qWindow->close();
        d.qWindow->open();
        // Each kind was given one picture, so the kind's key finds exactly the new row.
        for (Kind &k : kinds)
            k.windowId = keyOf(d.qWindow, QStringLiteral("WindowGroupId"), k.groupId,
                               QStringLiteral("WindowId"));
        d.qWindowOption->close();
        d.qWindowOption->open();
        // The material key serves the same purpose for options, one picture per material.
        for (Option &op : options)
            op.optionId = keyOf(d.qWindowOption, QStringLiteral("MaterialId"), op.materialId,
                                QStringLiteral("WindowOptionId"));
        d.qOtliv->close();
        d.qOtliv->open();
        for (OtlivKindRow &k : otlivKinds)
            k.otlivId = keyOf(d.qOtliv, QStringLiteral("OtlivGroupId"), k.groupId,
                              QStringLiteral("OtlivId"));
    }

    // Looks a row up by one field and returns another as a number. It works on the rows the
    // dataset has loaded, so the dataset must have been reopened after the insert; a row that is
    // missing throws here instead of leaving a 0 key for the contracts to use.
    static int keyOf(db::Dataset *ds, const QString &field, int value, const QString &key)
    {
        const int raw = ds->findRow(field, value);
        if (raw < 0)
            throw db::Error(QStringLiteral("%1: the new row of %2 = %3 did not come back")
                                .arg(ds->name(), field)
                                .arg(value));
        return ds->rowValue(raw, ds->fieldIndex(key)).toInt();
    }

    void positions()
    {
        // The assignment lists follow the current kind; a posted row takes its kind.
        for (const Kind &k : kinds) {
            moveToKey(d.qWindowGroup, QStringLiteral("WindowGroupId"), k.groupId);
            for (int id : k.positionIds)
                postNew(d.qWindowGroupSizePosition, {{"SizePositionId", id}});
        }
        for (const OtlivKindRow &k : otlivKinds) {
            moveToKey(d.qOtlivGroup, QStringLiteral("OtlivGroupId"), k.groupId);
            for (int id : otlivPositions)
                postNew(d.qOtlivGroupSizePosition, {{"SizePositionId", id}});
        }
        // Each kind's first two positions are its width and height, a drip edge's first its
        // length: what prices and lists of windows read the sizes by.
        SizeMeasures &marks = SizeMeasures::of(d);
        for (const Kind &k : kinds) {
            marks.set(SizeMeasures::WindowKind, k.groupId, SizeMeasures::Width, k.positionIds[0]);
            marks.set(SizeMeasures::WindowKind, k.groupId, SizeMeasures::Height, k.positionIds[1]);
        }
        for (const OtlivKindRow &k : otlivKinds)
            marks.set(SizeMeasures::OtlivKind, k.groupId, SizeMeasures::Length, otlivPositions[0]);
    }

    // Material use and pay per planning and window kind; older houses need more.
    static double planningFactor(std::size_t planning) { return 1.0 + 0.1 * double(planning % 3); }

    // Writes amounts and pay for each pairing of planning and window kind. The two outer moves set
    // the masters of the material rows, and the pay rows need the current trade as a third one.
    // The fill is five plannings by four kinds, with eight materials and four trades in each.
    void norms()
    {
        for (std::size_t p = 0; p < plannings.size(); ++p) {
            moveToKey(d.qApartmentPlanning, QStringLiteral("ApartmentPlanningId"), plannings[p]);
            for (std::size_t k = 0; k < kinds.size(); ++k) {
                moveToKey(d.qWindowGroup, QStringLiteral("WindowGroupId"), kinds[k].groupId);
                // 1.0, 1.5, 2.0 and 2.5 for the four kinds.
                const double size = 1.0 + 0.5 * double(k);
                for (const Material &m : materials) {
                    if (m.norm <= 0)
                        continue;
                    // Rounded to one decimal. A norm of 4.2 for the second kind (1.5) in the
                    // second planning (1.1) is 6.93, stored as 6.9. The planning factor repeats
                    // after three: 1.0, 1.1, 1.2, 1.0, 1.1.
                    const double value = std::round(m.norm * size * planningFactor(p) * 10) / 10;
                    postNew(d.qApartmentWindowMaterial, {{"MaterialId", m.id}, {"value", value}});
                    // Kept in memory with the same rounding, so that the contracts use the stored
                    // norms without a query per window.
                    normsOf[{plannings[p], kinds[k].groupId}].push_back({m.id, value});
                }
                for (std::size_t t = 0; t < tradeIds.size(); ++t) {
                    moveToKey(d.qWorkmanGroup, QStringLiteral("WorkmanGroupId"), tradeIds[t]);
                    // Rounded to tens. The second trade has a base of 550; with 1.5 and 1.1 that
                    // is 907.5, stored as 910. The fourth trade gets the base of the first.
                    const double pay
                        = std::round((300 + 250 * double(t % 3)) * size * planningFactor(p) / 10)
                        * 10;
                    postNew(d.qApartmentWindowWorkmanSalary, {{"value", pay}});
                }
            }
        }
    }

    // Up to six significant digits without trailing zeros: 1.5 stays "1.5" and 16.0 becomes "16".
    static QString valueText(double v) { return QString::number(v, 'g', 6); }

    // The rows of a batch of contracts, gathered first and then written table by table
    // with multi-row statements in one transaction: the keys of each table's rows are known
    // before the rows below them are written.
    struct Batch
    {
        using Row = std::vector<QVariant>;
        // None of these rows carries its master's key yet, because the server has not given it.
        // clients and agreements match by index; payments, workmen and statuses each have a list
        // at the end of the struct that names their contract.
        std::vector<Row> clients, agreements, payments, workmen, statuses;
        // Per window: its row, then its rows below (the window's own key is filled in later).
        struct Window
        {
            int agreement; // index in `agreements`
            Row row; // WindowId, WindowTypeId, WindowProfileId
            std::vector<Row> sizes, materials, statuses; // without the window's key
            int optionMaterial = -1; // index in `materials` of the option's material row
            // Stays empty without an option, and is read only if optionMaterial is set.
            Row option; // WindowOptionId, xpos, ypos
            // Empty means the window has no drip edge; write() tests for just that.
            Row otliv; // OtlivId, amount
            std::vector<Row> otlivSizes; // without the drip edge's key
        };
        std::vector<Window> windows;
        // Rows of the contract tables that need the contract's key: its index in `agreements`.
        std::vector<int> paymentOf, workmanOf, statusOf;
    };

    void contracts()
    {
        // Customers: surname, name and patronymic of one gender.
        const std::vector<const char *> maleSurnames
            = {"Белов",   "Гончаров", "Егоров",  "Захаров", "Ковалёв",
               "Макаров", "Орлов",    "Романов", "Тарасов", "Фролов"};
        const std::vector<const char *> femaleSurnames
            = {"Андреева", "Данилова", "Жукова",   "Ильина",  "Лебедева",
               "Никитина", "Павлова",  "Семёнова", "Уварова", "Широкова"};
        const std::vector<const char *> maleNames
            = {"Борис", "Виктор", "Максим", "Юрий", "Григорий", "Евгений"};
        const std::vector<const char *> femaleNames
            = {"Анна", "Галина", "Елена", "Ирина", "Наталья", "Ольга"};
        const std::vector<const char *> malePatronymics
            = {"Алексеевич", "Борисович", "Владимирович", "Геннадьевич"};
        const std::vector<const char *> femalePatronymics
            = {"Алексеевна", "Борисовна", "Владимировна", "Геннадьевна"};
        const std::vector<const char *> streets
            = {"ул. Ленина", "ул. Гагарина", "пр. Мира",     "ул. Советская",  "ул. Садовая",
               "ул. Лесная", "пр. Победы",   "ул. Школьная", "ул. Молодёжная", "ул. Кирова"};

        const std::vector<int> &managers = workmenByTrade[tradeIds[0]];
        const std::vector<int> &measurers = workmenByTrade[tradeIds[1]];
        const std::vector<int> &fitters = workmenByTrade[tradeIds[2]];

        constexpr int BatchSize = 500;
        Batch batch;
        for (int n = 0; n < o.contracts; ++n) {
            const QDate date = o.today.addDays(-between(0, 182));
            const int age = int(date.daysTo(o.today));
            const std::size_t planning = std::size_t(between(0, int(plannings.size()) - 1));
            const bool female = chance(0.5);

            batch.clients.push_back(
                {QString::fromUtf8(pick(female ? femaleSurnames : maleSurnames)),
                 QString::fromUtf8(pick(female ? femaleNames : maleNames)),
                 QString::fromUtf8(pick(female ? femalePatronymics : malePatronymics)),
                 QString::fromUtf8(pick(streets)), QString::number(between(1, 120)),
                 QString::number(between(1, 280)), QString::number(between(1, 8)),
                 QString::number(between(1, 16)),
                 QStringLiteral("8 (3452) %1-%2-%3")
                     .arg(between(20, 79))
                     .arg(between(10, 99))
                     .arg(between(10, 99)),
                 QStringLiteral("+7 9%1 %2-%3-%4")
                     .arg(between(10, 99))
                     .arg(between(100, 999))
                     .arg(between(10, 99))
                     .arg(between(10, 99))});

            // The windows decide the sum, so they are chosen first.
            int windowCount = o.windowsPerContract;
            if (windowCount <= 0)
                windowCount = std::vector<int> {1, 2, 2, 2, 3, 3, 4}[std::size_t(between(0, 6))];
            std::vector<std::size_t> chosen;
            double summa = 0;
            for (int w = 0; w < windowCount; ++w) {
                const std::size_t k = std::size_t(between(0, int(kinds.size()) - 1));
                chosen.push_back(k);
                summa += kinds[k].basePrice * (0.9 + 0.05 * between(0, 6));
            }
            summa = std::round(summa / 100) * 100;

            const int agreement = int(batch.agreements.size());
            // The client's key goes in front when the batch is written.
            const int manager = pick(managers);
            const std::size_t office = std::size_t(between(0, int(offices.size()) - 1));
            // Some contracts are moved a year back: last year's figures to compare with,
            // and old debts among them. The office in the mall is new and growing.
            const QDate day = storyDraw() < YearBackShare[office] ? date.addYears(-1) : date;
            const QVariant channel = channelOf(office);
            batch.agreements.push_back(
                {manager, offices[office], plannings[planning], false,
                 QStringLiteral("%1/%2-%3")
                     .arg(day.toString(QStringLiteral("yyMM")))
                     .arg(n + 1, 4, 10, QLatin1Char('0'))
                     .arg(QChar(u"АБВ"[n % 3])),
                 summa, day, day.addDays(between(0, 3)), channel});
            if (!channel.isNull())
                ++brought[{QDate(day.year(), day.month(), 1), channel.toInt(), offices[office]}];
            ++s.contracts;

            for (std::size_t k : chosen)
                addWindow(batch, agreement, kinds[k], plannings[planning], age);

            // Payments: an advance with the contract, the rest after mounting.
            const double advance = std::round(summa * (0.3 + 0.05 * between(0, 4)) / 100) * 100;
            batch.payments.push_back({advance, day});
            batch.paymentOf.push_back(agreement);
            ++s.payments;
            if (age > 25 && chance(0.85)) {
                batch.payments.push_back({summa - advance, day.addDays(between(20, 25))});
                batch.paymentOf.push_back(agreement);
                ++s.payments;
            }

            batch.workmen.push_back({pick(measurers)});
            batch.workmen.push_back({pick(fitters)});
            if (windowCount > 2)
                batch.workmen.push_back({pick(fitters)});
            batch.workmanOf.resize(batch.workmen.size(), agreement);

            for (const Operation &op : operations) {
                if (!op.perWindow) {
                    batch.statuses.push_back({op.id, age >= op.doneAfterDays});
                    batch.statusOf.push_back(agreement);
                }
            }
            if ((n + 1) % BatchSize == 0 || n + 1 == o.contracts) {
                write(batch);
                batch = Batch();
                note(QStringLiteral("%1 contracts").arg(n + 1));
            }
        }

        // The register's period: the half year before today.
        d.qAgreement->close();
        d.qAgreement->setParam(QStringLiteral("BeginDate"), o.today.addDays(-200));
        d.qAgreement->setParam(QStringLiteral("EndDate"), o.today.addDays(1));
        d.qAgreement->open();
    }

    // Gathers one window with all rows below it. `agreement` is an index into batch.agreements and
    // no key, while planningId is a real key, used to find the norms.
    void addWindow(Batch &batch, int agreement, const Kind &k, int planningId, int age)
    {
        Batch::Window w;
        w.agreement = agreement;
        // A balcony door takes the fourth window type, the balcony block; other kinds take one of
        // the first two, both of which open.
        w.row = {k.windowId,
                 k.kind == WindowKind::BalconyDoor ? windowTypes[3]
                                                   : windowTypes[std::size_t(between(0, 1))],
                 pick(profiles)};
        ++s.windows;

        // Measured values, one per position of the kind, as the window editor adds them.
        for (std::size_t i = 0; i < k.positionIds.size(); ++i) {
            // The integer division drops the last digit, so 1347 becomes 1340. A result can fall
            // below the minimum only if the minimum is not itself a multiple of ten.
            const int mm = between(k.layouts[i].minimum, k.layouts[i].maximum) / 10 * 10;
            w.sizes.push_back({k.positionIds[i], QString::number(mm)});
            ++s.dimensionValues;
        }
        // Materials from the norms of the kind and planning.
        for (const auto &[materialId, value] : normsOf[{planningId, k.groupId}]) {
            w.materials.push_back({materialId, valueText(value)});
            ++s.materials;
        }

        // Now and then an option, entered as a material row and placed on the picture.
        if (chance(0.35)) {
            const Option &op = pick(options);
            // Index of the row added next. write() needs it to find the key of that material row,
            // which the option's row must name.
            w.optionMaterial = int(w.materials.size());
            w.materials.push_back({op.materialId, QStringLiteral("1")});
            ++s.materials;
            // The point depends on both the kind and the option, since the opening sash lies
            // elsewhere in each picture.
            const QPoint at = optionPoint(k.kind, op.kind);
            w.option = {op.optionId, at.x(), at.y()};
            ++s.options;
        }

        // Most windows get a drip edge outside; balcony doors do not.
        if (k.kind != WindowKind::BalconyDoor && chance(0.7)) {
            const OtlivKindRow &ok = pick(otlivKinds);
            w.otliv = {ok.otlivId, 1};
            // A length of 600 to 2300 in steps of ten, then a projection of 150 for the narrow and
            // 200 for the wide kind, in the order of otlivPositions.
            const int lengths[] = {between(60, 230) * 10, ok.kind == OtlivKind::Narrow ? 150 : 200};
            for (std::size_t i = 0; i < otlivPositions.size(); ++i)
                w.otlivSizes.push_back({otlivPositions[i], QString::number(lengths[i % 2])});
            ++s.otlivs;
        }

        // The same rule as for contracts, applied to the steps tracked per window; all windows of
        // a contract share its age.
        for (const Operation &op : operations) {
            if (op.perWindow)
                w.statuses.push_back({op.id, age >= op.doneAfterDays});
        }
        batch.windows.push_back(std::move(w));
    }

    // Rows below a master: each gets its master's key in front.
    static std::vector<Batch::Row> keyed(const std::vector<Batch::Row> &rows,
                                         const std::vector<int> &masterOf,
                                         const std::vector<int> &masterKeys)
    {
        // rows and masterOf run in step, and masterOf[i] is an index into masterKeys. With keys
        // {41, 42}, a row {5, "x"} whose master is 1 becomes {42, 5, "x"}. The key comes first, so
        // the master column has to lead each column list in write().
        std::vector<Batch::Row> out;
        out.reserve(rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // The braces make a list holding the key as its one value; parentheses would make that
            // many empty values.
            Batch::Row row {masterKeys[std::size_t(masterOf[i])]};
            row.insert(row.end(), rows[i].begin(), rows[i].end());
            out.push_back(std::move(row));
        }
        return out;
    }

    void write(const Batch &b)
    {
        db::Connection &c = *d.connection();
        c.execute(QStringLiteral("START TRANSACTION"));
        try {
            const std::vector<int> clientKeys = insertRows(
                c, QStringLiteral("client"), QStringLiteral("ClientId"),
                {QStringLiteral("FirstName"), QStringLiteral("SecondName"),
                 QStringLiteral("LastName"), QStringLiteral("Street"), QStringLiteral("Home"),
                 QStringLiteral("Apartment"), QStringLiteral("Entrance"), QStringLiteral("FLOOR"),
                 QStringLiteral("PhoneHome"), QStringLiteral("PhoneMobile")},
                b.clients);
            std::vector<int> clientOf(b.agreements.size());
            for (std::size_t i = 0; i < clientOf.size(); ++i)
                clientOf[i] = int(i);
            const std::vector<int> agreementKeys = insertRows(
                c, QStringLiteral("agreement"), QStringLiteral("AgreementId"),
                {QStringLiteral("ClientId"), QStringLiteral("WorkmanId"),
                 QStringLiteral("OfficeId"), QStringLiteral("ApartmentPlanningId"),
                 QStringLiteral("IsSelected"), QStringLiteral("Number"), QStringLiteral("summa"),
                 QStringLiteral("AData"), QStringLiteral("DataFolder"),
                 QStringLiteral("AdvertChannelId")},
                keyed(b.agreements, clientOf, clientKeys));

            std::vector<Batch::Row> windowRows;
            std::vector<int> windowAgreement;
            for (const Batch::Window &w : b.windows) {
                windowRows.push_back(w.row);
                windowAgreement.push_back(w.agreement);
            }
            const std::vector<int> windowKeys = insertRows(
                c, QStringLiteral("agreement_window"), QStringLiteral("AgreementWindowId"),
                {QStringLiteral("AgreementId"), QStringLiteral("WindowId"),
                 QStringLiteral("WindowTypeId"), QStringLiteral("WindowProfileId")},
                keyed(windowRows, windowAgreement, agreementKeys));

            // The rows below the windows, each table in one go.
            std::vector<Batch::Row> sizes, materials, statuses, otlivs;
            std::vector<int> sizeOf, materialOf, statusOf, otlivOf;
            std::vector<int> optionMaterialRow(b.windows.size(), -1);
            for (std::size_t i = 0; i < b.windows.size(); ++i) {
                const Batch::Window &w = b.windows[i];
                for (const Batch::Row &r : w.sizes) {
                    sizes.push_back(r);
                    sizeOf.push_back(int(i));
                }
                for (std::size_t m = 0; m < w.materials.size(); ++m) {
                    if (int(m) == w.optionMaterial)
                        optionMaterialRow[i] = int(materials.size());
                    materials.push_back(w.materials[m]);
                    materialOf.push_back(int(i));
                }
                for (const Batch::Row &r : w.statuses) {
                    statuses.push_back(r);
                    statusOf.push_back(int(i));
                }
                if (!w.otliv.empty()) {
                    otlivs.push_back(w.otliv);
                    otlivOf.push_back(int(i));
                }
            }
            insertRows(c, QStringLiteral("agreement_window_size_position"),
                       QStringLiteral("AgreementWindowSizePositionId"),
                       {QStringLiteral("AgreementWindowId"), QStringLiteral("SizePositionId"),
                        QStringLiteral("value")},
                       keyed(sizes, sizeOf, windowKeys));
            const std::vector<int> materialKeys = insertRows(
                c, QStringLiteral("agreement_window_material"),
                QStringLiteral("AgreementWindowMaterialId"),
                {QStringLiteral("AgreementWindowId"), QStringLiteral("MaterialId"),
                 QStringLiteral("value")},
                keyed(materials, materialOf, windowKeys));
            std::vector<Batch::Row> optionRows;
            for (std::size_t i = 0; i < b.windows.size(); ++i) {
                if (optionMaterialRow[i] < 0)
                    continue;
                Batch::Row row {windowKeys[i], materialKeys[std::size_t(optionMaterialRow[i])]};
                row.insert(row.end(), b.windows[i].option.begin(), b.windows[i].option.end());
                optionRows.push_back(std::move(row));
            }
            insertRows(c, QStringLiteral("agreement_window_option"),
                       QStringLiteral("AgreementWindowOptionId"),
                       {QStringLiteral("AgreementWindowId"),
                        QStringLiteral("AgreementWindowMaterialId"),
                        QStringLiteral("WindowOptionId"), QStringLiteral("xpos"),
                        QStringLiteral("ypos")},
                       optionRows);
            const std::vector<int> otlivKeys = insertRows(
                c, QStringLiteral("agreement_window_otliv"),
                QStringLiteral("AgreementWindowOtlivId"),
                {QStringLiteral("AgreementWindowId"), QStringLiteral("OtlivId"),
                 QStringLiteral("amount")},
                keyed(otlivs, otlivOf, windowKeys));
            std::vector<Batch::Row> otlivSizes;
            std::vector<int> otlivSizeOf;
            for (std::size_t o = 0; o < otlivOf.size(); ++o) {
                for (const Batch::Row &r : b.windows[std::size_t(otlivOf[o])].otlivSizes) {
                    otlivSizes.push_back(r);
                    otlivSizeOf.push_back(int(o));
                }
            }
            insertRows(c, QStringLiteral("agreement_window_otliv_size_position"),
                       QStringLiteral("AgreementWindowOtlivSizePositionId"),
                       {QStringLiteral("AgreementWindowOtlivId"),
                        QStringLiteral("SizePositionId"), QStringLiteral("value")},
                       keyed(otlivSizes, otlivSizeOf, otlivKeys));
            insertRows(c, QStringLiteral("agreement_window_operation_param_color"),
                       QStringLiteral("AgreementWindowOperationParamColorId"),
                       {QStringLiteral("AgreementWindowId"),
                        QStringLiteral("OperationParamColorId"), QStringLiteral("IsFinished")},
                       keyed(statuses, statusOf, windowKeys));

            insertRows(c, QStringLiteral("agreement_payment"),
                       QStringLiteral("AgreementPaymentId"),
                       {QStringLiteral("AgreementId"), QStringLiteral("summa"),
                        QStringLiteral("AData")},
                       keyed(b.payments, b.paymentOf, agreementKeys));
            insertRows(c, QStringLiteral("agreement_workman"),
                       QStringLiteral("AgreementWorkmanId"),
                       {QStringLiteral("AgreementId"), QStringLiteral("WorkmanId")},
                       keyed(b.workmen, b.workmanOf, agreementKeys));
            insertRows(c, QStringLiteral("agreement_operation_param_color"),
                       QStringLiteral("AgreementOperationParamColorId"),
                       {QStringLiteral("AgreementId"), QStringLiteral("OperationParamColorId"),
                        QStringLiteral("IsFinished")},
                       keyed(b.statuses, b.statusOf, agreementKeys));
            // The installations: a contract is booked for ten days to three weeks after it
            // was signed, on the hour the fitters begin; those of the last days wait for
            // their day.
            QStringList booked;
            QList<db::Param> bookings;
            for (std::size_t i = 0; i < b.agreements.size(); ++i) {
                const QDate signedOn = b.agreements[i][6].toDate();
                if (signedOn.daysTo(o.today) < 4)
                    continue;
                const int n = int(bookings.size());
                booked << QStringLiteral("(:a%1, :d%1, :t%1)").arg(n / 3);
                bookings << db::Param {QStringLiteral("a%1").arg(n / 3), agreementKeys[i]}
                         << db::Param {QStringLiteral("d%1").arg(n / 3),
                                       signedOn.addDays(10 + int(i % 12))}
                         << db::Param {QStringLiteral("t%1").arg(n / 3),
                                       QStringLiteral("%1:00:00").arg(9 + 2 * int(i % 4))};
            }
            if (!booked.isEmpty())
                c.execute(QStringLiteral("INSERT INTO agreement_installation (AgreementId, "
                                         "InstallDate, InstallTime) VALUES ")
                              + booked.join(u','),
                          bookings);
            c.execute(QStringLiteral("COMMIT"));
        } catch (...) {
            try {
                c.execute(QStringLiteral("ROLLBACK"));
            } catch (...) {
            }
            throw;
        }
    }

    // Where an option goes on the bare picture: a net on the glass of the opening sash, a
    // valve on top of it, a lock or a key handle by its handle.
    QPoint optionPoint(WindowKind kind, OptionKind option) const
    {
        // The picture is drawn only for its size, so the points follow if the drawing changes.
        const QImage picture = windowPicture(kind);
        const int w = picture.width(), h = picture.height();
        // The middle of the whole picture when there is one sash, otherwise the middle of the
        // rightmost one. At a width of 120, two sashes give 120 - 30 = 90 and three give 120 - 20
        // = 100.
        const int openingSashCentre
            = kind == WindowKind::SingleSash || kind == WindowKind::BalconyDoor
            ? w / 2
            : w - w / (kind == WindowKind::DoubleSash ? 4 : 6);
        switch (option) {
        case OptionKind::MosquitoNet:
            return {openingSashCentre, h / 3};
        case OptionKind::AirValve:
            return {openingSashCentre, 16};
        case OptionKind::ChildLock:
        // Both sit by the handle, and their place is worked out after the switch.
        case OptionKind::KeyHandle:
            break;
        }
        // One sash has the handle 20 pixels from the right edge. Otherwise it is 20 pixels inside
        // the left edge of the rightmost sash: at a width of 120 with two sashes that edge is 120
        // - 2 * 30 = 60, so x is 80.
        const int handleX = kind == WindowKind::SingleSash || kind == WindowKind::BalconyDoor
            ? w - 20
            : w - 2 * (w - openingSashCentre) + 20;
        return {handleX, h / 2 + 14};
    }

    // The firm's prices: table lists for two profiles (one rounding up, one interpolated),
    // a list per square metre for a third, the fourth without a list (its windows say so);
    // prices of materials, options, drip edges and installation, a markup of 15 %; and the
    // contracts older than a fortnight priced (agreed) as they stand.
    void prices()
    {
        db::Connection &c = *d.connection();
        const QDate from = o.today.addDays(-200);
        const auto list = [&](const QString &name, int profile, int scheme, int rounding,
                              const QVariant &areaPrice, const QVariant &minArea) {
            c.execute(QStringLiteral("INSERT INTO price_list(name, ValidFrom, Scheme, Rounding, "
                                     "WindowProfileId, AreaPrice, MinArea) VALUES (:n, :f, :s, "
                                     ":r, :p, :a, :m)"),
                      {{QStringLiteral("n"), name},
                       {QStringLiteral("f"), from},
                       {QStringLiteral("s"), scheme},
                       {QStringLiteral("r"), rounding},
                       {QStringLiteral("p"), profile},
                       {QStringLiteral("a"), areaPrice},
                       {QStringLiteral("m"), minArea}});
            return c.execute(QStringLiteral("SELECT LAST_INSERT_ID()")).rows.front().front().toInt();
        };
        const auto table = [&](int listId, double factor) {
            QStringList cells;
            for (int w = 400; w <= 2400; w += 200)
                for (int h = 1000; h <= 2400; h += 200) {
                    const double price
                        = std::round((2600 + 2.4 * w + 1.6 * h + 0.0021 * w * h) * factor / 10) * 10;
                    cells << QStringLiteral("[%1,%2,%3]").arg(w).arg(h).arg(price);
                }
            c.execute(QStringLiteral("call korvana_set_price_list_cells(:l, :c);"),
                      {{QStringLiteral("l"), listId},
                       {QStringLiteral("c"), QString(u'[' + cells.join(u',') + u']')}});
        };
        table(list(QStringLiteral("REHAU Blitz, дилерский"), profiles[0], 1, 1, {}, {}), 1.0);
        table(list(QStringLiteral("KBE Эталон, дилерский"), profiles[1], 1, 2, {}, {}), 0.92);
        list(QStringLiteral("VEKA Softline за м²"), profiles[2], 2, 1, 7400, 1.2);

        const std::vector<std::pair<QString, std::pair<double, const char *>>> perUnit = {
            {QStringLiteral("Подоконник ПВХ 250 мм"), {950, "м"}},
            {QStringLiteral("Подоконник ПВХ 400 мм"), {1450, "м"}},
            {QStringLiteral("Пена монтажная, баллон"), {480, "шт"}},
            {QStringLiteral("Герметик, туба"), {320, "шт"}},
            {QStringLiteral("Саморезы 4,2x40"), {4, "шт"}},
            {QStringLiteral("Анкерная пластина"), {28, "шт"}},
            {QStringLiteral("Откос ПВХ, м.п."), {390, "м"}},
            {QStringLiteral("Пароизоляционная лента, м"), {65, "м"}},
            {QStringLiteral("Москитная сетка"), {1900, "шт"}},
            {QStringLiteral("Детский замок"), {850, "шт"}},
            {QStringLiteral("Приточный клапан"), {2600, "шт"}},
            {QStringLiteral("Ручка с ключом"), {1150, "шт"}},
        };
        std::map<QString, int> materialIds;
        for (const Material &m : materials)
            materialIds[m.name] = m.id;
        for (const Option &op : options)
            materialIds[op.name] = op.materialId;
        for (const auto &[name, price] : perUnit)
            if (const auto it = materialIds.find(name); it != materialIds.end())
                c.execute(QStringLiteral("INSERT INTO material_price(MaterialId, price, Unit) "
                                         "VALUES (:m, :p, :u)"),
                          {{QStringLiteral("m"), it->second},
                           {QStringLiteral("p"), price.first},
                           {QStringLiteral("u"), QString::fromUtf8(price.second)}});
        for (std::size_t k = 0; k < otlivKinds.size(); ++k)
            c.execute(QStringLiteral("INSERT INTO otliv_group_price(OtlivGroupId, price) VALUES (:g, :p)"),
                      {{QStringLiteral("g"), otlivKinds[k].groupId},
                       {QStringLiteral("p"), k == 0 ? 420 : 640}});
        for (std::size_t p = 0; p < plannings.size(); ++p)
            for (std::size_t k = 0; k < kinds.size(); ++k)
                c.execute(QStringLiteral("INSERT INTO installation_price(WindowGroupId, "
                                         "ApartmentPlanningId, price) VALUES (:g, :p, :v)"),
                          {{QStringLiteral("g"), kinds[k].groupId},
                           {QStringLiteral("p"), plannings[p]},
                           {QStringLiteral("v"),
                            std::round((2200 + 900 * double(k)) * planningFactor(p) / 10) * 10}});
        c.execute(QStringLiteral("UPDATE price_setting SET Markup = 15 WHERE PriceSettingId = 1"));

        // Agreed as they stood, in one statement, what korvana_price_agreement records: the
        // 300 latest contracts older than a fortnight that price without a problem (a
        // bigger firm's older contracts stay as their sums were typed).
        const QDate cut = o.today.addDays(-14);
        const db::Result earliest = c.execute(
            QStringLiteral("SELECT AData FROM agreement WHERE AData < :cut ORDER BY AData DESC "
                           "LIMIT 1 OFFSET 299"),
            {{QStringLiteral("cut"), cut}});
        const QDate first = earliest.rows.empty() ? QDate(1900, 1, 1)
                                                  : earliest.rows.front().front().toDate();
        c.execute(QStringLiteral(R"sql(
INSERT INTO agreement_window_price (AgreementId, AgreementWindowId, Kind, Seq, name, quantity,
                                    Unit, price, amount, PriceListId, PriceDate, PricedAt)
SELECT l.AgreementId, l.AgreementWindowId, l.Kind, l.Seq, l.name, l.quantity, l.Unit, l.price,
       l.amount, l.PriceListId, l.PriceDate, NOW()
  FROM korvana_price_line l
  JOIN (SELECT p.AgreementId FROM korvana_price_line p
         WHERE p.AData >= :first AND p.AData < :cut
         GROUP BY p.AgreementId HAVING SUM(p.Problem IS NOT NULL) = 0) ok
    ON ok.AgreementId = l.AgreementId
 WHERE l.AData >= :first AND l.AData < :cut)sql"),
                  {{QStringLiteral("first"), first}, {QStringLiteral("cut"), cut}});
    }

    void money()
    {
        // Expenses go to the current workman of the salary summary.
        d.qWorkmanSalary->close();
        d.qWorkmanSalary->setParam(QStringLiteral("BeginDate"), o.today.addDays(-200));
        d.qWorkmanSalary->setParam(QStringLiteral("EndDate"), o.today);
        d.qWorkmanSalary->open();
        for (int row = 0; row < d.qWorkmanSalary->recordCount(); ++row) {
            d.qWorkmanSalary->moveTo(row);
            for (int month = 0; month < 6; ++month) {
                const QDate day = o.today.addMonths(-month).addDays(-between(0, 20));
                postNew(d.qWorkmanConsuption,
                        {{"MoneyOperationId", moneyOperations[0]},
                         {"summa", double(between(5, 15) * 1000)},
                         {"AData", day}});
                if (chance(0.3))
                    postNew(d.qWorkmanConsuption,
                            {{"MoneyOperationId", moneyOperations[std::size_t(between(2, 5))]},
                             {"summa", double(between(5, 30) * 100)},
                             {"AData", day.addDays(3)}});
            }
        }
        // Advertising: leaflets and papers, each booked against a contract it brought.
        d.qAdvertismentMoney->open();
        const int contractsCount = d.qAgreement->recordCount();
        for (int month = 0; month < 6 && contractsCount > 0; ++month) {
            for (int i = 0; i < 3; ++i) {
                const int row = between(0, contractsCount - 1);
                const QVariant agreementId = d.qAgreement->valueAt(
                    row, d.qAgreement->fieldIndex(QStringLiteral("AgreementId")));
                postNew(d.qAdvertismentMoney,
                        {{"AgreementId", agreementId},
                         {"AdvertChannelId", channels[Leaflets]},
                         {"summa", double(between(10, 60) * 100)},
                         {"AData", o.today.addMonths(-month).addDays(-between(0, 25))}});
            }
        }
    }

    // The channel a customer of the office came through: drawn by the office's shares, a few
    // with none recorded.
    QVariant channelOf(std::size_t office)
    {
        double x = storyDraw();
        for (std::size_t i = 0; i < std::size(Channels); ++i) {
            x -= Channels[i].share[office];
            if (x < 0)
                return channels[i];
        }
        return QVariant();
    }

    // The money spent on each channel month by month, in proportion to the contracts it
    // brought at the channel's own price of a contract: the newspaper dear, the internet
    // cheap, recommendations free. Radio is booked for the whole firm, the rest per office.
    void advertising()
    {
        std::map<std::tuple<QDate, int, int>, double> spent; // office -1: the whole firm
        for (const auto &[key, count] : brought) {
            const auto &[month, channel, office] = key;
            const std::size_t c = std::size_t(
                std::find(channels.begin(), channels.end(), channel) - channels.begin());
            if (Channels[c].pricePerContract <= 0)
                continue;
            const double price = Channels[c].pricePerContract * (0.8 + 0.4 * storyDraw());
            spent[{month, channel, Channels[c].firmWide ? -1 : office}] += count * price;
        }
        std::vector<std::vector<QVariant>> rows;
        for (const auto &[key, sum] : spent) {
            const auto &[month, channel, office] = key;
            const QDate day = month.addDays(std::min(month.daysInMonth() - 1, int(storyDraw() * 10)));
            rows.push_back({channel, office < 0 ? QVariant() : QVariant(office),
                            std::round(sum / 100) * 100, day});
        }
        db::Connection &connection = *d.connection();
        connection.execute(QStringLiteral("START TRANSACTION"));
        try {
            insertRows(connection, QStringLiteral("advertisment_money"),
                       QStringLiteral("AdvertismentMoneyId"),
                       {QStringLiteral("AdvertChannelId"), QStringLiteral("OfficeId"),
                        QStringLiteral("summa"), QStringLiteral("AData")},
                       rows);
            connection.execute(QStringLiteral("COMMIT"));
        } catch (...) {
            try {
                connection.execute(QStringLiteral("ROLLBACK"));
            } catch (...) {
            }
            throw;
        }
        d.qAdvertismentMoney->close();
    }

    struct Channel
    {
        const char *name;
        double share[3]; // of the customers of each office
        double pricePerContract; // what one contract through it costs; 0: nothing is spent
        bool firmWide;
    };
    static constexpr Channel Channels[] = {
        {"Рекомендация", {0.30, 0.25, 0.15}, 0, false},
        {"Интернет", {0.15, 0.20, 0.55}, 600, false},
        {"Газета", {0.25, 0.20, 0.05}, 4500, false},
        {"Радио", {0.15, 0.15, 0.10}, 3500, true},
        {"Листовки", {0.10, 0.15, 0.10}, 1800, false},
    };
    static constexpr std::size_t Leaflets = 4;
    static constexpr double YearBackShare[3] = {0.45, 0.40, 0.15};

    TfDBData &d;
    TfDBCommand &c;
    const Options &o;
    const std::function<void(const QString &)> &say;
    std::mt19937 rng;
    std::mt19937 story;
    Summary s;

    std::vector<int> channels;
    // Contracts per month, channel and office, for the money spent on them.
    std::map<std::tuple<QDate, int, int>, int> brought;
    std::vector<int> offices, plannings, windowTypes, profiles, tradeIds, moneyOperations;
    QMap<int, std::vector<int>> workmenByTrade;
    std::vector<Operation> operations;
    std::vector<Material> materials;
    std::vector<Option> options;
    std::vector<Kind> kinds;
    std::vector<OtlivKindRow> otlivKinds;
    std::vector<int> otlivPositions;
    QMap<std::pair<int, int>, std::vector<std::pair<int, double>>> normsOf;
};

} // namespace

// Errors reach the caller as exceptions. Only the contract batches are put in transactions here,
// so rows posted by the steps before them are not taken back by a failure in a later step.
Summary fill(TfDBData &data, TfDBCommand &commands, const Options &options,
             const std::function<void(const QString &)> &progress)
{
    return Generator(data, commands, options, progress).run();
}

} // namespace demo
