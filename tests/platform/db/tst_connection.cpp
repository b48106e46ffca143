#include "Schema.h"

#include "platform/db/Command.h"
#include "platform/db/Connection.h"
#include "platform/db/Error.h"
#include "tests/support/Relay.h"
#include "tests/support/TestServer.h"

#include <QDate>
#include <QDateTime>
#include <QRandomGenerator>
#include <QtTest>
#include <memory>

using db::Connection;
using db::Param;

class tst_DbConnection : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void markers_data();
    void markers();
    void callIsReadCompletely();
    void statementsAreReused();
    void serverErrorLeavesConnectionUsable();
    void valueTypes();
    void columnOrigins();
    void textRoundTrip_data();
    void textRoundTrip();
    void blobRoundTrip();
    void lostConnection();
    void localhostGoesOverTcp();
    void encryptedLink_data();
    void encryptedLink();
    void serverWithoutEncryption_data();
    void serverWithoutEncryption();
    void compressionWherePays_data();
    void compressionWherePays();
    void commandKeepsParameters();

private:
    // Released after m_conn, which is connected to the database it owns.
    std::unique_ptr<testsupport::TestDatabase> m_db;
    std::unique_ptr<Connection> m_conn;
};

void tst_DbConnection::initTestCase()
{
    KORVANA_REQUIRE_SERVER();
    m_db = std::make_unique<testsupport::TestDatabase>(testSchema());
    m_conn = std::make_unique<Connection>();
    m_conn->settings() = m_db->settings();
    m_conn->open();
}

void tst_DbConnection::init()
{
    // A case that failed halfway may have left the shared connection closed; it is opened again so
    // that the failure does not spread to the cases after it.
    if (m_conn && !m_conn->isConnected())
        m_conn->open();
    if (m_conn)
        seedTestData(*m_conn);
}

void tst_DbConnection::cleanupTestCase()
{
    m_conn.reset();
    m_db.reset();
}

void tst_DbConnection::markers_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("plain") << "call GetAgreement(:BeginDate, :EndDate);"
                           << QStringList {"BeginDate", "EndDate"};
    // Colons inside strings, quoted names and comments are not markers, including after a doubled
    // or backslash-escaped quote. The line comment ends at \n, so :h on the next line counts while
    // :g before it does not, leaving f and h.
    QTest::newRow("quotes and comments")
        << "SELECT ':a', \":b\", `:c`, 'it''s :d', 'x\\':e', :f -- :g\n, :h /* :i */ # :j"
        << QStringList {"f", "h"};
    // The := operator must not be read as a marker with an empty name; only the :v after it is
    // one.
    QTest::newRow("assignment is no marker") << "SELECT @x := :v" << QStringList {"v"};
    // Names are listed as written, once per occurrence, so the list lines up with the places to
    // bind. Matching without regard to case happens later, at binding.
    QTest::newRow("repeated") << "SELECT :v + :V" << QStringList {"v", "V"};
}

void tst_DbConnection::markers()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, names);
    QCOMPARE(Connection::parameterNames(sql), names);
}

// A CALL sends its result sets and then a final status, and the protocol allows no new statement
// until all of it has been read. Left-over data would make the next execute() fail.
void tst_DbConnection::callIsReadCompletely()
{
    KORVANA_REQUIRE_SERVER();
    // Quoted colons reach the server untouched, a repeated name binds twice, a name never
    // given binds NULL.
    db::Result r = m_conn->execute(
        QStringLiteral("SELECT :Num AS a, ':Num' AS b, :num * 2 AS c, :Never IS NULL AS d"),
        {Param {QStringLiteral("NUM"), 21}});
    // The single value given as NUM serves both :Num and :num, giving 21 and 21 * 2 = 42.
    QCOMPARE(r.rows.size(), size_t(1));
    QCOMPARE(r.rows[0][0].toInt(), 21);
    QCOMPARE(r.rows[0][1].toString(), QStringLiteral(":Num"));
    QCOMPARE(r.rows[0][2].toInt(), 42);
    QCOMPARE(r.rows[0][3].toInt(), 1);

    // Two result sets and the status packet: only the first set is kept and the
    // connection stays ready for the next statement, the same CALL included.
    for (int round = 0; round < 3; ++round) {
        // The procedure returns column a first and then b and c. One column named a shows that the
        // first set was kept and not overwritten by the second.
        r = m_conn->execute(QStringLiteral("call GetTwoResults()"));
        QCOMPARE(r.columns.size(), size_t(1));
        QCOMPARE(r.columns[0].name, QStringLiteral("a"));
        QCOMPARE(r.rows.size(), size_t(1));
        r = m_conn->execute(QStringLiteral("call GetOffice()"));
        QCOMPARE(r.rows.size(), size_t(3));
    }
    r = m_conn->execute(QStringLiteral("call AddItem(:t, :q)"),
                        {Param {"t", QStringLiteral("n")}, Param {"q", 1}});
    // For a CALL the count comes from the insert inside the procedure.
    QCOMPARE(r.affectedRows, quint64(1));
    r = m_conn->execute(QStringLiteral("SELECT COUNT(*) FROM item"));
    // Four seeded rows and the one just added.
    QCOMPARE(r.rows[0][0].toInt(), 5);
}

// Reuse is checked from both sides: the client's count of kept statements and the server's own
// count of prepares in this session.
void tst_DbConnection::statementsAreReused()
{
    KORVANA_REQUIRE_SERVER();
    const QString sql = QStringLiteral("SELECT Title FROM item WHERE ItemId = :id");
    m_conn->execute(sql, {Param {"id", 1}});
    const int prepared = m_conn->preparedStatementCount();
    // The query that reads the counter is itself a prepared statement, so its first call adds one
    // to both counts and later calls add nothing.
    const auto serverCount = [&] {
        return m_conn->execute(QStringLiteral("SHOW SESSION STATUS LIKE 'Com_stmt_prepare'"))
            .rows[0][1]
            .toString()
            .toInt();
    };
    // This first call must come before the loop, so that the status statement is already prepared
    // when the second reading is taken.
    const int before = serverCount();
    for (int id = 1; id <= 4; ++id)
        QCOMPARE(m_conn->execute(sql, {Param {"id", id}}).rows.size(), size_t(1));
    QCOMPARE(m_conn->preparedStatementCount(), prepared + 1); // + the status statement
    // Only the status statement itself was prepared meanwhile, once.
    QCOMPARE(serverCount(), before);
}

void tst_DbConnection::serverErrorLeavesConnectionUsable()
{
    KORVANA_REQUIRE_SERVER();
    // Three kinds of failure: a missing procedure, a value the CHECK on Qty rejects, and a missing
    // table.
    const QList<QString> failing {QStringLiteral("call NoSuchProcedure()"),
                                  QStringLiteral("INSERT INTO item (Qty) VALUES (-5)"),
                                  QStringLiteral("SELECT * FROM no_such_table")};
    // Run beforehand so that the statement used to test the connection below is already kept and
    // does not change the count.
    m_conn->execute(QStringLiteral("call GetOffice()"));
    const int kept = m_conn->preparedStatementCount();
    for (const QString &sql : failing) {
        // Prepared and run in one go the first time, as it stands the second time: a
        // statement that failed is never kept half-read.
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                m_conn->execute(sql);
                QFAIL(qPrintable("no error for " + sql));
            } catch (const db::Error &e) {
                QVERIFY(e.code() != 0);
                QVERIFY(!e.message().isEmpty());
            }
            QVERIFY(m_conn->isConnected());
            // The failed statement must not stay among the kept ones, on the first attempt or the
            // second.
            QCOMPARE(m_conn->preparedStatementCount(), kept);
            QCOMPARE(m_conn->execute(QStringLiteral("call GetOffice()")).rows.size(), size_t(3));
        }
    }
}

void tst_DbConnection::valueTypes()
{
    KORVANA_REQUIRE_SERVER();
    // 2.5E0 is a DOUBLE in MySQL, while plain 2.5 would be a DECIMAL; the next column covers
    // DECIMAL by a cast.
    const db::Result r = m_conn->execute(QStringLiteral(
        "SELECT 9000000000 AS big, 5 AS i, 2.5E0 AS dbl, CAST(1.25 AS DECIMAL(6,2)) AS dec_,"
        " DATE('2024-02-29') AS dt, TIMESTAMP('2024-02-29 13:14:15') AS ts, Flag, Title, Pic,"
        " Note FROM item WHERE ItemId = 1"));
    const std::vector<QVariant> &row = r.rows.at(0);
    // 9000000000 does not fit in 32 bits and must arrive as a 64-bit integer, whereas the 5 after
    // it comes as a plain int.
    QCOMPARE(row[0], QVariant(qlonglong(9000000000LL)));
    QCOMPARE(row[1].metaType().id(), QMetaType::Int);
    QCOMPARE(row[2].toDouble(), 2.5);
    QCOMPARE(row[3].toDouble(), 1.25);
    QCOMPARE(row[4].toDate(), QDate(2024, 2, 29));
    QCOMPARE(row[5].toDateTime(), QDateTime(QDate(2024, 2, 29), QTime(13, 14, 15)));
    // Flag is TINYINT(1), which is treated as a boolean and not as a small number.
    QCOMPARE(row[6].metaType().id(), QMetaType::Bool);
    QCOMPARE(row[7].toString(), QStringLiteral("Рама"));
    // An empty column must arrive as a null value.
    QVERIFY(row[8].isNull());
    QCOMPARE(r.columns[6].naturalType(), db::FieldType::Boolean);
    QCOMPARE(r.columns[7].naturalType(), db::FieldType::String);
    // The protocol reports LONGBLOB and TEXT alike as blob types and tells them apart by character
    // set, so Pic and Note check that the distinction is made.
    QCOMPARE(r.columns[8].naturalType(), db::FieldType::Blob);
    QCOMPARE(r.columns[9].naturalType(), db::FieldType::Memo);
}

// Each result column must name the table and column it comes from, even through a procedure, an
// alias and a join. That is how ItemCode can be traced to item.Code, and JoinedName be seen to
// belong to office.
void tst_DbConnection::columnOrigins()
{
    KORVANA_REQUIRE_SERVER();
    const db::Result r = m_conn->execute(QStringLiteral("call GetItem()"));
    // The lookup ignores case: 'itemcode' finds ItemCode.
    const db::ColumnInfo &code = r.columns.at(size_t(r.columnIndex("itemcode")));
    QCOMPARE(code.orgTable, QStringLiteral("item"));
    QCOMPARE(code.orgName, QStringLiteral("Code"));
    const db::ColumnInfo &joined = r.columns.at(size_t(r.columnIndex("JoinedName")));
    QCOMPARE(joined.orgTable, QStringLiteral("office"));
    QCOMPARE(joined.orgName, QStringLiteral("Name"));
}

void tst_DbConnection::textRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("cyrillic") << QStringLiteral("Окно ПВХ «Рехау» №5, ёлка");
    // This character takes four bytes in UTF-8 and two units in a QString, so it is lost or
    // refused if the link or the column uses MySQL's three-byte utf8.
    QTest::newRow("outside the BMP") << QStringLiteral("Окно 🪟 готово");
    // The text holds something that looks like a marker. It must be stored as it stands, because
    // values are not searched for markers.
    QTest::newRow("quotes and colons") << QStringLiteral("it's :Name \"x\" `y` \\ %");
}

void tst_DbConnection::textRoundTrip()
{
    KORVANA_REQUIRE_SERVER();
    QFETCH(QString, text);
    // One parameter fills both columns, a VARCHAR and a TEXT, so both kinds are checked at once.
    m_conn->execute(QStringLiteral("UPDATE item SET Title = :t, Note = :t WHERE ItemId = 2"),
                    {Param {"t", text}});
    const db::Result r = m_conn->execute(
        QStringLiteral("SELECT Title, Note, CHAR_LENGTH(Note) FROM item WHERE ItemId = 2"));
    QCOMPARE(r.rows[0][0].toString(), text);
    QCOMPARE(r.rows[0][1].toString(), text);
    // CHAR_LENGTH counts code points, while QString::size() counts UTF-16 units. The window text
    // has 13 code points but 14 units, hence the conversion to UCS-4; a wrongly decoded text would
    // give another number on the server.
    QCOMPARE(r.rows[0][2].toInt(), int(text.toUcs4().size()));
}

// The small value holds each possible byte once, zero included, so a value cut at a zero byte
// would show. The large one is 3145735 bytes and has to be read in full however big the buffer
// first offered.
void tst_DbConnection::blobRoundTrip()
{
    KORVANA_REQUIRE_SERVER();
    QByteArray small;
    for (int i = 0; i < 256; ++i)
        small.append(char(i));
    QByteArray large(3 * 1024 * 1024 + 7, '\0');
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    QRandomGenerator gen(42);
    for (char &c : large)
        c = char(gen.bounded(256));
    for (const QByteArray &bytes : {small, large}) {
        m_conn->execute(QStringLiteral("UPDATE item SET Pic = :p WHERE ItemId = :id"),
                        {Param {"p", bytes}, Param {"id", 3}});
        // Row 1 has no picture and comes just before the filled one, so the null flag and the
        // length must be taken afresh for each row.
        const db::Result r = m_conn->execute(
            QStringLiteral("SELECT ItemId, Pic FROM item WHERE ItemId IN (1, 3) ORDER BY ItemId"));
        QVERIFY(r.rows[0][1].isNull());
        QCOMPARE(r.rows[1][1].toByteArray(), bytes);
    }
}

void tst_DbConnection::lostConnection()
{
    KORVANA_REQUIRE_SERVER();
    m_conn->execute(QStringLiteral("call GetOffice()"));
    QVERIFY(m_conn->preparedStatementCount() > 0);
    const int id = m_conn->execute(QStringLiteral("SELECT CONNECTION_ID()")).rows[0][0].toInt();
    // Sent through the test database object, as m_conn must not notice the loss until its next
    // statement.
    m_db->runSql(QStringLiteral("KILL %1").arg(id));

    // A read finding its connection killed reconnects and runs once more; the statements
    // are prepared afresh on the new connection.
    const int before = m_conn->reconnectCount();
    // The caller marks the statement as a read, which is what allows it to be run twice. Without
    // that mark it would be treated like the write below.
    QCOMPARE(m_conn->execute(QStringLiteral("call GetOffice()"), {}, Connection::Access::Read)
                 .rows.size(),
             size_t(3));
    QCOMPARE(m_conn->reconnectCount(), before + 1);
    // Prepared statements belong to a server session and are gone with it, so the only one kept is
    // the call just repeated.
    QCOMPARE(m_conn->preparedStatementCount(), 1);
    QVERIFY(m_conn->execute(QStringLiteral("SELECT CONNECTION_ID()")).rows[0][0].toInt() != id);

    // A write is never sent again by itself: it fails, telling that the link stands again.
    const int id2 = m_conn->execute(QStringLiteral("SELECT CONNECTION_ID()")).rows[0][0].toInt();
    m_db->runSql(QStringLiteral("KILL %1").arg(id2));
    try {
        // No access is given, so this counts as a write. No office has key 0, so the statement
        // would change no row even if it did run.
        m_conn->execute(QStringLiteral("UPDATE office SET Name = 'x' WHERE OfficeId = 0"));
        QFAIL("the write went through a killed connection");
    } catch (const db::Error &e) {
        // The error says the link is back, so the caller can decide whether to send the write
        // again. It cannot be repeated blindly, since a link may break after the server has
        // already done the work.
        QCOMPARE(e.link(), db::Error::Link::Restored);
    }
    QVERIFY(m_conn->isConnected());
    // Closed by the program, the connection stays closed.
    m_conn->close();
    // Reconnecting is for links that were lost; after close() a statement must throw until open()
    // is called.
    QVERIFY_THROWS_EXCEPTION(db::Error, m_conn->execute(QStringLiteral("call GetOffice()")));
    m_conn->open();
    QCOMPARE(m_conn->execute(QStringLiteral("call GetOffice()")).rows.size(), size_t(3));
}

void tst_DbConnection::localhostGoesOverTcp()
{
    KORVANA_REQUIRE_SERVER();
    // The host name is changed to localhost below, which reaches the same server only when that
    // server runs on this machine.
    if (m_db->settings().host != QLatin1String("127.0.0.1"))
        QSKIP("the test server is not on this machine");
    Connection c;
    c.settings() = m_db->settings();
    // On Unix the MySQL client library takes the name localhost to mean the local socket file, not
    // TCP, and would ignore the port in the settings.
    c.settings().host = QStringLiteral("localhost");
    c.open();
    QCOMPARE(c.execute(QStringLiteral("call GetOffice()")).rows.size(), size_t(3));
}

void tst_DbConnection::encryptedLink_data()
{
    QTest::addColumn<db::ConnectionSettings::Tls>("tls");
    QTest::addColumn<bool>("withAuthority"); // the test server's own certificate as authority
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("connects");
    using Tls = db::ConnectionSettings::Tls;
    const QString ip = QStringLiteral("127.0.0.1");
    QTest::newRow("by default") << Tls::Preferred << false << ip << true;
    QTest::newRow("by default, checked when an authority is given")
        << Tls::Preferred << true << QStringLiteral("localhost") << false;
    QTest::newRow("required") << Tls::Required << false << ip << true;
    QTest::newRow("verified by the server's authority") << Tls::Verified << true << ip << true;
    QTest::newRow("verified, authority unknown") << Tls::Verified << false << ip << false;
    QTest::newRow("verified, certificate for another name")
        << Tls::Verified << true << QStringLiteral("localhost") << false;
}

void tst_DbConnection::encryptedLink()
{
    KORVANA_REQUIRE_SERVER();
    const QString ca = qEnvironmentVariable("KORVANA_TEST_TLS_CA");
    if (ca.isEmpty() || m_db->settings().host != QLatin1String("127.0.0.1"))
        QSKIP("the test server has no certificate of its own (scripts/test gives it one)");
    QFETCH(db::ConnectionSettings::Tls, tls);
    QFETCH(bool, withAuthority);
    QFETCH(QString, host);
    QFETCH(bool, connects);
    Connection c;
    c.settings() = m_db->settings();
    c.settings().host = host;
    c.settings().tls = tls;
    c.settings().tlsCaFile = withAuthority ? ca : QString();
    // A refused connection must throw and also leave the object reporting that it is not
    // connected.
    if (!connects) {
        QVERIFY_THROWS_EXCEPTION(db::Error, c.open());
        QVERIFY(!c.isConnected());
        return;
    }
    c.open();
    // The server reports an empty cipher name for an unencrypted session, so this asks the server
    // itself whether encryption is on.
    const db::Result r = c.execute(QStringLiteral("SHOW SESSION STATUS LIKE 'Ssl_cipher'"), {},
                                   Connection::Access::Read);
    QVERIFY(!r.rows.at(0).at(1).toString().isEmpty()); // encrypted
}

void tst_DbConnection::serverWithoutEncryption_data()
{
    QTest::addColumn<db::ConnectionSettings::Tls>("tls");
    QTest::addColumn<bool>("connects");
    using Tls = db::ConnectionSettings::Tls;
    QTest::newRow("by default") << Tls::Preferred << true;
    QTest::newRow("required") << Tls::Required << false;
    QTest::newRow("verified") << Tls::Verified << false;
}

// A server that offers no encryption (here: a link that hides the offer). Demanded
// encryption is refused with the reason, never given up in silence.
void tst_DbConnection::serverWithoutEncryption()
{
    KORVANA_REQUIRE_SERVER();
    if (m_db->settings().host != QLatin1String("127.0.0.1"))
        QSKIP("the test server is not on this machine");
    QFETCH(db::ConnectionSettings::Tls, tls);
    QFETCH(bool, connects);
    testsupport::Relay relay(m_db->settings().host, quint16(m_db->settings().port));
    relay.setHidingEncryption(true);
    Connection c;
    c.settings() = m_db->settings();
    c.settings().port = relay.port();
    c.settings().tls = tls;
    if (tls == db::ConnectionSettings::Tls::Verified)
        c.settings().tlsCaFile = qEnvironmentVariable("KORVANA_TEST_TLS_CA");
    if (connects) {
        c.open();
        const db::Result r = c.execute(QStringLiteral("SHOW SESSION STATUS LIKE 'Ssl_cipher'"),
                                       {}, Connection::Access::Read);
        QVERIFY(r.rows.at(0).at(1).toString().isEmpty());
        return;
    }
    try {
        c.open();
        QFAIL("a link without encryption was taken although the settings demand it");
    } catch (const db::Error &e) {
        QVERIFY2(e.message().contains(QLatin1String("does not offer encryption")),
                 qPrintable(e.message()));
    }
    QVERIFY(!c.isConnected());
}

void tst_DbConnection::compressionWherePays_data()
{
    using C = db::ConnectionSettings::Compression;
    QTest::addColumn<C>("setting");
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("compressed");
    QTest::newRow("auto, loopback") << C::Auto << QStringLiteral("127.0.0.1") << false;
    QTest::newRow("auto, localhost") << C::Auto << QStringLiteral("localhost") << false;
    QTest::newRow("auto, another machine") << C::Auto << QStringLiteral("db.firm.example") << true;
    QTest::newRow("auto, an address elsewhere") << C::Auto << QStringLiteral("10.1.2.3") << true;
    QTest::newRow("on, loopback") << C::On << QStringLiteral("127.0.0.1") << true;
    QTest::newRow("off, another machine") << C::Off << QStringLiteral("db.firm.example") << false;
}

// Compression costs the client's time on a link that is fast anyway: by default only a
// link to another machine is compressed; the setting can say otherwise.
void tst_DbConnection::compressionWherePays()
{
    using C = db::ConnectionSettings::Compression;
    QFETCH(C, setting);
    QFETCH(QString, host);
    QFETCH(bool, compressed);
    db::ConnectionSettings s;
    s.compression = setting;
    s.host = host;
    QCOMPARE(s.compresses(s.servers().value(0)), compressed);
    s.host = QStringLiteral("/run/mysqld/mysqld.sock");
    QCOMPARE(s.compresses(s.servers().value(0)), setting == C::On);

    if (host != QLatin1String("127.0.0.1"))
        return;
    KORVANA_REQUIRE_SERVER();
    if (m_db->settings().host != host)
        QSKIP("the test server is not on this machine");
    Connection c;
    c.settings() = m_db->settings();
    c.settings().compression = setting;
    c.open();
    const db::Result r = c.execute(QStringLiteral("SHOW SESSION STATUS LIKE 'Compression'"), {},
                                   Connection::Access::Read);
    QCOMPARE(r.rows.at(0).at(1).toString(), compressed ? QStringLiteral("ON") : QStringLiteral("OFF"));
}

// Values stay set between executions, so each run needs only what has changed. The three runs send
// ('один', 5), ('два', 5) and ('два', 9).
void tst_DbConnection::commandKeepsParameters()
{
    KORVANA_REQUIRE_SERVER();
    db::Command add(m_conn.get(), QStringLiteral("call AddItem(:pTitle, :pQty);"));
    add.defineParam(QStringLiteral("pQty"), db::FieldType::Integer, 5);
    // Parameter names match without regard to case; this sets the marker written :pTitle.
    add.setParam(QStringLiteral("ptitle"), QStringLiteral("один"));
    add.execute();
    add.setParam(QStringLiteral("pTitle"), QStringLiteral("два"));
    add.execute();
    add.setParam(QStringLiteral("pQty"), 9);
    add.execute();
    QCOMPARE(add.param(QStringLiteral("pQty")), QVariant(9));
    QCOMPARE(add.paramType(QStringLiteral("PQTY")), db::FieldType::Integer);
    // pQty was defined as an integer, so text that is not a number is refused when it is set,
    // before anything is sent.
    QVERIFY_THROWS_EXCEPTION(db::Error, add.setParam(QStringLiteral("pQty"), QStringLiteral("x")));
    try {
        add.setParam(QStringLiteral("pNone"), 1);
        QFAIL("unknown parameter accepted");
    } catch (const db::Error &e) {
        QCOMPARE(e.message(), QStringLiteral("Parameter 'pNone' not found"));
    }

    // Seeding leaves keys 1 to 4, so anything above 4 was added by this test.
    const db::Result r = m_conn->execute(
        QStringLiteral("SELECT Title, Qty FROM item WHERE ItemId > 4 ORDER BY ItemId"));
    QCOMPARE(r.rows.size(), size_t(3));
    QCOMPARE(r.rows[0][0].toString(), QStringLiteral("один"));
    QCOMPARE(r.rows[0][1].toInt(), 5);
    QCOMPARE(r.rows[1][0].toString(), QStringLiteral("два"));
    QCOMPARE(r.rows[1][1].toInt(), 5);
    QCOMPARE(r.rows[2][0].toString(), QStringLiteral("два"));
    QCOMPARE(r.rows[2][1].toInt(), 9);

    // A marker never set binds NULL.
    db::Command bare(m_conn.get(), QStringLiteral("call AddItem(:pTitle, :pQty);"));
    bare.execute();
    // No seeded row has both Title and Qty NULL, so the one found is the row just added.
    QCOMPARE(m_conn
                 ->execute(QStringLiteral("SELECT COUNT(*) FROM item WHERE Title IS NULL "
                                          "AND Qty IS NULL"))
                 .rows[0][0]
                 .toInt(),
             1);
}

QTEST_GUILESS_MAIN(tst_DbConnection)
#include "tst_connection.moc"
