// The shared database of a test program: a reset leaves what a fresh install would show,
// and nothing a test did leaks into the next one.

#include "tests/support/TestServer.h"

#include <QtTest>

namespace {

// Three tables and a procedure give the reset something of each sort to restore: a seeded row (v =
// 7), an empty table with a key counter, a table without any key, and a routine. The table count
// of 3 is checked below, so a table added here changes that number too.
const char Schema[] = R"sql(
CREATE TABLE version (VersionId INT AUTO_INCREMENT PRIMARY KEY, v INT NOT NULL);
INSERT INTO version (v) VALUES (7);
CREATE TABLE item (ItemId INT AUTO_INCREMENT PRIMARY KEY, name VARCHAR(20));
CREATE TABLE note (text VARCHAR(20));
CREATE PROCEDURE GetItem() SELECT ItemId, name FROM item ORDER BY ItemId;
)sql";

// Opens its own connection per call, so it sees what the mariadb client committed and leaves no
// connection open after it returns. No row gives an invalid QVariant, which toInt() turns into 0.
QVariant scalar(const testsupport::SharedDatabase &database, const QString &sql)
{
    db::Connection c;
    c.settings() = database.settings();
    c.open();
    const db::Result r = c.execute(sql);
    return r.rows.empty() ? QVariant() : r.rows.front().front();
}

} // namespace

class tst_SharedDatabase : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs this before each test function and data row, and a skip or failure here keeps
    // the body from running.
    void init() { KORVANA_REQUIRE_SERVER(); }

    void rowsGoAndKeysCountFromOneAgain()
    {
        QString name;
        {
            // The reset belongs to the construction, so the changes are made in an inner scope and
            // a second object is built for the checks.
            testsupport::SharedDatabase database {QString::fromLatin1(Schema)};
            name = database.name();
            // Leaves item 1 in place with the counter at 3, a row in the table without a key, and
            // the seeded row altered instead of removed.
            database.runSql(QStringLiteral("INSERT INTO item (name) VALUES ('a'), ('b');"
                                           "DELETE FROM item WHERE ItemId = 2;"
                                           "INSERT INTO note VALUES ('n');"
                                           "UPDATE version SET v = 8;"));
        }
        testsupport::SharedDatabase database {QString::fromLatin1(Schema)};
        QCOMPARE(database.name(), name); // installed once
        QCOMPARE(scalar(database, QStringLiteral("SELECT COUNT(*) FROM item")).toInt(), 0);
        QCOMPARE(scalar(database, QStringLiteral("SELECT COUNT(*) FROM note")).toInt(), 0);
        QCOMPARE(scalar(database, QStringLiteral("SELECT v FROM version")).toInt(), 7);
        // A count of 0 says nothing about the counter; only a new row does. It would get key 3 if
        // the counter had stayed.
        database.runSql(QStringLiteral("INSERT INTO item (name) VALUES ('c');"));
        QCOMPARE(scalar(database, QStringLiteral("SELECT MAX(ItemId) FROM item")).toInt(), 1);
    }

    // A deleted row leaves the table empty but its counter moved: still reset.
    void aTableEmptiedByHandStillCountsFromOne()
    {
        {
            testsupport::SharedDatabase database {QString::fromLatin1(Schema)};
            // The table now looks fresh, yet its next key would be 2.
            database.runSql(QStringLiteral("INSERT INTO item (name) VALUES ('a');"
                                           "DELETE FROM item;"));
        }
        testsupport::SharedDatabase database {QString::fromLatin1(Schema)};
        database.runSql(QStringLiteral("INSERT INTO item (name) VALUES ('b');"));
        QCOMPARE(scalar(database, QStringLiteral("SELECT MAX(ItemId) FROM item")).toInt(), 1);
    }

    void aChangedSchemaIsInstalledAfresh_data()
    {
        // Each row breaks one thing that one of the checks in the test body looks at.
        QTest::addColumn<QString>("change");
        QTest::newRow("dropped procedure") << QStringLiteral("DROP PROCEDURE GetItem;");
        QTest::newRow("replaced procedure")
            << QStringLiteral("DROP PROCEDURE GetItem;"
                              "CREATE PROCEDURE GetItem() SELECT 1 AS ItemId, 'x' AS name;");
        QTest::newRow("altered column")
            << QStringLiteral("ALTER TABLE item MODIFY name VARCHAR(20) NOT NULL;");
        QTest::newRow("added table") << QStringLiteral("CREATE TABLE extra (x INT);");
    }

    void aChangedSchemaIsInstalledAfresh()
    {
        QFETCH(QString, change);
        {
            testsupport::SharedDatabase database {QString::fromLatin1(Schema)};
            database.runSql(change);
        }
        testsupport::SharedDatabase database {QString::fromLatin1(Schema)};
        db::Connection c;
        c.settings() = database.settings();
        c.open();
        // Fails outright if the procedure is gone, and gives one row if the replacement survived;
        // the original reads the empty item table.
        QCOMPARE(c.execute(QStringLiteral("call GetItem();")).rows.size(), size_t(0));
        // The altered column would answer NO here.
        QCOMPARE(scalar(database,
                        QStringLiteral("SELECT IS_NULLABLE FROM information_schema.COLUMNS "
                                       "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'item' "
                                       "AND COLUMN_NAME = 'name'"))
                     .toString(),
                 QStringLiteral("YES"));
        // version, item and note; a surviving extra table would make it 4.
        QCOMPARE(scalar(database,
                        QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES "
                                       "WHERE TABLE_SCHEMA = DATABASE()"))
                     .toInt(),
                 3);
        // Installing afresh must run the script's INSERT again as well.
        QCOMPARE(scalar(database, QStringLiteral("SELECT v FROM version")).toInt(), 7);
    }
};

QTEST_GUILESS_MAIN(tst_SharedDatabase)
#include "tst_shared_database.moc"
