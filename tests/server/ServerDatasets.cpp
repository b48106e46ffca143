#include "tests/server/ServerDatasets.h"

#include <QStringList>
#include <stdexcept>

namespace serverdata {

namespace {

using db::FieldType;
constexpr FieldType Int = FieldType::Integer;
constexpr FieldType Int64 = FieldType::LargeInt;
constexpr FieldType Text = FieldType::String;
constexpr FieldType Bool = FieldType::Boolean;
constexpr FieldType Float = FieldType::Float;
constexpr FieldType Date = FieldType::Date;
constexpr FieldType Memo = FieldType::Memo;
constexpr FieldType Blob = FieldType::Blob;

// A column of the read's own table, marked by an empty table name. orgName is given only where the
// result spells the column differently from the table; size stays 0 for types listed without a
// length.
Column own(const QString &name, FieldType type, int size = 0, const QString &orgName = {})
{
    return {name, type, size, QString(), orgName};
}

Column joined(const QString &table, const QString &name, FieldType type, int size = 0,
              const QString &orgName = {})
{
    // Same as own, but names the other table the value is taken from, as client for the names
    // shown in a contract.
    return {name, type, size, table, orgName};
}

Column computed(const QString &name, FieldType type)
{
    // The "-" stands where a table name would be: the value belongs to no table column. It is
    // distinct from the empty string, which means the read's own table.
    return {name, type, 0, QStringLiteral("-"), QString()};
}

// Shared by most column lists. It is set up during static initialization, so reads() must not be
// called from a static initializer in another source file, where this may not exist yet.
const Column deleted = own(QStringLiteral("IsDeleted"), Bool);

// A catalog read without parameters: key, columns, IsDeleted.
Read catalog(const QString &entity, const QString &table, std::vector<Column> columns)
{
    // The entity name drives everything: "WindowType" gives qWindowType, "call GetWindowType();",
    // "call DelWindowType(:WindowTypeId);" and the key column WindowTypeId. It must therefore be
    // spelled as in the database's procedures, while the table name is passed separately.
    // IsDeleted is not added here; the caller puts it in the list at its place.
    Read r;
    r.dataset = QStringLiteral("q") + entity;
    r.readSql = QStringLiteral("call Get%1();").arg(entity);
    r.deleteSql = QStringLiteral("call Del%1(:%1Id);").arg(entity);
    r.keyTable = table;
    r.columns.push_back(own(entity + QStringLiteral("Id"), Int));
    r.columns.insert(r.columns.end(), columns.begin(), columns.end());
    return r;
}

// A detail read with one key parameter `ID<Master>` filled from the row's `<Master>Id`.
Read detail(const QString &entity, const QString &table, const QString &master,
            std::vector<Column> columns)
{
    // Starts from the catalog form and replaces only the read call, so deleting still goes by the
    // detail's own key.
    Read r = catalog(entity, table, std::move(columns));
    r.readSql = QStringLiteral("call Get%1(:ID%2);").arg(entity, master);
    // Seed and parameter hold the same value under their two names. For AgreementPayment the seed
    // is AgreementId = 7 and the parameter IDAgreement = 7, so a row made from the seed belongs to
    // the master that is asked for.
    r.seed = {{master + QStringLiteral("Id"), 7}};
    r.params = {{QStringLiteral("ID") + master, 7}};
    return r;
}

std::vector<Read> makeReads()
{
    const QDate day(2024, 5, 5);
    std::vector<Read> v;

    // ---- reference data
    v.push_back(catalog("WindowGroup", "window_group", {own("name", Text, 45), deleted}));
    v.push_back(catalog("Window", "window",
                        {own("WindowGroupId", Int), own("WindowImage", Blob), deleted}));
    v.push_back(catalog("WindowType", "window_type", {own("name", Text, 75), deleted}));
    v.push_back(catalog("WindowProfile", "window_profile", {own("name", Text, 25), deleted}));
    v.push_back(catalog("SizePosition", "size_position",
                        {own("name", Text, 75), own("xpos", Int), own("ox", Bool), own("ypos", Int),
                         own("oy", Bool), own("angle", Int), deleted}));
    v.push_back(detail("WindowGroupSizePosition", "window_group_size_position", "WindowGroup",
                       {own("WindowGroupId", Int), own("SizePositionId", Int), deleted}));
    v.push_back(catalog("Material", "material",
                        {own("name", Text, 75), own("IsMaterial", Bool), own("IsPodokonnik", Bool),
                         own("IsOtliv", Bool), deleted}));
    v.push_back(catalog("WindowOption", "window_option",
                        {own("MaterialId", Int), own("OptionImage", Blob), deleted}));
    v.push_back(catalog("OtlivGroup", "otliv_group", {own("name", Text, 75), deleted}));
    v.push_back(
        catalog("Otliv", "otliv", {own("OtlivGroupId", Int), own("OtlivImage", Blob), deleted}));
    v.push_back(detail("OtlivGroupSizePosition", "otliv_group_size_position", "OtlivGroup",
                       {own("OtlivGroupId", Int), own("SizePositionId", Int), deleted}));
    v.push_back(catalog("Office", "Office", {own("name", Text, 25, "Name"), deleted}));
    v.push_back(catalog("AdvertChannel", "advert_channel", {own("name", Text, 45), deleted}));
    v.push_back(
        catalog("ApartmentPlanning", "apartment_planning", {own("name", Text, 25), deleted}));
    v.push_back(catalog("Client", "client",
                        {own("FirstName", Text, 25), own("SecondName", Text, 25),
                         own("LastName", Text, 25), own("Street", Text, 25), own("Home", Text, 6),
                         own("Apartment", Text, 6), own("Entrance", Text, 3), own("FLOOR", Text, 6),
                         own("PhoneHome", Memo), own("PhoneMobile", Memo), deleted}));
    v.push_back(catalog("WorkmanGroup", "workman_group", {own("name", Text, 75), deleted}));
    v.push_back(catalog("Workman", "workman",
                        {own("WorkmanGroupId", Int), own("FirstName", Text, 25),
                         own("SecondName", Text, 25), own("LastName", Text, 25), deleted}));
    v.push_back(catalog("MoneyOperation", "money_operation",
                        {own("name", Text, 75), own("IsGeneral", Bool), deleted}));
    v.push_back(
        catalog("Report", "report", {own("Name", Text, 25), own("FileName", Text, 25), deleted}));
    v.push_back(catalog("OperationParamColor", "operation_param_color",
                        {deleted, own("Name", Text, 25), own("FontColor", Text, 15),
                         own("BGColor", Text, 15), own("IsVisibled", Bool)}));

    // ---- contracts
    Read agreement = catalog("Agreement", "agreement",
                             {own("ClientId", Int),
                              own("WorkmanId", Int),
                              own("OfficeId", Int),
                              own("ApartmentPlanningId", Int),
                              own("IsSelected", Bool),
                              deleted,
                              own("Number", Text, 25),
                              joined("client", "FirstName", Text, 25),
                              joined("client", "SecondName", Text, 25),
                              joined("client", "LastName", Text, 25),
                              joined("client", "Street", Text, 25),
                              joined("client", "Home", Text, 6),
                              joined("client", "Apartment", Text, 6),
                              joined("client", "Entrance", Text, 3),
                              joined("client", "Floor", Text, 6, "FLOOR"),
                              own("summa", Float),
                              joined("client", "PhoneMobile", Memo),
                              joined("client", "PhoneHome", Memo),
                              own("AData", Date),
                              own("DataFolder", Date),
                              computed("Debt", Float),
                              joined("operation_param_color", "StateName", Text, 25, "Name"),
                              joined("operation_param_color", "StateFontColor", Text, 15,
                                     "FontColor"),
                              joined("operation_param_color", "StateBGColor", Text, 15,
                                     "BGColor"),
                              own("AdvertChannelId", Int)});
    agreement.readSql = QStringLiteral("call GetAgreement(:BeginDate, :EndDate);");
    agreement.seed = {{"AData", day}};
    agreement.params = {{"BeginDate", day}, {"EndDate", day}};
    agreement.dateColumn = "AData";
    v.push_back(agreement);

    Read payment
        = detail("AgreementPayment", "agreement_payment", "Agreement",
                 {own("AgreementId", Int), own("summa", Float), own("AData", Date), deleted});
    payment.dateColumn = "AData";
    v.push_back(payment);
    v.push_back(detail("AgreementWindow", "agreement_window", "Agreement",
                       {own("AgreementId", Int), own("WindowId", Int), own("WindowTypeId", Int),
                        own("WindowProfileId", Int), deleted}));
    v.push_back(detail("AgreementWindowSizePosition", "agreement_window_size_position",
                       "AgreementWindow",
                       {own("AgreementWindowId", Int), own("SizePositionId", Int),
                        own("value", Text, 20), deleted}));
    v.push_back(detail("AgreementWindowMaterial", "agreement_window_material", "AgreementWindow",
                       {own("AgreementWindowId", Int), own("MaterialId", Int),
                        own("value", Text, 15), deleted, joined("material", "IsPodokonnik", Bool),
                        joined("material", "IsOtliv", Bool)}));
    v.push_back(detail("AgreementWorkman", "agreement_workman", "Agreement",
                       {own("AgreementId", Int), own("WorkmanId", Int), deleted}));
    v.push_back(detail("AgreementWindowOption", "agreement_window_option", "AgreementWindow",
                       {own("AgreementWindowId", Int), own("AgreementWindowMaterialId", Int),
                        own("WindowOptionId", Int), own("xpos", Int), own("ypos", Int), deleted}));
    v.push_back(
        detail("AgreementWindowOtliv", "agreement_window_otliv", "AgreementWindow",
               {own("AgreementWindowId", Int), own("OtlivId", Int), own("amount", Int), deleted}));
    v.push_back(detail("AgreementWindowOtlivSizePosition", "agreement_window_otliv_size_position",
                       "AgreementWindowOtliv",
                       {own("AgreementWindowOtlivId", Int), own("SizePositionId", Int),
                        own("value", Text, 45), deleted}));
    v.push_back(detail("AgreementOperationParamColor", "agreement_operation_param_color",
                       "Agreement",
                       {own("AgreementId", Int), own("OperationParamColorId", Int), deleted,
                        own("IsFinished", Bool)}));
    v.push_back(detail("AgreementWindowOperationParamColor",
                       "agreement_window_operation_param_color", "AgreementWindow",
                       {own("AgreementWindowId", Int), own("OperationParamColorId", Int), deleted,
                        own("IsFinished", Bool)}));

    // ---- norms, pay and money
    Read material = catalog("ApartmentWindowMaterial", "apartment_window_material",
                            {own("ApartmentPlanningId", Int), own("WindowGroupId", Int),
                             own("MaterialId", Int), own("value", Float), deleted});
    material.readSql = "call GetApartmentWindowMaterial(:IDApartmentPlanning, :IDWindowGroup);";
    material.seed = {{"ApartmentPlanningId", 3}, {"WindowGroupId", 4}};
    material.params = {{"IDApartmentPlanning", 3}, {"IDWindowGroup", 4}};
    v.push_back(material);

    Read salaryNorm = catalog("ApartmentWindowWorkmanSalary", "apartment_window_workman_salary",
                              {own("ApartmentPlanningId", Int), own("WindowGroupId", Int),
                               own("WorkmanGroupId", Int), own("value", Float), deleted});
    salaryNorm.readSql = "call GetApartmentWindowWorkmanSalary(:IDWorkmanGroup, "
                         ":IDApartmentPlanning, :IDWindowGroup);";
    salaryNorm.seed = {{"WorkmanGroupId", 2}, {"ApartmentPlanningId", 3}, {"WindowGroupId", 4}};
    salaryNorm.params = {{"IDWorkmanGroup", 2}, {"IDApartmentPlanning", 3}, {"IDWindowGroup", 4}};
    v.push_back(salaryNorm);

    Read salary;
    salary.dataset = "qWorkmanSalary";
    salary.readSql = "call GetWorkmanSalary(:BeginDate, :EndDate);";
    salary.params = {{"BeginDate", day}, {"EndDate", day}};
    salary.columns = {
        joined("workman", "WorkmanId", Int),      joined("workman_group", "Name", Text, 25, "name"),
        joined("workman", "FirstName", Text, 25), joined("workman", "SecondName", Text, 25),
        joined("workman", "LastName", Text, 25),  computed("summa", Float)};
    v.push_back(salary);

    Read salaryDetail;
    salaryDetail.dataset = "qWorkmanSalaryDetail";
    salaryDetail.readSql = "call GetWorkmanSalaryDetail(:IDWorkman);";
    salaryDetail.params = {{"IDWorkman", 7}};
    salaryDetail.columns = {joined("agreement", "AgreementId", Int),
                            joined("agreement", "OfficeId", Int),
                            joined("agreement", "Number", Text, 25),
                            computed("WindowCount", Int64),
                            computed("Summa", Float),
                            joined("agreement", "ADATA", Date, 0, "AData")};
    v.push_back(salaryDetail);

    Read expense = detail("WorkmanConsuption", "workman_consuption", "Workman",
                          {own("WorkmanId", Int), own("MoneyOperationId", Int), deleted,
                           own("summa", Float), own("AData", Date)});
    expense.dateColumn = "AData";
    v.push_back(expense);

    Read advertising
        = catalog("AdvertismentMoney", "advertisment_money",
                  {own("AgreementId", Int), own("summa", Float), own("AData", Date), deleted,
                   own("AdvertChannelId", Int), own("OfficeId", Int)});
    advertising.dateColumn = "AData";
    v.push_back(advertising);
    return v;
}

} // namespace

// Built on the first call and kept until the program ends, so references to its entries stay
// valid.
const std::vector<Read> &reads()
{
    static const std::vector<Read> all = makeReads();
    return all;
}

// Needs the full dataset name with its q, in exact case: "qWindow" is found, "Window" is not. An
// unknown name throws instead of returning an empty Read, so a typing error stops the caller at
// once.
const Read &read(const QString &dataset)
{
    for (const Read &r : reads()) {
        if (r.dataset == dataset)
            return r;
    }
    throw std::runtime_error("no read " + dataset.toStdString());
}

// Each name is Add plus an entity listed above. Not every entity has one: AgreementWindowOtliv,
// for example, is missing while its size positions are here.
QStringList insertProcedures()
{
    return {"AddWindow",
            "AddWindowOption",
            "AddOtliv",
            "AddAgreementWindowSizePosition",
            "AddAgreementWindowMaterial",
            "AddAgreementWindowOption",
            "AddAgreementWindowOtlivSizePosition"};
}

// Replaces all settings of the connection before opening it, so nothing set earlier on it remains.
void open(db::Connection &c, const db::ConnectionSettings &settings)
{
    c.settings() = settings;
    c.open();
}

// Each column name is used twice: quoted as an identifier and plain as the parameter marker. The
// values {{"name", "A"}} for window_group give INSERT INTO window_group (name) VALUES (:name),
// with the identifiers quoted. Names must therefore also be valid as markers. An empty list gives
// () VALUES (), which MariaDB takes as a row of defaults.
int insertRow(db::Connection &c, const QString &table,
              const QList<std::pair<QString, QVariant>> &values)
{
    QStringList columns, markers;
    QList<db::Param> params;
    for (const auto &[column, v] : values) {
        columns << db::Connection::quoteIdentifier(column);
        markers << QLatin1Char(':') + column;
        params.append({column, v});
    }
    // The quoting is needed for names such as window, which is also an SQL keyword. All three
    // parts are filled in by one arg call, so a percent sign in a name is not taken for a
    // placeholder.
    const QString sql
        = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
              .arg(db::Connection::quoteIdentifier(table), columns.join(", "), markers.join(", "));
    // The new auto-increment key, narrowed to int like the Integer keys of the reads.
    return int(c.execute(sql, params).insertId);
}

// Collects the first column of each row, so the key has to come first in the SELECT. No rows give
// an empty list, and a NULL or non-numeric value becomes 0.
QList<int> keys(db::Connection &c, const QString &sql, const QList<db::Param> &params)
{
    const db::Result r = c.execute(sql, params);
    QList<int> out;
    for (const auto &row : r.rows)
        out << row.front().toInt();
    return out;
}

// Looks the column up by name, so callers do not depend on the order of the result. A missing
// column throws with its name, which keeps it apart from a value that is NULL; the row must exist.
QVariant value(const db::Result &r, int row, const QString &column)
{
    const int i = r.columnIndex(column);
    if (i < 0)
        throw std::runtime_error("no column " + column.toStdString());
    return r.rows.at(size_t(row)).at(size_t(i));
}

} // namespace serverdata
