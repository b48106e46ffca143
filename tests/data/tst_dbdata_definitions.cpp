// The dataset module's declarations: every dataset with its statements, data source,
// report name and fields, and every one of them opening against the server's procedures.

#include "tests/data/tst_dbdata_support.h"

#include "platform/db/Connection.h"

#include <QtTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Gives a field's type as a word for the expected lists. Text is the only kind that carries its
// size, as in text(25), so a changed width of a text column fails the comparison while the other
// kinds have no size to compare.
QString typeText(const db::Field &f)
{
    switch (f.type()) {
    case db::FieldType::Integer:
        return u"integer"_s;
    case db::FieldType::LargeInt:
        return u"largeint"_s;
    case db::FieldType::String:
        return u"text(%1)"_s.arg(f.size());
    case db::FieldType::Boolean:
        return u"boolean"_s;
    case db::FieldType::Float:
        return u"float"_s;
    case db::FieldType::Date:
        return u"date"_s;
    case db::FieldType::Memo:
        return u"memo"_s;
    case db::FieldType::Blob:
        return u"blob"_s;
    }
    // The switch has no default, so a type without a case ends here. The question mark matches no
    // expected line, and the field fails visibly.
    return u"?"_s;
}

// One line per field: name, type, label, shown, then lookup or origin and read-only.
QString describe(const db::Field &f)
{
    // The definition holds what was declared, while the name, visibility and lookup state are
    // asked from the live field.
    const db::FieldDef &d = f.def();
    // The order of the parts is fixed because the result is compared as one string. An expected
    // line has to follow it exactly, including the single spaces.
    QString s = f.name() + u' ' + typeText(f);
    // A field without a label gets no quotes at all, so a missing label and a label of one space
    // look different.
    if (!d.label.isEmpty())
        s += u" \""_s + d.label + u'"';
    s += f.isVisible() ? u" shown"_s : u" hidden"_s;
    if (f.isLookup()) {
        // Reads as dataset.key=own key->result. For WindowGroupName in qWindow it gives
        // qWindowGroup.WindowGroupId=WindowGroupId->name: take this row's WindowGroupId, find it
        // in qWindowGroup and show that row's name. A lookup with no dataset attached prints a
        // question mark instead of following a null pointer.
        s += u" lookup %1.%2=%3->%4"_s.arg(d.lookupDataset ? d.lookupDataset->name() : u"?"_s,
                                           d.lookupKeyField, d.keyField, d.lookupResultField);
    }
    // The origin is printed for fields that declare one. Most expected lines have none, so an
    // origin added to a field has to be added to its line too.
    if (!d.origin.isEmpty())
        s += u" origin "_s + d.origin;
    // Comes last, after a lookup or an origin, and is printed only when set; an ordinary editable
    // field has no word for it.
    if (f.isReadOnly())
        s += u" read-only"_s;
    return s;
}

} // namespace

// The slots share one set of modules and run in the order declared. The first two tests only look
// at declarations and leave the datasets closed; the last one replaces the modules with seeded
// ones, opens every dataset and edits a row, which is why it stands at the end.
class tst_DBDataDefinitions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void declarations_data();
    void declarations();
    void reportNames();
    void everyDatasetOpensWithItsFields();

private:
    // Owned here so that it can be built after the server check, replaced halfway by the last test
    // and released at a chosen moment.
    std::unique_ptr<dbdatatest::Modules> m;
};

// The modules are built after the server check and without the seed, since the declaration tests
// read no rows.
void tst_DBDataDefinitions::initTestCase()
{
    KORVANA_REQUIRE_SERVER();
    m = std::make_unique<dbdatatest::Modules>();
}

// Releases the modules while the application object still exists, instead of leaving it to the
// destruction of the test object. Resetting an empty pointer does nothing.
void tst_DBDataDefinitions::cleanupTestCase()
{
    m.reset();
}

void tst_DBDataDefinitions::declarations_data()
{
    QTest::addColumn<QString>("readSql");
    QTest::addColumn<QString>("deleteSql");
    QTest::addColumn<QString>("reportName");
    QTest::addColumn<QStringList>("params");
    QTest::addColumn<QStringList>("fields");

    QTest::newRow("qWindowGroup") << QStringLiteral("call GetWindowGroup();")
                                  << QStringLiteral("call DelWindowGroup(:WindowGroupId);")
                                  << QStringLiteral("frxWindowGroup") << QStringList {}
                                  << QStringList {
                                         u"WindowGroupId integer hidden"_s,
                                         u"name text(45) \"Вид окна\" shown"_s,
                                         u"IsDeleted boolean hidden"_s,
                                     };
    QTest::newRow("qWindow")
        << QStringLiteral("call GetWindow();") << QStringLiteral("call DelWindow(:WindowId);")
        << QStringLiteral("frxWindow") << QStringList {}
        << QStringList {
               u"WindowId integer hidden"_s,
               u"WindowGroupId integer hidden"_s,
               u"WindowGroupName text(25) \"Вид окна\" shown lookup qWindowGroup.WindowGroupId=WindowGroupId->name"_s,
               u"WindowImage blob shown"_s,
               u"IsDeleted boolean hidden"_s,
           };
    QTest::newRow("qWindowType") << QStringLiteral("call GetWindowType();")
                                 << QStringLiteral("call DelWindowType(:WindowTypeId);")
                                 << QStringLiteral("frxWindowType") << QStringList {}
                                 << QStringList {
                                        u"WindowTypeId integer hidden"_s,
                                        u"name text(75) \"Тип окна\" shown"_s,
                                        u"IsDeleted boolean hidden"_s,
                                    };
    QTest::newRow("qWindowProfile")
        << QStringLiteral("call GetWindowProfile();")
        << QStringLiteral("call DelWindowProfile(:WindowProfileId);")
        << QStringLiteral("frxWindowProfile") << QStringList {}
        << QStringList {
               u"WindowProfileId integer hidden"_s,
               u"name text(25) \"Профиль окна\" shown origin window_profile.name"_s,
               u"IsDeleted boolean hidden"_s,
           };
    QTest::newRow("qSizePosition")
        << QStringLiteral("call GetSizePosition();")
        << QStringLiteral("call DelSizePosition(:SizePositionId);")
        << QStringLiteral("frxSizePosition") << QStringList {}
        << QStringList {
               u"SizePositionId integer hidden"_s, u"name text(75) \"Название позиции\" shown"_s,
               u"xpos integer \"Х\" shown"_s,      u"ox boolean \"ОХ\" shown"_s,
               u"ypos integer \"У\" shown"_s,      u"oy boolean \"ОУ\" shown"_s,
               u"angle integer \"Угол\" shown"_s,  u"IsDeleted boolean hidden"_s,
           };
    QTest::newRow("qWindowGroupSizePosition")
        << QStringLiteral("call GetWindowGroupSizePosition(:IDWindowGroup);")
        << QStringLiteral("call DelWindowGroupSizePosition(:WindowGroupSizePositionId);")
        << QStringLiteral("frxWindowGroupSizePosition") << QStringList {"IDWindowGroup"}
        << QStringList {
               u"WindowGroupSizePositionId integer hidden"_s,
               u"WindowGroupId integer hidden"_s,
               u"SizePositionId integer hidden"_s,
               u"SizePositionName text(25) \"Позиция\" shown lookup qSizePosition.SizePositionId=SizePositionId->name"_s,
               u"IsDeleted boolean hidden"_s,
           };
    QTest::newRow("qMaterial")
        << QStringLiteral("call GetMaterial();") << QStringLiteral("call DelMaterial(:MaterialId);")
        << QStringLiteral("frxMaterial") << QStringList {}
        << QStringList {
               u"MaterialId integer hidden"_s, u"name text(75) \"Материал\" shown"_s,
               u"IsMaterial boolean \"Материал\" shown"_s,
               u"IsPodokonnik boolean \"Подоконник\" shown"_s,
               u"IsOtliv boolean \"Отлив\" shown"_s, u"IsDeleted boolean hidden"_s,
           };
    QTest::newRow("qWindowOption")
        << QStringLiteral("call GetWindowOption();")
        << QStringLiteral("call DelWindowOption(:WindowOptionId);")
        << QStringLiteral("frxWindowOption") << QStringList {}
        << QStringList {
               u"WindowOptionId integer hidden"_s,
               u"MaterialId integer hidden"_s,
               u"MaterialName text(25) \"Материал\" shown lookup qMaterial.MaterialId=MaterialId->name"_s,
               u"OptionImage blob shown"_s,
               u"IsDeleted boolean hidden"_s,
           };
    QTest::newRow("qOtlivGroup") << QStringLiteral("call GetOtlivGroup();")
                                 << QStringLiteral("call DelOtlivGroup(:OtlivGroupId);")
                                 << QStringLiteral("frxOtlivGroup") << QStringList {}
                                 << QStringList {
                                        u"OtlivGroupId integer hidden"_s,
                                        u"name text(75) \"Вид отлива\" shown"_s,
                                        u"IsDeleted boolean hidden"_s,
                                    };
    QTest::newRow("qOtliv")
        << QStringLiteral("call GetOtliv();") << QStringLiteral("call DelOtliv(:OtlivId);")
        << QStringLiteral("frxOtliv") << QStringList {}
        << QStringList {
               u"OtlivId integer hidden"_s,
               u"OtlivGroupId integer hidden"_s,
               u"OtlivGroupName text(25) \"Вид отлива\" shown lookup qOtlivGroup.OtlivGroupId=OtlivGroupId->name"_s,
               u"OtlivImage blob shown"_s,
               u"IsDeleted boolean hidden"_s,
           };
    QTest::newRow("qOtlivGroupSizePosition")
        << QStringLiteral("call GetOtlivGroupSizePosition(:IDOtlivGroup);")
        << QStringLiteral("call DelOtlivGroupSizePosition(:OtlivGroupSizePositionId);")
        << QStringLiteral("frxOtlivGroupSizePosition") << QStringList {"IDOtlivGroup"}
        << QStringList {
               u"OtlivGroupSizePositionId integer hidden"_s,
               u"OtlivGroupId integer hidden"_s,
               u"SizePositionId integer hidden"_s,
               u"IsDeleted boolean hidden"_s,
               u"SizePositionName text(25) \"Название\" shown lookup qSizePosition.SizePositionId=SizePositionId->name"_s,
           };
    QTest::newRow("qOffice") << QStringLiteral("call GetOffice();")
                             << QStringLiteral("call DelOffice(:OfficeId);")
                             << QStringLiteral("frxOffice") << QStringList {}
                             << QStringList {
                                    u"OfficeId integer hidden"_s,
                                    u"name text(25) \"Офис\" shown origin Office.Name"_s,
                                    u"IsDeleted boolean hidden origin Office.IsDeleted"_s,
                                };
    QTest::newRow("qApartmentPlanning")
        << QStringLiteral("call GetApartmentPlanning();")
        << QStringLiteral("call DelApartmentPlanning(:ApartmentPlanningId);")
        << QStringLiteral("frxApartmentPlanning") << QStringList {}
        << QStringList {
               u"ApartmentPlanningId integer hidden"_s,
               u"name text(25) \"Планировка\" shown origin apartment_planning.name"_s,
               u"IsDeleted boolean hidden"_s,
           };
    QTest::newRow("qClient") << QStringLiteral("call GetClient();")
                             << QStringLiteral("call DelClient(:ClientId);")
                             << QStringLiteral("frxClient") << QStringList {}
                             << QStringList {
                                    u"ClientId integer hidden"_s,
                                    u"FirstName text(25) \"Фамилия\" shown"_s,
                                    u"SecondName text(25) \"Имя\" shown"_s,
                                    u"LastName text(25) \"Отчество\" shown"_s,
                                    u"Street text(25) \"Улица\" shown"_s,
                                    u"Home text(6) \"Дом\" shown"_s,
                                    u"Apartment text(6) \"Кв.\" shown"_s,
                                    u"Entrance text(3) \"Под.\" shown"_s,
                                    u"FLOOR text(6) \"Эт.\" shown"_s,
                                    u"PhoneHome memo \"Телефон домашний\" shown"_s,
                                    u"PhoneMobile memo \"Телефон сотовый\" shown"_s,
                                    u"IsDeleted boolean hidden"_s,
                                };
    QTest::newRow("qWorkmanGroup") << QStringLiteral("call GetWorkmanGroup();")
                                   << QStringLiteral("call DelWorkmanGroup(:WorkmanGroupId);")
                                   << QStringLiteral("frxWorkmanGroup") << QStringList {}
                                   << QStringList {
                                          u"WorkmanGroupId integer hidden"_s,
                                          u"name text(75) \"Профессия\" shown"_s,
                                          u"IsDeleted boolean hidden"_s,
                                      };
    QTest::newRow("qWorkman")
        << QStringLiteral("call GetWorkman();") << QStringLiteral("call DelWorkman(:WorkmanId);")
        << QStringLiteral("frxWorkman") << QStringList {}
        << QStringList {
               u"WorkmanId integer hidden"_s,
               u"WorkmanGroupId integer hidden"_s,
               u"WorkmanGroupName text(25) \"Профессия\" shown lookup qWorkmanGroup.WorkmanGroupId=WorkmanGroupId->name"_s,
               u"FirstName text(25) \"Фамилия\" shown"_s,
               u"SecondName text(25) \"Имя\" shown"_s,
               u"LastName text(25) \"Отчество\" shown"_s,
               u"IsDeleted boolean hidden"_s,
           };
    QTest::newRow("qMoneyOperation") << QStringLiteral("call GetMoneyOperation();")
                                     << QStringLiteral("call DelMoneyOperation(:MoneyOperationId);")
                                     << QStringLiteral("frxMoneyOperation") << QStringList {}
                                     << QStringList {
                                            u"MoneyOperationId integer hidden"_s,
                                            u"name text(75) \"Операция\" shown"_s,
                                            u"IsGeneral boolean \"Основная\" shown"_s,
                                            u"IsDeleted boolean hidden"_s,
                                        };
    QTest::newRow("qReport") << QStringLiteral("call GetReport();")
                             << QStringLiteral("call DelReport(:ReportId);")
                             << QStringLiteral("frxReport") << QStringList {}
                             << QStringList {
                                    u"ReportId integer hidden"_s,
                                    u"Name text(25) shown"_s,
                                    u"FileName text(25) shown"_s,
                                    u"IsDeleted boolean hidden"_s,
                                };
    QTest::newRow("qOperationParamColor")
        << QStringLiteral("call GetOperationParamColor();")
        << QStringLiteral("call DelOperationParamColor(:OperationParamColorId);")
        << QStringLiteral("") << QStringList {}
        << QStringList {
               u"OperationParamColorId integer hidden"_s,
               u"IsDeleted boolean hidden"_s,
               u"Name text(25) \"Название\" shown"_s,
               u"FontColor text(15) \"Цвет шрифта\" shown"_s,
               u"BGColor text(15) \"Цвет фона\" shown"_s,
               u"IsVisibled boolean \"Видимый?\" shown"_s,
           };
    QTest::newRow("qAgreement")
        << QStringLiteral("call GetAgreement(:BeginDate, :EndDate);")
        << QStringLiteral("call DelAgreement(:AgreementId);") << QStringLiteral("frxAgreement")
        << QStringList {"BeginDate", "EndDate"}
        << QStringList {
               u"AgreementId integer hidden"_s,
               u"ClientId integer hidden"_s,
               u"WorkmanId integer hidden"_s,
               u"OfficeId integer hidden"_s,
               u"ApartmentPlanningId integer hidden"_s,
               u"IsSelected boolean \" \" shown"_s,
               u"IsDeleted boolean hidden"_s,
               u"Number text(25) \"#Договора\" shown"_s,
               u"OfficeName text(25) \"Офис\" shown lookup qOffice.OfficeId=OfficeId->name"_s,
               u"ApartmentPlanningName text(25) \"Планировка\" shown lookup qApartmentPlanning.ApartmentPlanningId=ApartmentPlanningId->name"_s,
               u"FirstName text(25) \"Фамилия\" shown"_s,
               u"SecondName text(25) \"Имя\" shown"_s,
               u"LastName text(25) \"Отчество\" shown"_s,
               u"Street text(25) \"Улица\" shown"_s,
               u"Home text(6) \"Дом\" shown"_s,
               u"Apartment text(6) \"Кв.\" shown"_s,
               u"Entrance text(3) \"Подъезд\" shown"_s,
               u"Floor text(6) \"Эт.\" shown"_s,
               u"summa float \"Сумма\" shown origin agreement.summa"_s,
               u"PhoneMobile memo \"Телефон мобильный\" shown"_s,
               u"PhoneHome memo \"Телефон домашний\" shown"_s,
               u"AData date \"Дата\" shown"_s,
               u"DataFolder date \"Дата папки\" shown"_s,
               u"Debt float \"Долг\" hidden"_s,
               u"StateName text(25) \"Состояние\" hidden"_s,
               u"StateFontColor text(15) hidden"_s,
               u"StateBGColor text(15) hidden"_s,
               u"AdvertChannelId integer hidden"_s,
               u"AdvertChannelName text(45) \"Канал\" hidden lookup qAdvertChannel.AdvertChannelId=AdvertChannelId->name"_s,
           };
    QTest::newRow("qAgreementPayment")
        << QStringLiteral("call GetAgreementPayment(:IDAgreement);")
        << QStringLiteral("call DelAgreementPayment(:AgreementPaymentId);")
        << QStringLiteral("frxAgreementPayment") << QStringList {"IDAgreement"}
        << QStringList {
               u"AgreementPaymentId integer hidden"_s, u"AgreementId integer hidden"_s,
               u"summa float \"Сумма\" shown"_s,       u"AData date \"Дата\" shown"_s,
               u"IsDeleted boolean hidden"_s,
           };
    QTest::newRow("qAgreementWindow")
        << QStringLiteral("call GetAgreementWindow(:IDAgreement);")
        << QStringLiteral("call DelAgreementWindow(:AgreementWindowId);")
        << QStringLiteral("frxAgreementWindow") << QStringList {"IDAgreement"}
        << QStringList {
               u"AgreementWindowId integer hidden"_s,
               u"AgreementId integer hidden"_s,
               u"WindowId integer hidden"_s,
               u"WindowTypeId integer hidden"_s,
               u"WindowProfileId integer hidden"_s,
               u"WindowTypeName text(25) \"Тип окна\" shown lookup qWindowType.WindowTypeId=WindowTypeId->name"_s,
               u"WindowProfileName text(25) \"Профиль окна\" shown lookup qWindowProfile.WindowProfileId=WindowProfileId->name"_s,
               u"IsDeleted boolean hidden"_s,
           };
    QTest::newRow("qAgreementWindowSizePosition")
        << QStringLiteral("call GetAgreementWindowSizePosition(:IDAgreementWindow);")
        << QStringLiteral("call DelAgreementWindowSizePosition(:AgreementWindowSizePositionId);")
        << QStringLiteral("frxAgreementWindowSizePosition") << QStringList {"IDAgreementWindow"}
        << QStringList {
               u"AgreementWindowSizePositionId integer hidden"_s,
               u"AgreementWindowId integer hidden"_s,
               u"SizePositionId integer hidden"_s,
               u"SizePositionName text(25) \"Позиция\" shown lookup qSizePosition.SizePositionId=SizePositionId->name"_s,
               u"value text(20) \"Значение\" shown"_s,
               u"IsDeleted boolean hidden"_s,
           };
    QTest::newRow("qAgreementWindowMaterial")
        << QStringLiteral("call GetAgreementWindowMaterial(:IDAgreementWindow);")
        << QStringLiteral("call DelAgreementWindowMaterial(:AgreementWindowMaterialId);")
        << QStringLiteral("frxAgreementWindowMaterial") << QStringList {"IDAgreementWindow"}
        << QStringList {
               u"AgreementWindowMaterialId integer hidden"_s,
               u"AgreementWindowId integer hidden"_s,
               u"MaterialId integer hidden"_s,
               u"MaterialName text(25) \"Материал\" shown lookup qMaterial.MaterialId=MaterialId->name"_s,
               u"value text(15) \"Значение\" shown"_s,
               u"IsDeleted boolean hidden"_s,
               u"IsPodokonnik boolean hidden"_s,
               u"IsOtliv boolean hidden"_s,
           };
    QTest::newRow("qAgreementWorkman")
        << QStringLiteral("call GetAgreementWorkman(:IDAgreement);")
        << QStringLiteral("call DelAgreementWorkman(:AgreementWorkmanId);")
        << QStringLiteral("frxAgreementWorkman") << QStringList {"IDAgreement"}
        << QStringList {
               u"AgreementWorkmanId integer hidden"_s,
               u"AgreementId integer hidden"_s,
               u"WorkmanId integer hidden"_s,
               u"WorkmanFirstName text(25) \"Фамилия\" shown lookup qWorkman.WorkmanId=WorkmanId->FirstName"_s,
               u"WorkmanSecondName text(25) \"Имя\" shown lookup qWorkman.WorkmanId=WorkmanId->SecondName"_s,
               u"WorkmanLastName text(25) \"Отчество\" shown lookup qWorkman.WorkmanId=WorkmanId->LastName"_s,
               u"WorkmanGroupName text(25) \"Профессия\" shown lookup qWorkman.WorkmanId=WorkmanId->WorkmanGroupName read-only"_s,
               u"IsDeleted boolean hidden"_s,
           };
    QTest::newRow("qAgreementWindowOption")
        << QStringLiteral("call GetAgreementWindowOption(:IDAgreementWindow);")
        << QStringLiteral("call DelAgreementWindowOption(:AgreementWindowOptionId);")
        << QStringLiteral("frxAgreementWindowOption") << QStringList {"IDAgreementWindow"}
        << QStringList {
               u"AgreementWindowOptionId integer hidden"_s,
               u"AgreementWindowId integer hidden"_s,
               u"AgreementWindowMaterialId integer hidden"_s,
               u"WindowOptionId integer hidden"_s,
               u"xpos integer shown"_s,
               u"ypos integer shown"_s,
               u"IsDeleted boolean hidden"_s,
           };
    QTest::newRow("qAgreementWindowOtliv")
        << QStringLiteral("call GetAgreementWindowOtliv(:IDAgreementWindow);")
        << QStringLiteral("call DelAgreementWindowOtliv(:AgreementWindowOtlivId);")
        << QStringLiteral("frxAgreementWindowOtliv") << QStringList {"IDAgreementWindow"}
        << QStringList {
               u"AgreementWindowOtlivId integer hidden"_s,
               u"AgreementWindowId integer hidden"_s,
               u"OtlivId integer hidden"_s,
               u"amount integer \"Кол-во\" shown"_s,
               u"IsDeleted boolean hidden"_s,
           };
    QTest::newRow("qAgreementWindowOtlivSizePosition")
        << QStringLiteral("call GetAgreementWindowOtlivSizePosition(:IDAgreementWindowOtliv);")
        << QStringLiteral(
               "call DelAgreementWindowOtlivSizePosition(:AgreementWindowOtlivSizePositionId);")
        << QStringLiteral("frxAgreementWindowOtlivSizePosition")
        << QStringList {"IDAgreementWindowOtliv"}
        << QStringList {
               u"AgreementWindowOtlivSizePositionId integer hidden"_s,
               u"AgreementWindowOtlivId integer hidden"_s,
               u"SizePositionId integer hidden"_s,
               u"SizePositionName text(25) \"Позиция\" shown lookup qSizePosition.SizePositionId=SizePositionId->name"_s,
               u"value text(45) \"Значение\" shown"_s,
               u"IsDeleted boolean hidden"_s,
           };
    QTest::newRow("qAgreementOperationParamColor")
        << QStringLiteral("call GetAgreementOperationParamColor(:IDAgreement);")
        << QStringLiteral("call DelAgreementOperationParamColor(:AgreementOperationParamColorId);")
        << QStringLiteral("") << QStringList {"IDAgreement"}
        << QStringList {
               u"AgreementOperationParamColorId integer hidden"_s,
               u"AgreementId integer hidden"_s,
               u"OperationParamColorId integer hidden"_s,
               u"IsDeleted boolean hidden"_s,
               u"OperationParamColorName text(25) \"Название\" shown lookup qOperationParamColor.OperationParamColorId=OperationParamColorId->Name"_s,
               u"IsFinished boolean \"Выполнено?\" shown"_s,
           };
    QTest::newRow("qAgreementWindowOperationParamColor")
        << QStringLiteral("call GetAgreementWindowOperationParamColor(:IDAgreementWindow);")
        << QStringLiteral(
               "call DelAgreementWindowOperationParamColor(:AgreementWindowOperationParamColorId);")
        << QStringLiteral("") << QStringList {"IDAgreementWindow"}
        << QStringList {
               u"AgreementWindowOperationParamColorId integer hidden"_s,
               u"AgreementWindowId integer hidden"_s,
               u"OperationParamColorId integer hidden"_s,
               u"IsDeleted boolean hidden"_s,
               u"OperationParamColorName text(25) \"Название\" shown lookup qOperationParamColor.OperationParamColorId=OperationParamColorId->Name"_s,
               u"IsFinished boolean \"Выполнено?\" shown"_s,
           };
    QTest::newRow("qApartmentWindowMaterial")
        << QStringLiteral("call GetApartmentWindowMaterial(:IDApartmentPlanning, :IDWindowGroup);")
        << QStringLiteral("call DelApartmentWindowMaterial(:ApartmentWindowMaterialId);")
        << QStringLiteral("frxApartmentWindowMaterial")
        << QStringList {"IDApartmentPlanning", "IDWindowGroup"}
        << QStringList {
               u"ApartmentWindowMaterialId integer hidden"_s,
               u"ApartmentPlanningId integer hidden"_s,
               u"WindowGroupId integer hidden"_s,
               u"MaterialId integer hidden"_s,
               u"MaterialName text(25) \"Материал\" shown lookup qMaterial.MaterialId=MaterialId->name"_s,
               u"value float \"Значение\" shown"_s,
               u"IsDeleted boolean hidden"_s,
           };
    QTest::newRow("qApartmentWindowWorkmanSalary")
        << QStringLiteral("call GetApartmentWindowWorkmanSalary(:IDWorkmanGroup, "
                          ":IDApartmentPlanning, :IDWindowGroup);")
        << QStringLiteral("call DelApartmentWindowWorkmanSalary(:ApartmentWindowWorkmanSalaryId);")
        << QStringLiteral("frxApartmentWindowWorkmanSalary")
        << QStringList {"IDWorkmanGroup", "IDApartmentPlanning", "IDWindowGroup"}
        << QStringList {
               u"ApartmentWindowWorkmanSalaryId integer hidden"_s,
               u"ApartmentPlanningId integer hidden"_s,
               u"WindowGroupId integer hidden"_s,
               u"WorkmanGroupId integer hidden"_s,
               u"value float \"Значение\" shown"_s,
               u"IsDeleted boolean hidden"_s,
           };
    QTest::newRow("qWorkmanSalary")
        << QStringLiteral("call GetWorkmanSalary(:BeginDate, :EndDate);") << QStringLiteral("")
        << QStringLiteral("frxWorkmanSalary") << QStringList {"BeginDate", "EndDate"}
        << QStringList {
               u"WorkmanId integer hidden"_s,
               u"Name text(25) \"Название\" shown"_s,
               u"FirstName text(25) \"Фамилия\" shown"_s,
               u"SecondName text(25) \"Имя\" shown"_s,
               u"LastName text(25) \"Отчество\" shown"_s,
               u"summa float \"Сумма\" shown"_s,
           };
    QTest::newRow("qWorkmanSalaryDetail")
        << QStringLiteral("call GetWorkmanSalaryDetail(:IDWorkman);") << QStringLiteral("")
        << QStringLiteral("frxWorkmanSalaryDetail") << QStringList {"IDWorkman"}
        << QStringList {
               u"AgreementId integer hidden"_s,
               u"OfficeId integer hidden"_s,
               u"Number text(25) \"#Договора\" shown"_s,
               u"OfficeName text(25) \"Офис\" shown lookup qOffice.OfficeId=OfficeId->name"_s,
               u"WindowCount largeint \"Кол-во окон\" shown"_s,
               u"Summa float \"Сумма\" shown"_s,
               u"ADATA date \"Дата\" shown"_s,
           };
    QTest::newRow("qWorkmanConsuption")
        << QStringLiteral("call GetWorkmanConsuption(:IDWorkman);")
        << QStringLiteral("call DelWorkmanConsuption(:WorkmanConsuptionId);")
        << QStringLiteral("frxWorkmanConsuption") << QStringList {"IDWorkman"}
        << QStringList {
               u"WorkmanConsuptionId integer hidden"_s,
               u"WorkmanId integer hidden"_s,
               u"MoneyOperationId integer hidden"_s,
               u"IsDeleted boolean hidden"_s,
               u"MoneyOperationName text(25) \"Операция\" shown lookup qMoneyOperation.MoneyOperationId=MoneyOperationId->name"_s,
               u"summa float \"Сумма\" shown"_s,
               u"AData date \"Дата\" shown"_s,
               u"IsGeneral boolean hidden lookup qMoneyOperation.MoneyOperationId=MoneyOperationId->IsGeneral read-only"_s,
           };
    QTest::newRow("qAdvertismentMoney")
        << QStringLiteral("call GetAdvertismentMoney();")
        << QStringLiteral("call DelAdvertismentMoney(:AdvertismentMoneyId);")
        << QStringLiteral("frxAdvertismentMoney") << QStringList {}
        << QStringList {
               u"AdvertismentMoneyId integer hidden"_s, u"AgreementId integer hidden"_s,
               u"summa float \"Сумма\" shown"_s,        u"AData date \"Дата\" shown"_s,
               u"IsDeleted boolean hidden"_s,
               u"AdvertChannelId integer hidden"_s,      u"OfficeId integer hidden"_s,
               u"AdvertChannelName text(45) \"Канал\" shown lookup qAdvertChannel.AdvertChannelId=AdvertChannelId->name"_s,
               u"OfficeName text(25) \"Офис\" shown lookup qOffice.OfficeId=OfficeId->name"_s,
           };
    QTest::newRow("qAdvertChannel")
        << QStringLiteral("call GetAdvertChannel();")
        << QStringLiteral("call DelAdvertChannel(:AdvertChannelId);")
        << QStringLiteral("frxAdvertChannel") << QStringList {}
        << QStringList {
               u"AdvertChannelId integer hidden"_s,
               u"name text(45) \"Канал\" shown"_s,
               u"IsDeleted boolean hidden"_s,
           };
}

// First the dataset itself is compared with its row, then its entry in the module's list and the
// data source that goes with it. Nothing is opened, so this compares declarations and not what the
// server returns.
void tst_DBDataDefinitions::declarations()
{
    QFETCH(QString, readSql);
    QFETCH(QString, deleteSql);
    QFETCH(QString, reportName);
    QFETCH(QStringList, params);
    QFETCH(QStringList, fields);

    const QString name = QString::fromLatin1(QTest::currentDataTag());
    // A wrong tag or a dataset missing from the module gives null. The check on the next line ends
    // the row before anything is read through the pointer.
    db::Dataset *ds = m->data->DatasetByName(name);
    QVERIFY(ds);
    QCOMPARE(ds->name(), name);
    QCOMPARE(ds->readSql(), readSql);
    QCOMPARE(ds->deleteSql(), deleteSql);
    // Takes the names out of the statement text. The statement was already found equal to the
    // dataset's own, so this covers the dataset's parameters too, and their order.
    QCOMPARE(db::Connection::parameterNames(readSql), params);
    // All the datasets must run over the one connection of fDBCustom; a dataset left on another
    // would not see the same server session.
    QCOMPARE(ds->connection(), &fDBCustom->MyConnect);

    QStringList actual;
    // Every field is described, hidden ones included. Comparing the lists as a whole also catches
    // a field that is extra or missing, and the report gives the first position that differs.
    for (int i = 0; i < ds->fieldCount(); ++i)
        actual << describe(ds->field(i));
    QCOMPARE(actual, fields);

    const auto &entries = m->data->Datasets();
    // The entry is found by the pointer and not by the name, so a name attached to the wrong
    // dataset in the list cannot hide.
    const auto it = std::find_if(entries.begin(), entries.end(),
                                 [ds](const TfDBData::DatasetEntry &e) { return e.dataset == ds; });
    // Has to come before the entry is used, as the end of the list must not be dereferenced.
    QVERIFY(it != entries.end());
    QCOMPARE(it->reportName, reportName);
    QVERIFY(it->source);
    // The link is checked in both directions: the entry names the dataset and the source, and the
    // source has to point back to the same dataset.
    QCOMPARE(it->source->dataset(), ds);
    // The source's name is the dataset's with the first letter replaced: mid(1) of qWindow is
    // Window, which gives dWindow.
    QCOMPARE(it->source->objectName(), u'd' + name.mid(1));
    // Finding it by that name under the module shows that it is a child object there, and that no
    // other data source of the same name is found first.
    QCOMPARE(m->data->findChild<db::DataSource *>(u'd' + name.mid(1)), it->source);
}

void tst_DBDataDefinitions::reportNames()
{
    const auto &entries = m->data->Datasets();
    QCOMPARE(int(entries.size()), 37); // with the advertising channels, beyond the given ones
    QStringList withoutReport;
    for (const TfDBData::DatasetEntry &e : entries) {
        if (e.reportName.isEmpty())
            withoutReport << e.name;
        else
            QCOMPARE(m->data->DatasetByReportName(e.reportName), e.dataset);
    }
    QCOMPARE(withoutReport,
             (QStringList {u"qOperationParamColor"_s, u"qAgreementOperationParamColor"_s,
                           u"qAgreementWindowOperationParamColor"_s}));
    QCOMPARE(m->data->DatasetByReportName(u"frxAgreement"_s), m->data->qAgreement);
    QCOMPARE(m->data->DatasetByReportName(QString()), nullptr);
}

// Opening checks every data field against the result's columns (name and kind), so an
// open without error is the proof that each field list fits its read procedure; reading a
// row of each checks the values as well.
void tst_DBDataDefinitions::everyDatasetOpensWithItsFields()
{
    m.reset(); // one connection module at a time: the modules run over fDBCustom
    // The seed is needed from here on, because each dataset is expected to return at least one
    // row.
    m = std::make_unique<dbdatatest::Modules>(dbdatatest::standardSeed());
    // The datasets are opened in the order of the list and stay open, so by the end all of them
    // are active on the one connection.
    for (const TfDBData::DatasetEntry &e : m->data->Datasets()) {
        db::Dataset *ds = e.dataset;
        // The parameters are taken from the statement, so a new dataset needs no change here as
        // long as the id 1 suits it. The dates are told apart by name and cover March 2024; the
        // seeded rows have to fall into that month and belong to the ids of 1.
        for (const QString &p : db::Connection::parameterNames(ds->readSql())) {
            if (p == u"BeginDate"_s)
                ds->setParam(p, QDate(2024, 3, 1));
            else if (p == u"EndDate"_s)
                ds->setParam(p, QDate(2024, 3, 31));
            else
                ds->setParam(p, 1);
        }
        // Caught here so that the failure names the dataset; an exception leaving the loop would
        // not say which of them was being opened.
        try {
            ds->open();
        } catch (const db::Error &err) {
            QFAIL(qPrintable(e.name + u": "_s + err.message()));
        }
        QVERIFY2(ds->isActive(), qPrintable(e.name));
        // An empty result would pass the opening and leave the values below unread, so the seed
        // must cover every read procedure with these parameters.
        QVERIFY2(ds->recordCount() > 0, qPrintable(e.name));
        // Goes over the lookup fields too. The values are dropped, because it is enough that each
        // can be read.
        for (int i = 0; i < ds->fieldCount(); ++i)
            ds->valueAt(0, i);
    }
    // The count is built as a 64-bit number to match the largeint declared for the field. With the
    // parameters above, the seed gives 2 windows in the first row.
    QCOMPARE(m->data->qWorkmanSalaryDetail->fieldByName(u"WindowCount"_s).value(),
             QVariant(qlonglong(2)));

    // Deletes are soft, so the row stays on the server: an edit of a row that another
    // workstation deleted meanwhile must be refused, not stored unseen.
    db::Dataset *office = m->data->qOffice;
    office->first();
    // Taken before the deletion, from the row that the dataset has in memory.
    const QVariant key = office->fieldByName(u"OfficeId"_s).value();
    // Sent straight over the connection, past the dataset, as another workstation would do it. The
    // dataset still shows the office as it was read and lets it be edited.
    office->connection()->execute(u"call DelOffice(:OfficeId);"_s, {{u"OfficeId"_s, key}});
    office->edit();
    office->fieldByName(u"name"_s).setValue(u"Поздно"_s);
    // The refusal comes from post(), not from edit(): the change on the server is noticed when the
    // row is to be stored.
    QVERIFY_THROWS_EXCEPTION(db::Error, office->post());
    // A refused post leaves the dataset in editing, so the user can still act on what was typed.
    QCOMPARE(office->state(), db::Dataset::State::Edit);
    // Ends the edit, so that the modules are not released with a row still being changed.
    office->cancel();
}

QTEST_MAIN(tst_DBDataDefinitions)
#include "tst_dbdata_definitions.moc"
