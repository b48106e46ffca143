// The shape of the server database: every read procedure returns the columns the client's
// datasets are built on, with origins the client can write rows back through; every table
// takes a row posted with nothing typed; a parameter left unset gives an empty result.

#include "tests/server/ServerDatasets.h"
#include "tests/support/TestServer.h"

#include <QtTest>
#include <memory>

using namespace serverdata;

// Holds the server database up against the dataset definitions that reads() returns. One
// connection, opened in initTestCase, serves the whole run, and the data functions turn the
// definitions into test rows named after their dataset. The schema tests query information_schema,
// while the others execute the read procedures themselves and compare columns or row counts. The
// last two tests insert rows and leave them there, so their checks have to hold in tables that
// already contain rows from earlier cases.
class TestServerSchema : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void proceduresExist();
    void tablesAreInnoDbUtf8mb4();
    // QtTest pairs a slot with its _data slot by name and runs it once per row added there, so a
    // dataset added to reads() is covered without a change here.
    void readColumns_data();
    void readColumns();
    void keyIsAutoIncrementPrimaryKey_data();
    void keyIsAutoIncrementPrimaryKey();
    void emptyRowIsStorable_data();
    void emptyRowIsStorable();
    void nullParametersGiveEmptyResult_data();
    void nullParametersGiveEmptyResult();

private:
    // Declared before m_c so that the connection is destroyed before the database it talks to;
    // cleanupTestCase keeps the same order explicitly.
    std::unique_ptr<testsupport::SharedDatabase> m_db;
    db::Connection m_c;
};

void TestServerSchema::initTestCase()
{
    KORVANA_REQUIRE_SERVER();
    m_db = std::make_unique<testsupport::SharedDatabase>();
    open(m_c, m_db->settings());
}

void TestServerSchema::cleanupTestCase()
{
    m_c.close();
    m_db.reset();
}

void TestServerSchema::proceduresExist()
{
    QStringList expected = insertProcedures();
    for (const Read &r : reads()) {
        expected << r.readSql.section(' ', 1).section('(', 0, 0);
        if (!r.deleteSql.isEmpty())
            expected << r.deleteSql.section(' ', 1).section('(', 0, 0);
    }
    // The given reads, deletes and inserts, and ours: the advertising channels' read and
    // delete.
    QCOMPARE(expected.size(), 36 + 34 + 7 + 2);

    const db::Result r
        = m_c.execute("SELECT ROUTINE_NAME FROM information_schema.ROUTINES "
                      "WHERE ROUTINE_SCHEMA = DATABASE() AND ROUTINE_TYPE = 'PROCEDURE'");
    QStringList present;
    for (const auto &row : r.rows)
        present << row.front().toString();
    for (const QString &name : expected)
        QVERIFY2(present.contains(name), qPrintable(name));
}

void TestServerSchema::tablesAreInnoDbUtf8mb4()
{
    const db::Result tables
        = m_c.execute("SELECT TABLE_NAME, ENGINE, TABLE_COLLATION FROM information_schema.TABLES "
                      "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_TYPE = 'BASE TABLE'");
    QVERIFY(tables.rows.size() > 30);
    for (const auto &row : tables.rows) {
        const QString table = row[0].toString();
        QVERIFY2(row[1].toString() == "InnoDB", qPrintable(table));
        QVERIFY2(row[2].toString().startsWith("utf8mb4_"), qPrintable(table));
    }
    const db::Result text
        = m_c.execute("SELECT TABLE_NAME, COLUMN_NAME FROM information_schema.COLUMNS "
                      "WHERE TABLE_SCHEMA = DATABASE() AND CHARACTER_SET_NAME IS NOT NULL "
                      "AND CHARACTER_SET_NAME <> 'utf8mb4'");
    QVERIFY2(text.rows.empty(),
             qPrintable(text.rows.empty() ? QString() : text.rows[0][0].toString()));
}

void TestServerSchema::readColumns_data()
{
    QTest::addColumn<QString>("dataset");
    for (const Read &r : reads())
        QTest::newRow(qPrintable(r.dataset)) << r.dataset;
}

void TestServerSchema::readColumns()
{
    QFETCH(QString, dataset);
    const Read &def = read(dataset);
    const db::Result r = m_c.execute(def.readSql, def.params);

    QStringList names, expectedNames;
    for (const db::ColumnInfo &c : r.columns)
        names << c.name;
    for (const Column &c : def.columns)
        expectedNames << c.name;
    // Order matters as well as names. Equal lists also mean equal lengths, which is what lets the
    // loop below index both column lists with the same i.
    QCOMPARE(names, expectedNames);

    for (size_t i = 0; i < def.columns.size(); ++i) {
        const Column &want = def.columns[i];
        const db::ColumnInfo &got = r.columns[i];
        const QString what = dataset + '.' + want.name;
        QVERIFY2(got.naturalType() == want.type,
                 qPrintable(QString(what + " is " + db::fieldTypeName(got.naturalType()))));
        // A "-" marks a column with no origin to check; its name and type have been compared by
        // now, and the rest of the loop body does not apply to it.
        if (want.table == "-")
            continue;
        // Written columns (and the key) must name the key's table itself as their origin,
        // with exactly its spelling, or the client's generated statements miss the table.
        const QString table = want.table.isEmpty() ? def.keyTable : want.table;
        // An empty orgName means the column is read under its own name; it is filled in where the
        // procedure returns the column under an alias.
        const QString column = want.orgName.isEmpty() ? want.name : want.orgName;
        QVERIFY2(got.orgTable == table, qPrintable(QString(what + " comes from " + got.orgTable)));
        QVERIFY2(got.orgName == column, qPrintable(QString(what + " is column " + got.orgName)));
        if (want.type == db::FieldType::String) {
            const db::Result size = m_c.execute(
                "SELECT CHARACTER_MAXIMUM_LENGTH FROM information_schema.COLUMNS "
                "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = :t AND COLUMN_NAME = :c",
                {{"t", table}, {"c", column}});
            QVERIFY2(size.rows.size() == 1, qPrintable(what));
            // The server column may be wider than the client's field but not narrower: a field of
            // size 50 accepts a column of 50 or 100 characters and rejects one of 40.
            QVERIFY2(size.rows[0][0].toInt() >= want.size,
                     qPrintable(QString(what + " holds " + size.rows[0][0].toString())));
        }
    }
}

void TestServerSchema::keyIsAutoIncrementPrimaryKey_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("key");
    for (const Read &r : reads()) {
        if (!r.keyTable.isEmpty())
            QTest::newRow(qPrintable(r.dataset)) << r.keyTable << r.key();
    }
}

void TestServerSchema::keyIsAutoIncrementPrimaryKey()
{
    QFETCH(QString, table);
    QFETCH(QString, key);
    const db::Result r
        = m_c.execute("SELECT COLUMN_NAME FROM information_schema.COLUMNS "
                      "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = :t AND COLUMN_KEY = 'PRI' "
                      "AND EXTRA LIKE '%auto_increment%' AND DATA_TYPE = 'int'",
                      {{"t", table}});
    // The key name is left out of the query so that a wrong key shows up as a name mismatch below,
    // while a missing, non-int or non-incrementing key gives no row and stops here.
    QCOMPARE(r.rows.size(), size_t(1));
    QCOMPARE(r.rows[0][0].toString(), key);
}

void TestServerSchema::emptyRowIsStorable_data()
{
    // Reuses the same rows including their tags; the test below depends on each tag being the
    // dataset name.
    keyIsAutoIncrementPrimaryKey_data();
}

// The client posts a new row with only the columns typed in; with nothing typed that is an
// insert of no column at all.
void TestServerSchema::emptyRowIsStorable()
{
    QFETCH(QString, table);
    QFETCH(QString, key);
    // MySQL fills each column from its default, so in strict mode a NOT NULL column without a
    // default makes this insert fail.
    const db::Result inserted = m_c.execute(
        QStringLiteral("INSERT INTO %1 () VALUES ()").arg(db::Connection::quoteIdentifier(table)));
    QVERIFY(inserted.insertId > 0);

    // The test row carries the table and key but not the dataset, so the definition is looked up
    // by the row's tag.
    const Read &def = read(QString::fromLatin1(QTest::currentDataTag()));
    if (def.params.isEmpty()) {
        const db::Result r = m_c.execute(def.readSql);
        QVERIFY(!r.rows.empty());
        // Looks at the last row, not at a row count, because earlier inserts may still be in the
        // table. This needs the read to return the key first and the newest row last.
        QCOMPARE(r.rows.back().front().toULongLong(), inserted.insertId);
        QCOMPARE(value(r, int(r.rows.size()) - 1, "IsDeleted").toBool(), false);
    }
}

void TestServerSchema::nullParametersGiveEmptyResult_data()
{
    QTest::addColumn<QString>("dataset");
    for (const Read &r : reads()) {
        if (!r.params.isEmpty())
            QTest::newRow(qPrintable(r.dataset)) << r.dataset;
    }
}

// Rows whose master keys are unset must not answer a call whose parameters are unset.
void TestServerSchema::nullParametersGiveEmptyResult()
{
    QFETCH(QString, dataset);
    const Read &def = read(dataset);
    if (!def.keyTable.isEmpty()) {
        m_c.execute(QStringLiteral("INSERT INTO %1 () VALUES ()")
                        .arg(db::Connection::quoteIdentifier(def.keyTable)));
        insertRow(m_c, def.keyTable, def.seed);
        // Shows that the parameters do find the seeded row and do not pick up the empty one.
        // Without this, the empty results below could merely mean that the table had nothing to
        // match.
        QCOMPARE(m_c.execute(def.readSql, def.params).rows.size(), size_t(1));
    }
    // The parameters are left out altogether. A plain SQL comparison with NULL is not true even
    // for a NULL column, whereas a null-safe one would return the empty row inserted above.
    QVERIFY(m_c.execute(def.readSql).rows.empty());
    // Only one of two parameters set is no match either.
    if (def.params.size() > 1) {
        QList<db::Param> half = def.params;
        // Dropping the last parameter leaves the earlier ones with values that match the seeded
        // row, so an empty result must come from the unset one.
        half.removeLast();
        QVERIFY(m_c.execute(def.readSql, half).rows.empty());
    }
}

QTEST_GUILESS_MAIN(TestServerSchema)
#include "tst_server_schema.moc"
