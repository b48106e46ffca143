#include "data/uDBDataDefinitions.h"

// Every dataset of the module, written so that each entry reads like the dataset's table:
// statements, parameters, then one row per field in field order:
//   name, type, size (text fields), label, shown, and the field's origin or lookup.

namespace dbdata {

namespace {

using db::FieldType;

// Short names keep the field tables in columns. Int serves the record keys, the keys that lookups
// and master links join on, and plain numbers such as xpos or amount. A key has to be of the same
// type in the field row and in the parameter that carries it: WindowGroupId is Int in
// qWindowGroup, and so is the IDWindowGroup parameter filled from it.
constexpr FieldType Int = FieldType::Integer;
// Used for one column, WindowCount in qWorkmanSalaryDetail, which arrives from the server as a
// 64-bit count and not as a stored Int column.
constexpr FieldType Int64 = FieldType::LargeInt;
// The type whose rows carry a real size. The name of a column doesn't settle its type: "value" is
// Text of size 20 in qAgreementWindowSizePosition, 15 in qAgreementWindowMaterial and 45 in
// qAgreementWindowOtlivSizePosition, but Float in qApartmentWindowMaterial and
// qApartmentWindowWorkmanSalary. Code that handles "value" in general therefore can't assume a
// number.
constexpr FieldType Text = FieldType::String;
// Besides the plain flags this is the type flag() puts on its lookups. An IsDeleted column of this
// type stands in each entry that has a delete statement; the two entries with an empty one,
// qWorkmanSalary and qWorkmanSalaryDetail, have no such column.
constexpr FieldType Bool = FieldType::Boolean;
// Sums of money use this type too, so compare or total them with floating-point rounding in mind:
// 0.1 + 0.2 doesn't equal 0.3 exactly. It covers the sums of agreements, payments, salaries and
// expenses, the debt of an agreement, and the norms.
constexpr FieldType Float = FieldType::Float;
// Serves both field rows and parameters. The BeginDate and EndDate parameters of qAgreement and
// qWorkmanSalary are the ones that no master link fills, so the code that opens these two datasets
// has to supply the period itself.
constexpr FieldType Date = FieldType::Date;
// Text without a declared length, hence size 0 in the rows that use it. These are the home and
// mobile phones, in qClient and again in qAgreement; the two entries have to agree on the type if
// values are to pass between them uncut.
constexpr FieldType Memo = FieldType::Memo;
// Holds the pictures: WindowImage, OptionImage and OtlivImage. They are read with the rest of the
// row, since these entries have a single read statement, so opening qWindow, qWindowOption or
// qOtliv brings all the images along.
constexpr FieldType Blob = FieldType::Blob;

// One of the two answers to what a detail does while its master has no current row. Just the link
// of qWindowGroupSizePosition asks for it. A link that leaves .without out takes the default of
// the link type, which is the case for qWorkman and the details of contracts; changing that
// default would change all of these at once.
constexpr WithoutMaster NoRows = WithoutMaster::NoRows;
// Spelled out on the links to the reference tables, except that of qWindowGroupSizePosition, and
// on both details of qWorkmanSalary. Where an entry has several masters the answer is given link
// by link: qApartmentWindowWorkmanSalary states it three times, for planning, profession and
// window group, and dropping it from one link would leave that link alone on the default.
constexpr WithoutMaster Kept = WithoutMaster::Kept;

// Visibility is independent of the label. WindowImage, IsMaterial and the xpos and ypos of
// qAgreementWindowOption are Shown with an empty label, and IsSelected with a single space, so an
// empty label must not be read as a sign that a field is hidden.
constexpr bool Shown = true;
// A plain bool, which converts to int without complaint: written in the size column it would
// compile as size 0, so the order of the columns has to be checked by eye. Hidden fields are still
// read and still needed: the keys that lookups, master links and delete statements work by are
// declared Hidden.
constexpr bool Hidden = false;

// Starts all field rows, since lookup() calls it and flag() calls lookup(). The size means
// something for Text and is 0 for the other types. The parameters follow the columns of the table,
// with the optional origin last, so that ordinary rows can end at the visibility column. Literals
// become QString here and are decoded as UTF-8, so this source has to stay saved in UTF-8 or the
// Russian labels turn to garbage.
FieldRow field(const QString &name, FieldType type, int size, const QString &label, bool shown,
               const QString &origin = QString())
{
    // An ordinary field sets nothing beyond the six values below. Whether it is a lookup, whether
    // it is read-only and which dataset it looks in stay as FieldRow itself initialises them, so a
    // change to those defaults reaches all plain fields of the table, not just the lookups.
    FieldRow row;
    // The name is what the rest of an entry refers to as a string: delete placeholders, keys of
    // links, posted fields and lookup keys. The compiler checks none of these, so renaming a field
    // means searching the whole table. The key in field row "MaterialId", for example, is also
    // named by ":MaterialId" in the delete call and by the MaterialName lookups of other entries.
    row.def.name = name;
    row.def.type = type;
    row.def.size = size;
    row.def.label = label;
    row.def.visible = shown;
    // Five rows give an origin, among them "window_profile.name" and "agreement.summa"; the others
    // leave a null QString, for which isEmpty() is true as well. The origin may differ from the
    // field name even in case: the field "name" of qOffice has the origin "Office.Name", so one
    // can't be derived from the other.
    row.def.origin = origin;
    return row;
}

// An enum in place of a bool, so that the end of a lookup row says ReadOnly in words. Lookups are
// Editable unless told otherwise. Two uses pass ReadOnly: flag(), and WorkmanGroupName in
// qAgreementWorkman, whose value is two steps away: WorkmanId finds the workman, and the workman's
// own lookup finds the profession. A profession can belong to several workmen, so choosing one
// wouldn't determine a WorkmanId.
enum Access { Editable, ReadOnly };

// A text lookup: `result` of the row of `dataset` whose `lookupKey` equals `keyField`.
FieldRow lookup(const QString &name, int size, const QString &label, const QString &keyField,
                DatasetMember dataset, const QString &lookupKey, const QString &result,
                Access access = Editable)
{
    // A lookup begins as a visible text field and gets its join afterwards. It has no origin,
    // because its value comes from a row of another dataset and not from a column of this one. The
    // size is that of the displayed text here and is given separately from the size of the field
    // it is taken from.
    FieldRow row = field(name, Text, size, label, Shown);
    row.def.lookup = true;
    // Names a field of the same entry, which must be declared there. In this table it is a hidden
    // Int row placed before the lookup. Example: a qWindow row with WindowGroupId 3 makes
    // WindowGroupName search qWindowGroup for WindowGroupId 3 and show the "name" found there.
    // Several lookups may share one key: the four workman columns of qAgreementWorkman all go by
    // WorkmanId.
    row.def.keyField = keyField;
    // Belongs to the other dataset, while keyField belongs to this one. In the present rows the
    // two have the same spelling, which makes it easy to swap them unnoticed; the order matters as
    // soon as a key is called differently on the two sides. It should be the unique key of the
    // looked-up dataset, otherwise the row found is not determined.
    row.def.lookupKeyField = lookupKey;
    // Spelled as the looked-up entry spells it: "name" for most reference tables, but "Name" for
    // qOperationParamColor. It may itself be a lookup field, as WorkmanGroupName of qWorkman is,
    // and then the dataset behind it has to be available as well: qAgreementWorkman needs
    // qWorkman, which in turn needs qWorkmanGroup.
    row.def.lookupResultField = result;
    // Set for editable lookups too, so the result doesn't depend on what the field definition
    // starts with.
    row.def.readOnly = access == ReadOnly;
    // Kept beside def and not in it: this is a pointer to a member, which names no dataset until
    // it is applied to a TfDBData object. Whoever builds the real fields has to do that step, and
    // the member must hold a dataset by then. The strings above can be copied over as they are.
    row.lookupDataset = dataset;
    return row;
}

// A hidden boolean lookup, for filtering by a flag of the looked-up row.
FieldRow flag(const QString &name, const QString &keyField, DatasetMember dataset,
              const QString &lookupKey, const QString &result)
{
    // Reuses the join of lookup() with size 0, a null label and ReadOnly. Example: an expense with
    // MoneyOperationId 2 takes the IsGeneral value of the qMoneyOperation row with that key, so
    // the expense can be filtered without storing the flag in its own row. The value follows the
    // operation: changing IsGeneral there changes the group of all its expenses.
    FieldRow row = lookup(name, 0, QString(), keyField, dataset, lookupKey, result, ReadOnly);
    // Has to come after the call, because lookup() makes the field Text. Left so, the flag would
    // reach the filter as a string and not as a boolean.
    row.def.type = Bool;
    // Also undoes a setting of lookup(), which shows its fields. Otherwise a column without a
    // heading would appear beside the operation's name.
    row.def.visible = Hidden;
    return row;
}

// A field the grids without a column list of their own do not show.
FieldRow hidden(FieldRow row)
{
    row.def.visible = Hidden;
    return row;
}

// Where a dataset read together with others takes a parameter: the call's own parameter of
// that name, or the column of that name in the set of keys the call begins with.
db::BatchRead::ParamSource ofCall(const QString &name)
{
    // The -1 stands where ofKeys() gives the number of a result set, and says that there is none.
    // The first and last values are one name because the shared call and the dataset's own read
    // use the same parameter name: ":IDAgreement" appears in GetAgreementDetails and in
    // GetAgreementPayment alike. Renaming it in one statement breaks the match with the other, so
    // both statements, .params and the link's .param change together.
    return {name, -1, name};
}

// Needed for datasets below the direct details, whose master row isn't the one the call was made
// for. For an agreement the windows come by ofCall("IDAgreement"), but the sizes and materials of
// a window by ofKeys("IDAgreementWindow"), since one agreement may have many windows. When
// qAgreementWindow is the start, the window is the call's own parameter, so the same datasets
// switch to ofCall there, and only the sizes of its otliv rows still go by keys.
db::BatchRead::ParamSource ofKeys(const QString &name)
{
    // The 0 counts result sets from the start of the call and agrees with the {nullptr} entry that
    // opens detailsTogether in qAgreement and qAgreementWindow, a set that is loaded into no
    // dataset. A list using ofKeys() must keep that entry first; putting a dataset ahead of it
    // would make the keys be sought in the wrong set. qWorkmanSalary uses ofCall() alone and so
    // has no such entry. The column in the set must bear the parameter's name.
    return {name, 0, name};
}

using T = TfDBData;

// clang-format off
std::vector<DatasetDefinition> makeDefinitions()
{
    return {
        // ---------------------------------------------------------------- reference data
        {.name = "qWindowGroup", .title = "Виды окон",
         .dataset = &T::qWindowGroup, .source = &T::dWindowGroup,
         .reportName = "frxWindowGroup",
         .readSql = "call GetWindowGroup();",
         .deleteSql = "call DelWindowGroup(:WindowGroupId);",
         .params = {},
         .fields = {
             field("WindowGroupId",  Int,    0, "",          Hidden),
             field("name",           Text,  45, "Вид окна",  Shown),
             field("IsDeleted",      Bool,   0, "",          Hidden),
         },
         .details = {&T::qApartmentWindowMaterial,
                     &T::qApartmentWindowWorkmanSalary,
                     &T::qWindowGroupSizePosition},
         .chooseFirst = "Сначала выберите вид окна",
         .afterScroll = &T::qWindowGroupAfterScroll,
         .beforeScroll = &T::qWindowGroupBeforeScroll},

        {.name = "qWindow", .title = "Рисунки окон",
         .dataset = &T::qWindow, .source = &T::dWindow,
         .reportName = "frxWindow",
         .readSql = "call GetWindow();",
         .deleteSql = "call DelWindow(:WindowId);",
         .params = {},
         .fields = {
             field("WindowId",       Int,    0, "",          Hidden),
             field("WindowGroupId",  Int,    0, "",          Hidden),
             lookup("WindowGroupName",      25, "Вид окна",
                    "WindowGroupId", &T::qWindowGroup, "WindowGroupId", "name"),
             field("WindowImage",    Blob,   0, "",          Shown),
             field("IsDeleted",      Bool,   0, "",          Hidden),
         }},

        {.name = "qWindowType", .title = "Типы окон",
         .dataset = &T::qWindowType, .source = &T::dWindowType,
         .reportName = "frxWindowType",
         .readSql = "call GetWindowType();",
         .deleteSql = "call DelWindowType(:WindowTypeId);",
         .params = {},
         .fields = {
             field("WindowTypeId",   Int,    0, "",          Hidden),
             field("name",           Text,  75, "Тип окна",  Shown),
             field("IsDeleted",      Bool,   0, "",          Hidden),
         }},

        {.name = "qWindowProfile", .title = "Профили окон",
         .dataset = &T::qWindowProfile, .source = &T::dWindowProfile,
         .reportName = "frxWindowProfile",
         .readSql = "call GetWindowProfile();",
         .deleteSql = "call DelWindowProfile(:WindowProfileId);",
         .params = {},
         .fields = {
             field("WindowProfileId", Int,   0, "",             Hidden),
             field("name",            Text, 25, "Профиль окна", Shown, "window_profile.name"),
             field("IsDeleted",       Bool,  0, "",             Hidden),
         }},

        {.name = "qSizePosition", .title = "Размеры позиции",
         .dataset = &T::qSizePosition, .source = &T::dSizePosition,
         .reportName = "frxSizePosition",
         .readSql = "call GetSizePosition();",
         .deleteSql = "call DelSizePosition(:SizePositionId);",
         .params = {},
         .fields = {
             field("SizePositionId", Int,    0, "",                 Hidden),
             field("name",           Text,  75, "Название позиции", Shown),
             field("xpos",           Int,    0, "Х",                Shown),
             field("ox",             Bool,   0, "ОХ",               Shown),
             field("ypos",           Int,    0, "У",                Shown),
             field("oy",             Bool,   0, "ОУ",               Shown),
             field("angle",          Int,    0, "Угол",             Shown),
             field("IsDeleted",      Bool,   0, "",                 Hidden),
         }},

        {.name = "qWindowGroupSizePosition", .title = "Размеры позиции вида окна",
         .dataset = &T::qWindowGroupSizePosition,
         .source = &T::dWindowGroupSizePosition,
         .reportName = "frxWindowGroupSizePosition",
         .readSql = "call GetWindowGroupSizePosition(:IDWindowGroup);",
         .deleteSql = "call DelWindowGroupSizePosition(:WindowGroupSizePositionId);",
         .params = {{"IDWindowGroup", Int}},
         .fields = {
             field("WindowGroupSizePositionId", Int, 0, "", Hidden),
             field("WindowGroupId",  Int,    0, "",          Hidden),
             field("SizePositionId", Int,    0, "",          Hidden),
             lookup("SizePositionName",     25, "Позиция",
                    "SizePositionId", &T::qSizePosition, "SizePositionId", "name"),
             field("IsDeleted",      Bool,   0, "",          Hidden),
         },
         .masters = {
             {.master = &T::qWindowGroup, .masterKey = "WindowGroupId", .param = "IDWindowGroup",
              .postedField = "WindowGroupId", .without = NoRows},
         },
         .beforePost = &T::qWindowGroupSizePositionBeforePost},

        {.name = "qMaterial", .title = "Материалы",
         .dataset = &T::qMaterial, .source = &T::dMaterial,
         .reportName = "frxMaterial",
         .readSql = "call GetMaterial();",
         .deleteSql = "call DelMaterial(:MaterialId);",
         .params = {},
         .fields = {
             field("MaterialId",     Int,    0, "",          Hidden),
             field("name",           Text,  75, "Материал",  Shown),
             field("IsMaterial",     Bool,   0, "Материал",  Shown),
             field("IsPodokonnik",   Bool,   0, "Подоконник", Shown),
             field("IsOtliv",        Bool,   0, "Отлив",     Shown),
             field("IsDeleted",      Bool,   0, "",          Hidden),
         }},

        {.name = "qWindowOption", .title = "Опции окон",
         .dataset = &T::qWindowOption, .source = &T::dWindowOption,
         .reportName = "frxWindowOption",
         .readSql = "call GetWindowOption();",
         .deleteSql = "call DelWindowOption(:WindowOptionId);",
         .params = {},
         .fields = {
             field("WindowOptionId", Int,    0, "",          Hidden),
             field("MaterialId",     Int,    0, "",          Hidden),
             lookup("MaterialName",         25, "Материал",
                    "MaterialId", &T::qMaterial, "MaterialId", "name"),
             field("OptionImage",    Blob,   0, "",          Shown),
             field("IsDeleted",      Bool,   0, "",          Hidden),
         }},

        {.name = "qOtlivGroup", .title = "Виды отливов",
         .dataset = &T::qOtlivGroup, .source = &T::dOtlivGroup,
         .reportName = "frxOtlivGroup",
         .readSql = "call GetOtlivGroup();",
         .deleteSql = "call DelOtlivGroup(:OtlivGroupId);",
         .params = {},
         .fields = {
             field("OtlivGroupId",   Int,    0, "",           Hidden),
             field("name",           Text,  75, "Вид отлива", Shown),
             field("IsDeleted",      Bool,   0, "",           Hidden),
         },
         .details = {&T::qOtlivGroupSizePosition},
         .chooseFirst = "Сначала выберите вид отлива",
         .afterScroll = &T::qOtlivGroupAfterScroll},

        {.name = "qOtliv", .title = "Рисунки отливов",
         .dataset = &T::qOtliv, .source = &T::dOtliv,
         .reportName = "frxOtliv",
         .readSql = "call GetOtliv();",
         .deleteSql = "call DelOtliv(:OtlivId);",
         .params = {},
         .fields = {
             field("OtlivId",        Int,    0, "",           Hidden),
             field("OtlivGroupId",   Int,    0, "",           Hidden),
             lookup("OtlivGroupName",       25, "Вид отлива",
                    "OtlivGroupId", &T::qOtlivGroup, "OtlivGroupId", "name"),
             field("OtlivImage",     Blob,   0, "",           Shown),
             field("IsDeleted",      Bool,   0, "",           Hidden),
         }},

        {.name = "qOtlivGroupSizePosition", .title = "Размеры позиции вида отлива",
         .dataset = &T::qOtlivGroupSizePosition,
         .source = &T::dOtlivGroupSizePosition,
         .reportName = "frxOtlivGroupSizePosition",
         .readSql = "call GetOtlivGroupSizePosition(:IDOtlivGroup);",
         .deleteSql = "call DelOtlivGroupSizePosition(:OtlivGroupSizePositionId);",
         .params = {{"IDOtlivGroup", Int}},
         .fields = {
             field("OtlivGroupSizePositionId", Int, 0, "", Hidden),
             field("OtlivGroupId",   Int,    0, "",          Hidden),
             field("SizePositionId", Int,    0, "",          Hidden),
             field("IsDeleted",      Bool,   0, "",          Hidden),
             lookup("SizePositionName",     25, "Название",
                    "SizePositionId", &T::qSizePosition, "SizePositionId", "name"),
         },
         .masters = {
             {.master = &T::qOtlivGroup, .masterKey = "OtlivGroupId", .param = "IDOtlivGroup",
              .postedField = "OtlivGroupId", .without = Kept},
         },
         .beforePost = &T::qOtlivGroupSizePositionBeforePost},

        {.name = "qOffice", .title = "Офисы",
         .dataset = &T::qOffice, .source = &T::dOffice,
         .reportName = "frxOffice",
         .readSql = "call GetOffice();",
         .deleteSql = "call DelOffice(:OfficeId);",
         .params = {},
         .fields = {
             field("OfficeId",       Int,    0, "",          Hidden),
             field("name",           Text,  25, "Офис",      Shown,  "Office.Name"),
             field("IsDeleted",      Bool,   0, "",          Hidden, "Office.IsDeleted"),
         }},

        // Ours: where the customers come from; sums spent on advertising and contracts name
        // their channel.
        {.name = "qAdvertChannel", .title = "Каналы рекламы",
         .dataset = &T::qAdvertChannel, .source = &T::dAdvertChannel,
         .reportName = "frxAdvertChannel",
         .readSql = "call GetAdvertChannel();",
         .deleteSql = "call DelAdvertChannel(:AdvertChannelId);",
         .params = {},
         .fields = {
             field("AdvertChannelId", Int,   0, "",          Hidden),
             field("name",           Text,  45, "Канал",     Shown),
             field("IsDeleted",      Bool,   0, "",          Hidden),
         }},

        {.name = "qApartmentPlanning", .title = "Планировка",
         .dataset = &T::qApartmentPlanning,
         .source = &T::dApartmentPlanning,
         .reportName = "frxApartmentPlanning",
         .readSql = "call GetApartmentPlanning();",
         .deleteSql = "call DelApartmentPlanning(:ApartmentPlanningId);",
         .params = {},
         .fields = {
             field("ApartmentPlanningId", Int, 0, "",          Hidden),
             field("name",           Text,  25, "Планировка", Shown, "apartment_planning.name"),
             field("IsDeleted",      Bool,   0, "",           Hidden),
         },
         .details = {&T::qApartmentWindowMaterial, &T::qApartmentWindowWorkmanSalary},
         .chooseFirst = "Сначала выберите планировку",
         .afterScroll = &T::qApartmentPlanningAfterScroll,
         .beforeScroll = &T::qApartmentPlanningBeforeScroll},

        {.name = "qClient", .title = "Клиенты",
         .dataset = &T::qClient, .source = &T::dClient,
         .reportName = "frxClient",
         .readSql = "call GetClient();",
         .deleteSql = "call DelClient(:ClientId);",
         .params = {},
         .fields = {
             field("ClientId",       Int,    0, "",                 Hidden),
             field("FirstName",      Text,  25, "Фамилия",          Shown),
             field("SecondName",     Text,  25, "Имя",              Shown),
             field("LastName",       Text,  25, "Отчество",         Shown),
             field("Street",         Text,  25, "Улица",            Shown),
             field("Home",           Text,   6, "Дом",              Shown),
             field("Apartment",      Text,   6, "Кв.",              Shown),
             field("Entrance",       Text,   3, "Под.",             Shown),
             field("FLOOR",          Text,   6, "Эт.",              Shown),
             field("PhoneHome",      Memo,   0, "Телефон домашний", Shown),
             field("PhoneMobile",    Memo,   0, "Телефон сотовый",  Shown),
             field("IsDeleted",      Bool,   0, "",                 Hidden),
         }},

        {.name = "qWorkmanGroup", .title = "Профессии сотрудников",
         .dataset = &T::qWorkmanGroup, .source = &T::dWorkmanGroup,
         .reportName = "frxWorkmanGroup",
         .readSql = "call GetWorkmanGroup();",
         .deleteSql = "call DelWorkmanGroup(:WorkmanGroupId);",
         .params = {},
         .fields = {
             field("WorkmanGroupId", Int,    0, "",          Hidden),
             field("name",           Text,  75, "Профессия", Shown),
             field("IsDeleted",      Bool,   0, "",          Hidden),
         },
         .details = {&T::qApartmentWindowMaterial, &T::qApartmentWindowWorkmanSalary},
         .chooseFirst = "Сначала выберите профессию",
         .afterScroll = &T::qWorkmanGroupAfterScroll,
         .beforeScroll = &T::qWorkmanGroupBeforeScroll},

        {.name = "qWorkman", .title = "Сотрудники",
         .dataset = &T::qWorkman, .source = &T::dWorkman,
         .reportName = "frxWorkman",
         .readSql = "call GetWorkman();",
         .deleteSql = "call DelWorkman(:WorkmanId);",
         .params = {},
         .fields = {
             field("WorkmanId",      Int,    0, "",          Hidden),
             field("WorkmanGroupId", Int,    0, "",          Hidden),
             lookup("WorkmanGroupName",     25, "Профессия",
                    "WorkmanGroupId", &T::qWorkmanGroup, "WorkmanGroupId", "name"),
             field("FirstName",      Text,  25, "Фамилия",   Shown),
             field("SecondName",     Text,  25, "Имя",       Shown),
             field("LastName",       Text,  25, "Отчество",  Shown),
             field("IsDeleted",      Bool,   0, "",          Hidden),
         },
         .masters = {
             {.master = &T::qWorkmanGroup, .masterKey = "WorkmanGroupId",
              .postedField = "WorkmanGroupId", .newRowsOnly = true},
         },
         .beforePost = &T::qWorkmanBeforePost},

        {.name = "qMoneyOperation", .title = "Операции с деньгами",
         .dataset = &T::qMoneyOperation,
         .source = &T::dMoneyOperation,
         .reportName = "frxMoneyOperation",
         .readSql = "call GetMoneyOperation();",
         .deleteSql = "call DelMoneyOperation(:MoneyOperationId);",
         .params = {},
         .fields = {
             field("MoneyOperationId", Int,  0, "",          Hidden),
             field("name",           Text,  75, "Операция",  Shown),
             field("IsGeneral",      Bool,   0, "Основная",  Shown),
             field("IsDeleted",      Bool,   0, "",          Hidden),
         }},

        {.name = "qReport", .title = "Отчеты",
         .dataset = &T::qReport, .source = &T::dReport,
         .reportName = "frxReport",
         .readSql = "call GetReport();",
         .deleteSql = "call DelReport(:ReportId);",
         .params = {},
         .fields = {
             field("ReportId",       Int,    0, "",          Hidden),
             field("Name",           Text,  25, "",          Shown),
             field("FileName",       Text,  25, "",          Shown),
             field("IsDeleted",      Bool,   0, "",          Hidden),
         }},

        {.name = "qOperationParamColor", .title = "Операции",
         .dataset = &T::qOperationParamColor,
         .source = &T::dOperationParamColor,
         .reportName = "",
         .readSql = "call GetOperationParamColor();",
         .deleteSql = "call DelOperationParamColor(:OperationParamColorId);",
         .params = {},
         .fields = {
             field("OperationParamColorId", Int, 0, "",        Hidden),
             field("IsDeleted",      Bool,   0, "",            Hidden),
             field("Name",           Text,  25, "Название",    Shown),
             field("FontColor",      Text,  15, "Цвет шрифта", Shown),
             field("BGColor",        Text,  15, "Цвет фона",   Shown),
             field("IsVisibled",     Bool,   0, "Видимый?",    Shown),
         }},

        // ---------------------------------------------------------------- contracts
        {.name = "qAgreement", .title = "Договора",
         .dataset = &T::qAgreement, .source = &T::dAgreement,
         .reportName = "frxAgreement",
         .readSql = "call GetAgreement(:BeginDate, :EndDate);",
         .deleteSql = "call DelAgreement(:AgreementId);",
         .params = {{"BeginDate", Date}, {"EndDate", Date}},
         .fields = {
             field("AgreementId",    Int,    0, "",           Hidden),
             field("ClientId",       Int,    0, "",           Hidden),
             field("WorkmanId",      Int,    0, "",           Hidden),
             field("OfficeId",       Int,    0, "",           Hidden),
             field("ApartmentPlanningId", Int, 0, "",         Hidden),
             field("IsSelected",     Bool,   0, " ",          Shown),
             field("IsDeleted",      Bool,   0, "",           Hidden),
             field("Number",         Text,  25, "#Договора",  Shown),
             lookup("OfficeName",           25, "Офис",
                    "OfficeId", &T::qOffice, "OfficeId", "name"),
             lookup("ApartmentPlanningName", 25, "Планировка",
                    "ApartmentPlanningId", &T::qApartmentPlanning, "ApartmentPlanningId", "name"),
             field("FirstName",      Text,  25, "Фамилия",    Shown),
             field("SecondName",     Text,  25, "Имя",        Shown),
             field("LastName",       Text,  25, "Отчество",   Shown),
             field("Street",         Text,  25, "Улица",      Shown),
             field("Home",           Text,   6, "Дом",        Shown),
             field("Apartment",      Text,   6, "Кв.",        Shown),
             field("Entrance",       Text,   3, "Подъезд",    Shown),
             field("Floor",          Text,   6, "Эт.",        Shown),
             field("summa",          Float,  0, "Сумма",      Shown, "agreement.summa"),
             field("PhoneMobile",    Memo,   0, "Телефон мобильный", Shown),
             field("PhoneHome",      Memo,   0, "Телефон домашний",  Shown),
             field("AData",          Date,   0, "Дата",       Shown),
             field("DataFolder",     Date,   0, "Дата папки", Shown),
             // Ours: what is still owed, computed by the server; never written.
             field("Debt",           Float,  0, "Долг",       Hidden),
             // Ours: the last finished operation and its catalog colours, for the register.
             field("StateName",      Text,  25, "Состояние",  Hidden),
             field("StateFontColor", Text,  15, "",           Hidden),
             field("StateBGColor",   Text,  15, "",           Hidden),
             // Ours: the advertising channel the customer came through (the contract
             // editor chooses it; the register does not show it).
             field("AdvertChannelId", Int,   0, "",           Hidden),
             hidden(lookup("AdvertChannelName", 45, "Канал",
                    "AdvertChannelId", &T::qAdvertChannel, "AdvertChannelId", "name")),
         },
         .details = {&T::qAgreementWindow,
                     &T::qAgreementPayment,
                     &T::qAgreementWorkman,
                     &T::qAgreementOperationParamColor},
         .detailsSql = "call GetAgreementDetails(:IDAgreement);",
         .detailsTogether = {
             {nullptr},
             {&T::qAgreementWindow, {ofCall("IDAgreement")}},
             {&T::qAgreementWindowSizePosition, {ofKeys("IDAgreementWindow")}},
             {&T::qAgreementWindowMaterial, {ofKeys("IDAgreementWindow")}},
             {&T::qAgreementWindowOtliv, {ofKeys("IDAgreementWindow")}},
             {&T::qAgreementWindowOtlivSizePosition, {ofKeys("IDAgreementWindowOtliv")}},
             {&T::qAgreementWindowOption, {ofKeys("IDAgreementWindow")}},
             {&T::qAgreementWindowOperationParamColor, {ofKeys("IDAgreementWindow")}},
             {&T::qAgreementPayment, {ofCall("IDAgreement")}},
             {&T::qAgreementWorkman, {ofCall("IDAgreement")}},
             {&T::qAgreementOperationParamColor, {ofCall("IDAgreement")}},
             {nullptr, {}, &T::TakeDrawingValues},
         },
         .openSql = "call GetAgreementWithDetails(:BeginDate, :EndDate);",
         .chooseFirst = "Сначала выберите договор",
         .afterScroll = &T::qAgreementAfterScroll,
         .beforePost = &T::qAgreementBeforePost,
         .beforeScroll = &T::DetailMasterBeforeScroll},

        {.name = "qAgreementPayment", .title = "Оплаты договора",
         .dataset = &T::qAgreementPayment,
         .source = &T::dAgreementPayment,
         .reportName = "frxAgreementPayment",
         .readSql = "call GetAgreementPayment(:IDAgreement);",
         .deleteSql = "call DelAgreementPayment(:AgreementPaymentId);",
         .params = {{"IDAgreement", Int}},
         .fields = {
             field("AgreementPaymentId", Int, 0, "",          Hidden),
             field("AgreementId",    Int,    0, "",          Hidden),
             field("summa",          Float,  0, "Сумма",     Shown),
             field("AData",          Date,   0, "Дата",      Shown),
             field("IsDeleted",      Bool,   0, "",          Hidden),
         },
         .masters = {
             {.master = &T::qAgreement, .masterKey = "AgreementId", .param = "IDAgreement",
              .postedField = "AgreementId"},
         },
         .beforePost = &T::qAgreementPaymentBeforePost,
         .afterPost = &T::qAgreementPaymentAfterPost},

        {.name = "qAgreementWindow", .title = "Окна договора",
         .dataset = &T::qAgreementWindow,
         .source = &T::dAgreementWindow,
         .reportName = "frxAgreementWindow",
         .readSql = "call GetAgreementWindow(:IDAgreement);",
         .deleteSql = "call DelAgreementWindow(:AgreementWindowId);",
         .params = {{"IDAgreement", Int}},
         .fields = {
             field("AgreementWindowId", Int, 0, "",          Hidden),
             field("AgreementId",    Int,    0, "",          Hidden),
             field("WindowId",       Int,    0, "",          Hidden),
             field("WindowTypeId",   Int,    0, "",          Hidden),
             field("WindowProfileId", Int,   0, "",          Hidden),
             lookup("WindowTypeName",       25, "Тип окна",
                    "WindowTypeId", &T::qWindowType, "WindowTypeId", "name"),
             lookup("WindowProfileName",    25, "Профиль окна",
                    "WindowProfileId", &T::qWindowProfile, "WindowProfileId", "name"),
             field("IsDeleted",      Bool,   0, "",          Hidden),
         },
         .masters = {
             {.master = &T::qAgreement, .masterKey = "AgreementId", .param = "IDAgreement"},
         },
         .details = {&T::qAgreementWindowSizePosition,
                     &T::qAgreementWindowMaterial,
                     &T::qAgreementWindowOtliv,
                     &T::qAgreementWindowOption,
                     &T::qAgreementWindowOperationParamColor},
         .detailsSql = "call GetAgreementWindowDetails(:IDAgreementWindow);",
         .detailsTogether = {
             {nullptr},
             {&T::qAgreementWindowSizePosition, {ofCall("IDAgreementWindow")}},
             {&T::qAgreementWindowMaterial, {ofCall("IDAgreementWindow")}},
             {&T::qAgreementWindowOtliv, {ofCall("IDAgreementWindow")}},
             {&T::qAgreementWindowOtlivSizePosition, {ofKeys("IDAgreementWindowOtliv")}},
             {&T::qAgreementWindowOption, {ofCall("IDAgreementWindow")}},
             {&T::qAgreementWindowOperationParamColor, {ofCall("IDAgreementWindow")}},
         },
         .chooseFirst = "Сначала выберите окно договора",
         .afterScroll = &T::qAgreementWindowAfterScroll,
         .beforeScroll = &T::DetailMasterBeforeScroll},

        {.name = "qAgreementWindowSizePosition", .title = "Размеры окна",
         .dataset = &T::qAgreementWindowSizePosition,
         .source = &T::dAgreementWindowSizePosition,
         .reportName = "frxAgreementWindowSizePosition",
         .readSql = "call GetAgreementWindowSizePosition(:IDAgreementWindow);",
         .deleteSql = "call DelAgreementWindowSizePosition(:AgreementWindowSizePositionId);",
         .params = {{"IDAgreementWindow", Int}},
         .fields = {
             field("AgreementWindowSizePositionId", Int, 0, "", Hidden),
             field("AgreementWindowId", Int, 0, "",          Hidden),
             field("SizePositionId", Int,    0, "",          Hidden),
             lookup("SizePositionName",     25, "Позиция",
                    "SizePositionId", &T::qSizePosition, "SizePositionId", "name"),
             field("value",          Text,  20, "Значение",  Shown),
             field("IsDeleted",      Bool,   0, "",          Hidden),
         },
         .masters = {
             {.master = &T::qAgreementWindow, .masterKey = "AgreementWindowId",
              .param = "IDAgreementWindow",
              .postedField = "AgreementWindowId"},
         },
         .beforePost = &T::qAgreementWindowSizePositionBeforePost},

        {.name = "qAgreementWindowMaterial", .title = "Материалы окна",
         .dataset = &T::qAgreementWindowMaterial,
         .source = &T::dAgreementWindowMaterial,
         .reportName = "frxAgreementWindowMaterial",
         .readSql = "call GetAgreementWindowMaterial(:IDAgreementWindow);",
         .deleteSql = "call DelAgreementWindowMaterial(:AgreementWindowMaterialId);",
         .params = {{"IDAgreementWindow", Int}},
         .fields = {
             field("AgreementWindowMaterialId", Int, 0, "",  Hidden),
             field("AgreementWindowId", Int, 0, "",          Hidden),
             field("MaterialId",     Int,    0, "",          Hidden),
             lookup("MaterialName",         25, "Материал",
                    "MaterialId", &T::qMaterial, "MaterialId", "name"),
             field("value",          Text,  15, "Значение",  Shown),
             field("IsDeleted",      Bool,   0, "",          Hidden),
             field("IsPodokonnik",   Bool,   0, "",          Hidden),
             field("IsOtliv",        Bool,   0, "",          Hidden),
         },
         .masters = {
             {.master = &T::qAgreementWindow, .masterKey = "AgreementWindowId",
              .param = "IDAgreementWindow",
              .postedField = "AgreementWindowId"},
         },
         .beforePost = &T::qAgreementWindowMaterialBeforePost,
         .afterEdit = &T::qAgreementWindowMaterialAfterEdit,
         .afterPost = &T::qAgreementWindowMaterialAfterPost},

        {.name = "qAgreementWorkman", .title = "Сотрудники договора",
         .dataset = &T::qAgreementWorkman,
         .source = &T::dAgreementWorkman,
         .reportName = "frxAgreementWorkman",
         .readSql = "call GetAgreementWorkman(:IDAgreement);",
         .deleteSql = "call DelAgreementWorkman(:AgreementWorkmanId);",
         .params = {{"IDAgreement", Int}},
         .fields = {
             field("AgreementWorkmanId", Int, 0, "",         Hidden),
             field("AgreementId",    Int,    0, "",          Hidden),
             field("WorkmanId",      Int,    0, "",          Hidden),
             lookup("WorkmanFirstName",     25, "Фамилия",
                    "WorkmanId", &T::qWorkman, "WorkmanId", "FirstName"),
             lookup("WorkmanSecondName",    25, "Имя",
                    "WorkmanId", &T::qWorkman, "WorkmanId", "SecondName"),
             lookup("WorkmanLastName",      25, "Отчество",
                    "WorkmanId", &T::qWorkman, "WorkmanId", "LastName"),
             lookup("WorkmanGroupName",     25, "Профессия",
                    "WorkmanId", &T::qWorkman, "WorkmanId", "WorkmanGroupName", ReadOnly),
             field("IsDeleted",      Bool,   0, "",          Hidden),
         },
         .masters = {
             {.master = &T::qAgreement, .masterKey = "AgreementId", .param = "IDAgreement",
              .postedField = "AgreementId"},
         },
         .beforePost = &T::qAgreementWorkmanBeforePost},

        {.name = "qAgreementWindowOption", .title = "Опции окна",
         .dataset = &T::qAgreementWindowOption,
         .source = &T::dAgreementWindowOption,
         .reportName = "frxAgreementWindowOption",
         .readSql = "call GetAgreementWindowOption(:IDAgreementWindow);",
         .deleteSql = "call DelAgreementWindowOption(:AgreementWindowOptionId);",
         .params = {{"IDAgreementWindow", Int}},
         .fields = {
             field("AgreementWindowOptionId", Int, 0, "",    Hidden),
             field("AgreementWindowId", Int, 0, "",          Hidden),
             field("AgreementWindowMaterialId", Int, 0, "",  Hidden),
             field("WindowOptionId", Int,    0, "",          Hidden),
             field("xpos",           Int,    0, "",          Shown),
             field("ypos",           Int,    0, "",          Shown),
             field("IsDeleted",      Bool,   0, "",          Hidden),
         },
         .masters = {
             {.master = &T::qAgreementWindow, .masterKey = "AgreementWindowId",
              .param = "IDAgreementWindow"},
         }},

        {.name = "qAgreementWindowOtliv", .title = "Отливы окна",
         .dataset = &T::qAgreementWindowOtliv,
         .source = &T::dAgreementWindowOtliv,
         .reportName = "frxAgreementWindowOtliv",
         .readSql = "call GetAgreementWindowOtliv(:IDAgreementWindow);",
         .deleteSql = "call DelAgreementWindowOtliv(:AgreementWindowOtlivId);",
         .params = {{"IDAgreementWindow", Int}},
         .fields = {
             field("AgreementWindowOtlivId", Int, 0, "",     Hidden),
             field("AgreementWindowId", Int, 0, "",          Hidden),
             field("OtlivId",        Int,    0, "",          Hidden),
             field("amount",         Int,    0, "Кол-во",    Shown),
             field("IsDeleted",      Bool,   0, "",          Hidden),
         },
         .masters = {
             {.master = &T::qAgreementWindow, .masterKey = "AgreementWindowId",
              .param = "IDAgreementWindow"},
         },
         .details = {&T::qAgreementWindowOtlivSizePosition},
         .chooseFirst = "Сначала выберите отлив окна",
         .afterScroll = &T::qAgreementWindowOtlivAfterScroll,
         .beforeScroll = &T::DetailMasterBeforeScroll},

        {.name = "qAgreementWindowOtlivSizePosition", .title = "Размеры отлива",
         .dataset = &T::qAgreementWindowOtlivSizePosition,
         .source = &T::dAgreementWindowOtlivSizePosition,
         .reportName = "frxAgreementWindowOtlivSizePosition",
         .readSql = "call GetAgreementWindowOtlivSizePosition(:IDAgreementWindowOtliv);",
         .deleteSql =
             "call DelAgreementWindowOtlivSizePosition(:AgreementWindowOtlivSizePositionId);",
         .params = {{"IDAgreementWindowOtliv", Int}},
         .fields = {
             field("AgreementWindowOtlivSizePositionId", Int, 0, "", Hidden),
             field("AgreementWindowOtlivId", Int, 0, "",     Hidden),
             field("SizePositionId", Int,    0, "",          Hidden),
             lookup("SizePositionName",     25, "Позиция",
                    "SizePositionId", &T::qSizePosition, "SizePositionId", "name"),
             field("value",          Text,  45, "Значение",  Shown),
             field("IsDeleted",      Bool,   0, "",          Hidden),
         },
         .masters = {
             {.master = &T::qAgreementWindowOtliv, .masterKey = "AgreementWindowOtlivId",
              .param = "IDAgreementWindowOtliv",
              .postedField = "AgreementWindowOtlivId"},
         },
         .beforePost = &T::qAgreementWindowOtlivSizePositionBeforePost},

        {.name = "qAgreementOperationParamColor", .title = "Операции договора",
         .dataset = &T::qAgreementOperationParamColor,
         .source = &T::dAgreementOperationParamColor,
         .reportName = "",
         .readSql = "call GetAgreementOperationParamColor(:IDAgreement);",
         .deleteSql = "call DelAgreementOperationParamColor(:AgreementOperationParamColorId);",
         .params = {{"IDAgreement", Int}},
         .fields = {
             field("AgreementOperationParamColorId", Int, 0, "", Hidden),
             field("AgreementId",    Int,    0, "",          Hidden),
             field("OperationParamColorId", Int, 0, "",      Hidden),
             field("IsDeleted",      Bool,   0, "",          Hidden),
             lookup("OperationParamColorName", 25, "Название",
                    "OperationParamColorId", &T::qOperationParamColor, "OperationParamColorId",
                    "Name"),
             field("IsFinished",     Bool,   0, "Выполнено?", Shown),
         },
         .masters = {
             {.master = &T::qAgreement, .masterKey = "AgreementId", .param = "IDAgreement",
              .postedField = "AgreementId"},
         },
         .beforePost = &T::qAgreementOperationParamColorBeforePost},

        {.name = "qAgreementWindowOperationParamColor", .title = "Операции окна",
         .dataset = &T::qAgreementWindowOperationParamColor,
         .source = &T::dAgreementWindowOperationParamColor,
         .reportName = "",
         .readSql = "call GetAgreementWindowOperationParamColor(:IDAgreementWindow);",
         .deleteSql = "call DelAgreementWindowOperationParamColor("
                      ":AgreementWindowOperationParamColorId);",
         .params = {{"IDAgreementWindow", Int}},
         .fields = {
             field("AgreementWindowOperationParamColorId", Int, 0, "", Hidden),
             field("AgreementWindowId", Int, 0, "",          Hidden),
             field("OperationParamColorId", Int, 0, "",      Hidden),
             field("IsDeleted",      Bool,   0, "",          Hidden),
             lookup("OperationParamColorName", 25, "Название",
                    "OperationParamColorId", &T::qOperationParamColor, "OperationParamColorId",
                    "Name"),
             field("IsFinished",     Bool,   0, "Выполнено?", Shown),
         },
         .masters = {
             {.master = &T::qAgreementWindow, .masterKey = "AgreementWindowId",
              .param = "IDAgreementWindow",
              .postedField = "AgreementWindowId"},
         },
         .beforePost = &T::qAgreementWindowOperationParamColorBeforePost},

        // ---------------------------------------------------------------- staff and money
        {.name = "qApartmentWindowMaterial", .title = "Нормы материалов",
         .dataset = &T::qApartmentWindowMaterial,
         .source = &T::dApartmentWindowMaterial,
         .reportName = "frxApartmentWindowMaterial",
         .readSql = "call GetApartmentWindowMaterial(:IDApartmentPlanning, :IDWindowGroup);",
         .deleteSql = "call DelApartmentWindowMaterial(:ApartmentWindowMaterialId);",
         .params = {{"IDApartmentPlanning", Int}, {"IDWindowGroup", Int}},
         .fields = {
             field("ApartmentWindowMaterialId", Int, 0, "",  Hidden),
             field("ApartmentPlanningId", Int, 0, "",        Hidden),
             field("WindowGroupId",  Int,    0, "",          Hidden),
             field("MaterialId",     Int,    0, "",          Hidden),
             lookup("MaterialName",         25, "Материал",
                    "MaterialId", &T::qMaterial, "MaterialId", "name"),
             field("value",          Float,  0, "Значение",  Shown),
             field("IsDeleted",      Bool,   0, "",          Hidden),
         },
         .masters = {
             {.master = &T::qApartmentPlanning, .masterKey = "ApartmentPlanningId",
              .param = "IDApartmentPlanning",
              .postedField = "ApartmentPlanningId", .without = Kept},
             {.master = &T::qWindowGroup, .masterKey = "WindowGroupId", .param = "IDWindowGroup",
              .postedField = "WindowGroupId", .without = Kept},
         },
         .beforePost = &T::qApartmentWindowMaterialBeforePost},

        {.name = "qApartmentWindowWorkmanSalary", .title = "Нормы оплаты",
         .dataset = &T::qApartmentWindowWorkmanSalary,
         .source = &T::dApartmentWindowWorkmanSalary,
         .reportName = "frxApartmentWindowWorkmanSalary",
         .readSql = "call GetApartmentWindowWorkmanSalary(:IDWorkmanGroup, "
                    ":IDApartmentPlanning, :IDWindowGroup);",
         .deleteSql = "call DelApartmentWindowWorkmanSalary(:ApartmentWindowWorkmanSalaryId);",
         .params = {{"IDWorkmanGroup", Int}, {"IDApartmentPlanning", Int}, {"IDWindowGroup", Int}},
         .fields = {
             field("ApartmentWindowWorkmanSalaryId", Int, 0, "", Hidden),
             field("ApartmentPlanningId", Int, 0, "",        Hidden),
             field("WindowGroupId",  Int,    0, "",          Hidden),
             field("WorkmanGroupId", Int,    0, "",          Hidden),
             field("value",          Float,  0, "Значение",  Shown),
             field("IsDeleted",      Bool,   0, "",          Hidden),
         },
         .masters = {
             {.master = &T::qApartmentPlanning, .masterKey = "ApartmentPlanningId",
              .param = "IDApartmentPlanning",
              .postedField = "ApartmentPlanningId", .without = Kept},
             {.master = &T::qWorkmanGroup, .masterKey = "WorkmanGroupId", .param = "IDWorkmanGroup",
              .postedField = "WorkmanGroupId", .without = Kept},
             {.master = &T::qWindowGroup, .masterKey = "WindowGroupId", .param = "IDWindowGroup",
              .postedField = "WindowGroupId", .without = Kept},
         },
         .beforePost = &T::qApartmentWindowWorkmanSalaryBeforePost},

        {.name = "qWorkmanSalary", .title = "Зарплата",
         .dataset = &T::qWorkmanSalary, .source = &T::dWorkmanSalary,
         .reportName = "frxWorkmanSalary",
         .readSql = "call GetWorkmanSalary(:BeginDate, :EndDate);",
         .deleteSql = "",
         .params = {{"BeginDate", Date}, {"EndDate", Date}},
         .fields = {
             field("WorkmanId",      Int,    0, "",          Hidden),
             field("Name",           Text,  25, "Название",  Shown),
             field("FirstName",      Text,  25, "Фамилия",   Shown),
             field("SecondName",     Text,  25, "Имя",       Shown),
             field("LastName",       Text,  25, "Отчество",  Shown),
             field("summa",          Float,  0, "Сумма",     Shown),
         },
         .details = {&T::qWorkmanConsuption, &T::qWorkmanSalaryDetail},
         .detailsSql = "call GetWorkmanDetails(:IDWorkman);",
         .detailsTogether = {
             {&T::qWorkmanConsuption, {ofCall("IDWorkman")}},
             {&T::qWorkmanSalaryDetail, {ofCall("IDWorkman")}},
         },
         .chooseFirst = "Сначала выберите сотрудника",
         .afterScroll = &T::qWorkmanSalaryAfterScroll},

        {.name = "qWorkmanSalaryDetail", .title = "Договора сотрудника",
         .dataset = &T::qWorkmanSalaryDetail,
         .source = &T::dWorkmanSalaryDetail,
         .reportName = "frxWorkmanSalaryDetail",
         .readSql = "call GetWorkmanSalaryDetail(:IDWorkman);",
         .deleteSql = "",
         .params = {{"IDWorkman", Int}},
         .fields = {
             field("AgreementId",    Int,    0, "",            Hidden),
             field("OfficeId",       Int,    0, "",            Hidden),
             field("Number",         Text,  25, "#Договора",   Shown),
             lookup("OfficeName",           25, "Офис",
                    "OfficeId", &T::qOffice, "OfficeId", "name"),
             field("WindowCount",    Int64,  0, "Кол-во окон", Shown),
             field("Summa",          Float,  0, "Сумма",       Shown),
             field("ADATA",          Date,   0, "Дата",        Shown),
         },
         .masters = {
             {.master = &T::qWorkmanSalary, .masterKey = "WorkmanId", .param = "IDWorkman",
              .without = Kept},
         }},

        {.name = "qWorkmanConsuption", .title = "Расходы сотрудника",
         .dataset = &T::qWorkmanConsuption,
         .source = &T::dWorkmanConsuption,
         .reportName = "frxWorkmanConsuption",
         .readSql = "call GetWorkmanConsuption(:IDWorkman);",
         .deleteSql = "call DelWorkmanConsuption(:WorkmanConsuptionId);",
         .params = {{"IDWorkman", Int}},
         .fields = {
             field("WorkmanConsuptionId", Int, 0, "",        Hidden),
             field("WorkmanId",      Int,    0, "",          Hidden),
             field("MoneyOperationId", Int,  0, "",          Hidden),
             field("IsDeleted",      Bool,   0, "",          Hidden),
             lookup("MoneyOperationName",   25, "Операция",
                    "MoneyOperationId", &T::qMoneyOperation, "MoneyOperationId", "name"),
             field("summa",          Float,  0, "Сумма",     Shown),
             field("AData",          Date,   0, "Дата",      Shown),
             // Whether the payment's operation is a general one: the expenses window
             // shows general, other or all payments by it.
             flag("IsGeneral", "MoneyOperationId", &T::qMoneyOperation, "MoneyOperationId",
                  "IsGeneral"),
         },
         .masters = {
             {.master = &T::qWorkmanSalary, .masterKey = "WorkmanId", .param = "IDWorkman",
              .postedField = "WorkmanId", .without = Kept},
         },
         .beforePost = &T::qWorkmanConsuptionBeforePost},

        {.name = "qAdvertismentMoney", .title = "Деньги на рекламу",
         .dataset = &T::qAdvertismentMoney,
         .source = &T::dAdvertismentMoney,
         .reportName = "frxAdvertismentMoney",
         .readSql = "call GetAdvertismentMoney();",
         .deleteSql = "call DelAdvertismentMoney(:AdvertismentMoneyId);",
         .params = {},
         .fields = {
             field("AdvertismentMoneyId", Int, 0, "",        Hidden),
             field("AgreementId",    Int,    0, "",          Hidden),
             field("summa",          Float,  0, "Сумма",     Shown),
             field("AData",          Date,   0, "Дата",      Shown),
             field("IsDeleted",      Bool,   0, "",          Hidden),
             // Ours: the channel the sum was spent on and the office it was spent for.
             field("AdvertChannelId", Int,   0, "",          Hidden),
             field("OfficeId",       Int,    0, "",          Hidden),
             lookup("AdvertChannelName",    45, "Канал",
                    "AdvertChannelId", &T::qAdvertChannel, "AdvertChannelId", "name"),
             lookup("OfficeName",           25, "Офис",
                    "OfficeId", &T::qOffice, "OfficeId", "name"),
         },
         .beforePost = &T::qAdvertismentMoneyBeforePost},
    };
}
// clang-format on

} // namespace

// The single way to the table from outside, since all else here has internal linkage. The
// reference and the addresses of the entries stay valid until static objects are destroyed at
// exit, so callers may keep pointers to entries and needn't copy the vector. It is const and
// shared: whatever differs between TfDBData objects, such as open datasets or current rows,
// belongs in the object and not here.
const std::vector<DatasetDefinition> &definitions()
{
    // Built at the first call and not at program start, so a caller running during the
    // initialisation of another static object still gets a full table. The language guarantees
    // that concurrent first calls build it once, the others waiting for it. If building throws,
    // the next call tries again. makeDefinitions() must not call definitions(), even indirectly:
    // entering this initialisation a second time from within is undefined behaviour.
    static const std::vector<DatasetDefinition> all = makeDefinitions();
    return all;
}

} // namespace dbdata
