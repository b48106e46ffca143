#include "Schema.h"

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Error.h"
#include "platform/db/TransactionRetry.h"
#include "tests/support/TestServer.h"

#include <QtTest>
#include <memory>
#include <thread>

using db::Connection;
using db::Dataset;
using db::Error;
using State = db::Dataset::State;

// Two workstations on one row: each has its own connection and its own copy of the list,
// as two running programs have.
class tst_DbConflicts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void changedElsewhereIsRefusedAndCanBeReapplied();
    void deletedElsewhereIsRefused();
    void staleDeleteIsRefused();
    void checkIsNullSafeAndCoversEveryKind_data();
    void checkIsNullSafeAndCoversEveryKind();
    void caseAndSpaceEditsElsewhereAreSeen_data();
    void caseAndSpaceEditsElsewhereAreSeen();
    void otherColumnsDoNotConflict();
    void rowsInsertedHereCheckWhatTheyKnow();
    void transactionRefusedByALockRunsAgain();

private:
    // One simulated workstation. It opens on the first row, which is ItemId 1, so a test that does
    // not move the cursor works on that row.
    struct Station
    {
        // The steps are ordered: the connection is opened first, then the fields and the deleted
        // mark are declared, and only then is the list read. No lookup dataset is given, as these
        // tests do not use the office name.
        explicit Station(const testsupport::TestDatabase &db)
            : items(&connection, QStringLiteral("qItem"))
        {
            connection.settings() = db.settings();
            connection.open();
            testschema::defineItem(items, nullptr);
            // The shared definition leaves IsDeleted out although the procedure returns it. It has
            // to be a field here because the next call names it as the mark of a deleted row.
            items.addField(testschema::def("IsDeleted", db::FieldType::Boolean));
            items.setDeletedMarkFieldName(QStringLiteral("IsDeleted"));
            items.open();
        }
        // Leaves the row in edit state with the value pending; nothing reaches the server until
        // post(). Two calls in a row, as for Title and then Qty, collect both changes into one
        // post.
        void set(const char *field, const QVariant &value)
        {
            items.edit();
            items.fieldByName(QString::fromLatin1(field)).setValue(value);
        }
        // Declared before `items`, which holds its address: members are built in this order and
        // destroyed in reverse, so the connection outlives the dataset that uses it.
        Connection connection;
        Dataset items;
    };
    // Returns the first cell of the first row, so the query must yield at least one row. It goes
    // through m_admin and thus shows what is really stored, not what a station has in memory.
    QVariant server(const QString &sql) const { return m_admin->execute(sql).rows[0][0]; }

    // Owns the database that m_admin connects to, so it is created first and released last.
    std::unique_ptr<testsupport::TestDatabase> m_db;
    std::unique_ptr<Connection> m_admin;
};

void tst_DbConflicts::initTestCase()
{
    KORVANA_REQUIRE_SERVER();
    m_db = std::make_unique<testsupport::TestDatabase>(testSchema());
    m_admin = std::make_unique<Connection>();
    m_admin->settings() = m_db->settings();
    m_admin->open();
}

void tst_DbConflicts::init()
{
    // m_admin stays null when initTestCase() ends before creating it, and there is then nothing to
    // seed.
    if (m_admin)
        seedTestData(*m_admin);
}

// The connection is closed before the database it uses is given up.
void tst_DbConflicts::cleanupTestCase()
{
    m_admin.reset();
    m_db.reset();
}

// Both stations start from Title 'Рама' and Qty 2. The second saves first, so the first one's
// original Title no longer matches the table and its post must be refused without losing what its
// user typed.
void tst_DbConflicts::changedElsewhereIsRefusedAndCanBeReapplied()
{
    KORVANA_REQUIRE_SERVER();
    Station first(*m_db), second(*m_db);
    first.set("Title", QStringLiteral("Рама первой"));
    second.set("Title", QStringLiteral("Рама второй"));
    second.set("Qty", 9);
    second.items.post();

    try {
        first.items.post();
        QFAIL("the second workstation's change was overwritten");
    } catch (const Error &e) {
        QCOMPARE(e.refusal(), Error::Refusal::Changed);
        QCOMPARE(e.message(), QStringLiteral("The row has been changed by another user"));
        QVERIFY(e.hasRemedy());
    }
    // The refusal must leave the edit open with the typed text, and the table must still hold the
    // other station's title.
    QCOMPARE(first.items.state(), State::Edit);
    QCOMPARE(first.items.fieldByName("Title").asString(), QStringLiteral("Рама первой"));
    QCOMPARE(server("SELECT Title FROM item WHERE ItemId = 1").toString(),
             QStringLiteral("Рама второй"));

    // Reloaded: the other's values where this user changed nothing, this user's own change
    // kept; the next post writes it over what is there now.
    QVERIFY(first.items.reloadRow());
    QCOMPARE(first.items.state(), State::Edit);
    // Qty was 2 when this station loaded the row; 9 can only have come from the reload, while
    // Title keeps the local edit.
    QCOMPARE(first.items.fieldByName("Qty").asInteger(), 9);
    QCOMPARE(first.items.fieldByName("Title").asString(), QStringLiteral("Рама первой"));
    first.items.post();
    QCOMPARE(server("SELECT CONCAT(Title, '/', Qty) FROM item WHERE ItemId = 1").toString(),
             QStringLiteral("Рама первой/9"));
}

// The delete only sets IsDeleted, so the row is still in the table and an update by key alone
// would find it. The refusal therefore has to come from the deleted mark, and is reported as
// Deleted and not as Changed.
void tst_DbConflicts::deletedElsewhereIsRefused()
{
    KORVANA_REQUIRE_SERVER();
    Station first(*m_db), second(*m_db);
    first.set("Title", QStringLiteral("поздно"));
    second.items.remove();
    try {
        first.items.post();
        QFAIL("a deleted row was written");
    } catch (const Error &e) {
        QCOMPARE(e.refusal(), Error::Refusal::Deleted);
        // The way out takes the row off this list too.
        e.applyRemedy();
    }
    // After the remedy the edit is over, three of the four rows remain, and the cursor stands on
    // the row that followed, ItemId 2.
    QCOMPARE(first.items.state(), State::Browse);
    QCOMPARE(first.items.recordCount(), 3);
    QCOMPARE(first.items.fieldByName("ItemId").asInteger(), 2);
    // The row can still be read because it is only marked; its title shows that the late edit was
    // not written.
    QCOMPARE(server("SELECT Title FROM item WHERE ItemId = 1").toString(), QStringLiteral("Рама"));
}

// Deleting compares the row with what was loaded, just as posting does. The first station still
// has Price 10.5 while the table has 99.5, so its user would be removing data they have not seen.
void tst_DbConflicts::staleDeleteIsRefused()
{
    KORVANA_REQUIRE_SERVER();
    Station first(*m_db), second(*m_db);
    second.set("Price", 99.5);
    second.items.post();
    try {
        first.items.remove();
        QFAIL("a row changed elsewhere was deleted unseen");
    } catch (const Error &e) {
        QCOMPARE(e.refusal(), Error::Refusal::Changed);
    }
    // A refused delete must leave the row both in the local list and unmarked in the table.
    QCOMPARE(first.items.recordCount(), 4);
    QCOMPARE(server("SELECT IsDeleted FROM item WHERE ItemId = 1").toInt(), 0);
    // Seen again, it can be deleted.
    QVERIFY(first.items.reloadRow());
    QCOMPARE(first.items.fieldByName("Price").asFloat(), 99.5);
    first.items.remove();
    QCOMPARE(server("SELECT IsDeleted FROM item WHERE ItemId = 1").toInt(), 1);
}

// Each row names a field, the value the first station writes, and the value the second then tries
// to write over it. The two must differ, or the final comparison could not tell whose value was
// stored.
void tst_DbConflicts::checkIsNullSafeAndCoversEveryKind_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("mine");
    QTest::addColumn<QVariant>("theirs");
    // Row 3 holds NULL in Price, Made, Note and Pic, and an office NULL.
    QTest::newRow("number from null") << "Price" << QVariant(1.5) << QVariant(2.5);
    QTest::newRow("date from null") << "Made" << QVariant(QDate(2025, 1, 2))
                                    << QVariant(QDate(2025, 1, 3));
    QTest::newRow("long text from null") << "Note" << QVariant(QStringLiteral("моя"))
                                         << QVariant(QStringLiteral("их"));
    QTest::newRow("picture from null") << "Pic" << QVariant(QByteArray("mine", 4))
                                       << QVariant(QByteArray("theirs", 6));
    QTest::newRow("key from null") << "OfficeId" << QVariant(1) << QVariant(2);
    // Here the original value is not NULL but It's, so the comparison with the original has to
    // cope with an apostrophe inside the text.
    QTest::newRow("text with a quote") << "Title" << QVariant(QStringLiteral("It''s mine"))
                                       << QVariant(QStringLiteral("их"));
}

// In SQL, NULL = NULL is not true, so a check written with a plain = would refuse the first post.
// For Price, the first station turns NULL into 1.5; the second still remembers NULL and is
// refused, then reloads and writes 2.5.
void tst_DbConflicts::checkIsNullSafeAndCoversEveryKind()
{
    KORVANA_REQUIRE_SERVER();
    QFETCH(QString, field);
    QFETCH(QVariant, mine);
    QFETCH(QVariant, theirs);
    Station first(*m_db), second(*m_db);
    // Positions count from zero, so 2 is the third row, ItemId 3.
    first.items.moveTo(2);
    second.items.moveTo(2);
    // Unchanged elsewhere: a NULL original matches, and the post goes through.
    first.set(field.toLatin1().constData(), mine);
    first.items.post();
    // Now the second station's copy is stale in that column.
    second.set(field.toLatin1().constData(), theirs);
    try {
        second.items.post();
        QFAIL("a stale value was written");
    } catch (const Error &e) {
        QCOMPARE(e.refusal(), Error::Refusal::Changed);
    }
    QVERIFY(second.items.reloadRow());
    QCOMPARE(second.items.fieldByName(field).value(), theirs);
    second.items.post();
    // Closing and opening reads the list again, so the last comparison sees the stored value and
    // not the one left in memory.
    second.items.close();
    second.items.open();
    second.items.moveTo(2);
    QCOMPARE(second.items.fieldByName(field).value(), theirs);
}

void tst_DbConflicts::caseAndSpaceEditsElsewhereAreSeen_data()
{
    QTest::addColumn<QString>("theirs");
    QTest::addColumn<bool>("deleting");
    // Row 1's title is "Рама"; the columns' collation takes each of these for it.
    QTest::newRow("case, then a stale edit") << QStringLiteral("рама") << false;
    QTest::newRow("trailing space, then a stale edit") << QStringLiteral("Рама ") << false;
    QTest::newRow("case, then a stale delete") << QStringLiteral("РАМА") << true;
    QTest::newRow("trailing space, then a stale delete") << QStringLiteral("Рама  ") << true;
}

void tst_DbConflicts::caseAndSpaceEditsElsewhereAreSeen()
{
    KORVANA_REQUIRE_SERVER();
    QFETCH(QString, theirs);
    QFETCH(bool, deleting);
    Station first(*m_db), second(*m_db);
    first.set("Title", theirs);
    first.items.post();
    QCOMPARE(server("SELECT CAST(Title AS BINARY) FROM item WHERE ItemId = 1").toByteArray(),
             theirs.toUtf8());
    try {
        if (deleting) {
            second.items.remove();
        } else {
            second.set("Title", QStringLiteral("Окно"));
            second.items.post();
        }
        QFAIL("the other workstation's edit was overwritten unseen");
    } catch (const Error &e) {
        QCOMPARE(e.refusal(), Error::Refusal::Changed);
    }
    QCOMPARE(server("SELECT CAST(Title AS BINARY) FROM item WHERE ItemId = 1").toByteArray(),
             theirs.toUtf8());
    QCOMPARE(server("SELECT IsDeleted FROM item WHERE ItemId = 1").toInt(), 0);
}

void tst_DbConflicts::otherColumnsDoNotConflict()
{
    KORVANA_REQUIRE_SERVER();
    // Two stations changing different columns of one row both keep their change.
    Station first(*m_db), second(*m_db);
    first.set("Title", QStringLiteral("новое имя"));
    second.set("Qty", 33);
    second.items.post();
    first.items.post();
    QCOMPARE(server("SELECT CONCAT(Title, '/', Qty) FROM item WHERE ItemId = 1").toString(),
             QStringLiteral("новое имя/33"));
    // And the row shows what is stored, the other's change included.
    QCOMPARE(first.items.fieldByName("Qty").asInteger(), 33);
    QCOMPARE(first.items.fieldByName("Title").asString(), QStringLiteral("новое имя"));
    // Nothing changed elsewhere since: one statement, the row as shown is the row stored.
    const auto statements = [&first] {
        return first.connection
            .execute(QStringLiteral("SHOW SESSION STATUS LIKE 'Questions'"), {},
                     Connection::Access::Read)
            .rows.at(0)
            .at(1)
            .toInt();
    };
    const int before = statements();
    first.set("Qty", 34);
    first.items.post();
    QCOMPARE(statements() - before, 2); // the update, and the status read itself
    QCOMPARE(server("SELECT Qty FROM item WHERE ItemId = 1").toInt(), 34);
}

void tst_DbConflicts::rowsInsertedHereCheckWhatTheyKnow()
{
    KORVANA_REQUIRE_SERVER();
    // A new row leaves Code and Flag to the server's defaults, which this client never saw:
    // editing or deleting the row must not take them for a change made elsewhere.
    Station first(*m_db);
    first.items.append();
    first.items.fieldByName("Title").setValue(QStringLiteral("свежая"));
    first.items.post();
    // The key is generated by the server, so reading it here also relies on the post having
    // brought it back into the row.
    const int key = first.items.fieldByName("ItemId").asInteger();
    // The field is called ItemCode but the column is Code, so this post also has to translate the
    // name.
    first.set("ItemCode", QStringLiteral("z"));
    first.items.post();
    first.set("Flag", true);
    first.items.post();
    QCOMPARE(server(QStringLiteral("SELECT CONCAT(Code, '/', Flag) FROM item WHERE ItemId = %1")
                        .arg(key))
                 .toString(),
             QStringLiteral("z/1"));
    // What it wrote itself is checked as ever.
    m_admin->execute(QStringLiteral("UPDATE item SET Title = 'чужая' WHERE ItemId = %1").arg(key));
    // The row was written with 'свежая' and now holds 'чужая', so this post must throw.
    first.set("Title", QStringLiteral("моя"));
    QVERIFY_THROWS_EXCEPTION(Error, first.items.post());
    // The refused edit is still pending; it is dropped first so that the reload brings in the
    // server's values alone and the delete then matches them.
    first.items.cancel();
    QVERIFY(first.items.reloadRow());
    first.items.remove();
    QCOMPARE(server(QStringLiteral("SELECT IsDeleted FROM item WHERE ItemId = %1").arg(key)).toInt(),
             1);
}

// Two cases of a row locked by another connection: the lock goes away in time for a retry, or it
// stays until the retries run out.
void tst_DbConflicts::transactionRefusedByALockRunsAgain()
{
    KORVANA_REQUIRE_SERVER();
    Station first(*m_db);
    // The wait is given in seconds. The lock is held for about 1.5 seconds, so the first attempt
    // times out after 1 second and a second one, started soon after, can still get the row.
    first.connection.execute(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 1"));
    Connection holder;
    holder.settings() = m_db->settings();
    holder.open();

    first.set("Title", QStringLiteral("в группе"));
    holder.execute(QStringLiteral("START TRANSACTION"));
    holder.execute(QStringLiteral("UPDATE item SET Qty = 50 WHERE ItemId = 1"));
    // The commit has to come from another thread because this one is blocked inside the post.
    // `holder` must not be touched here until join() returns, as the thread is using it.
    std::thread release([&holder] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        holder.execute(QStringLiteral("COMMIT"));
    });
    int runs = 0;
    // The first run waits out the lock (1205) and is rolled back with its row pending again;
    // a later one finds the row free.
    db::runTransaction(first.connection, {&first.items}, [&] {
        // The body may run several times, so it has to be repeatable; the counter shows how often
        // it did.
        ++runs;
        first.items.post();
    });
    release.join();
    // At least two, not exactly two, since timing may cost a further retry.
    QVERIFY(runs >= 2);
    QCOMPARE(first.items.state(), State::Browse);
    // The holder's Qty 50 and this station's title are both present: the retried post wrote its
    // own column only.
    QCOMPARE(server("SELECT CONCAT(Title, '/', Qty) FROM item WHERE ItemId = 1").toString(),
             QStringLiteral("в группе/50"));

    // Held for good: after the retries the refusal is told, and the row is still pending.
    first.connection.settings().lockRetries = 1;
    holder.execute(QStringLiteral("START TRANSACTION"));
    holder.execute(QStringLiteral("UPDATE item SET Qty = 51 WHERE ItemId = 1"));
    first.set("Title", QStringLiteral("не дождался"));
    runs = 0;
    try {
        db::runTransaction(first.connection, {&first.items}, [&] {
            ++runs;
            first.items.post();
        });
        QFAIL("the row was not held");
    } catch (const Error &e) {
        QCOMPARE(e.code(), Error::LockWaitTimeout);
    }
    // Ends the holder's transaction, which also takes back Qty 51.
    holder.execute(QStringLiteral("ROLLBACK"));
    QCOMPARE(runs, 2);
    QCOMPARE(first.items.state(), State::Edit);
    QCOMPARE(first.items.fieldByName("Title").asString(), QStringLiteral("не дождался"));
}

// Runs without a GUI application. The .moc file has to be included after the class because
// Q_OBJECT is used in a source file, not a header.
QTEST_GUILESS_MAIN(tst_DbConflicts)
#include "tst_conflicts.moc"
