// What the client relies on the server's procedures to do: reads return live rows in their
// order, deletes are soft and take the rows below along, the contract period includes both
// days, the pay summary sums the right norms, inserts read back exactly, and installing
// the script again leaves every row as it was.

#include "tests/server/ServerDatasets.h"
#include "tests/support/TestServer.h"

#include <QtTest>
#include <map>
#include <memory>

using namespace serverdata;

namespace {

using Values = QList<std::pair<QString, QVariant>>;

// Puts the tests' dates in 2024, a leap year, so d(2, 29) is a valid day and the one just before
// d(3, 1).
QDate d(int month, int day)
{
    return QDate(2024, month, day);
}

// A picture with every byte value, NUL and high bytes included, long enough to need more
// than one network packet.
QByteArray picture(int seed)
{
    // The seed shifts the whole pattern: after "BM", seed 1 gives 1, 8, 15 and seed 2 gives 2, 9,
    // 16. Two pictures with different small seeds therefore differ at each byte after the prefix
    // and cannot be mistaken for each other.
    QByteArray b("BM");
    b.reserve(600 * 1024);
    // Since 7 and 256 share no factor, i * 7 runs through all 256 byte values before it repeats.
    // The size ends the loop, at 614400 bytes with the prefix included.
    for (int i = 0; b.size() < 600 * 1024; ++i)
        b.append(char((i * 7 + seed) & 0xff));
    return b;
}

} // namespace

// Each test inserts its rows directly into the tables with row(), runs the procedures over the
// same connection and compares the keys that call() returns, so both the choice of rows and their
// order are checked. init() and cleanup() run around each data row as well, and the tests count on
// finding no rows but their own. The pay tests share buildSalaryWorld(), which leaves the keys of
// its rows in m_id under short names.
class TestServerContract : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void readsLiveRowsInOrderAndDeletesSoftly_data();
    void readsLiveRowsInOrderAndDeletesSoftly();
    void agreementPeriodIncludesBothDays();
    void agreementShowsItsCustomer();
    void agreementShowsWhatIsOwed();
    void windowMaterialShowsCatalogFlags();
    void deletingAgreementTakesItsDetails();
    void deletingWindowTakesItsDetailsOnly();
    void deletingDripEdgeAndMaterialTakeTheirRows();
    void deletingKindTakesPositionsAndNorms();
    void deletedCatalogRowsLeaveLayoutsAndNorms();
    void deletingPlanningOrTradeTakesItsNorms_data();
    void deletingPlanningOrTradeTakesItsNorms();
    void deletingWorkmanTakesHisExpenses();
    void salary_data();
    void salary();
    void salarySummaryOrderAndTrade();
    void pictureInserts_data();
    void pictureInserts();
    void agreementWindowInserts();
    void rerunningScriptKeepsEveryRow();

private:
    int row(const QString &table, const Values &values) { return insertRow(m_c, table, values); }
    // Keeps just the first column, the key. Tests that look at other columns run m_c.execute()
    // themselves and pick the fields with value().
    QList<int> call(const QString &sql, const QList<db::Param> &params = {})
    {
        return keys(m_c, sql, params);
    }
    // `fillers` contracts outside every period of the tests follow each contract, so that a
    // period's contracts lie scattered over the keys instead of side by side.
    void buildSalaryWorld(int fillers = 0);
    QString dump();

    // Declared before the connection, so it is destroyed after it, the same order that cleanup()
    // follows.
    std::unique_ptr<testsupport::SharedDatabase> m_db;
    db::Connection m_c;
    // Filled by buildSalaryWorld() and valid for one test; contracts are stored under their
    // Number, which salary() uses to look them up.
    std::map<QString, int> m_id; // names of the salary world's rows
};

void TestServerContract::init()
{
    KORVANA_REQUIRE_SERVER();
    // The database must exist before the connection can take its settings.
    m_db = std::make_unique<testsupport::SharedDatabase>();
    open(m_c, m_db->settings());
    // One test object serves all test functions, so keys of the previous database would still be
    // here.
    m_id.clear();
}

void TestServerContract::cleanup()
{
    // The connection is closed first, so that none is open on the database when it is released.
    m_c.close();
    m_db.reset();
}

// ---------------------------------------------------------------------- generic contract

void TestServerContract::readsLiveRowsInOrderAndDeletesSoftly_data()
{
    QTest::addColumn<QString>("dataset");
    for (const Read &r : reads()) {
        // Reads without a delete statement cannot go through the test, whose second half deletes a
        // row.
        if (!r.deleteSql.isEmpty())
            QTest::newRow(qPrintable(r.dataset)) << r.dataset;
    }
}

// Runs the same steps for each deletable read, driven by its definition: insert three rows and a
// stranger, read, delete one, read again, then look for the deleted row in the table itself.
void TestServerContract::readsLiveRowsInOrderAndDeletesSoftly()
{
    QFETCH(QString, dataset);
    const Read &def = read(dataset);

    // Three rows of the read's master; when the read orders by date, the first is dated last.
    QList<int> ids;
    // With a date column, row 0 gets 6 May and rows 1 and 2 get 5 May. The expected order 1, 2, 0
    // shows both rules at once: the date comes first, and the key decides between equal dates.
    for (int i = 0; i < 3; ++i) {
        Values v = def.seed;
        if (!def.dateColumn.isEmpty()) {
            // The seed may already carry the date, and an INSERT must not name a column twice.
            v.removeIf([&](const auto &c) { return c.first == def.dateColumn; });
            v.append({def.dateColumn, i == 0 ? d(5, 6) : d(5, 5)});
        }
        ids << row(def.keyTable, v);
    }
    // A row of another master never shows.
    if (!def.seed.isEmpty()) {
        Values other = def.seed;
        // Relies on the first seed pair being the one that ties the row to its master. A detail
        // row moves to master 99; a contract has no master, so its date moves to 1 January,
        // outside the period read below.
        other.first().second = QVariant(dataset == "qAgreement" ? QVariant(d(1, 1)) : QVariant(99));
        row(def.keyTable, other);
    }

    QList<db::Param> params = def.params;
    // The period has to cover the dates just written, so the definition's own parameters do not
    // serve here.
    if (dataset == "qAgreement")
        params = {{"BeginDate", d(5, 5)}, {"EndDate", d(5, 6)}};
    // Without a date column the rows come by key, which is the order of insertion.
    const QList<int> ordered = def.dateColumn.isEmpty() ? ids : QList<int> {ids[1], ids[2], ids[0]};
    QCOMPARE(call(def.readSql, params), ordered);

    // Row 1 lies between the others by key, so the check also shows that its neighbours on both
    // sides stay.
    m_c.execute(def.deleteSql, {{def.key(), ids[1]}});
    QList<int> left = ordered;
    left.removeOne(ids[1]);
    QCOMPARE(call(def.readSql, params), left);

    // Soft: the row stays in its table, marked.
    const db::Result kept = m_c.execute(QStringLiteral("SELECT IsDeleted FROM %1 WHERE %2 = :id")
                                            .arg(db::Connection::quoteIdentifier(def.keyTable),
                                                 db::Connection::quoteIdentifier(def.key())),
                                        {{"id", ids[1]}});
    // An empty result here would mean that the row was really removed.
    QCOMPARE(kept.rows.size(), size_t(1));
    QCOMPARE(kept.rows[0][0].toBool(), true);

    // Deleting again, or with no key, changes nothing.
    m_c.execute(def.deleteSql, {{def.key(), ids[1]}});
    m_c.execute(def.deleteSql);
    QCOMPARE(call(def.readSql, params), left);
}

// ---------------------------------------------------------------------- contracts

void TestServerContract::agreementPeriodIncludesBothDays()
{
    // The rows are inserted out of date order on purpose: "last" gets a smaller key than "first"
    // and "middle", so the expected order can only come from sorting by date.
    const int after = row("agreement", {{"AData", d(4, 1)}, {"Number", "after"}});
    const int last = row("agreement", {{"AData", d(3, 31)}, {"Number", "last"}});
    const int first = row("agreement", {{"AData", d(3, 1)}, {"Number", "first"}});
    const int before = row("agreement", {{"AData", d(2, 29)}, {"Number", "before"}});
    const int middle = row("agreement", {{"AData", d(3, 15)}, {"Number", "middle"}});
    // A contract without a date belongs to no period, since NULL compares as neither inside nor
    // outside.
    const int undated = row("agreement", {{"Number", "undated"}});
    Q_UNUSED(after);
    Q_UNUSED(before);
    Q_UNUSED(undated);
    const QString sql = "call GetAgreement(:BeginDate, :EndDate);";
    QCOMPARE(call(sql, {{"BeginDate", d(3, 1)}, {"EndDate", d(3, 31)}}),
             (QList<int> {first, middle, last}));
    // A period of one day still finds that day's contract, which needs both bounds to be
    // inclusive.
    QCOMPARE(call(sql, {{"BeginDate", d(3, 31)}, {"EndDate", d(3, 31)}}), QList<int> {last});
    // A reversed period and one without an end date give no rows and no error.
    QCOMPARE(call(sql, {{"BeginDate", d(3, 31)}, {"EndDate", d(3, 1)}}), QList<int> {});
    QCOMPARE(call(sql, {{"BeginDate", d(3, 1)}}), QList<int> {});
}

void TestServerContract::agreementShowsItsCustomer()
{
    const int client = row("client",
                           {{"FirstName", "Сидоров"},
                            {"SecondName", "Пётр"},
                            {"LastName", "Ильич"},
                            {"Street", "Ленина"},
                            {"Home", "12а"},
                            {"Apartment", "305"},
                            {"Entrance", "2"},
                            {"FLOOR", "7"},
                            {"PhoneHome", "22-33-44"},
                            {"PhoneMobile", "+7 900 000-00-00, +7 901 111-11-11"}});
    // A second customer, so that a read which joined without regard to the key would return extra
    // rows or the wrong name.
    const int other = row("client", {{"FirstName", "Другой"}});
    Q_UNUSED(other);
    const int withCustomer = row("agreement",
                                 {{"AData", d(3, 2)},
                                  {"ClientId", client},
                                  {"Number", "Д-1"},
                                  {"summa", 12345.5},
                                  {"DataFolder", d(3, 9)}});
    // No customer, office or planning, and a customer key with no row behind it.
    const int bare = row("agreement", {{"AData", d(3, 3)}});
    // No client has the key 4711. The contract must still be listed, with empty customer fields,
    // so the read may not drop contracts that lack a match.
    const int lost = row("agreement", {{"AData", d(3, 4)}, {"ClientId", 4711}});

    const db::Result r = m_c.execute("call GetAgreement(:BeginDate, :EndDate);",
                                     {{"BeginDate", d(3, 1)}, {"EndDate", d(3, 31)}});
    // The dates 2, 3 and 4 March fix the places: the full contract is row 0, the bare one row 1
    // and the one with the lost customer row 2.
    QCOMPARE(r.rows.size(), size_t(3));
    QCOMPARE(value(r, 0, "AgreementId").toInt(), withCustomer);
    const std::pair<const char *, QVariant> expected[] = {
        {"ClientId", client},      {"Number", "Д-1"},
        {"FirstName", "Сидоров"},  {"SecondName", "Пётр"},
        {"LastName", "Ильич"},     {"Street", "Ленина"},
        {"Home", "12а"},           {"Apartment", "305"},
        {"Entrance", "2"},         {"Floor", "7"},
        {"summa", 12345.5},        {"PhoneMobile", "+7 900 000-00-00, +7 901 111-11-11"},
        {"PhoneHome", "22-33-44"}, {"AData", d(3, 2)},
        {"DataFolder", d(3, 9)},   {"IsSelected", false},
        {"IsDeleted", false},
    };
    // Comparing as text lets one table hold keys, sums, dates and flags. It still tells a flag
    // from a number: false reads "false", while an integer 0 would read "0".
    for (const auto &[column, want] : expected)
        QCOMPARE(value(r, 0, column).toString(), want.toString());
    QCOMPARE(value(r, 1, "AgreementId").toInt(), bare);
    QCOMPARE(value(r, 2, "AgreementId").toInt(), lost);
    // Both a missing customer key and a key that leads nowhere must give NULL, not empty text.
    for (int i : {1, 2}) {
        QVERIFY(value(r, i, "FirstName").isNull());
        QVERIFY(value(r, i, "Floor").isNull());
    }
}

void TestServerContract::agreementShowsWhatIsOwed()
{
    // Owed: the sum less the live payments, to the kopeck; no sum owes nothing.
    const int paidUp = row("agreement", {{"AData", d(3, 1)}, {"summa", 1000.10}});
    const int owing = row("agreement", {{"AData", d(3, 2)}, {"summa", 1000}});
    const int overpaid = row("agreement", {{"AData", d(3, 3)}, {"summa", 100}});
    const int noSum = row("agreement", {{"AData", d(3, 4)}});
    const int untouched = row("agreement", {{"AData", d(3, 5)}, {"summa", 250.5}});
    for (const auto &[agreement, sum] : {std::pair {paidUp, 600.05},
                                         {paidUp, 400.05},
                                         {owing, 999.99},
                                         {overpaid, 150.0},
                                         {noSum, 10.0}})
        row("agreement_payment", {{"AgreementId", agreement}, {"summa", sum}});
    // If this deleted payment still counted, the debt of this contract would be 0 instead of 0.01.
    const int gone = row("agreement_payment", {{"AgreementId", owing}, {"summa", 0.01}});
    m_c.execute(
        QStringLiteral("UPDATE agreement_payment SET IsDeleted = 1 WHERE AgreementPaymentId = %1")
            .arg(gone));

    const db::Result r = m_c.execute("call GetAgreement(:BeginDate, :EndDate);",
                                     {{"BeginDate", d(3, 1)}, {"EndDate", d(3, 31)}});
    QCOMPARE(r.rows.size(), size_t(5));
    // In the order of the dates: 1000.10 - 1000.10, 1000 - 999.99, 100 - 150, then no sum less 10,
    // and 250.5 with no payment at all. A debt below zero is money paid in excess and is not cut
    // off at 0.
    const double owed[] = {0, 0.01, -50, -10, 250.5};
    const int keys[] = {paidUp, owing, overpaid, noSum, untouched};
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(value(r, i, "AgreementId").toInt(), keys[i]);
        // Qt's comparison of doubles allows a small relative error, but next to 0 it allows none,
        // so the first contract must come out as exactly 0.
        QCOMPARE(value(r, i, "Debt").toDouble(), owed[i]);
    }
}

// The flags are joined from the material catalog, and a contract must keep them even after its
// material is deleted there.
void TestServerContract::windowMaterialShowsCatalogFlags()
{
    const int sill = row("material", {{"name", "Подоконник"}, {"IsPodokonnik", 1}, {"IsOtliv", 0}});
    const int drip = row("material", {{"name", "Отлив"}, {"IsPodokonnik", 0}, {"IsOtliv", 1}});
    const int gone = row("material", {{"name", "Снят"}, {"IsPodokonnik", 1}, {"IsOtliv", 1}});
    // Deleted before the contract rows are read; its flags are still expected as true and true.
    m_c.execute("call DelMaterial(:MaterialId);", {{"MaterialId", gone}});
    // No contract window 5 is inserted, as the read goes by the key alone. Material 4711 has no
    // catalog row.
    for (int material : {sill, drip, gone, 4711})
        row("agreement_window_material", {{"AgreementWindowId", 5}, {"MaterialId", material}});

    const db::Result r = m_c.execute("call GetAgreementWindowMaterial(:IDAgreementWindow);",
                                     {{"IDAgreementWindow", 5}});
    QCOMPARE(r.rows.size(), size_t(4));
    // One line for each material above, in the order of insertion. The last pair is empty: with no
    // catalog row there is no flag, which is not the same as false.
    const QVariant flags[4][2] = {{true, false}, {false, true}, {true, true}, {{}, {}}};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(value(r, i, "IsPodokonnik"), flags[i][0]);
        QCOMPARE(value(r, i, "IsOtliv"), flags[i][1]);
    }
}

// ---------------------------------------------------------------------- cascades

namespace {

// A contract window with one of every detail; returns the keys by read name.
std::map<QString, int> windowTree(db::Connection &c, int agreement)
{
    // The keys of the map are dataset names without their leading "q". visible() and entries()
    // build their text from the same names, so the three must agree.
    std::map<QString, int> k;
    k["AgreementWindow"] = insertRow(c, "agreement_window", {{"AgreementId", agreement}});
    const int w = k["AgreementWindow"];
    k["AgreementWindowSizePosition"]
        = insertRow(c, "agreement_window_size_position", {{"AgreementWindowId", w}});
    k["AgreementWindowMaterial"]
        = insertRow(c, "agreement_window_material", {{"AgreementWindowId", w}});
    // Needs the material row's key, so that row is inserted first; reading a missing entry with []
    // would silently give 0.
    k["AgreementWindowOption"] = insertRow(
        c, "agreement_window_option",
        {{"AgreementWindowId", w}, {"AgreementWindowMaterialId", k["AgreementWindowMaterial"]}});
    k["AgreementWindowOtliv"] = insertRow(c, "agreement_window_otliv", {{"AgreementWindowId", w}});
    // Hangs off the drip edge and not off the window, which makes it the deepest level: a delete
    // has to pass through the drip edge to reach it.
    k["AgreementWindowOtlivSizePosition"]
        = insertRow(c, "agreement_window_otliv_size_position",
                    {{"AgreementWindowOtlivId", k["AgreementWindowOtliv"]}});
    k["AgreementWindowOperationParamColor"]
        = insertRow(c, "agreement_window_operation_param_color", {{"AgreementWindowId", w}});
    return k;
}

// The rows each detail read returns for its master in `tree`.
QStringList visible(db::Connection &c, const std::map<QString, int> &tree, int agreement)
{
    // Pairs each read with the tree entry that holds its master's key; nullptr means that the
    // contract itself is the master. The window read therefore returns all live windows of the
    // contract, those of other trees too.
    const std::pair<const char *, const char *> masters[] = {
        {"AgreementPayment", nullptr},
        {"AgreementWindow", nullptr},
        {"AgreementWorkman", nullptr},
        {"AgreementOperationParamColor", nullptr},
        {"AgreementWindowSizePosition", "AgreementWindow"},
        {"AgreementWindowMaterial", "AgreementWindow"},
        {"AgreementWindowOption", "AgreementWindow"},
        {"AgreementWindowOtliv", "AgreementWindow"},
        {"AgreementWindowOperationParamColor", "AgreementWindow"},
        {"AgreementWindowOtlivSizePosition", "AgreementWindowOtliv"},
    };
    QStringList out;
    for (const auto &[entity, master] : masters) {
        const Read &def = read(QStringLiteral("q") + entity);
        // at() throws when the tree lacks the master, where [] would add a 0 and the read would
        // quietly come back empty.
        const int masterKey = master ? tree.at(master) : agreement;
        // Just the first parameter is given, so this works for reads whose only parameter is the
        // master's key.
        const QList<int> ids = keys(c, def.readSql, {{def.params.front().name, masterKey}});
        for (int id : ids)
            out << QStringLiteral("%1=%2").arg(entity).arg(id);
    }
    return out;
}

// Gives the keys of a tree in the form that visible() uses, such as "AgreementWindow=12". The map
// sorts by name while visible() follows its own table, so both lists have to be sorted before they
// are compared.
QStringList entries(const std::map<QString, int> &tree)
{
    QStringList out;
    for (const auto &[entity, id] : tree)
        out << QStringLiteral("%1=%2").arg(entity).arg(id);
    return out;
}

} // namespace

// Builds the same details under two contracts, deletes one contract and expects the other's to
// read exactly as before.
void TestServerContract::deletingAgreementTakesItsDetails()
{
    const int doomed = row("agreement", {{"AData", d(3, 1)}});
    const int kept = row("agreement", {{"AData", d(3, 1)}});
    // Two windows each, so that the reach to the window's details is not by chance.
    std::map<QString, int> trees[2][2];
    for (int i = 0; i < 2; ++i) {
        const int a = i == 0 ? doomed : kept;
        for (int j = 0; j < 2; ++j)
            trees[i][j] = windowTree(m_c, a);
        // These rows belong to the contract and not to a window, so one tree holds them; visible()
        // finds them by the contract's key for either tree.
        trees[i][0]["AgreementPayment"] = row("agreement_payment", {{"AgreementId", a}});
        trees[i][0]["AgreementWorkman"] = row("agreement_workman", {{"AgreementId", a}});
        trees[i][0]["AgreementOperationParamColor"]
            = row("agreement_operation_param_color", {{"AgreementId", a}});
    }
    QStringList keptBefore[2];
    for (int j = 0; j < 2; ++j) {
        keptBefore[j] = visible(m_c, trees[1][j], kept);
        // Guards the check for emptiness below, which would prove nothing if the rows had not been
        // visible before. Here each call sees 11: two windows, six details of one window and three
        // of the contract.
        QVERIFY(visible(m_c, trees[0][j], doomed).size() >= 7);
    }

    m_c.execute("call DelAgreement(:AgreementId);", {{"AgreementId", doomed}});
    // Both contracts are dated 1 March, so only the deletion can keep one out of the result.
    QCOMPARE(call("call GetAgreement(:BeginDate, :EndDate);",
                  {{"BeginDate", d(3, 1)}, {"EndDate", d(3, 1)}}),
             QList<int> {kept});
    for (int j = 0; j < 2; ++j) {
        // The detail reads are asked with the old window and drip-edge keys, so hiding the
        // contract alone would not be enough: the rows at each level must be gone from their own
        // reads.
        QCOMPARE(visible(m_c, trees[0][j], doomed), QStringList());
        QCOMPARE(visible(m_c, trees[1][j], kept), keptBefore[j]);
    }
}

// Deletes one of two windows of the same contract, so the delete must follow the window's key and
// not the contract's.
void TestServerContract::deletingWindowTakesItsDetailsOnly()
{
    const int a = row("agreement", {{"AData", d(3, 1)}});
    std::map<QString, int> doomed = windowTree(m_c, a);
    std::map<QString, int> kept = windowTree(m_c, a);
    m_c.execute("call DelAgreementWindow(:AgreementWindowId);",
                {{"AgreementWindowId", doomed["AgreementWindow"]}});

    QCOMPARE(call("call GetAgreementWindow(:IDAgreement);", {{"IDAgreement", a}}),
             QList<int> {kept["AgreementWindow"]});
    const QStringList left = visible(m_c, doomed, a);
    // The one entry left is the other window, listed because the window read goes by contract.
    // None of the deleted window's own details may appear.
    QCOMPARE(left, QStringList {QStringLiteral("AgreementWindow=%1").arg(kept["AgreementWindow"])});
    // The surviving tree must be complete: its window and six details, compared with the keys
    // noted at insertion.
    QStringList all = visible(m_c, kept, a);
    all.sort();
    QStringList want = entries(kept);
    want.sort();
    QCOMPARE(all, want);
}

// Deletes from the middle of the tree. Each deleted row has a twin in the same window with a child
// of its own, so a delete that went by the window's key would take the twin's child along and fail
// here.
void TestServerContract::deletingDripEdgeAndMaterialTakeTheirRows()
{
    const int a = row("agreement", {{"AData", d(3, 1)}});
    std::map<QString, int> t = windowTree(m_c, a);
    const int w = t["AgreementWindow"];
    const int otherOtliv = row("agreement_window_otliv", {{"AgreementWindowId", w}});
    const int otherPosition
        = row("agreement_window_otliv_size_position", {{"AgreementWindowOtlivId", otherOtliv}});
    const int otherMaterial = row("agreement_window_material", {{"AgreementWindowId", w}});
    const int otherOption
        = row("agreement_window_option",
              {{"AgreementWindowId", w}, {"AgreementWindowMaterialId", otherMaterial}});

    m_c.execute("call DelAgreementWindowOtliv(:AgreementWindowOtlivId);",
                {{"AgreementWindowOtlivId", t["AgreementWindowOtliv"]}});
    QCOMPARE(call("call GetAgreementWindowOtliv(:IDAgreementWindow);", {{"IDAgreementWindow", w}}),
             QList<int> {otherOtliv});
    // Asked with the deleted drip edge's key, which shows that its dimensions were deleted too and
    // not merely left without a parent in the list.
    QCOMPARE(call("call GetAgreementWindowOtlivSizePosition(:IDAgreementWindowOtliv);",
                  {{"IDAgreementWindowOtliv", t["AgreementWindowOtliv"]}}),
             QList<int> {});
    QCOMPARE(call("call GetAgreementWindowOtlivSizePosition(:IDAgreementWindowOtliv);",
                  {{"IDAgreementWindowOtliv", otherOtliv}}),
             QList<int> {otherPosition});

    // An option placed for a material row is drawn for that material: it goes with it.
    m_c.execute("call DelAgreementWindowMaterial(:AgreementWindowMaterialId);",
                {{"AgreementWindowMaterialId", t["AgreementWindowMaterial"]}});
    QCOMPARE(
        call("call GetAgreementWindowMaterial(:IDAgreementWindow);", {{"IDAgreementWindow", w}}),
        QList<int> {otherMaterial});
    QCOMPARE(call("call GetAgreementWindowOption(:IDAgreementWindow);", {{"IDAgreementWindow", w}}),
             QList<int> {otherOption});
}

// Deletes a window kind and a drip-edge kind, and expects layouts and norms to go while the
// pictures stay. The second window kind gets the same rows and must keep them.
void TestServerContract::deletingKindTakesPositionsAndNorms()
{
    const int kind = row("window_group", {{"name", "Двустворчатое"}});
    const int otherKind = row("window_group", {{"name", "Балкон"}});
    const int picture = row("window", {{"WindowGroupId", kind}});
    // No catalog rows are inserted for position 1, planning 2, material 3 and trade 4, yet the
    // reads are expected to return these rows. A missing catalog row does not hide them; one
    // marked as deleted does, as deletedCatalogRowsLeaveLayoutsAndNorms() shows.
    for (int k : {kind, otherKind}) {
        row("window_group_size_position", {{"WindowGroupId", k}, {"SizePositionId", 1}});
        row("apartment_window_material",
            {{"WindowGroupId", k}, {"ApartmentPlanningId", 2}, {"MaterialId", 3}});
        row("apartment_window_workman_salary",
            {{"WindowGroupId", k}, {"ApartmentPlanningId", 2}, {"WorkmanGroupId", 4}});
    }
    const int dripKind = row("otliv_group", {{"name", "Отлив"}});
    const int dripPicture = row("otliv", {{"OtlivGroupId", dripKind}});
    row("otliv_group_size_position", {{"OtlivGroupId", dripKind}});

    m_c.execute("call DelWindowGroup(:WindowGroupId);", {{"WindowGroupId", kind}});
    m_c.execute("call DelOtlivGroup(:OtlivGroupId);", {{"OtlivGroupId", dripKind}});

    // Passes one set of parameters that covers the names in all the calls below; k stands for the
    // window kind or the drip-edge kind, depending on which name the statement uses.
    auto count = [&](const QString &sql, int k) {
        return call(sql,
                    {{"IDWindowGroup", k},
                     {"IDApartmentPlanning", 2},
                     {"IDWorkmanGroup", 4},
                     {"IDOtlivGroup", k}})
            .size();
    };
    const QString sqls[] = {
        "call GetWindowGroupSizePosition(:IDWindowGroup);",
        "call GetApartmentWindowMaterial(:IDApartmentPlanning, :IDWindowGroup);",
        "call GetApartmentWindowWorkmanSalary(:IDWorkmanGroup, :IDApartmentPlanning, "
        ":IDWindowGroup);",
    };
    for (const QString &sql : sqls) {
        // Each read is tried with both kinds, so an empty answer for the deleted one cannot come
        // from wrong parameters.
        QCOMPARE(count(sql, kind), 0);
        QCOMPARE(count(sql, otherKind), 1);
    }
    QCOMPARE(count("call GetOtlivGroupSizePosition(:IDOtlivGroup);", dripKind), 0);
    QCOMPARE(call("call GetWindowGroup();"), QList<int> {otherKind});
    // The pictures of a deleted kind stay; the client shows them without a kind name.
    QCOMPARE(call("call GetWindow();"), QList<int> {picture});
    QCOMPARE(call("call GetOtliv();"), QList<int> {dripPicture});
}

// A norm or a kind layout that still names a material or position deleted from its catalog
// must not hand it to a new contract window (a material without a name, a dimension at a
// position that no longer exists); the norm and layout rows themselves stay.
void TestServerContract::deletedCatalogRowsLeaveLayoutsAndNorms()
{
    const int kind = row("window_group", {{"name", "Двустворчатое"}});
    const int dripKind = row("otliv_group", {{"name", "Отлив"}});
    const int kept = row("size_position", {{"name", "Ширина"}});
    const int gone = row("size_position", {{"name", "Высота"}});
    const int keptMaterial = row("material", {{"name", "Пена"}});
    const int goneMaterial = row("material", {{"name", "Герметик"}});
    QList<int> layout, dripLayout, norms;
    // The kept entry goes in first, so index 0 in each list is the row that should survive the
    // deletion.
    for (int p : {kept, gone}) {
        layout << row("window_group_size_position",
                      {{"WindowGroupId", kind}, {"SizePositionId", p}});
        dripLayout << row("otliv_group_size_position",
                          {{"OtlivGroupId", dripKind}, {"SizePositionId", p}});
    }
    for (int m : {keptMaterial, goneMaterial})
        norms << row("apartment_window_material",
                     {{"WindowGroupId", kind}, {"ApartmentPlanningId", 2}, {"MaterialId", m}});

    // Deleted after the layouts and norms were written: the case is an existing row whose catalog
    // entry goes away later.
    m_c.execute("call DelSizePosition(:SizePositionId);", {{"SizePositionId", gone}});
    m_c.execute("call DelMaterial(:MaterialId);", {{"MaterialId", goneMaterial}});

    QCOMPARE(call("call GetWindowGroupSizePosition(:IDWindowGroup);", {{"IDWindowGroup", kind}}),
             QList<int> {layout[0]});
    QCOMPARE(call("call GetOtlivGroupSizePosition(:IDOtlivGroup);", {{"IDOtlivGroup", dripKind}}),
             QList<int> {dripLayout[0]});
    QCOMPARE(call("call GetApartmentWindowMaterial(:IDApartmentPlanning, :IDWindowGroup);",
                  {{"IDApartmentPlanning", 2}, {"IDWindowGroup", kind}}),
             QList<int> {norms[0]});
    // Nothing else is deleted: the rows come back with their catalog row.
    m_c.execute("UPDATE size_position SET IsDeleted = 0");
    m_c.execute("UPDATE material SET IsDeleted = 0");
    QCOMPARE(call("call GetWindowGroupSizePosition(:IDWindowGroup);", {{"IDWindowGroup", kind}}),
             layout);
    QCOMPARE(call("call GetApartmentWindowMaterial(:IDApartmentPlanning, :IDWindowGroup);",
                  {{"IDApartmentPlanning", 2}, {"IDWindowGroup", kind}}),
             norms);
}

// Norms are kept per planning, window kind and trade; whichever of the three masters is
// deleted, its norms must not come back (the window editor reads the norms of a contract's
// planning directly, and the pay summary sums them).
void TestServerContract::deletingPlanningOrTradeTakesItsNorms_data()
{
    QTest::addColumn<bool>("planningGoes");
    QTest::newRow("planning") << true;
    QTest::newRow("trade") << false;
}

// Fills a grid of two plannings by two trades with one pay norm in each cell and one material norm
// for each planning, then deletes the first planning or the first trade.
void TestServerContract::deletingPlanningOrTradeTakesItsNorms()
{
    QFETCH(bool, planningGoes);

    const int planning[] = {row("apartment_planning", {{"name", "Хрущёвка"}}),
                            row("apartment_planning", {{"name", "Брежневка"}})};
    const int trade[] = {row("workman_group", {{"name", "Монтажник"}}),
                         row("workman_group", {{"name", "Замерщик"}})};
    const int kind = row("window_group", {{"name", "Одностворчатое"}});
    for (int i = 0; i < 2; ++i) {
        row("apartment_window_material",
            {{"ApartmentPlanningId", planning[i]}, {"WindowGroupId", kind}, {"MaterialId", 1}});
        for (int j = 0; j < 2; ++j)
            row("apartment_window_workman_salary",
                {{"ApartmentPlanningId", planning[i]},
                 {"WindowGroupId", kind},
                 {"WorkmanGroupId", trade[j]}});
    }

    if (planningGoes)
        m_c.execute("call DelApartmentPlanning(:ApartmentPlanningId);",
                    {{"ApartmentPlanningId", planning[0]}});
    else
        m_c.execute("call DelWorkmanGroup(:WorkmanGroupId);", {{"WorkmanGroupId", trade[0]}});

    auto materialNorms = [&](int p) {
        return call("call GetApartmentWindowMaterial(:IDApartmentPlanning, :IDWindowGroup);",
                    {{"IDApartmentPlanning", p}, {"IDWindowGroup", kind}})
            .size();
    };
    auto payNorms = [&](int p, int t) {
        return call("call GetApartmentWindowWorkmanSalary(:IDWorkmanGroup, "
                    ":IDApartmentPlanning, :IDWindowGroup);",
                    {{"IDWorkmanGroup", t}, {"IDApartmentPlanning", p}, {"IDWindowGroup", kind}})
            .size();
    };
    // Material norms carry no trade, so deleting a trade leaves both of them in place.
    QCOMPARE(materialNorms(planning[0]), planningGoes ? 0 : 1);
    QCOMPARE(materialNorms(planning[1]), 1);
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
            // A deleted planning empties the cells (0,0) and (0,1), a deleted trade the cells
            // (0,0) and (1,0). The other two must keep their norm.
            const bool gone = planningGoes ? i == 0 : j == 0;
            QCOMPARE(payNorms(planning[i], trade[j]), gone ? 0 : 1);
        }
    }
}

// The expenses are read with the deleted workman's key, so they must be marked themselves; the
// second workman shows that only one man's rows are taken.
void TestServerContract::deletingWorkmanTakesHisExpenses()
{
    const int doomed = row("workman", {{"FirstName", "Иванов"}});
    const int kept = row("workman", {{"FirstName", "Петров"}});
    row("workman_consuption", {{"WorkmanId", doomed}, {"summa", 100.0}});
    const int keptExpense = row("workman_consuption", {{"WorkmanId", kept}, {"summa", 50.0}});

    m_c.execute("call DelWorkman(:WorkmanId);", {{"WorkmanId", doomed}});
    QCOMPARE(call("call GetWorkman();"), QList<int> {kept});
    QCOMPARE(call("call GetWorkmanConsuption(:IDWorkman);", {{"IDWorkman", doomed}}),
             QList<int> {});
    QCOMPARE(call("call GetWorkmanConsuption(:IDWorkman);", {{"IDWorkman", kept}}),
             QList<int> {keptExpense});
}

// ---------------------------------------------------------------------- pay

// Two trades, two plannings, two window kinds; contracts on both edges of March and just
// outside it; workmen chosen so that each shows one rule.
void TestServerContract::buildSalaryWorld(int fillers)
{
    // Order matters below: each step looks up keys that earlier steps stored, and [] on a name not
    // stored yet would give 0 instead of an error.
    auto &k = m_id;
    k["fitter"] = row("workman_group", {{"name", "Монтажник"}});
    k["measurer"] = row("workman_group", {{"name", "Замерщик"}});
    k["P1"] = row("apartment_planning", {{"name", "Хрущёвка"}});
    k["P2"] = row("apartment_planning", {{"name", "Брежневка"}});
    k["K1"] = row("window_group", {{"name", "Одностворчатое"}});
    k["K2"] = row("window_group", {{"name", "Двустворчатое"}});
    k["W1"] = row("window", {{"WindowGroupId", k["K1"]}});
    k["W2"] = row("window", {{"WindowGroupId", k["K2"]}});

    // A norm is the pay for one window of a kind, for one trade in one planning.
    auto norm = [&](const char *trade, const char *planning, const char *kind, double v) {
        return row("apartment_window_workman_salary",
                   {{"WorkmanGroupId", k[trade]},
                    {"ApartmentPlanningId", k[planning]},
                    {"WindowGroupId", k[kind]},
                    {"value", v}});
    };
    norm("fitter", "P1", "K1", 100);
    norm("fitter", "P1", "K2", 40.5);
    norm("measurer", "P1", "K1", 7);
    // The one contract of planning P2 has a K2 window, so this norm must match nothing. A 1000 in
    // the figures would mean that the window kind was ignored.
    norm("fitter", "P2", "K1", 1000);
    // Entered twice by mistake: the first entry is the norm, the second never adds to it.
    norm("fitter", "P1", "K1", 999);
    // Would raise petrov's 7 for A1 to 562 if it still counted.
    const int deletedNorm = norm("measurer", "P1", "K2", 555);
    m_c.execute("call DelApartmentWindowWorkmanSalary(:ApartmentWindowWorkmanSalaryId);",
                {{"ApartmentWindowWorkmanSalaryId", deletedNorm}});

    // Stores the contract's key under its number. The office is 3 throughout, which salary()
    // checks in the detail rows.
    auto contract
        = [&](const char *name, const QVariant &planning, QDate date, QList<const char *> windows) {
              k[name] = row("agreement",
                            {{"Number", name},
                             {"ApartmentPlanningId", planning},
                             {"AData", date},
                             {"OfficeId", 3}});
              for (const char *w : windows)
                  row("agreement_window", {{"AgreementId", k[name]}, {"WindowId", k[w]}});
              // With 10 fillers the contracts' keys lie 11 apart. The fillers are dated 1
              // December, so none of the periods asked for includes them.
              for (int i = 0; i < fillers; ++i)
                  row("agreement", {{"Number", "filler"}, {"AData", d(12, 1)}});
          };
    // A1 and A2 sit on the first and last day of March, A3 and A4 one day outside it on either
    // side. A7 has no planning, and A4 and A8 have no windows.
    contract("A1", k["P1"], d(3, 1), {"W1", "W2"});
    contract("A2", k["P1"], d(3, 31), {"W1"});
    contract("A3", k["P1"], d(2, 29), {"W1"});
    contract("A4", k["P1"], d(4, 1), {});
    contract("A5", k["P2"], d(3, 15), {"W2"});
    contract("A6", k["P1"], d(3, 10), {"W1"});
    contract("A7", QVariant(), d(3, 20), {"W1"});
    contract("A8", k["P1"], d(3, 25), {});
    // A window taken off A1 again, and a whole contract deleted.
    const int deletedWindow
        = row("agreement_window", {{"AgreementId", k["A1"]}, {"WindowId", k["W1"]}});
    m_c.execute("call DelAgreementWindow(:AgreementWindowId);",
                {{"AgreementWindowId", deletedWindow}});
    // The workman is put on A6 only after this, so his listing there is never marked as deleted.
    // The pay procedures have to leave it out because of the contract's own mark.
    m_c.execute("call DelAgreement(:AgreementId);", {{"AgreementId", k["A6"]}});

    // FirstName holds the surname and SecondName the given name, which is also the order of the
    // sorted summary.
    auto workman = [&](const char *name, const QVariant &trade, const char *surname,
                       const char *first, QList<const char *> contracts) {
        k[name] = row("workman",
                      {{"WorkmanGroupId", trade}, {"FirstName", surname}, {"SecondName", first}});
        for (const char *a : contracts)
            row("agreement_workman", {{"AgreementId", k[a]}, {"WorkmanId", k[name]}});
    };
    // A1 pays 100 for its K1 window and 40.5 for its K2 window, A2 pays 100. A3 is outside March,
    // so the month's sum is 240.5.
    workman("ivanov", k["fitter"], "Иванов", "Иван", {"A1", "A2", "A3"});
    workman("petrov", k["measurer"], "Петров", "Пётр", {"A1"});
    workman("sidorov", k["fitter"], "Сидоров", "Семён", {"A3", "A4"});
    // Earns 0 in three ways: A5 has no norm for its planning and kind, A7 no planning, A8 no
    // windows.
    workman("abramov", k["fitter"], "Абрамов", "Антон", {"A5", "A7", "A8"});
    workman("borisov", k["fitter"], "Борисов", "Борис", {"A6"});
    // Entered twice on A2, which must still pay 100 and not 200.
    workman("alexey", k["fitter"], "Иванов", "Алексей", {"A2", "A2"});
    workman("notrade", QVariant(), "Яковлев", "Яков", {"A1"});
    workman("idle", k["fitter"], "Юдин", "Юрий", {"A8"});
    // Paid in the period: listed whatever they earned; a payment outside it, or deleted,
    // lists nobody.
    auto payment = [&](const char *name, QDate date, double summa) {
        return row("workman_consuption",
                   {{"WorkmanId", k[name]}, {"summa", summa}, {"AData", date}});
    };
    // Live payments in March are 10 and 5; those of 1 April and 29 February lie just outside.
    // salarySummaryOrderAndTrade() checks the totals 15 and 65 that follow from this.
    payment("abramov", d(3, 31), 10);
    payment("notrade", d(3, 1), 5);
    payment("sidorov", d(4, 1), 20);
    payment("idle", d(2, 29), 30);
    // The inner call inserts the payment of 40 and hands its key to the delete. It is dated in
    // March, so only the mark keeps it out of the total and its workman off the list.
    m_c.execute("call DelWorkmanConsuption(:WorkmanConsuptionId);",
                {{"WorkmanConsuptionId", payment("idle", d(3, 2), 40)}});
    // Taken off A1 again.
    const int listing
        = row("agreement_workman", {{"AgreementId", k["A1"]}, {"WorkmanId", k["borisov"]}});
    m_c.execute("call DelAgreementWorkman(:AgreementWorkmanId);",
                {{"AgreementWorkmanId", listing}});
}

void TestServerContract::salary_data()
{
    QTest::addColumn<int>("fillers");
    QTest::addColumn<QString>("workman");
    QTest::addColumn<bool>("listed");
    QTest::addColumn<double>("summa");
    QTest::addColumn<QStringList>("contracts"); // number:windows:summa, by date

    // The summary reads a period whose contracts fill their key range differently from one
    // whose contracts lie scattered among others: both ways give the same figures.
    for (const int fillers : {0, 10}) {
        // Each case runs in both layouts, and the suffix keeps the names of the test rows apart.
        const char *layout = fillers ? ", scattered keys" : "";
        // Fills the first column and returns the row, so the cases below continue with the
        // workman.
        auto newRow = [&](const char *name) -> QTestData & {
            return QTest::newRow(qPrintable(QString::fromUtf8(name) + layout)) << fillers;
        };

        // A1 has a K1 and a K2 window (plus one deleted), A2 one K1 window; all of planning P1.
        newRow("norms summed over contracts and windows, deleted window not counted")
            << "ivanov" << true << 240.5 << QStringList {"A3:1:100", "A1:2:140.5", "A2:1:100"};
        // Both windows of A1 are counted, but only the K1 norm of 7 is left for this trade.
        newRow("another trade, deleted norm counts 0")
            << "petrov" << true << 7.0 << QStringList {"A1:2:7"};
        newRow("contracts outside the period not listed")
            << "sidorov" << false << 0.0 << QStringList {"A3:1:100", "A4:0:0"};
        newRow("missing norm, no planning, no windows count 0; paid, so listed")
            << "abramov" << true << 0.0 << QStringList {"A5:1:0", "A7:1:0", "A8:0:0"};
        newRow("earned nothing and paid nothing in the period: not listed")
            << "idle" << false << 0.0 << QStringList {"A8:0:0"};
        newRow("deleted contract and deleted listing not counted")
            << "borisov" << false << 0.0 << QStringList {};
        newRow("listed twice on one contract counts once")
            << "alexey" << true << 100.0 << QStringList {"A2:1:100"};
        newRow("workman without trade earns 0; paid, so listed")
            << "notrade" << true << 0.0 << QStringList {"A1:2:0"};
    }
}

// Checks one workman in two results: the summary for March, where he may be missing, and the list
// of his contracts, which takes no period.
void TestServerContract::salary()
{
    QFETCH(int, fillers);
    QFETCH(QString, workman);
    QFETCH(bool, listed);
    QFETCH(double, summa);
    QFETCH(QStringList, contracts);
    buildSalaryWorld(fillers);
    const int id = m_id.at(workman);

    const db::Result s = m_c.execute("call GetWorkmanSalary(:BeginDate, :EndDate);",
                                     {{"BeginDate", d(3, 1)}, {"EndDate", d(3, 31)}});
    int found = -1;
    for (size_t i = 0; i < s.rows.size(); ++i) {
        if (value(s, int(i), "WorkmanId").toInt() == id)
            found = int(i);
    }
    // Being on the list is a result of its own: a workman with 0 earned may still be there because
    // he was paid. The sum is compared only when there is a row to take it from.
    QCOMPARE(found >= 0, listed);
    if (listed)
        QCOMPARE(value(s, found, "summa").toDouble(), summa);

    // Without a period, contracts outside March appear too: ivanov's list starts with A3 of 29
    // February.
    const db::Result detail
        = m_c.execute("call GetWorkmanSalaryDetail(:IDWorkman);", {{"IDWorkman", id}});
    QStringList got;
    for (size_t i = 0; i < detail.rows.size(); ++i) {
        const QString number = value(detail, int(i), "Number").toString();
        // The number leads back to the key noted at insertion, so a row that mixes two contracts
        // is caught. at() throws for a number that was never stored, such as that of a filler.
        QCOMPARE(value(detail, int(i), "AgreementId").toInt(), m_id.at(number));
        QCOMPARE(value(detail, int(i), "OfficeId").toInt(), 3);
        QVERIFY(value(detail, int(i), "ADATA").toDate().isValid());
        // Gives texts such as "A1:2:140.5", contract, windows and pay, which makes order and
        // figures one comparison.
        got << QStringLiteral("%1:%2:%3")
                   .arg(number)
                   .arg(value(detail, int(i), "WindowCount").toLongLong())
                   .arg(value(detail, int(i), "Summa").toDouble());
    }
    QCOMPARE(got, contracts);
}

void TestServerContract::salarySummaryOrderAndTrade()
{
    buildSalaryWorld();
    const db::Result s = m_c.execute("call GetWorkmanSalary(:BeginDate, :EndDate);",
                                     {{"BeginDate", d(3, 1)}, {"EndDate", d(3, 31)}});
    QStringList got;
    for (size_t i = 0; i < s.rows.size(); ++i) {
        // A missing trade adds nothing after the last space, which is why the expected text for
        // the man without a trade ends in one.
        got << value(s, int(i), "FirstName").toString() + ' '
                + value(s, int(i), "SecondName").toString() + ' '
                + value(s, int(i), "Name").toString();
    }
    // Alexey was inserted after Ivan, so their order shows that the given name decides between
    // equal surnames. Three workmen are missing: they neither earned nor were paid anything in
    // March.
    QCOMPARE(got,
             (QStringList {"Абрамов Антон Монтажник", "Иванов Алексей Монтажник",
                           "Иванов Иван Монтажник", "Петров Пётр Замерщик", "Яковлев Яков "}));
    // The text above cannot tell NULL from an empty name; this does.
    QVERIFY(value(s, 4, "Name").isNull());
    // Outside any contract's date nobody is listed.
    QCOMPARE(call("call GetWorkmanSalary(:BeginDate, :EndDate);",
                  {{"BeginDate", d(6, 1)}, {"EndDate", d(6, 30)}}),
             QList<int> {});

    // What was paid in the period: live payments of its days only.
    const auto paid = [this](QDate begin, QDate end) {
        const db::Result r = m_c.execute("call GetWorkmanPaid(:BeginDate, :EndDate);",
                                         {{"BeginDate", begin}, {"EndDate", end}});
        return r.rows.at(0).at(0).toDouble();
    };
    // March has the payments 10 and 5. February to April adds 20 and 30, while the deleted 40
    // counts in neither.
    QCOMPARE(paid(d(3, 1), d(3, 31)), 15.0);
    QCOMPARE(paid(d(2, 1), d(4, 30)), 65.0);
    QCOMPARE(paid(d(6, 1), d(6, 30)), 0.0);
}

// ---------------------------------------------------------------------- inserts

void TestServerContract::pictureInserts_data()
{
    // The key has one name as a parameter and another as a column, so both are listed. The image
    // uses the same name for both, and one entry serves.
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("keyParam");
    QTest::addColumn<QString>("imageParam");
    QTest::addColumn<QString>("readSql");
    QTest::addColumn<QString>("keyColumn");
    QTest::newRow("AddWindow") << "call AddWindow(:IDWindowGroup, :WindowImage);"
                               << "IDWindowGroup"
                               << "WindowImage"
                               << "call GetWindow();"
                               << "WindowGroupId";
    QTest::newRow("AddWindowOption") << "call AddWindowOption(:IDMaterial, :OptionImage);"
                                     << "IDMaterial"
                                     << "OptionImage"
                                     << "call GetWindowOption();"
                                     << "MaterialId";
    QTest::newRow("AddOtliv") << "call AddOtliv(:IDOtlivGroup, :OtlivImage);"
                              << "IDOtlivGroup"
                              << "OtlivImage"
                              << "call GetOtliv();"
                              << "OtlivGroupId";
}

void TestServerContract::pictureInserts()
{
    // This local name hides the member call(), so the test runs its statements through
    // m_c.execute().
    QFETCH(QString, call);
    QFETCH(QString, keyParam);
    QFETCH(QString, imageParam);
    QFETCH(QString, readSql);
    QFETCH(QString, keyColumn);
    const QByteArray first = picture(1), second = picture(2);
    // No kind or material with the keys 11 and 12 is inserted; the procedures must store the key
    // as it is given.
    m_c.execute(call, {{keyParam, 11}, {imageParam, first}});
    m_c.execute(call, {{keyParam, 12}, {imageParam, second}});

    const db::Result r = m_c.execute(readSql);
    QCOMPARE(r.rows.size(), size_t(2));
    QCOMPARE(value(r, 0, keyColumn).toInt(), 11);
    QCOMPARE(value(r, 1, keyColumn).toInt(), 12);
    // Compared byte for byte: a picture cut off at a NUL byte, shortened in transit or converted
    // as text would differ.
    QVERIFY(value(r, 0, imageParam).toByteArray() == first);
    QVERIFY(value(r, 1, imageParam).toByteArray() == second);
    QVERIFY(value(r, 0, "IsDeleted").toBool() == false);
}

// Sends values through the insert procedures as text, as numbers and as keys in text form, and
// reads each back through the matching read.
void TestServerContract::agreementWindowInserts()
{
    const int a = row("agreement", {{"AData", d(3, 1)}});
    const int w = row("agreement_window", {{"AgreementId", a}});
    const int otliv = row("agreement_window_otliv", {{"AgreementWindowId", w}});
    const int material = row("material", {{"name", "Ручка"}, {"IsPodokonnik", 1}});

    // The text "0" must come back as "0", neither empty nor NULL. The second dimension carries a
    // unit, so the value has to be kept as text and not as a number.
    m_c.execute("call AddAgreementWindowSizePosition(:IDAgreementWindow, :IDSizePosition, :Value);",
                {{"IDAgreementWindow", w}, {"IDSizePosition", 21}, {"Value", "0"}});
    m_c.execute("call AddAgreementWindowSizePosition(:IDAgreementWindow, :IDSizePosition, :Value);",
                {{"IDAgreementWindow", w}, {"IDSizePosition", 22}, {"Value", "1450 мм"}});
    m_c.execute("call AddAgreementWindowMaterial(:IDAgreementWindow, :IDMaterial, :Value);",
                {{"IDAgreementWindow", w}, {"IDMaterial", material}, {"Value", "2.5"}});
    // The drip-edge value travels as a number.
    m_c.execute("call AddAgreementWindowOtlivSizePosition(:IDAgreementWindowOtliv, "
                ":IDSizePosition, :Value);",
                {{"IDAgreementWindowOtliv", otliv}, {"IDSizePosition", 23}, {"Value", 0}});

    const db::Result sizes = m_c.execute("call GetAgreementWindowSizePosition(:IDAgreementWindow);",
                                         {{"IDAgreementWindow", w}});
    QCOMPARE(sizes.rows.size(), size_t(2));
    QCOMPARE(value(sizes, 0, "AgreementWindowId").toInt(), w);
    QCOMPARE(value(sizes, 0, "SizePositionId").toInt(), 21);
    QCOMPARE(value(sizes, 0, "value").toString(), QString("0"));
    QCOMPARE(value(sizes, 1, "SizePositionId").toInt(), 22);
    QCOMPARE(value(sizes, 1, "value").toString(), QString("1450 мм"));

    const db::Result materials = m_c.execute("call GetAgreementWindowMaterial(:IDAgreementWindow);",
                                             {{"IDAgreementWindow", w}});
    QCOMPARE(materials.rows.size(), size_t(1));
    QCOMPARE(value(materials, 0, "MaterialId").toInt(), material);
    // Sent as text and expected unchanged, with its decimal point.
    QCOMPARE(value(materials, 0, "value").toString(), QString("2.5"));
    QCOMPARE(value(materials, 0, "IsPodokonnik").toBool(), true);
    // The option below needs the key of the new material row, and the read is where the test gets
    // it.
    const int materialRow = value(materials, 0, "AgreementWindowMaterialId").toInt();

    // The option placement passes the three keys as text.
    m_c.execute("call AddAgreementWindowOption(:IDAgreementWindow, :IDAgreementWindowMaterial, "
                ":IDWindowOption, :XPos, :YPos);",
                {{"IDAgreementWindow", QString::number(w)},
                 {"IDAgreementWindowMaterial", QString::number(materialRow)},
                 {"IDWindowOption", "31"},
                 {"XPos", 120},
                 {"YPos", 45}});
    const db::Result options = m_c.execute("call GetAgreementWindowOption(:IDAgreementWindow);",
                                           {{"IDAgreementWindow", w}});
    QCOMPARE(options.rows.size(), size_t(1));
    // A key sent as text must arrive as the same number, or the option would no longer belong to
    // its material.
    QCOMPARE(value(options, 0, "AgreementWindowMaterialId").toInt(), materialRow);
    QCOMPARE(value(options, 0, "WindowOptionId").toInt(), 31);
    QCOMPARE(value(options, 0, "xpos").toInt(), 120);
    QCOMPARE(value(options, 0, "ypos").toInt(), 45);

    const db::Result drip
        = m_c.execute("call GetAgreementWindowOtlivSizePosition(:IDAgreementWindowOtliv);",
                      {{"IDAgreementWindowOtliv", otliv}});
    QCOMPARE(drip.rows.size(), size_t(1));
    QCOMPARE(value(drip, 0, "SizePositionId").toInt(), 23);
    // Sent as the number 0 but read back as the text "0", with no decimals added.
    QCOMPARE(value(drip, 0, "value").toString(), QString("0"));
}

// ---------------------------------------------------------------------- re-install

// Every table's definition and every row, blobs included, as text.
QString TestServerContract::dump()
{
    QString out;
    // Views hold no rows of their own (and list theirs in no fixed order).
    const db::Result tables = m_c.execute("SELECT TABLE_NAME FROM information_schema.TABLES "
                                          "WHERE TABLE_SCHEMA = DATABASE() "
                                          "AND TABLE_TYPE = 'BASE TABLE' ORDER BY TABLE_NAME");
    for (const auto &t : tables.rows) {
        const QString table = db::Connection::quoteIdentifier(t.front().toString());
        out += m_c.execute("SHOW CREATE TABLE " + table).rows.front().at(1).toString() + '\n';
        const db::Result rows = m_c.execute("SELECT * FROM " + table + " ORDER BY 1");
        for (const auto &r : rows.rows) {
            for (const QVariant &v : r) {
                out += v.isNull() ? QStringLiteral("NULL")
                    : v.typeId() == QMetaType::QByteArray
                    ? QString::fromLatin1(v.toByteArray().toHex())
                    : v.toString();
                out += '|';
            }
            out += '\n';
        }
    }
    return out;
}

void TestServerContract::rerunningScriptKeepsEveryRow()
{
    buildSalaryWorld();
    std::map<QString, int> tree = windowTree(m_c, m_id["A1"]);
    row("agreement_payment", {{"AgreementId", m_id["A1"]}, {"summa", 500.25}, {"AData", d(3, 2)}});
    m_c.execute("call AddWindow(:IDWindowGroup, :WindowImage);",
                {{"IDWindowGroup", m_id["K1"]}, {"WindowImage", picture(3)}});
    m_c.execute("call DelAgreementWindowOption(:AgreementWindowOptionId);",
                {{"AgreementWindowOptionId", tree["AgreementWindowOption"]}});
    const QString before = dump();
    QVERIFY(before.contains("Монтажник"));

    testsupport::runScript(m_db->name(), testsupport::korvanaScript());
    QCOMPARE(dump(), before);

    const db::Result version = m_c.execute("SELECT version FROM schema_version");
    QCOMPARE(version.rows.size(), size_t(1));
    QCOMPARE(version.rows[0][0].toInt(), 2);
    // The procedures still answer as before.
    QCOMPARE(call("call GetWorkmanSalary(:BeginDate, :EndDate);",
                  {{"BeginDate", d(3, 1)}, {"EndDate", d(3, 31)}})
                 .size(),
             5);
}

QTEST_GUILESS_MAIN(TestServerContract)
#include "tst_server_contract.moc"
