#include "app/MainMenu.h"

#include "app/WindowRegistry.h"
#include "app/uMainForm.h"
#include "data/uDBData.h"

#include <set>
#include <string>

namespace {

constexpr TMenuTarget submenu()
{
    return {TMenuTarget::Submenu, nullptr, nullptr, nullptr};
}

constexpr TMenuTarget nothing()
{
    return {TMenuTarget::Nothing, nullptr, nullptr, nullptr};
}

// Takes a pointer to member, not a data source, so the table can be built before a TfDBData
// exists; the reader applies it to its own object with `data.*source`.
constexpr TMenuTarget catalog(db::DataSource *TfDBData::*source)
{
    return {TMenuTarget::Catalog, source, nullptr, nullptr};
}

// Keeps the pointer and not a copy of the text, so the name must live as long as the table; string
// literals do.
constexpr TMenuTarget window(const char *instance)
{
    return {TMenuTarget::Window, nullptr, instance, nullptr};
}

constexpr TMenuTarget handler(void (TfMainForm::*h)())
{
    return {TMenuTarget::Handler, nullptr, nullptr, h};
}

using F = TfMainForm;
using D = TfDBData;

} // namespace

const std::vector<TMenuItem> &mainMenuTable()
{
    static const std::vector<TMenuItem> items = {
        {"MenuItem1", nullptr, &F::MenuItem1, "  Файл  ", 10, submenu()},
        {"N17", "MenuItem1", &F::N17, "Выход", 26, handler(&F::N17Click)},
        {"MenuItem2", nullptr, &F::MenuItem2, "   Окно  ", 27, submenu()},
        {"MenuItem3", "MenuItem2", &F::MenuItem3, "Настройки", -1, submenu()},
        {"N24", "MenuItem3", &F::N24, "Окна", -1, submenu()},
        {"N10", "N24", &F::N10, "Окна", -1, window("fWindow")},
        {"N11", "N24", &F::N11, "Профили окон", -1, catalog(&D::dWindowProfile)},
        {"N12", "N24", &F::N12, "Типы окон", -1, catalog(&D::dWindowType)},
        {"N26", "N24", &F::N26, "Виды окон", -1, catalog(&D::dWindowGroup)},
        {"N30", "N24", &F::N30, "Виды окон - Размеры позиции", -1,
         window("fWindowGroupSizePosition")},
        {"N16", "N24", &F::N16, "Виды окон - Планировка - Материалы", -1,
         window("fApartmentWindowMaterial")},
        {"N19", "N24", &F::N19, "Доп. опции окон", -1, window("fWindowOption")},
        {"N27", "MenuItem3", &F::N27, "Отливы", -1, submenu()},
        {"N18", "N27", &F::N18, "Отливы", -1, window("fOtliv")},
        {"N28", "N27", &F::N28, "Виды отливов", -1, catalog(&D::dOtlivGroup)},
        {"N29", "N27", &F::N29, "Виды отливов - Размеры позиции", -1,
         window("fOtlivGroupSizePosition")},
        {"N9", "MenuItem3", &F::N9, "Офисы", -1, catalog(&D::dOffice)},
        {"miAdvertChannel", "MenuItem3", &F::miAdvertChannel, "Каналы рекламы", -1,
         catalog(&D::dAdvertChannel)},
        {"N2", "MenuItem3", &F::N2, "Операции по объектам", -1, window("fOperationParamColor")},
        {"N22", "MenuItem3", &F::N22, "Операции с деньгами", -1, catalog(&D::dMoneyOperation)},
        {"N25", "MenuItem3", &F::N25, "Планировка", -1, catalog(&D::dApartmentPlanning)},
        {"N23", "MenuItem3", &F::N23, "Размеры позиции", -1, catalog(&D::dSizePosition)},
        {"N8", "MenuItem3", &F::N8, "Материалы", -1, catalog(&D::dMaterial)},
        {"NPrices", "MenuItem3", &F::NPrices, "Цены", -1, submenu()},
        {"NPriceList", "NPrices", &F::NPriceList, "Прайс-листы", -1, window("fPriceList")},
        {"NPricesWork", "NPrices", &F::NPricesWork, "Цены материалов и работ", -1,
         window("fPrices")},
        {"N3", "MenuItem3", &F::N3, "Отчеты", -1, window("fReport")},
        {"N1", "MenuItem3", &F::N1, "Дизайнер отчетов", -1, handler(&F::N1Click)},
        {"N13", "MenuItem2", &F::N13, "Сотрудник", -1, submenu()},
        {"N14", "N13", &F::N14, "Сотрудники", -1, catalog(&D::dWorkman)},
        {"N15", "N13", &F::N15, "Сотрудники - Расходы", -1, window("fWorkmanConsuption")},
        {"N21", "N13", &F::N21, "Сотрудники - Зарплата", -1,
         window("fApartmentWindowWorkmanSalary")},
        {"N20", "N13", &F::N20, "Профессии сотрудников", -1, catalog(&D::dWorkmanGroup)},
        {"N31", "MenuItem2", &F::N31, "Окна по договорам", -1, window("fProductionList")},
        {"miDebtors", "MenuItem2", &F::miDebtors, "Должники", -1, window("fDebtors")},
        {"miInstallations", "MenuItem2", &F::miInstallations, "Монтаж", -1,
         window("fInstallations")},
        {"N32", "MenuItem2", &F::N32, "Рекламные деньги", -1, window("fAdvertismentMoney")},
        {"MenuItem4", "MenuItem2", &F::MenuItem4, "Договора", -1, window("fAgreement")},
        {"miSummary", "MenuItem2", &F::miSummary, "Сводка", -1, window("fSummary")},
        {"MenuItem5", nullptr, &F::MenuItem5, "Помощь", 19, submenu()},
        {"MenuItem6", "MenuItem5", &F::MenuItem6, "Помощь", 20, handler(&F::MenuItem6Click)},
        {"MenuItem7", "MenuItem5", &F::MenuItem7, "О программе", 0, window("fAbout")},
    };
    return items;
}

QStringList unresolvedMenuTargets(const std::vector<TMenuItem> &items, const TfDBData &data)
{
    QStringList faults;
    // Holds the submenus met so far, not those of the whole table, which is how a parent further
    // down gets reported.
    std::set<std::string> submenus;
    // std::string makes the set compare the text; plain `const char *` keys would compare
    // addresses.
    std::set<std::string> names;
    for (const TMenuItem &item : items) {
        const QString name = QLatin1String(item.name);
        if (!item.member)
            faults << QStringLiteral("%1: no member holds the item").arg(name);
        // `second` is false when the set already held the name.
        if (!names.insert(item.name).second)
            faults << QStringLiteral("%1: the name is used twice").arg(name);
        // If N10 stood above N24, "N24" would not be in the set yet and N10 would be reported;
        // buildMenu leaves such an item out of the menu.
        if (item.parent && !submenus.count(item.parent))
            faults << QStringLiteral("%1: its submenu %2 is not above it")
                          .arg(name, QLatin1String(item.parent));
        const TMenuTarget &t = item.target;
        switch (t.kind) {
        case TMenuTarget::Submenu:
            // Entered after the parent test, so a row that names itself as its parent is reported
            // too.
            submenus.insert(item.name);
            break;
        case TMenuTarget::Nothing:
            break;
        case TMenuTarget::Catalog:
            // The member pointer is tested first, since applying a null one is undefined. The
            // second test finds a member that holds no source in this object, so the data module
            // must have its sources set before the check.
            if (!t.source || !(data.*t.source))
                faults << QStringLiteral("%1: the catalog has no data source").arg(name);
            break;
        case TMenuTarget::Window:
            // Asks only for a line in the window table, not for a created window. An item whose
            // window is not built passes here and gets the status bar text when chosen.
            if (!t.window || !TWindowRegistry::entry(QLatin1String(t.window)))
                faults << QStringLiteral("%1: no window %2 in the window table")
                              .arg(name, QLatin1String(t.window ? t.window : "(none)"));
            break;
        case TMenuTarget::Handler:
            if (!t.handler)
                faults << QStringLiteral("%1: no handler").arg(name);
            break;
        }
    }
    return faults;
}

// Trimming matters because some captions carry blanks for spacing: "  Файл  " gives Окно «Файл»
// ещё не готово. Blanks between words stay.
QString windowNotReadyText(const QString &caption)
{
    return QStringLiteral("Окно «%1» ещё не готово").arg(caption.trimmed());
}
