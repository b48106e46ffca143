// The upgrade of a firm's database of the previous release: its schema filled with rows in
// every table, today's script run over it. Nothing that was there may be lost or changed,
// the result must be the schema a fresh install makes, the version moves on once, and a
// second run changes nothing.
#include "tests/support/TableRows.h"
#include "tests/support/TestServer.h"

#include <QFile>
#include <QtTest>

class tst_SchemaUpgrade : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void upgradeKeepsEveryRow();

private:
    static QString previousScript();
};

QString tst_SchemaUpgrade::previousScript()
{
    QFile f(QStringLiteral(KORVANA_SOURCE_DIR "/tests/server/fixtures/korvana-previous.sql"));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read tests/server/fixtures/korvana-previous.sql");
    return QString::fromUtf8(f.readAll());
}

void tst_SchemaUpgrade::initTestCase()
{
    KORVANA_REQUIRE_SERVER();
}

void tst_SchemaUpgrade::upgradeKeepsEveryRow()
{
    const auto version = [](const QString &db) {
        return testsupport::queryText(db, QStringLiteral("SELECT GROUP_CONCAT(version) FROM schema_version"))
            .trimmed();
    };
    testsupport::TestDatabase old(previousScript());
    testsupport::fillEveryTable(old.name(), 4);
    const QByteArray oldVersion = version(old.name());
    QMap<QString, QStringList> oldColumns = testsupport::tableColumns(old.name());
    oldColumns.remove(QStringLiteral("schema_version")); // moves on, checked below
    QMap<QString, QByteArray> before;
    for (auto t = oldColumns.cbegin(); t != oldColumns.cend(); ++t) {
        before[t.key()] = testsupport::tableRows(old.name(), t.key(), t.value());
        QVERIFY2(!before[t.key()].isEmpty(), qPrintable(t.key()));
    }

    testsupport::runScript(old.name(), testsupport::korvanaScript());

    // Every table of before, every column of before: the same rows, the same values.
    const QMap<QString, QStringList> newColumns = testsupport::tableColumns(old.name());
    for (auto t = oldColumns.cbegin(); t != oldColumns.cend(); ++t) {
        QVERIFY2(newColumns.contains(t.key()), qPrintable(t.key()));
        QVERIFY2(testsupport::tableRows(old.name(), t.key(), t.value()) == before[t.key()],
                 qPrintable(t.key()));
    }
    // The schema of a fresh install, procedures, views, triggers and columns alike.
    {
        testsupport::TestDatabase fresh;
        QCOMPARE(testsupport::schemaObjects(old.name()), testsupport::schemaObjects(fresh.name()));
        QCOMPARE(version(old.name()), version(fresh.name()));
    }
    QVERIFY2(version(old.name()).toInt() == oldVersion.toInt() + 1,
             QByteArray(oldVersion + " -> " + version(old.name())).constData());

    // A second run: nothing moves.
    const QMap<QString, QByteArray> upgraded = testsupport::everyTableRows(old.name());
    const QByteArray objects = testsupport::schemaObjects(old.name());
    testsupport::runScript(old.name(), testsupport::korvanaScript());
    QVERIFY(testsupport::everyTableRows(old.name()) == upgraded);
    QCOMPARE(testsupport::schemaObjects(old.name()), objects);
}

QTEST_GUILESS_MAIN(tst_SchemaUpgrade)
#include "tst_schema_upgrade.moc"
