// The insert commands: each stores the row its read procedure returns afterwards, keeps
// parameters between runs, and leaves earlier rows stored when a run fails halfway.

#include "tests/data/tst_dbdata_support.h"

#include "platform/db/Error.h"

#include <QBuffer>
#include <QImage>
#include <QtTest>
#include <map>

using namespace Qt::Literals::StringLiterals;
using dbdatatest::column;
using dbdatatest::Modules;
using dbdatatest::value;

namespace {

// A real bitmap file, with zero bytes and every byte value in its pixels.
QByteArray bitmapFile()
{
    // The 16 by 16 size gives 256 pixels, one for each value a byte can take.
    QImage image(16, 16, QImage::Format_RGB32);
    // The expression x * 16 + y runs from 0 to 255 without repeats, so red takes each byte value
    // once and green takes them in reverse. Blue mixes the two coordinates and wraps: at x = 15, y
    // = 15 it is 105 + 195 = 300, and the mask leaves 44.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            image.setPixel(x, y, qRgb(x * 16 + y, 255 - (x * 16 + y), (x * 7 + y * 13) & 0xff));
    QByteArray bytes;
    // The buffer writes straight into bytes, which therefore has to outlive it; both are local and
    // bytes is declared first.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format is named because a buffer has no file extension to take it from.
    image.save(&buffer, "BMP");
    return bytes;
}

// Finds a command of the module by its member name, so that a data row's tag can choose it. The
// result refers to a member of c and is good only as long as c lives. An unknown name makes at()
// throw std::out_of_range, so a new row for a new command needs an entry here first.
db::Command &command(TfDBCommand &c, const QString &name)
{
    const std::map<QString, db::Command *> all {
        {u"qAddWindow"_s, &c.qAddWindow},
        {u"qAddWindowOption"_s, &c.qAddWindowOption},
        {u"qAddOtliv"_s, &c.qAddOtliv},
        {u"qAddAgreementWindowSizePosition"_s, &c.qAddAgreementWindowSizePosition},
        {u"qAddAgreementWindowMaterial"_s, &c.qAddAgreementWindowMaterial},
        {u"qAddAgreementWindowOption"_s, &c.qAddAgreementWindowOption},
        {u"qAddAgreementWindowOtlivSizePosition"_s, &c.qAddAgreementWindowOtlivSizePosition},
    };
    return *all.at(name);
}

// Closes before setting parameters and opening, so the read procedure runs again and the dataset
// shows what is stored now. With an empty map the statement simply runs again with whatever
// parameters the dataset already holds.
void reopen(db::Dataset *ds, const QVariantMap &params)
{
    ds->close();
    for (auto it = params.begin(); it != params.end(); ++it)
        ds->setParam(it.key(), it.value());
    ds->open();
}

} // namespace

// Each test builds its own Modules, so parameters left on a command by one test are gone in the
// next. The pattern is the same in the tests that store: set parameters by name, execute the
// command, then reopen the dataset that reads the same table and compare its rows.
class tst_DBCommand : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() before each test function and before each data row, so the server is
    // asked for ahead of every single case.
    void init() { KORVANA_REQUIRE_SERVER(); }
    void statementsAndParameters();
    void commandStoresTheRowItsReadReturns_data();
    void commandStoresTheRowItsReadReturns();
    void parametersKeepTheirLastValue();
    void failedRunKeepsEarlierRows();
};

void tst_DBCommand::statementsAndParameters()
{
    Modules m;
    TfDBCommand &c = *m.commands;
    QCOMPARE(fDBCommand, &c);
    QCOMPARE(c.qAddWindow.sql(), u"call korvana_add_window(:IDWindowGroup, :WindowImage, :RowToken);"_s);
    QCOMPARE(c.qAddWindowOption.sql(), u"call korvana_add_window_option(:IDMaterial, :OptionImage, :RowToken);"_s);
    QCOMPARE(c.qAddOtliv.sql(), u"call korvana_add_otliv(:IDOtlivGroup, :OtlivImage, :RowToken);"_s);
    QCOMPARE(
        c.qAddAgreementWindowSizePosition.sql(),
        u"call AddAgreementWindowSizePosition(:IDAgreementWindow, :IDSizePosition, :Value);"_s);
    QCOMPARE(c.qAddAgreementWindowMaterial.sql(),
             u"call AddAgreementWindowMaterial(:IDAgreementWindow, :IDMaterial, :Value);"_s);
    QCOMPARE(c.qAddAgreementWindowOption.sql(),
             u"call AddAgreementWindowOption(:IDAgreementWindow, :IDAgreementWindowMaterial, "
             ":IDWindowOption, :XPos, :YPos);"_s);
    QCOMPARE(c.qAddAgreementWindowOtlivSizePosition.sql(),
             u"call AddAgreementWindowOtlivSizePosition(:IDAgreementWindowOtliv, "
             ":IDSizePosition, :Value);"_s);

    QCOMPARE(c.qAddWindow.paramType(u"WindowImage"_s), db::FieldType::Blob);
    QCOMPARE(c.qAddWindowOption.paramType(u"OptionImage"_s), db::FieldType::Blob);
    QCOMPARE(c.qAddOtliv.paramType(u"OtlivImage"_s), db::FieldType::Blob);
    QCOMPARE(c.qAddAgreementWindowSizePosition.paramType(u"Value"_s), db::FieldType::String);
    QCOMPARE(c.qAddAgreementWindowMaterial.paramType(u"Value"_s), db::FieldType::String);
    QCOMPARE(c.qAddAgreementWindowOption.paramType(u"YPos"_s), db::FieldType::Integer);
    QCOMPARE(c.qAddAgreementWindowOtlivSizePosition.paramType(u"Value"_s), db::FieldType::Integer);
    QCOMPARE(c.qAddAgreementWindowOtlivSizePosition.param(u"Value"_s), QVariant(0));
    QVERIFY(c.qAddAgreementWindowSizePosition.param(u"Value"_s).isNull());
}

// The tag of each row is the command's name, which the test uses to find the command. params goes
// to the command and readParams to the dataset that reads the result back; the two sets often
// differ in names as well as in content.
void tst_DBCommand::commandStoresTheRowItsReadReturns_data()
{
    QTest::addColumn<QVariantMap>("params");
    QTest::addColumn<QString>("dataset");
    QTest::addColumn<QVariantMap>("readParams");
    QTest::addColumn<QVariantMap>("expected"); // fields of the last row read

    const QByteArray bmp = bitmapFile();
    // WindowGroupName is not passed to the command. It is a lookup through WindowGroupId, so
    // expecting K2 for group 2 also proves that the stored id leads to the right group.
    QTest::newRow("qAddWindow") << QVariantMap {{u"IDWindowGroup"_s, 2}, {u"WindowImage"_s, bmp}}
                                << u"qWindow"_s << QVariantMap {}
                                << QVariantMap {{u"WindowGroupId"_s, 2},
                                                {u"WindowGroupName"_s, u"K2"_s},
                                                {u"WindowImage"_s, bmp}};
    QTest::newRow("qAddWindowOption")
        << QVariantMap {{u"IDMaterial"_s, 3}, {u"OptionImage"_s, bmp}} << u"qWindowOption"_s
        << QVariantMap {}
        << QVariantMap {
               {u"MaterialId"_s, 3}, {u"MaterialName"_s, u"M3"_s}, {u"OptionImage"_s, bmp}};
    // As with the window, the id 2 is stored and the name O2 is found through it, while the
    // picture has to come back byte for byte.
    QTest::newRow("qAddOtliv") << QVariantMap {{u"IDOtlivGroup"_s, 2}, {u"OtlivImage"_s, bmp}}
                               << u"qOtliv"_s << QVariantMap {}
                               << QVariantMap {{u"OtlivGroupId"_s, 2},
                                               {u"OtlivGroupName"_s, u"O2"_s},
                                               {u"OtlivImage"_s, bmp}};
    // Value is text here, so "0" goes in and "0" comes back. The read is limited to window 2, so
    // rows of other windows do not enter the count.
    QTest::newRow("qAddAgreementWindowSizePosition")
        << QVariantMap {{u"IDAgreementWindow"_s, 2}, {u"IDSizePosition"_s, 1}, {u"Value"_s, u"0"_s}}
        << u"qAgreementWindowSizePosition"_s << QVariantMap {{u"IDAgreementWindow"_s, 2}}
        << QVariantMap {{u"AgreementWindowId"_s, 2},
                        {u"SizePositionId"_s, 1},
                        {u"SizePositionName"_s, u"S1"_s},
                        {u"value"_s, u"0"_s}};
    // IsOtliv and IsPodokonnik are not parameters of the insert. They come with the row that the
    // read procedure returns, and are expected as true and false for material 3.
    QTest::newRow("qAddAgreementWindowMaterial")
        << QVariantMap {{u"IDAgreementWindow"_s, 2}, {u"IDMaterial"_s, 3}, {u"Value"_s, u"1.5"_s}}
        << u"qAgreementWindowMaterial"_s << QVariantMap {{u"IDAgreementWindow"_s, 2}}
        << QVariantMap {{u"AgreementWindowId"_s, 2},  {u"MaterialId"_s, 3},
                        {u"MaterialName"_s, u"M3"_s}, {u"value"_s, u"1.5"_s},
                        {u"IsOtliv"_s, true},         {u"IsPodokonnik"_s, false}};
    // The parameters are XPos and YPos but the fields are xpos and ypos. The two numbers differ,
    // so swapped coordinates would be noticed.
    QTest::newRow("qAddAgreementWindowOption")
        << QVariantMap {{u"IDAgreementWindow"_s, 3},
                        {u"IDAgreementWindowMaterial"_s, 3},
                        {u"IDWindowOption"_s, 1},
                        {u"XPos"_s, 57},
                        {u"YPos"_s, 91}}
        << u"qAgreementWindowOption"_s << QVariantMap {{u"IDAgreementWindow"_s, 3}}
        << QVariantMap {{u"AgreementWindowId"_s, 3},
                        {u"AgreementWindowMaterialId"_s, 3},
                        {u"WindowOptionId"_s, 1},
                        {u"xpos"_s, 57},
                        {u"ypos"_s, 91}};
    // The drip-edge value is preset: a new drip edge's positions start at 0.
    QTest::newRow("qAddAgreementWindowOtlivSizePosition")
        << QVariantMap {{u"IDAgreementWindowOtliv"_s, 4}, {u"IDSizePosition"_s, 3}}
        << u"qAgreementWindowOtlivSizePosition"_s << QVariantMap {{u"IDAgreementWindowOtliv"_s, 4}}
        << QVariantMap {{u"AgreementWindowOtlivId"_s, 4},
                        {u"SizePositionId"_s, 3},
                        {u"SizePositionName"_s, u"S3"_s},
                        {u"value"_s, u"0"_s}};
}

// Counts the rows, runs the command named by the row's tag, reads again and expects exactly one
// row more, with the expected values in the last one.
void tst_DBCommand::commandStoresTheRowItsReadReturns()
{
    QFETCH(QVariantMap, params);
    QFETCH(QString, dataset);
    QFETCH(QVariantMap, readParams);
    QFETCH(QVariantMap, expected);

    Modules m(dbdatatest::standardSeed());
    // The reference datasets have to be open first, because names such as WindowGroupName are
    // looked up in them.
    m.data->OpenReferenceData();
    db::Dataset *ds = m.data->DatasetByName(dataset);
    // The count is taken under the same read parameters as the second read, otherwise the
    // difference of one would mean nothing.
    reopen(ds, readParams);
    const int before = ds->recordCount();

    db::Command &cmd = command(*m.commands, QString::fromLatin1(QTest::currentDataTag()));
    for (auto it = params.begin(); it != params.end(); ++it)
        cmd.setParam(it.key(), it.value());
    cmd.execute();

    reopen(ds, readParams);
    QCOMPARE(ds->recordCount(), before + 1);
    // The new row is looked for at the end, which relies on the read procedure returning the
    // latest row last.
    ds->last();
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        const QVariant actual = ds->fieldByName(it.key()).value();
        // Pictures are compared as bytes, since turning them into text could change them.
        // Everything else is compared as text, so an id of 2 matches whichever integer type the
        // field delivers, and a boolean compares as true or false.
        if (it.value().typeId() == QMetaType::QByteArray)
            QVERIFY2(actual.toByteArray() == it.value().toByteArray(), qPrintable(it.key()));
        else
            QCOMPARE(actual.toString(), it.value().toString());
    }
}

// A command keeps its parameters after execute(), so a caller may set only what changes. Four runs
// with few settings between them show which value each run used.
void tst_DBCommand::parametersKeepTheirLastValue()
{
    Modules m(dbdatatest::standardSeed());
    db::Command &cmd = m.commands->qAddAgreementWindowOtlivSizePosition;

    // One drip edge, its kind's positions in turn: only the position changes between runs.
    cmd.setParam(u"IDAgreementWindowOtliv"_s, 1);
    // Value is not set yet, so both runs store the preset 0: the rows are position 2 with 0 and
    // position 3 with 0.
    for (int position : {2, 3})
        cmd.setParam(u"IDSizePosition"_s, position), cmd.execute();
    // The position is still 3 from the loop, so this run stores 3 with 5. The one after it changes
    // only the position and stores 1 with 5.
    cmd.setParam(u"Value"_s, 5);
    cmd.execute();
    cmd.setParam(u"IDSizePosition"_s, 1);
    cmd.execute();

    db::Dataset *ds = m.data->qAgreementWindowOtlivSizePosition;
    reopen(ds, {{u"IDAgreementWindowOtliv"_s, 1}});
    // The leading 1, with the value 100, is the seeded row of this drip edge. The other four
    // entries are the runs in order.
    QCOMPARE(column(ds, "SizePositionId"), (QVariantList {1, 2, 3, 3, 1}));
    QCOMPARE(column(ds, "value"), (QVariantList {u"100"_s, u"0"_s, u"0"_s, u"5"_s, u"5"_s}));
}

// The window editor's run over the norms of a kind stops at the first failing command;
// what was stored before it stays stored.
void tst_DBCommand::failedRunKeepsEarlierRows()
{
    Modules m(dbdatatest::standardSeed());
    db::Command &cmd = m.commands->qAddAgreementWindowMaterial;
    // The third value is the one that must fail. The fourth is valid and shows that nothing runs
    // after the failure.
    const QStringList values {u"1"_s, u"2"_s, u"a value far too long for its column"_s, u"4"_s};

    cmd.setParam(u"IDAgreementWindow"_s, 3);
    int ran = 0;
    bool failed = false;
    try {
        for (const QString &v : values) {
            cmd.setParam(u"IDMaterial"_s, 2);
            cmd.setParam(u"Value"_s, v);
            cmd.execute();
            // Counted after execute() returns, so a command that throws is not included: two
            // successes give 2.
            ++ran;
        }
    } catch (const db::Error &e) {
        failed = true;
        QVERIFY(!e.message().isEmpty());
    }
    // Without this check, a server that cut the long value short instead of refusing it would be
    // noticed only indirectly.
    QVERIFY(failed);
    QCOMPARE(ran, 2);

    db::Dataset *ds = m.data->qAgreementWindowMaterial;
    reopen(ds, {{u"IDAgreementWindow"_s, 3}});
    // The "5" is the seeded row, followed by the two that were stored. Neither the refused value
    // nor the one after it appears, and the earlier inserts were not rolled back.
    QCOMPARE(column(ds, "value"), (QVariantList {u"5"_s, u"1"_s, u"2"_s}));

    // The connection is ready for the next statement after the failure.
    cmd.setParam(u"Value"_s, u"6"_s);
    cmd.execute();
    reopen(ds, {{u"IDAgreementWindow"_s, 3}});
    // Window 3 and material 2 are still set from the loop, so changing Value was enough. The three
    // rows above and this one make 4.
    QCOMPARE(ds->recordCount(), 4);
}

QTEST_MAIN(tst_DBCommand)
#include "tst_dbcommand.moc"
