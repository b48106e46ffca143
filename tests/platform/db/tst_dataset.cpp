/*
 * Runs db::Dataset against a real database server and checks its states, cursor, rules,
 * notifications, posting, filters and lookups. initTestCase opens one connection to a test
 * database. Before each test, init seeds that database again and builds an open office dataset and
 * a closed item dataset that looks offices up. A test usually attaches an Events recorder, opens
 * the item dataset and drives it. It then compares what the dataset shows and announced with what
 * a direct query finds stored. The expected keys, counts and row numbers rest on the fresh seed,
 * so changing the seed data means revising many of the tests.
 */
#include "Schema.h"

#include "platform/db/BatchRead.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Error.h"
#include "platform/db/Transaction.h"
#include "tests/support/TestServer.h"

#include <QDate>
#include <QSignalSpy>
#include <QtTest>
#include <functional>
#include <memory>
#include <optional>

using db::Dataset;
using db::FieldDef;
using db::FieldType;
using State = db::Dataset::State;
using testschema::def;
using testschema::defineItem;
using testschema::defineOffice;

namespace {

// Reads by row number through valueAt instead of walking the cursor, so a test can call it in the
// middle of a scenario without adding scrolls or ending a pending edit. Under a filter,
// recordCount covers the visible rows, so the list holds just those.
QStringList titles(Dataset &ds)
{
    QStringList out;
    for (int r = 0; r < ds.recordCount(); ++r)
        out << ds.valueAt(r, ds.fieldIndex("Title")).toString();
    return out;
}

// Counts every rule event and view notification of one dataset.
struct Events
{
    // The spies connect at construction, so an Events made before open also records what the open
    // announces. The four hooks capture this object, so the dataset must not scroll, edit or post
    // once it is gone.
    explicit Events(Dataset &ds)
        : reset(&ds, &Dataset::reset)
        , inserted(&ds, &Dataset::rowInserted)
        , removed(&ds, &Dataset::rowRemoved)
        , changed(&ds, &Dataset::rowChanged)
        , current(&ds, &Dataset::currentChanged)
    {
        ds.setAfterScroll([this](Dataset &d) { scrolls << d.recNo(); });
        ds.setAfterEdit([this](Dataset &) { ++edits; });
        // Each post entry carries the state number at the moment the hook ran. Posting an edited
        // row gives "before:2" and then "after:1": the state is still Edit before the write and
        // already Browse afterwards. A refused post leaves the "before" entry alone.
        ds.setBeforePost(
            [this](Dataset &d) { posts << QStringLiteral("before:%1").arg(int(d.state())); });
        ds.setAfterPost(
            [this](Dataset &d) { posts << QStringLiteral("after:%1").arg(int(d.state())); });
    }
    // Tests call this between steps so that the next comparison covers one step alone. Every
    // counter and list has to be emptied here; one left out would carry old events into the
    // following check.
    void clear()
    {
        reset.clear();
        inserted.clear();
        removed.clear();
        changed.clear();
        current.clear();
        scrolls.clear();
        posts.clear();
        edits = 0;
    }
    QSignalSpy reset, inserted, removed, changed, current;
    QList<int> scrolls;
    QStringList posts;
    int edits = 0;
};

// Runs f and turns a thrown db::Error into its message, so a refusal can be compared inside
// QCOMPARE. An empty result means nothing was thrown, which is why tests that don't care about the
// wording just check that it is not empty. Exceptions of other types pass through.
template<typename F> QString errorOf(F &&f)
{
    try {
        f();
    } catch (const db::Error &e) {
        return e.message();
    }
    return QString();
}

} // namespace

// The members are declared in order of dependence: the datasets use the connection, and the
// connection uses the test database. Since members are destroyed in reverse order, this is also
// the safe order if cleanupTestCase has not reset them.
class tst_DbDataset : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void openAndWalk();
    void openEmptyAndReopenWithParameters();
    void openRefusesResultThatDoesNotFit_data();
    void openRefusesResultThatDoesNotFit();
    void fittingColumnsAreConverted();
    void refusedOperations();
    void notificationsStayIncremental();
    void movingEndsPendingEdit();
    void beforeScrollRunsWhileTheOldRowIsCurrent();
    void insertWritesNonNullColumnsOfKeyTable();
    void updateWritesChangedColumnsOnly();
    void rowChangedListenersSeeTheStoredRow();
    void updateOfVanishedRowFails();
    void refusedValueLeavesRowPending();
    void removeRows();
    void lookups();
    void filterTexts_data();
    void filterTexts();
    void badFilterLeavesDatasetAsItWas();
    void filterSwitchRules();
    void textAndBytesSurvivePosting();
    void rolledBackTransactionLeavesRowsPending();
    void rowTestFiltersBesideTheText();
    void oneCallFillsSeveralDatasets();

private:
    // Asks the server directly, past the datasets, so the answer shows what is stored and not what
    // a dataset holds in memory. It gives the first cell of the first row, or an invalid QVariant
    // when there are no rows, as after an UPDATE.
    QVariant server(const QString &sql)
    {
        const db::Result r = m_conn->execute(sql);
        return r.rows.empty() ? QVariant() : r.rows[0][0];
    }

    std::unique_ptr<testsupport::TestDatabase> m_db;
    std::unique_ptr<db::Connection> m_conn;
    std::unique_ptr<Dataset> m_office;
    std::unique_ptr<Dataset> m_item;
};

// The connection takes its settings from the test database, so the database has to be created
// first and the settings copied before open.
void tst_DbDataset::initTestCase()
{
    KORVANA_REQUIRE_SERVER();
    m_db = std::make_unique<testsupport::TestDatabase>(testSchema());
    m_conn = std::make_unique<db::Connection>();
    m_conn->settings() = m_db->settings();
    m_conn->open();
}

// QtTest calls this before every test function and again for every data row, so no case sees the
// writes, filters or hooks of the one before. The item dataset is left closed, which lets a test
// attach hooks and then watch the first open.
void tst_DbDataset::init()
{
    // Seeding dereferences the connection, so there is nothing to prepare when initTestCase made
    // none.
    if (!m_conn)
        return;
    seedTestData(*m_conn);
    // Replacing m_office destroys the previous one while the previous m_item still refers to it
    // for lookups. That is allowed: lookups() checks that a lookup whose dataset is gone reads as
    // null.
    m_office = std::make_unique<Dataset>(m_conn.get(), QStringLiteral("qOffice"));
    defineOffice(*m_office);
    m_office->open();
    m_item = std::make_unique<Dataset>(m_conn.get(), QStringLiteral("qItem"));
    defineItem(*m_item, m_office.get());
}

// Users go before what they use: the item dataset before the office dataset it looks up, both
// before the connection they point to, and the connection before its database.
void tst_DbDataset::cleanupTestCase()
{
    m_item.reset();
    m_office.reset();
    m_conn.reset();
    m_db.reset();
}

void tst_DbDataset::openAndWalk()
{
    KORVANA_REQUIRE_SERVER();
    Dataset &ds = *m_item;
    Events ev(ds);
    // The state is checked after attaching Events to show that setting hooks and connecting spies
    // does not open the dataset.
    QCOMPARE(ds.state(), State::Inactive);
    ds.open();
    QCOMPARE(ds.state(), State::Browse);
    QCOMPARE(ds.recordCount(), 4);
    QCOMPARE(ds.recNo(), 0);
    // Opening makes row 0 current and runs after-scroll once for it, without any call to first.
    QCOMPARE(ev.scrolls, QList<int> {0});
    QVERIFY(ds.bof());
    QVERIFY(!ds.eof());
    // The field is declared as "Title"; asking for "title" shows that names are matched without
    // regard to case.
    QCOMPARE(ds.fieldByName("title").asString(), QStringLiteral("Рама"));
    QCOMPARE(ds.fieldByName("Made").asDate(), QDate(2024, 3, 1));
    QCOMPARE(ds.fieldByName("Made").asString(), QStringLiteral("01.03.2024"));
    QCOMPARE(ds.fieldByName("Flag").value(), QVariant(true));
    QCOMPARE(ds.fieldByName("Price").asFloat(), 10.5);

    // The classic loop sees every row once.
    QStringList seen;
    ds.first();
    // The loop works because eof turns true only when next is called on the last row, not on
    // arrival there. With four rows, the third next reaches row 3 with eof still false, so that
    // row is read, and the fourth sets eof and stays. Setting eof on arrival would lose the last
    // title.
    while (!ds.eof()) {
        seen << ds.fieldByName("Title").asString();
        ds.next();
    }
    QCOMPARE(seen, titles(ds));
    // next on the last row: eof, the row stays, no scroll.
    QCOMPARE(ds.recNo(), 3);
    ev.scrolls.clear();
    ds.next();
    QCOMPARE(ds.recNo(), 3);
    QVERIFY(ds.eof());
    QVERIFY(ev.scrolls.isEmpty());
    // Moving back from the last row clears eof, and row 2 of four is neither end.
    ds.prior();
    QCOMPARE(ds.recNo(), 2);
    QVERIFY(!ds.eof() && !ds.bof());
    ds.first();
    ds.prior();
    QVERIFY(ds.bof());
    QCOMPARE(ds.recNo(), 0);
    // Only the two real moves were recorded, 3 to 2 and 2 to 0. The prior on row 0 found nowhere
    // to go and ran no rule.
    QCOMPARE(ev.scrolls, (QList<int> {2, 0}));
    ds.last();
    // Unlike next, last sets eof as soon as it arrives.
    QVERIFY(ds.eof());
    ds.moveTo(1);
    QCOMPARE(ds.fieldByName("Title").asString(), QStringLiteral("Стекло"));

    // Closing runs no rule and leaves no current row.
    ev.clear();
    ds.close();
    QCOMPARE(ds.state(), State::Inactive);
    QVERIFY(ds.isEmpty());
    // After closing, a field can still be asked for by name and reads as null instead of throwing.
    QVERIFY(ds.fieldByName("Title").isNull());
    QVERIFY(ev.scrolls.isEmpty());
    // Views hear of the close through a single reset, even though no after-scroll runs.
    QCOMPARE(ev.reset.count(), 1);
}

// Opens a parameterised read with a key that has no rows, then one with a row, then NULL. An empty
// result still counts as an open dataset, but has no current row and so runs no after-scroll.
void tst_DbDataset::openEmptyAndReopenWithParameters()
{
    KORVANA_REQUIRE_SERVER();
    Dataset ds(m_conn.get(), QStringLiteral("qByOffice"));
    defineItem(ds, m_office.get(), QStringLiteral("call GetItemByOffice(:IDOffice);"));
    Events ev(ds);
    ds.setParam(QStringLiteral("IDOffice"), 99);
    ds.open();
    QVERIFY(ds.isActive());
    QVERIFY(ds.isEmpty());
    // With no rows, both ends are true at once, so a loop from either side stops before its first
    // step.
    QVERIFY(ds.eof() && ds.bof());
    QVERIFY(ev.scrolls.isEmpty());

    // The way every rule reopens a detail: close, set the parameter by name, open.
    ds.close();
    // The parameter was first set as "IDOffice"; the other spelling must replace that value and
    // not add a second parameter.
    ds.setParam(QStringLiteral("idoffice"), 2);
    ds.open();
    QCOMPARE(titles(ds), QStringList {"Стекло"});
    // The list has not been cleared since the first open, so a single entry also proves that the
    // empty open and the close added none.
    QCOMPARE(ev.scrolls, QList<int> {0});

    ds.close();
    // An invalid QVariant stands for NULL here, and the procedure answers with the one item that
    // has no office.
    ds.setParam(QStringLiteral("IDOffice"), QVariant()); // NULL reaches the procedure
    ds.open();
    QCOMPARE(titles(ds), QStringList {"It's"});
}

// Each row pairs a column of GetItem with a field definition that cannot take it, plus the exact
// message. The type travels as an int and is cast back to FieldType in the test function.
void tst_DbDataset::openRefusesResultThatDoesNotFit_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << "Nope" << int(FieldType::Integer) << "Field 'Nope' not found";
    QTest::newRow("text as integer")
        << "Title" << int(FieldType::Integer)
        << "Type mismatch for field 'Title', expecting: Integer actual: String";
    QTest::newRow("date as float")
        << "Made" << int(FieldType::Float)
        << "Type mismatch for field 'Made', expecting: Float actual: Date";
    QTest::newRow("blob as text")
        << "Pic" << int(FieldType::String)
        << "Type mismatch for field 'Pic', expecting: String actual: Blob";
    QTest::newRow("number as date")
        << "Qty" << int(FieldType::Date)
        << "Type mismatch for field 'Qty', expecting: Date actual: Integer";
}

// Declares one field that fits and one that does not, and expects open to fail as a whole: the
// dataset stays inactive and neither views nor rules hear of the attempt.
void tst_DbDataset::openRefusesResultThatDoesNotFit()
{
    KORVANA_REQUIRE_SERVER();
    QFETCH(QString, name);
    QFETCH(int, type);
    QFETCH(QString, message);
    Dataset ds(m_conn.get(), QStringLiteral("qBad"));
    ds.setReadSql(QStringLiteral("call GetItem();"));
    ds.addField(def("ItemId", FieldType::Integer));
    // The name comes from the data row, so it replaces the placeholder "x" before the field is
    // added.
    FieldDef bad = def("x", FieldType(type));
    bad.name = name;
    ds.addField(bad);
    Events ev(ds);
    QCOMPARE(errorOf([&] { ds.open(); }), message);
    QVERIFY(!ds.isActive());
    QCOMPARE(ev.reset.count(), 0);
    QVERIFY(ev.scrolls.isEmpty());
    // A fitting definition over the same connection opens right after.
    m_item->open();
    QCOMPARE(m_item->recordCount(), 4);
}

void tst_DbDataset::fittingColumnsAreConverted()
{
    KORVANA_REQUIRE_SERVER();
    // Computed columns come out wider than the fields they feed: 64-bit counts for
    // integers, plain integers for booleans and floats.
    Dataset ds(m_conn.get(), QStringLiteral("qCounts"));
    ds.setReadSql(
        QStringLiteral("SELECT OfficeId, COUNT(*) AS Items, MAX(Qty) > 1 AS Many, "
                       "SUM(Qty) AS Total FROM item GROUP BY OfficeId ORDER BY OfficeId"));
    ds.addField(def("OfficeId", FieldType::Integer));
    ds.addField(def("Items", FieldType::Integer));
    ds.addField(def("Many", FieldType::Boolean));
    ds.addField(def("Total", FieldType::Float));
    ds.open();
    QCOMPARE(ds.recordCount(), 4);
    // The groups sort as NULL, 1, 2, 3, so the last row is office 3. It has a single item with a
    // quantity of 0, which gives a count of 1, a "more than 1" test that is false, and a sum of 0.
    ds.last();
    QCOMPARE(ds.fieldByName("Items").value(), QVariant(1));
    QCOMPARE(ds.fieldByName("Many").value(), QVariant(false));
    QCOMPARE(ds.fieldByName("Total").value(), QVariant(0.0));

    // A 64-bit value that does not fit an integer field fails the open, naming the field.
    Dataset big(m_conn.get(), QStringLiteral("qBig"));
    // 9000000000 is above 2147483647, the largest 32-bit integer. The value must be refused and
    // not cut down to some other number.
    big.setReadSql(QStringLiteral("SELECT 1 AS Id, 9000000000 AS Huge"));
    big.addField(def("Id", FieldType::Integer));
    big.addField(def("Huge", FieldType::Integer));
    QVERIFY(errorOf([&] { big.open(); }).contains(QLatin1String("'Huge'")));
    QVERIFY(!big.isActive());
}

// Goes through calls that the current state or a field's type forbids, and checks after each that
// state, value and stored row are untouched.
void tst_DbDataset::refusedOperations()
{
    KORVANA_REQUIRE_SERVER();
    Dataset &ds = *m_item;
    // The dataset is still closed here: field names are resolved against the definitions, so the
    // unknown name is reported without a read.
    QCOMPARE(errorOf([&] { ds.fieldByName("Nope"); }), QStringLiteral("Field 'Nope' not found"));
    ds.open();
    const QString notEditing = QStringLiteral("Dataset not in edit or insert mode");
    QCOMPARE(errorOf([&] { ds.post(); }), notEditing);
    QCOMPARE(errorOf([&] { ds.fieldByName("Title").setValue("x"); }), notEditing);
    QCOMPARE(ds.state(), State::Browse);
    QCOMPARE(ds.fieldByName("Title").asString(), QStringLiteral("Рама"));
    ds.edit();
    // A text that is no number is refused when it is set, not later by post. The old quantity of 2
    // stays, and the failed attempt does not mark the row as modified.
    QVERIFY(!errorOf([&] { ds.fieldByName("Qty").setValue("много"); }).isEmpty());
    QCOMPARE(ds.fieldByName("Qty").asInteger(), 2);
    QVERIFY(!ds.isModified());
    ds.cancel();
    QCOMPARE(server("SELECT Title FROM item WHERE ItemId = 1").toString(), QStringLiteral("Рама"));
}

// Checks that moving, editing, appending and cancelling reach views as notices about single rows.
// A reset would make a view reload everything, so after the open its count has to stay at 0.
void tst_DbDataset::notificationsStayIncremental()
{
    KORVANA_REQUIRE_SERVER();
    Dataset &ds = *m_item;
    Events ev(ds);
    ds.open();
    QCOMPARE(ev.reset.count(), 1);

    ev.clear();
    ds.next();
    ds.moveTo(3);
    QCOMPARE(ev.current.count(), 2);
    // Counts cannot be negative, so a sum of 0 proves that each of them is 0.
    QCOMPARE(ev.reset.count() + ev.changed.count() + ev.inserted.count(), 0);
    QCOMPARE(ev.scrolls, (QList<int> {1, 3}));

    ev.clear();
    ds.moveTo(1);
    ds.edit();
    QCOMPARE(ev.edits, 1);
    ds.fieldByName("Qty").setValue(7);
    QCOMPARE(ev.changed.count(), 1);
    // The signal's argument is the number of the changed row, here row 1, so a view can repaint
    // just that one.
    QCOMPARE(ev.changed.at(0).at(0).toInt(), 1);
    QVERIFY(ds.isModified());
    ds.post();
    QCOMPARE(ev.posts, (QStringList {"before:2", "after:1"}));
    QCOMPARE(ev.reset.count(), 0);

    // Appending: the empty row is current, inserting, after-scroll runs; cancelling takes
    // it away again and runs after-scroll once more.
    ev.clear();
    ds.append();
    QCOMPARE(ds.state(), State::Insert);
    // Rows count from 0, so with four stored rows the appended one is row 4.
    QCOMPARE(ds.recNo(), 4);
    QVERIFY(!ds.isEmpty());
    QCOMPARE(ev.inserted.count(), 1);
    QCOMPARE(ev.scrolls, QList<int> {4});
    ds.cancel();
    QCOMPARE(ds.recordCount(), 4);
    QCOMPARE(ev.removed.count(), 1);
    // The 4 came from the append. Cancelling removes that row, and the last stored row, number 3,
    // becomes current and is announced.
    QCOMPARE(ev.scrolls, (QList<int> {4, 3}));
    QCOMPARE(ev.reset.count(), 0);
    // Appending enters Insert without running the after-edit rule.
    QCOMPARE(ev.edits, 0);

    // Editing an empty dataset appends.
    Dataset empty(m_conn.get(), QStringLiteral("qEmpty"));
    defineItem(empty, m_office.get(), QStringLiteral("call GetItemByOffice(:IDOffice);"));
    // No item belongs to office 77, so the dataset opens empty and edit has no row to work on.
    empty.setParam(QStringLiteral("IDOffice"), 77);
    empty.open();
    empty.edit();
    QCOMPARE(empty.state(), State::Insert);
    QCOMPARE(empty.recordCount(), 1);
}

// The rule before a move sees the row being left; a rule that throws keeps the dataset
// where it was. Moves that stay on the row, opening and filtering do not run it.
void tst_DbDataset::beforeScrollRunsWhileTheOldRowIsCurrent()
{
    KORVANA_REQUIRE_SERVER();
    Dataset &ds = *m_item;
    QList<int> left;
    bool refuse = false;
    // The hook records the row being left, and throws on demand once refuse is set. Both locals
    // are captured by reference.
    ds.setBeforeScroll([&](Dataset &d) {
        left << d.recNo();
        if (refuse)
            throw db::Error(QStringLiteral("refused"));
    });
    ds.open();
    QVERIFY(left.isEmpty());
    ds.next();
    ds.moveTo(3);
    ds.moveTo(3); // already there
    ds.first();
    ds.prior(); // already on the first row
    ds.last();
    ds.next(); // already on the last row
    // The entries are the rows left by next, moveTo(3), first and last: 0, 1, 3 and 0. The three
    // calls that had nowhere to go added nothing.
    QCOMPARE(left, (QList<int> {0, 1, 3, 0}));
    left.clear();
    ds.append();
    ds.cancel();
    ds.setFilterText(QStringLiteral("Qty = 1"));
    ds.setFiltered(true);
    ds.setFiltered(false);
    // The one entry is row 3, left by append. Cancelling the new row and switching the filter on
    // and off ran no before-scroll rule.
    QCOMPARE(left, QList<int> {3});

    ds.moveTo(1);
    refuse = true;
    QVERIFY(!errorOf([&] { ds.moveTo(2); }).isEmpty());
    // remove asks the rule before it calls the server. That order is what keeps all four rows
    // undeleted in the query below; asking afterwards would leave the row gone on the server but
    // still shown.
    QVERIFY(!errorOf([&] { ds.remove(); }).isEmpty());
    QCOMPARE(ds.recNo(), 1);
    QCOMPARE(ds.recordCount(), 4);
    QCOMPARE(server("SELECT COUNT(*) FROM item WHERE IsDeleted = 0").toInt(), 4);
    // The hook refers to locals of this function, while m_item lives on until the next init, so it
    // is taken off before they go out of scope.
    ds.setBeforeScroll({});
}

// Walks through the ways a move can end a pending row: a changed one is posted, an untouched one
// is cancelled, and a post that fails stops the move.
void tst_DbDataset::movingEndsPendingEdit()
{
    KORVANA_REQUIRE_SERVER();
    Dataset &ds = *m_item;
    Events ev(ds);
    ds.open();
    // A changed row is posted by the move.
    ds.edit();
    ds.fieldByName("Qty").setValue(11);
    ds.next();
    QCOMPARE(ds.state(), State::Browse);
    QCOMPARE(ds.recNo(), 1);
    QCOMPARE(server("SELECT Qty FROM item WHERE ItemId = 1").toInt(), 11);
    // One entry before and one after the write, so the move posted exactly once.
    QCOMPARE(ev.posts.size(), 2);

    // An untouched edit is cancelled, nothing is written.
    ev.clear();
    ds.edit();
    // The row was put into Edit but no value was set, so leaving it cancels the edit and runs no
    // post rules.
    ds.prior();
    QCOMPARE(ds.state(), State::Browse);
    QVERIFY(ev.posts.isEmpty());

    // An untouched appended row disappears; the row above becomes current.
    ds.last();
    ds.append();
    ev.clear();
    // next is called on the appended row 4. Dropping that row leaves row 3 as both the current and
    // the last one, so eof is true and after-scroll reports 3 once.
    ds.next();
    QCOMPARE(ds.state(), State::Browse);
    QCOMPARE(ds.recordCount(), 4);
    QCOMPARE(ds.recNo(), 3);
    QVERIFY(ds.eof());
    QCOMPARE(ev.scrolls, QList<int> {3});
    QVERIFY(ev.posts.isEmpty());
    QCOMPARE(server("SELECT COUNT(*) FROM item").toInt(), 4);

    // A move whose post fails does not happen.
    ds.moveTo(0);
    ds.edit();
    // The table refuses negative quantities, which makes the post inside moveTo fail on the
    // server.
    ds.fieldByName("Qty").setValue(-3);
    ev.clear();
    QVERIFY(!errorOf([&] { ds.moveTo(2); }).isEmpty());
    QCOMPARE(ds.recNo(), 0);
    // The row stays current and in Edit with the typed -3, so the user can correct it. No
    // after-scroll runs because the position never changed.
    QCOMPARE(ds.state(), State::Edit);
    QCOMPARE(ds.fieldByName("Qty").asInteger(), -3);
    QVERIFY(ev.scrolls.isEmpty());
}

void tst_DbDataset::insertWritesNonNullColumnsOfKeyTable()
{
    KORVANA_REQUIRE_SERVER();
    Dataset &ds = *m_item;
    ds.open();
    // The count is compared again after the post, to show that filling in a field joined from the
    // office table adds no office.
    const int officesBefore = server("SELECT COUNT(*) FROM office").toInt();
    ds.append();
    ds.fieldByName("Title").setValue(QStringLiteral("Подоконник"));
    ds.fieldByName("Qty").setValue(4);
    ds.fieldByName("OfficeId").setValue(2);
    ds.fieldByName("JoinedName").setValue(QStringLiteral("never written"));
    // ItemCode stays empty: the column is NOT NULL with a default, so writing NULL
    // would be refused by the server.
    ds.post();
    QCOMPARE(ds.state(), State::Browse);
    const QVariant id = ds.lastInsertId();
    // The seed holds items 1 to 4, so the server hands out 5. The key is also put into the current
    // row, which therefore shows it without reopening.
    QCOMPARE(id, QVariant(5));
    QCOMPARE(ds.fieldByName("ItemId").value(), QVariant(5));
    // OfficeName is looked up from OfficeId, so setting the key to 2 is enough to show that
    // office's name.
    QCOMPARE(ds.fieldByName("OfficeName").asString(), QStringLiteral("Север"));
    const db::Result r = m_conn->execute(
        QStringLiteral("SELECT Title, Qty, OfficeId, Code, Flag FROM item WHERE ItemId = 5"));
    QCOMPARE(r.rows[0][0].toString(), QStringLiteral("Подоконник"));
    QCOMPARE(r.rows[0][1].toInt(), 4);
    QCOMPARE(r.rows[0][2].toInt(), 2);
    // Code was left out of the insert, so the server filled in its default.
    QCOMPARE(r.rows[0][3].toString(), QStringLiteral("dflt"));
    QCOMPARE(server("SELECT COUNT(*) FROM office").toInt(), officesBefore);
    QCOMPARE(server("SELECT Name FROM office WHERE OfficeId = 2").toString(),
             QStringLiteral("Север"));

    // A second insert gets its own key.
    ds.append();
    ds.fieldByName("Title").setValue(QStringLiteral("Отлив"));
    ds.post();
    QCOMPARE(ds.lastInsertId(), QVariant(6));
    QCOMPARE(ds.recordCount(), 6);
}

// A post sends just the columns whose values were set and that belong to the item table. Sending
// the whole row would overwrite what others changed since this dataset was opened.
void tst_DbDataset::updateWritesChangedColumnsOnly()
{
    KORVANA_REQUIRE_SERVER();
    Dataset &ds = *m_item;
    ds.open();
    ds.moveTo(1); // ItemId 2
    // Someone else changes the quantity meanwhile: our post must not put the old one back.
    m_conn->execute(QStringLiteral("UPDATE item SET Qty = 40 WHERE ItemId = 2"));
    ds.edit();
    ds.fieldByName("Title").setValue(QStringLiteral("Стекло 4мм"));
    ds.fieldByName("ItemCode").setValue(QStringLiteral("new")); // column `Code`
    ds.fieldByName("JoinedName").setValue(QStringLiteral("Запад")); // office table
    ds.post();
    const db::Result r
        = m_conn->execute(QStringLiteral("SELECT Title, Qty, Code FROM item WHERE ItemId = 2"));
    QCOMPARE(r.rows[0][0].toString(), QStringLiteral("Стекло 4мм"));
    // 40 is the quantity written from outside. The dataset still held the old one, which would
    // have come back had Qty been part of the update.
    QCOMPARE(r.rows[0][1].toInt(), 40);
    QCOMPARE(r.rows[0][2].toString(), QStringLiteral("new"));
    QCOMPARE(server("SELECT Name FROM office WHERE OfficeId = 2").toString(),
             QStringLiteral("Север"));
    // The joined field keeps the typed value in the dataset, although the office table was not
    // touched.
    QCOMPARE(ds.fieldByName("JoinedName").asString(), QStringLiteral("Запад"));

    // Writing the value a column already has still finds the row.
    ds.edit();
    ds.fieldByName("Title").setValue(QStringLiteral("Стекло"));
    // By the time of the post the server already has this title, so the update finds the row but
    // changes nothing in it. A post that counted changed rows instead of found ones would take the
    // row for deleted and fail.
    m_conn->execute(QStringLiteral("UPDATE item SET Title = 'Стекло' WHERE ItemId = 2"));
    ds.post();
    QCOMPARE(ds.state(), State::Browse);
}

void tst_DbDataset::rowChangedListenersSeeTheStoredRow()
{
    KORVANA_REQUIRE_SERVER();
    Dataset &ds = *m_item;
    ds.open();
    // A view refreshing its row on rowChanged reads the value while the post or cancel
    // finishes: it must see the row as stored, in browse state.
    QStringList seen;
    QObject::connect(&ds, &Dataset::rowChanged, &ds, [&](int row) {
        // Setting a value also raises rowChanged, but in Edit or Insert state. The check drops
        // those notices and leaves the ones that come as a post or cancel finishes.
        if (ds.state() == State::Browse)
            seen << ds.fieldByName("Title").asString() + "|" + ds.valueAt(row, 2).toString();
    });
    ds.edit();
    ds.fieldByName("Title").setValue(QStringLiteral("Уплотнитель"));
    ds.post();
    ds.edit();
    ds.fieldByName("Title").setValue(QStringLiteral("не то"));
    ds.cancel();
    ds.append();
    ds.fieldByName("Title").setValue(QStringLiteral("Новая"));
    ds.post();
    // One entry each for the post, the cancel and the post of the new row. Each pairs the value
    // read through the current row with the one read by row number, and the two must agree. The
    // cancelled text never appears: the second entry is the stored title again.
    QCOMPARE(
        seen,
        (QStringList {QStringLiteral("Уплотнитель|Уплотнитель"),
                      QStringLiteral("Уплотнитель|Уплотнитель"), QStringLiteral("Новая|Новая")}));
}

// Covers a row deleted on the server while it is open here, first removed outright and then just
// marked. In both cases the post must fail and keep the row in Edit with what was typed.
void tst_DbDataset::updateOfVanishedRowFails()
{
    KORVANA_REQUIRE_SERVER();
    Dataset &ds = *m_item;
    ds.open();
    m_conn->execute(QStringLiteral("DELETE FROM item WHERE ItemId = 1"));
    ds.edit();
    ds.fieldByName("Title").setValue(QStringLiteral("поздно"));
    const QString message = errorOf([&] { ds.post(); });
    QVERIFY2(message.contains(QLatin1String("deleted by another user")), qPrintable(message));
    QCOMPARE(ds.state(), State::Edit);
    QCOMPARE(ds.fieldByName("Title").asString(), QStringLiteral("поздно"));

    // A soft delete keeps the row on the server: with the deleted mark declared, the
    // update refuses it all the same, and a live row still posts.
    Dataset marked(m_conn.get(), QStringLiteral("qMarked"));
    defineItem(marked, m_office.get());
    marked.addField(def("IsDeleted", FieldType::Boolean));
    // The mark has to name a declared field, so IsDeleted is added on top of the usual item fields
    // first.
    marked.setDeletedMarkFieldName(QStringLiteral("IsDeleted"));
    marked.open();
    // Item 1 was deleted above, before this open, so item 2 is now the first row.
    QCOMPARE(marked.fieldByName("ItemId").asInteger(), 2);
    m_conn->execute(QStringLiteral("call DelItem(2);"));
    marked.edit();
    marked.fieldByName("Title").setValue(QStringLiteral("тоже поздно"));
    QVERIFY(errorOf([&] { marked.post(); }).contains(QLatin1String("deleted by another user")));
    QCOMPARE(marked.state(), State::Edit);
    QCOMPARE(server("SELECT Title FROM item WHERE ItemId = 2").toString(),
             QStringLiteral("Стекло"));
    // The edit is still pending with a changed title. Without the cancel, next would try to post
    // it again and fail.
    marked.cancel();
    marked.next();
    marked.edit();
    marked.fieldByName("Title").setValue(QStringLiteral("живая"));
    marked.post();
    QCOMPARE(marked.state(), State::Browse);
}

// Has the server refuse an edited and then an appended row. Each must stay pending with its typed
// values, so that correcting the quantity and calling post again is enough.
void tst_DbDataset::refusedValueLeavesRowPending()
{
    KORVANA_REQUIRE_SERVER();
    Dataset &ds = *m_item;
    Events ev(ds);
    ds.open();
    ds.edit();
    ds.fieldByName("Qty").setValue(-1); // refused by the table's check
    ds.fieldByName("Title").setValue(QStringLiteral("Рама-2"));
    QVERIFY(!errorOf([&] { ds.post(); }).isEmpty());
    QCOMPARE(ds.state(), State::Edit);
    QVERIFY(ds.isModified());
    QCOMPARE(ds.fieldByName("Qty").asInteger(), -1);
    QCOMPARE(ds.fieldByName("Title").asString(), QStringLiteral("Рама-2"));
    QCOMPARE(ev.posts, QStringList {"before:2"});
    // The title was valid, but it went with the refused quantity, so neither was stored.
    QCOMPARE(server("SELECT Title FROM item WHERE ItemId = 1").toString(), QStringLiteral("Рама"));
    ds.fieldByName("Qty").setValue(3);
    // The row never left Edit, so no second call to edit is needed before posting again.
    ds.post();
    QCOMPARE(server("SELECT Qty FROM item WHERE ItemId = 1").toInt(), 3);

    ds.append();
    ds.fieldByName("Title").setValue(QStringLiteral("новая"));
    ds.fieldByName("Qty").setValue(-2);
    QVERIFY(!errorOf([&] { ds.post(); }).isEmpty());
    QCOMPARE(ds.state(), State::Insert);
    QCOMPARE(ds.recordCount(), 5);
    // A refused insert must not leave a key in the row; the key 5 appears only after the corrected
    // post.
    QVERIFY(ds.fieldByName("ItemId").isNull());
    QCOMPARE(ds.fieldByName("Title").asString(), QStringLiteral("новая"));
    ds.fieldByName("Qty").setValue(1);
    ds.post();
    QCOMPARE(ds.fieldByName("ItemId").asInteger(), 5);
}

// Deletes rows in the middle, at the end, never posted and refused by the server, and follows
// which row becomes current each time.
void tst_DbDataset::removeRows()
{
    KORVANA_REQUIRE_SERVER();
    Dataset &ds = *m_item;
    Events ev(ds);
    ds.open();
    ds.moveTo(1);
    ev.clear();
    ds.remove();
    // DelItem marks the row and does not erase it, so it can still be queried here although the
    // dataset no longer shows it.
    QCOMPARE(server("SELECT IsDeleted FROM item WHERE ItemId = 2").toInt(), 1);
    QCOMPARE(titles(ds), (QStringList {"Рама", "It's", "рама"}));
    // Rows close up: removing row 1 moves the third title into its place, so the number stays the
    // same while the record is another one. After-scroll has to run for that reason.
    QCOMPARE(ds.recNo(), 1); // the following row
    QCOMPARE(ev.scrolls, QList<int> {1});
    QCOMPARE(ev.removed.count(), 1);

    // A row never posted leaves without a call to the server (whose delete would fail).
    ds.setDeleteSql(QStringLiteral("call NoSuchProcedure(:ItemId);"));
    ds.append();
    ev.clear();
    ds.remove();
    QCOMPARE(ds.recordCount(), 3);
    QCOMPARE(ds.state(), State::Browse);
    QCOMPARE(ev.scrolls.size(), 1);

    // A failed delete leaves the row where it was.
    ds.moveTo(0);
    QVERIFY(!errorOf([&] { ds.remove(); }).isEmpty());
    QCOMPARE(ds.recordCount(), 3);
    QCOMPARE(ds.fieldByName("Title").asString(), QStringLiteral("Рама"));

    ds.setDeleteSql(QStringLiteral("call DelItem(:ItemId);"));
    ds.last();
    ds.remove(); // the last row: the new last one becomes current
    // Of three rows, number 2 was removed, so the current row falls back to 1.
    QCOMPARE(ds.recNo(), 1);
    ds.remove();
    ds.remove();
    QVERIFY(ds.isEmpty());
    QVERIFY(ds.eof());
    QCOMPARE(server("SELECT COUNT(*) FROM item WHERE IsDeleted = 0").toInt(), 0);
}

// OfficeName is not stored with the item but found in the office dataset through OfficeId. The
// test changes each side in turn and checks what the lookup shows.
void tst_DbDataset::lookups()
{
    KORVANA_REQUIRE_SERVER();
    Dataset &ds = *m_item;
    Dataset &office = *m_office;
    ds.open();
    const int name = ds.fieldIndex("OfficeName");
    QCOMPARE(ds.valueAt(0, name).toString(), QStringLiteral("Центр"));
    QCOMPARE(ds.valueAt(1, name).toString(), QStringLiteral("Север"));
    QVERIFY(ds.valueAt(2, name).isNull()); // empty key

    // Filtered or moved, the lookup dataset still answers for all its rows, and is not moved.
    office.setFilterText(QStringLiteral("OfficeId=1"));
    office.setFiltered(true);
    office.first();
    // The spy is attached after the filter and first, so it counts just the moves that reading a
    // lookup might cause.
    QSignalSpy officeMoves(&office, &Dataset::currentChanged);
    // This item belongs to office 3, which the filter "OfficeId=1" hides. The lookup must search
    // the hidden rows too, or items would lose their office name whenever someone filters offices.
    QCOMPARE(ds.valueAt(3, name).toString(), QStringLiteral("Юг"));
    QCOMPARE(office.recNo(), 0);
    QCOMPARE(office.fieldByName("Name").asString(), QStringLiteral("Центр"));
    QCOMPARE(officeMoves.count(), 0);
    office.setFiltered(false);

    // Choosing a result sets the key; a key without a match shows nothing.
    ds.moveTo(2);
    ds.edit();
    // Writing to a lookup field works backwards: the name is searched for among the offices and
    // its key, 3, goes into OfficeId.
    ds.fieldByName("OfficeName").setValue(QStringLiteral("Юг"));
    QCOMPARE(ds.fieldByName("OfficeId").asInteger(), 3);
    ds.fieldByName("OfficeId").setValue(42);
    QVERIFY(ds.fieldByName("OfficeName").isNull());
    ds.cancel();

    // New lookup rows are found once posted; a closed lookup dataset gives nothing.
    office.append();
    office.fieldByName("Name").setValue(QStringLiteral("Восток"));
    office.post();
    m_conn->execute(QStringLiteral("UPDATE item SET OfficeId = :o WHERE ItemId = 3"),
                    {db::Param {"o", office.lastInsertId()}});
    // The item was given its new office directly on the server, so the item dataset has to be read
    // again to see the key. The office dataset needs no reopening, since it posted the new row
    // itself.
    ds.close();
    ds.open();
    QCOMPARE(ds.valueAt(2, name).toString(), QStringLiteral("Восток"));
    // The new office follows the three seeded ones, so it is found at row 3. The field name may
    // differ in case, but the value may not: the next line searches in lower case and gets -1, the
    // answer for no match.
    QCOMPARE(office.findRow(QStringLiteral("officeid"), office.lastInsertId()), 3);
    QCOMPARE(office.findRow(QStringLiteral("Name"), QStringLiteral("восток")), -1);
    office.close();
    QVERIFY(ds.valueAt(0, name).isNull());

    // A lookup dataset that is gone leaves the lookup empty rather than dangling.
    auto gone = std::make_unique<Dataset>(m_conn.get(), QStringLiteral("qGone"));
    defineOffice(*gone);
    gone->open();
    Dataset other(m_conn.get(), QStringLiteral("qOther"));
    defineItem(other, gone.get());
    other.open();
    // The index taken from m_item fits here as well, because defineItem gives both datasets the
    // same fields.
    QCOMPARE(other.valueAt(0, name).toString(), QStringLiteral("Центр"));
    gone.reset();
    QVERIFY(other.valueAt(0, name).isNull());
}

// Each row holds a filter text and the titles it lets through, in row order. Field names ignore
// case while text values do not, and a value may be quoted or simply run to the end of the text.
void tst_DbDataset::filterTexts_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("number") << "Qty=2" << QStringList {"Рама", "It's"};
    QTest::newRow("blanks, other case") << "qty = 2" << QStringList {"Рама", "It's"};
    QTest::newRow("quoted exact") << "Title='Рама'" << QStringList {"Рама"};
    QTest::newRow("quoted other case") << "Title='РАМА'" << QStringList {};
    // Inside quotes, two quotes stand for one, so the value compared is It's.
    QTest::newRow("doubled quote") << "Title = 'It''s'" << QStringList {"It's"};
    QTest::newRow("rest of text") << "title=рама" << QStringList {"рама"};
    QTest::newRow("boolean") << "Flag = True" << QStringList {"Рама", "It's"};
    QTest::newRow("boolean lower") << "flag=false" << QStringList {"Стекло", "рама"};
    // The field is text, so 007 is compared as typed. The next row shows the other side: 7.0 has
    // the same numeric value but matches nothing.
    QTest::newRow("number on text as typed") << "ItemCode=007" << QStringList {"Рама"};
    QTest::newRow("number on text, no numeric match") << "ItemCode=7.0" << QStringList {};
    QTest::newRow("float") << "Price=3.25" << QStringList {"Стекло"};
    QTest::newRow("lookup field") << "OfficeName='Юг'" << QStringList {"рама"};
    QTest::newRow("blank text lets all through")
        << "  " << QStringList {"Рама", "Стекло", "It's", "рама"};
}

// Checks each filter by row number and by walking, since both ways have to skip the hidden rows.
void tst_DbDataset::filterTexts()
{
    KORVANA_REQUIRE_SERVER();
    QFETCH(QString, filter);
    QFETCH(QStringList, expected);
    Dataset &ds = *m_item;
    ds.open();
    ds.setFilterText(filter);
    ds.setFiltered(true);
    QCOMPARE(titles(ds), expected);
    QStringList walked;
    for (ds.first(); !ds.eof(); ds.next())
        walked << ds.fieldByName("Title").asString();
    QCOMPARE(walked, expected);
    // The raw count includes hidden rows, so it stays at 4 whatever the filter lets through.
    QCOMPARE(ds.rawRowCount(), 4);
    // Reopening keeps the filter.
    ds.close();
    ds.open();
    QCOMPARE(titles(ds), expected);
}

void tst_DbDataset::badFilterLeavesDatasetAsItWas()
{
    KORVANA_REQUIRE_SERVER();
    Dataset &ds = *m_item;
    ds.open();
    ds.setFilterText(QStringLiteral("Qty=2"));
    ds.setFiltered(true);
    // Moves off row 0, so that a position lost to a failed filter would show up below.
    ds.next();
    Events ev(ds);
    // In turn: a field without a comparison, an unknown field, a quote never closed and a
    // comparison without a field. While the filter is on, each text must be refused before
    // anything is replaced.
    const QStringList bad {"Qty", "Nope=1", "Title='open", "=2"};
    for (const QString &text : bad) {
        QVERIFY2(!errorOf([&] { ds.setFilterText(text); }).isEmpty(), qPrintable(text));
        QCOMPARE(ds.filterText(), QStringLiteral("Qty=2"));
        QCOMPARE(titles(ds), (QStringList {"Рама", "It's"}));
        QCOMPARE(ds.recNo(), 1);
    }
    QCOMPARE(errorOf([&] { ds.setFilterText("Nope=1"); }),
             QStringLiteral("Field 'Nope' not found"));
    // A refused text also stays silent: views get no reset and no rule runs.
    QCOMPARE(ev.reset.count() + ev.current.count() + ev.scrolls.size(), 0);

    // Stored while off; refused when switched on.
    ds.setFiltered(false);
    // While the filter is off, the text is not examined, so the faulty one is accepted here. The
    // error comes from switching on, which then leaves the switch off and every row visible.
    ds.setFilterText(QStringLiteral("Qty"));
    QVERIFY(!errorOf([&] { ds.setFiltered(true); }).isEmpty());
    QVERIFY(!ds.isFiltered());
    QCOMPARE(ds.recordCount(), 4);
}

// Follows when a change of filter text or switch takes effect, what happens to a pending row then,
// and how often after-scroll runs.
void tst_DbDataset::filterSwitchRules()
{
    KORVANA_REQUIRE_SERVER();
    Dataset &ds = *m_item;
    Events ev(ds);
    ds.open();
    ds.last();
    ev.clear();

    // Text changed while off: only stored.
    ds.setFilterText(QStringLiteral("Flag=False"));
    QCOMPARE(ds.recNo(), 3);
    QCOMPARE(ev.reset.count() + ev.scrolls.size(), 0);

    // Switched on: first visible row current, after-scroll once.
    ds.setFiltered(true);
    QCOMPARE(ds.recNo(), 0);
    QCOMPARE(ds.fieldByName("Title").asString(), QStringLiteral("Стекло"));
    QCOMPARE(ev.scrolls, QList<int> {0});

    // Text changed while on, with a pending change: posted first, then refiltered.
    ev.clear();
    // Among the two visible rows, number 1 is item 4, which is why the stored quantity is checked
    // under that key.
    ds.moveTo(1);
    ds.edit();
    ds.fieldByName("Qty").setValue(9);
    ds.setFilterText(QStringLiteral("Qty=9"));
    QCOMPARE(ev.posts.size(), 2);
    QCOMPARE(server("SELECT Qty FROM item WHERE ItemId = 4").toInt(), 9);
    QCOMPARE(titles(ds), QStringList {"рама"});
    // The 1 is the move above and the 0 comes from the new filter. The refiltering sees the posted
    // quantity of 9, so the edited row is the one that remains.
    QCOMPARE(ev.scrolls, (QList<int> {1, 0}));

    // A filter that hides every row: no current row and no after-scroll.
    ev.clear();
    ds.setFilterText(QStringLiteral("Qty=1000"));
    QVERIFY(ds.isEmpty());
    QVERIFY(ds.eof() && ds.bof());
    QVERIFY(ev.scrolls.isEmpty());

    // Switched off with an untouched new row: it is dropped and every row is back.
    ds.setFiltered(false);
    ds.append();
    ev.clear();
    ds.setFiltered(false);
    QCOMPARE(ds.state(), State::Insert); // no change of the switch: nothing happens
    ds.setFilterText(QStringLiteral("Qty=5"));
    QCOMPARE(ds.state(), State::Insert); // text while off: only stored
    // Turning the switch on does refilter, so the untouched new row is dropped first, with no
    // post. The raw count of 4 below shows that it is gone and not merely hidden.
    ds.setFiltered(true);
    QCOMPARE(ds.state(), State::Browse);
    QCOMPARE(titles(ds), QStringList {"Стекло"});
    QCOMPARE(ds.rawRowCount(), 4);
    QCOMPARE(ev.posts.size(), 0);
}

// Writes binary data, text, a date and a boolean, then reads them back from the server unchanged.
void tst_DbDataset::textAndBytesSurvivePosting()
{
    KORVANA_REQUIRE_SERVER();
    Dataset &ds = *m_item;
    ds.open();
    // The length is given because the literal contains zero bytes; without it QByteArray would
    // stop at the first one and keep two bytes.
    QByteArray picture("BM\0\0\xff\x00\x80 \r\n", 10);
    // Brings the picture to 70010 bytes, past the 65535 that a 16-bit length can express. As 7 is
    // odd, i * 7 runs through all 256 byte values, so each occurs many times.
    for (int i = 0; i < 70000; ++i)
        picture.append(char(i * 7));
    // The text mixes Cyrillic, typographic quotes, a line break and a symbol that takes four bytes
    // in UTF-8.
    const QString note
        = QStringLiteral("Примечание: «окно» — 🪟, строка\nвторая");
    ds.edit();
    ds.fieldByName("Pic").setValue(picture);
    ds.fieldByName("Note").setValue(note);
    ds.fieldByName("Made").setValue(QDate(2025, 12, 31));
    ds.fieldByName("Flag").setValue(false);
    ds.post();
    // Closing and reopening forces a new read; without it the checks below would just see the
    // values set above.
    ds.close();
    ds.open();
    QCOMPARE(ds.fieldByName("Pic").asBytes(), picture);
    QCOMPARE(ds.fieldByName("Note").asString(), note);
    QCOMPARE(ds.fieldByName("Made").asDate(), QDate(2025, 12, 31));
    QCOMPARE(ds.fieldByName("Flag").asBoolean(), false);
}

// A dataset handed to the transaction follows its outcome. After a commit the posted row stays
// posted, and after a rollback it is pending again, as it was before the post.
void tst_DbDataset::rolledBackTransactionLeavesRowsPending()
{
    KORVANA_REQUIRE_SERVER();
    Dataset &ds = *m_item;
    ds.open();
    const int before = server("SELECT COUNT(*) FROM item").toInt();

    // A new row and a refused second write: neither stays, the new row is pending again
    // with its values and no key.
    ds.append();
    ds.fieldByName("Title").setValue(QStringLiteral("пара"));
    ds.fieldByName("Qty").setValue(2);
    const QString error = errorOf([&] {
        db::Transaction t(*m_conn, {&ds});
        ds.post();
        // Inside the transaction the post has succeeded and the row has its key. The rollback must
        // take that key away again, as no stored row has it any more.
        QVERIFY(!ds.fieldByName("ItemId").isNull());
        // The table refuses the negative quantity, so this throws and commit is never reached. The
        // transaction object is destroyed on the way out, before errorOf returns the message, and
        // its destructor rolls back.
        m_conn->execute(QStringLiteral("INSERT INTO item (Title, Qty) VALUES ('x', -1)"));
        t.commit();
    });
    QVERIFY(!error.isEmpty());
    QVERIFY(!m_conn->inTransaction());
    QCOMPARE(server("SELECT COUNT(*) FROM item").toInt(), before);
    QCOMPARE(ds.state(), State::Insert);
    QVERIFY(ds.isModified());
    QVERIFY(ds.fieldByName("ItemId").isNull());
    QCOMPARE(ds.fieldByName("Title").asString(), QStringLiteral("пара"));
    // The pending row is current and holds this title, yet findRow does not report it.
    QCOMPARE(ds.findRow("Title", QStringLiteral("пара")), -1);

    // Posted again outside, it is written once.
    ds.post();
    QCOMPARE(server("SELECT COUNT(*) FROM item WHERE Title = 'пара'").toInt(), 1);

    // An edit rolled back is pending again over the stored values; a committed one stays.
    ds.first();
    const QString stored = ds.fieldByName("Title").asString();
    ds.edit();
    ds.fieldByName("Title").setValue(QStringLiteral("правка"));
    {
        // The block ends without a commit, so leaving it rolls the post back even though nothing
        // failed.
        db::Transaction t(*m_conn, {&ds});
        ds.post();
    }
    QCOMPARE(ds.state(), State::Edit);
    QCOMPARE(ds.fieldByName("Title").asString(), QStringLiteral("правка"));
    QCOMPARE(server("SELECT Title FROM item WHERE ItemId = 1").toString(), stored);
    // Cancelling must bring back the title stored on the server, which shows that the rollback
    // restored the old values underneath the typed ones.
    ds.cancel();
    QCOMPARE(ds.fieldByName("Title").asString(), stored);
    ds.edit();
    ds.fieldByName("Title").setValue(QStringLiteral("правка"));
    {
        db::Transaction t(*m_conn, {&ds});
        ds.post();
        t.commit();
    }
    QCOMPARE(ds.state(), State::Browse);
    QCOMPARE(server("SELECT Title FROM item WHERE ItemId = 1").toString(),
             QStringLiteral("правка"));
}

// A row test written in code works together with the filter text: with the switch on, a row is
// visible only if it passes both.
void tst_DbDataset::rowTestFiltersBesideTheText()
{
    KORVANA_REQUIRE_SERVER();
    Dataset &ds = *m_item;
    bool wantCheap = true;
    const int price = ds.fieldIndex("Price");
    // The test gets a raw row number, which counts hidden rows too, and so reads with rowValue and
    // not valueAt. It captures wantCheap by reference, so one flag turns the test around.
    ds.setFilterRecord([&](const Dataset &d, int raw) {
        return (d.rowValue(raw, price).toDouble() < 5) == wantCheap;
    });
    ds.open();
    const QStringList all = titles(ds);
    QCOMPARE(all.size(), 4);

    // Switched off, the test is not asked; on, it applies with or without a text.
    ds.setFiltered(true);
    const QStringList cheap = titles(ds);
    QVERIFY(!cheap.isEmpty() && cheap.size() < all.size());
    wantCheap = false;
    // The dataset cannot notice that the captured flag changed. Switching off and on makes it ask
    // the test again for every row.
    ds.setFiltered(false);
    ds.setFiltered(true);
    const QStringList dear = titles(ds);
    // The two runs split the rows by the same price limit, so together they must account for each
    // row once.
    QCOMPARE(cheap.size() + dear.size(), all.size());
    ds.setFilterText(QStringLiteral("Title='") + dear.first() + QLatin1Char('\''));
    QCOMPARE(titles(ds), QStringList {dear.first()});
    // This title belongs to a cheap row while the test now wants the dear ones, so no row passes
    // both.
    ds.setFilterText(QStringLiteral("Title='") + cheap.first() + QLatin1Char('\''));
    QVERIFY(titles(ds).isEmpty());
    ds.setFilterText(QString());
    QCOMPARE(titles(ds), dear);
    ds.close();
    ds.open();
    QCOMPARE(titles(ds), dear);
    ds.setFiltered(false);
    QCOMPARE(titles(ds), all);
}

// One procedure call can return the rows of several datasets, and their next opens then take those
// rows without asking the server. Counting executed statements shows which opens did ask.
void tst_DbDataset::oneCallFillsSeveralDatasets()
{
    KORVANA_REQUIRE_SERVER();
    const auto executed = [this] {
        // The server answers with a name and a value, hence column 1. The query is itself counted,
        // so each call of this lambda raises the number by one.
        return m_conn->execute(QStringLiteral("SHOW SESSION STATUS LIKE 'Com_stmt_execute'"))
            .rows[0][1]
            .toInt();
    };
    Dataset offices(m_conn.get(), QStringLiteral("qOffice2"));
    defineOffice(offices);
    Dataset items(m_conn.get(), QStringLiteral("qItemOfOffice"));
    defineItem(items, &offices, QStringLiteral("call GetItemByOffice(:IDOffice);"));
    // Reopens the items for one office in the usual order: close, set the parameter, open.
    const auto own = [&](int office) {
        items.close();
        items.setParam(QStringLiteral("IDOffice"), office);
        items.open();
        return titles(items);
    };
    // Read the ordinary way before any batch, these lists are what the supplied rows are compared
    // with.
    const QStringList ofOffice1 = own(1), ofOffice2 = own(2);
    items.close();
    QVERIFY(ofOffice1 != ofOffice2);

    {
        // Targets match result sets by position. The nullptr entry holds the place of a result set
        // that goes to no dataset, so three targets yield two supplied datasets. The items entry
        // names IDOffice, since its rows are good only for an open with the matching key.
        const db::BatchRead read(
            *m_conn, QStringLiteral("call GetOfficesAndItems(:IDOffice);"),
            {{QStringLiteral("IDOffice"), 1}},
            {{nullptr, {}},
             {&offices, {}},
             {&items, {{QStringLiteral("IDOffice"), 0, QStringLiteral("ItemsOf")}}}});
        QCOMPARE(read.supplied(), 2);
        // The opens take what the call read: no word to the server.
        const int before = executed();
        offices.open();
        QCOMPARE(own(1), ofOffice1);
        QCOMPARE(executed(), before + 1); // the status query itself
        QCOMPARE(offices.recordCount(), 3);
        // Taken once: the next open asks the server, and other keys always do.
        QCOMPARE(own(1), ofOffice1);
        QCOMPARE(own(2), ofOffice2);
        // Counted from before: one for the status query checked above, one for this one, and two
        // for the opens that had to ask the server.
        QCOMPARE(executed(), before + 1 + 1 + 2);
    }
    {
        // An open with other keys reads for itself; what no open took goes with the read.
        std::optional<db::BatchRead> read;
        read.emplace(*m_conn, QStringLiteral("call GetOfficesAndItems(:IDOffice);"),
                     QList<db::Param> {{QStringLiteral("IDOffice"), 1}},
                     std::vector<db::BatchRead::Target> {
                         {nullptr, {}},
                         {&offices, {}},
                         {&items, {{QStringLiteral("IDOffice"), 0, QStringLiteral("ItemsOf")}}}});
        // The rows held are for office 1, so opening office 2 reads from the server and leaves the
        // held rows untouched, as hasSupplied confirms.
        QCOMPARE(own(2), ofOffice2);
        QVERIFY(items.hasSupplied());
        read.reset();
        QVERIFY(!items.hasSupplied());
        // Changes the title on the server after the read has ended. If the old rows were still
        // held, the next open of office 1 would show the former title.
        server(QStringLiteral("UPDATE item SET Title = 'новое' WHERE OfficeId = 1"));
        QVERIFY(own(1).contains(QStringLiteral("новое")));
    }
    // Result sets that do not line up with the targets fill nothing.
    {
        // The procedure returns two result sets but just one target is given. Nothing is supplied
        // then, since rows could otherwise end up in the wrong dataset.
        const db::BatchRead read(*m_conn, QStringLiteral("call GetTwoResults()"), {},
                                 {{&offices, {}}});
        QCOMPARE(read.supplied(), 0);
        QVERIFY(!offices.hasSupplied());
    }
    // Confirms that the procedure really returns two result sets, so the mismatch above is
    // genuine, and that the connection still works after it.
    QCOMPARE(m_conn->executeAll(QStringLiteral("call GetTwoResults()")).size(), size_t(2));
}

// The guiless main creates a QCoreApplication, so the tests run without a display. The moc include
// below is needed because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(tst_DbDataset)
#include "tst_dataset.moc"
