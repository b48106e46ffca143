// The functions templates call, over a contract of two windows: the window-sill, drip-edge
// and material lists with their merging rules, the number reading behind them, the amount
// owed, the pictures, and what a template that lacks an object is told.
#include "drawings/ImageTools/ImageTools.h"
#include "platform/report/Engine.h"
#include "tests/data/tst_dbdata_support.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

const QString LongName = u"Уплотнитель рамы белый морозостойкий"_s; // 36 characters

// Contract 1 (Д1, 2500) has two windows. Materials 1-7: a summed material, a window sill,
// a drip edge, a second summed material, a long-named one, one deleted from the catalog
// and one that is not summed. The other contracts carry only payments.
QString seed()
{
    return uR"sql(
INSERT INTO window_group(name) VALUES ('K1');
INSERT INTO size_position(name, xpos, ypos, angle) VALUES ('S1', 5, 5, 0);
INSERT INTO window_group_size_position(WindowGroupId, SizePositionId) VALUES (1, 1);
INSERT INTO `window`(WindowGroupId) VALUES (1);
INSERT INTO apartment_planning(name) VALUES ('P1');
INSERT INTO Office(Name) VALUES ('O1');
INSERT INTO client(FirstName) VALUES ('Петров');
INSERT INTO material(name, IsMaterial, IsPodokonnik, IsOtliv, IsDeleted) VALUES
  ('Профиль', 1, 0, 0, 0), ('Подоконник 300', 0, 1, 0, 0), ('Отлив 150', 0, 0, 1, 0),
  ('Уплотнитель', 1, 0, 0, 0), ('%1', 1, 0, 0, 0), ('Снятый', 1, 0, 0, 1),
  ('Пена', 0, 0, 0, 0);
INSERT INTO agreement(ClientId, OfficeId, ApartmentPlanningId, Number, summa, AData) VALUES
  (1, 1, 1, 'Д1', 2500, '2024-05-01'), (1, 1, 1, 'Д2', 2500, '2024-05-02'),
  (1, 1, 1, 'Д3', 2000, '2024-05-03'), (1, 1, 1, 'Д4', 1000, '2024-05-04'),
  (1, 1, 1, 'Д5', 1000, '2024-05-05');
INSERT INTO agreement_payment(AgreementId, summa, AData) VALUES
  (2, 1000, '2024-05-02'), (3, 500, '2024-05-03'), (3, 249.5, '2024-05-03'),
  (4, 1000, '2024-05-04'), (5, 1200, '2024-05-05');
INSERT INTO agreement_window(AgreementId, WindowId) VALUES (1, 1), (1, 1);
INSERT INTO agreement_window_size_position(AgreementWindowId, SizePositionId, value)
  VALUES (1, 1, '1400'), (2, 1, '700');
INSERT INTO agreement_window_material(AgreementWindowId, MaterialId, value) VALUES
  (1, 1, '2'), (1, 2, '1200'), (1, 3, '500'), (1, 4, '1,5'), (1, 5, '1'), (1, 6, '3'),
  (1, 7, '1'),
  (2, 1, '3'), (2, 2, '900'), (2, 4, '2'), (2, 5, '1'), (2, 7, '2'), (2, 1, 'два');
)sql"_s.arg(LongName);
}

// The modules over the fixture with the contracts of May 2024 open and `number` current.
struct Fixture
{
    dbdatatest::Modules m {seed()};
    explicit Fixture(const QString &number = u"Д1"_s)
    {
        if (!m.data->OpenReferenceData())
            qFatal("the catalogs did not open");
        db::Dataset &list = *m.data->qAgreement;
        list.setParam(u"BeginDate"_s, QDate(2024, 5, 1));
        list.setParam(u"EndDate"_s, QDate(2024, 5, 31));
        list.open();
        const int raw = list.findRow(u"Number"_s, number);
        list.moveTo(list.visibleRowOfRaw(raw));
    }
};

QString readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// A template whose master band, over the contracts, runs `script` before it prints;
// `objects` go on that band.
QString templateWith(const QString &script, const QString &objects)
{
    return uR"(<?xml version="1.0" encoding="UTF-8"?>
<report version="1">
 <datasets><dataset name="frxAgreement"/></datasets>
 <script>function Fill() { %1 }</script>
 <page name="Page1">
  <band kind="MasterData" name="M" height="60" dataset="frxAgreement" before-print="Fill">
   <text name="N" left="0" top="0" width="100" height="6"><content>[frxAgreement."Number"]</content></text>
   %2
  </band>
 </page>
</report>
)"_s.arg(script, objects);
}

bool writeFile(const QString &path, const QString &text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text.toUtf8()) >= 0;
}

} // namespace

class tst_ReportFunctions : public QObject
{
    Q_OBJECT
private slots:
    void init() { KORVANA_REQUIRE_SERVER(); }

    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    }

    void lists_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("expected");
        const QString cut = LongName.left(25);
        // Window sills and drip edges, each row in window order, nothing summed.
        QTest::newRow("sills") << u"sills"_s << u"Подоконник 300 1200\rПодоконник 300 900\r"_s;
        QTest::newRow("drip edges") << u"drips"_s << u"Отлив 150 500\r"_s;
        // Only IsMaterial materials are merged, by their full name: Профиль 2 + 3; the 1,5
        // of Уплотнитель starts an entry that the later 2 is added to as 0; a long name
        // is cut and never merged; the word starts an entry of its own.
        QTest::newRow("materials")
            << u"materials"_s
            << u"Профиль 5\rУплотнитель 2\r%1 1\r%1 1\rПрофиль два\r"_s.arg(cut);
        // Everything else in walk order, the deleted material as a line without a name.
        QTest::newRow("all entries")
            << u"all"_s
            << (u"Профиль 5\rПодоконник 300 1200\rОтлив 150 500\rУплотнитель 2\r%1 1\r 3\r"
                "Пена 1\rПодоконник 300 900\r%1 1\rПена 2\rПрофиль два\r"_s)
                   .arg(cut);
    }

    void lists()
    {
        QFETCH(QString, list);
        QFETCH(QString, expected);
        Fixture f;
        TfDBData &d = *f.m.data;
        const int catalogRow = d.qMaterial->recNo();
        const QString text = list == u"sills"_s ? d.ComposePodokonnikList()
            : list == u"drips"_s                ? d.ComposeOtlivList()
            : list == u"materials"_s            ? d.ComposeMaterialList(false)
                                                : d.ComposeMaterialList(true);
        QCOMPARE(text, expected);
        // The walk ends on the last window; the shared catalog is neither moved nor filtered.
        QCOMPARE(d.qAgreementWindow->recNo(), 1);
        QCOMPARE(d.qMaterial->recNo(), catalogRow);
        QVERIFY(!d.qMaterial->isFiltered());
        QCOMPARE(d.qMaterial->recordCount(), 6);
    }

    void listsOfAContractWithoutWindows()
    {
        Fixture f(u"Д2"_s);
        QCOMPARE(f.m.data->ComposePodokonnikList(), QString());
        QCOMPARE(f.m.data->ComposeMaterialList(true), QString());
        f.m.data->qAgreementWindow->close();
        QCOMPARE(f.m.data->ComposeOtlivList(), QString());
    }

    void strToPositiveInt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        const std::pair<const char *, int> cases[] = {
            {"", 0},        {"12", 12},   {"  7", 7},          {"+5", 5},
            {"-3", 0},      {"0", 0},     {"1,5", 0},          {"1.5", 0},
            {"два", 0},     {"12 ", 0},   {"$1F", 31},         {"x10", 16},
            {"0x10", 16},   {"0X1a", 26}, {"2147483647", 2147483647},
            {"2147483648", 0}, {"$FFFFFFFF", 0}, {"99999999999", 0}, {"-", 0}, {"$", 0},
        };
        for (const auto &[text, expected] : cases)
            QTest::newRow(text[0] ? text : "empty") << QString::fromUtf8(text) << expected;
    }

    void strToPositiveInt()
    {
        QFETCH(QString, text);
        QFETCH(int, expected);
        QCOMPARE(TfDBData::StrToPositiveInt(text), expected);
    }

    void balance_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("expected");
        // Nothing paid: the whole sum is owed.
        QTest::newRow("unpaid") << u"Д1"_s << u"2500"_s;
        QTest::newRow("part paid") << u"Д2"_s << u"1500"_s;
        QTest::newRow("fraction") << u"Д3"_s << u"1250,5"_s;
        QTest::newRow("paid up") << u"Д4"_s << u"0"_s;
        QTest::newRow("overpaid") << u"Д5"_s << u"-200"_s;
    }

    void balance()
    {
        QFETCH(QString, number);
        QFETCH(QString, expected);
        Fixture f(number);
        QCOMPARE(TfDBData::BalanceText(f.m.data->AgreementBalance()), expected);
    }

    // A built report: each function fills its object for every ticked contract, the text
    // split into lines at the carriage returns, the pictures composed for the contract.
    void templateCallsFillTheirObjects()
    {
        Fixture f;
        TfDBData &d = *f.m.data;
        f.m.database.runSql(u"UPDATE agreement SET IsSelected = 1 WHERE Number IN ('Д1', 'Д2');"_s);
        d.qAgreement->refresh();
        QTemporaryDir dir;
        const QString path = dir.filePath(u"all.xml"_s);
        QVERIFY(writeFile(
            path,
            templateWith(
                u"GETALLWINDOWIMAGE(); GETALLOTLIVIMAGE(); GETALLPODOKONNIK(); GETALLOTLIV(); "
                "GETALLWINDOWMATERIAL(); GETAGREEMENTPAYMENT();"_s,
                uR"(<picture name="vWindowImage" left="0" top="6" width="60" height="20"/>
   <picture name="vOtlivImage" left="60" top="6" width="20" height="20"/>
   <text name="vPodokonnik" left="0" top="27" width="60" height="10"/>
   <text name="vOtliv" left="60" top="27" width="60" height="5"/>
   <text name="vMaterial" left="120" top="0" width="70" height="50"/>
   <text name="vAgreementSumma" left="0" top="40" width="40" height="5"/>)"_s)));
        report::Engine &engine = *d.frxMainReport;
        QVERIFY(engine.loadFromFile(path).ok());
        QVERIFY2(engine.prepare(), qPrintable(engine.errorString()));
        QCOMPARE(engine.document().pageCount(), 1);
        const QString html = dir.filePath(u"all.html"_s);
        QVERIFY2(engine.exportTo(html), qPrintable(engine.errorString()));
        const QString text = readAll(html);
        // Д1's lists once: Д2, without windows, shows none of them.
        QCOMPARE(text.count(u"Подоконник 300 1200<br>Подоконник 300 900</div>"_s), 1);
        QVERIFY(text.contains(u"Подоконник 300 900"_s));
        QVERIFY(text.contains(u"Профиль 5"_s));
        QVERIFY(text.contains(u"2500"_s)); // Д1 owes all of it
        QVERIFY(text.contains(u"1500"_s)); // Д2 paid 1000
        // The held template is untouched: every build starts from the file's objects.
        QCOMPARE(engine.findObject(u"vPodokonnik"_s)->text, QString());
        // Filled outside a build, the held template's objects change.
        d.frxMainReportUserFunction(u"GETALLPODOKONNIK"_s);
        d.frxMainReportUserFunction(u"GETWINDOWMATERIAL"_s);
        d.frxMainReportUserFunction(u"GETALLWINDOWIMAGE"_s);
        QCOMPARE(engine.findObject(u"vPodokonnik"_s)->text,
                 u"Подоконник 300 1200\nПодоконник 300 900"_s);
        QVERIFY(engine.findObject(u"vMaterial"_s)->text.startsWith(u"Профиль 5\nУплотнитель 2\n"_s));
        QCOMPARE(engine.findObject(u"vWindowImage"_s)->picture.size(),
                 d.ComposeAllWindowDrawings().image().size());
        // A name that is no function of the program does nothing.
        d.frxMainReportUserFunction(u"getallotliv"_s);
    }

    void missingOrWrongObjectStopsTheBuild_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("objects");
        QTest::addColumn<QString>("message");
        QTest::newRow("no text object")
            << u"GETWINDOWMATERIAL();"_s << QString()
            << u"функции GETWINDOWMATERIAL нужен объект vMaterial, а его в шаблоне нет"_s;
        QTest::newRow("picture for a text")
            << u"GETAGREEMENTPAYMENT();"_s
            << uR"(<picture name="vAgreementSumma" left="0" top="6" width="20" height="20"/>)"_s
            << u"функции GETAGREEMENTPAYMENT нужен объект vAgreementSumma вида «текст»"_s;
        QTest::newRow("text for a picture")
            << u"GETALLOTLIVIMAGE();"_s
            << uR"(<text name="vOtlivImage" left="0" top="6" width="20" height="20"/>)"_s
            << u"функции GETALLOTLIVIMAGE нужен объект vOtlivImage вида «рисунок»"_s;
    }

    void missingOrWrongObjectStopsTheBuild()
    {
        QFETCH(QString, call);
        QFETCH(QString, objects);
        QFETCH(QString, message);
        Fixture f;
        f.m.database.runSql(u"UPDATE agreement SET IsSelected = 1;"_s);
        f.m.data->qAgreement->refresh();
        QTemporaryDir dir;
        const QString path = dir.filePath(u"t.xml"_s);
        QVERIFY(writeFile(path, templateWith(call, objects)));
        report::Engine &engine = *f.m.data->frxMainReport;
        QVERIFY(engine.loadFromFile(path).ok());
        QVERIFY(!engine.prepare());
        QVERIFY2(engine.errorString().contains(message), qPrintable(engine.errorString()));
        QCOMPARE(engine.document().pageCount(), 0);
        // The contract list is as it was before the build.
        QVERIFY(!f.m.data->qAgreement->isFiltered());
        QCOMPARE(f.m.data->qAgreement->recordCount(), 5);
    }

    void declaredByTheirTexts()
    {
        dbdatatest::Modules m;
        QStringList declared;
        for (const report::UserFunction &uf : m.data->frxMainReport->functions())
            declared << uf.declaration;
        QCOMPARE(declared, TfDBData::ReportFunctionDeclarations());
        QCOMPARE(declared.first(), u"procedure GETALLWINDOWIMAGE();"_s);
        QCOMPARE(declared.size(), 10);
    }

    // The sheet's list of materials: each IsMaterial material once over the contract, its
    // quantities summed as written ("1,5" and "2" make 3,5), in Russian figures; the unit
    // the catalog writes after a comma apart; a quantity that is no number on its own line.
    void materialsSummedOverTheContract()
    {
        Fixture f;
        f.m.database.runSql(u"UPDATE material SET name = 'Пена монтажная, баллон' WHERE MaterialId = 4;"_s);
        QVERIFY(f.m.data->qMaterial->refresh());
        QStringList lines;
        for (const TfDBData::TMaterialTotal &t : f.m.data->ContractMaterialTotals())
            lines << t.name + u'|' + t.unit + u'|'
                    + (t.numeric ? TfDBData::QuantityText(t.quantity) : t.written);
        QCOMPARE(lines, QStringList({u"Профиль||5"_s, u"Пена монтажная|баллон|3,5"_s,
                                     LongName + u"||2"_s, u"Профиль||два"_s}));
        QCOMPARE(TfDBData::QuantityText(1500.25), u"1 500,25"_s);
        QCOMPARE(TfDBData::QuantityText(16), u"16"_s);
    }

    // What the sheet writes beside a window's drawing, for the window the list stands on.
    void windowDetailsOfTheCurrentWindow()
    {
        Fixture f;
        f.m.database.runSql(
            u"INSERT INTO size_position(name, xpos, ypos, angle) VALUES ('S2', 0, 20, 90);"
            "INSERT INTO agreement_window_size_position(AgreementWindowId, SizePositionId, value)"
            "  VALUES (1, 2, '1300'), (1, 2, '650');"_s);
        QVERIFY(f.m.data->qSizePosition->refresh());
        QVERIFY(f.m.data->qAgreement->refresh()); // the windows' details read again
        db::Dataset &windows = *f.m.data->qAgreementWindow;
        windows.first();
        TfDBData::TWindowDetails d = f.m.data->CurrentWindowDetails();
        QCOMPARE(d.kind, u"K1"_s);
        QCOMPARE(d.size, u"1400 × 1300 мм"_s); // the largest across and upright
        QCOMPARE(d.podokonnik, u"Подоконник 300: 1200"_s);
        QCOMPARE(d.otliv, u"Отлив 150: 500"_s);
        QCOMPARE(d.options, u"—"_s);
        windows.next();
        d = f.m.data->CurrentWindowDetails();
        QCOMPARE(d.size, u"700 × — мм"_s);
        QCOMPARE(d.otliv, u"—"_s);
        QCOMPARE(windows.recNo(), 1); // the windows stay where the band walks them
        // The drawing for paper: four times the screen's drawing, whatever it holds.
        const QImage printed = f.m.data->PrintedWindowDrawing();
        const QImage screen = f.m.data->ComposeWindowDrawing().image();
        QCOMPARE(printed.height(), screen.height() * 4);
        QVERIFY(printed.width() >= screen.width() * 4 - 8);
        // A picture 4000 pixels across is fine enough as it is: it is not enlarged.
        QImage wide(4000, 60, QImage::Format_RGB32);
        wide.fill(Qt::white);
        QByteArray bmp;
        QBuffer buffer(&bmp);
        QVERIFY(buffer.open(QIODevice::WriteOnly) && wide.save(&buffer, "BMP"));
        f.m.custom.MyConnect.execute(u"UPDATE `window` SET WindowImage = :p"_s, {{u"p"_s, bmp}});
        QVERIFY(f.m.data->qWindow->refresh());
        const QImage large = f.m.data->PrintedWindowDrawing();
        QCOMPARE(large.width(), 4000 + 2 * ImageToolsConst::Margin);
    }
};

QTEST_MAIN(tst_ReportFunctions)
#include "tst_report_functions.moc"
