#include "Schema.h"

#include "platform/db/Command.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Error.h"
#include "platform/db/Transaction.h"
#include "tests/support/Relay.h"
#include "tests/support/TestServer.h"

#include <QElapsedTimer>
#include <QtTest>
#include <memory>
#include <thread>

using db::Connection;
using db::Dataset;
using db::Error;
using State = db::Dataset::State;
using testsupport::Relay;

// The connection surviving what networks and servers do: killed sessions, cuts, a frozen
// link, answers lost on the way, a list of servers, lock conflicts. Every case is driven
// against the real server, through a relay where the network has to misbehave.
class tst_DbReconnect : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void readsRunAgainAfterTheLinkIsLost_data();
    void readsRunAgainAfterTheLinkIsLost();
    void writeOnALostLinkStaysPending();
    void insertWhoseAnswerWasLostIsNotStoredTwice();
    void insertLostBeforeTheServerGotItIsPostedByTheNextEnter();
    void updateAndDeleteWhoseAnswerWasLost();
    void idleConnectionIsCheckedBeforeUse();
    void checkAfterAPauseCostsNoRoundTrip();
    void frozenServerWaitIsBounded();
    void serverListFailsOver();
    void serverDownKeepsTheRowUntilItIsBack();
    void groupOnALostLink();
    void groupWhoseCommitAnswerWasLost_data();
    void groupWhoseCommitAnswerWasLost();
    void tokenedCommandWhoseAnswerWasLost();
    void lockConflictsAreRetried();
    void busyHandlerBracketsServerCalls();

private:
    // A client connected through a relay of its own, with the item list open.
    struct Relayed
    {
        Relayed(const tst_DbReconnect &test, bool withMark = false, bool encrypted = false)
            : relay(test.m_db->settings().host, quint16(test.m_db->settings().port))
            , items(&connection, QStringLiteral("qItem"))
        {
            relay.setHidingEncryption(!encrypted);
            connection.settings() = test.relayed(relay);
            connection.open();
            testschema::defineItem(items, nullptr);
            if (withMark) {
                items.addField(testschema::def("IsDeleted", db::FieldType::Boolean));
                items.setDeletedMarkFieldName(QStringLiteral("IsDeleted"));
            }
        }
        Relay relay;
        Connection connection;
        Dataset items;
    };
    db::ConnectionSettings relayed(const Relay &relay) const;
    int count(const QString &where) const;
    void killSessionOf(Connection &c) const;

    std::unique_ptr<testsupport::TestDatabase> m_db;
    std::unique_ptr<Connection> m_admin; // a second workstation, straight to the server
};

void tst_DbReconnect::initTestCase()
{
    KORVANA_REQUIRE_SERVER();
    m_db = std::make_unique<testsupport::TestDatabase>(testSchema());
    // New items carry the client's token, as every table of the program does.
    m_db->runSql(QStringLiteral("ALTER TABLE item ADD COLUMN RowToken BINARY(16) NULL, "
                                "ADD UNIQUE KEY ux_RowToken (RowToken);"));
    // An insert procedure that takes the row's token, as the picture commands do.
    m_db->runSql(QStringLiteral(
        "DELIMITER //\n"
        "CREATE PROCEDURE AddItemOnce(IN pTitle VARCHAR(50), IN pRowToken BINARY(16))\n"
        "BEGIN\n"
        "  IF NOT EXISTS (SELECT 1 FROM item WHERE RowToken = pRowToken) THEN\n"
        "    INSERT INTO item (Title, RowToken) VALUES (pTitle, pRowToken);\n"
        "  END IF;\n"
        "END//\n"
        "DELIMITER ;\n"));
    m_admin = std::make_unique<Connection>();
    m_admin->settings() = m_db->settings();
    m_admin->open();
}

void tst_DbReconnect::init()
{
    if (m_admin)
        seedTestData(*m_admin);
}

void tst_DbReconnect::cleanupTestCase()
{
    m_admin.reset();
    m_db.reset();
}

db::ConnectionSettings tst_DbReconnect::relayed(const Relay &relay) const
{
    db::ConnectionSettings s = m_db->settings();
    s.host = QStringLiteral("127.0.0.1");
    s.port = relay.port();
    s.compression = db::ConnectionSettings::Compression::Off; // the relay reads the bytes
    s.idleCheckSeconds = 3600;
    return s;
}

int tst_DbReconnect::count(const QString &where) const
{
    return m_admin->execute(QStringLiteral("SELECT COUNT(*) FROM item WHERE ") + where)
        .rows[0][0]
        .toInt();
}

void tst_DbReconnect::killSessionOf(Connection &c) const
{
    const int id = c.execute(QStringLiteral("SELECT CONNECTION_ID()")).rows[0][0].toInt();
    m_admin->execute(QStringLiteral("KILL %1").arg(id));
}

void tst_DbReconnect::readsRunAgainAfterTheLinkIsLost_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("session killed") << "kill";
    QTest::newRow("network cut") << "cut";
    // A link broken under TLS is reported as a TLS error, not as a lost server.
    QTest::newRow("network cut, encrypted link") << "cut encrypted";
    QTest::newRow("idle timeout of the server") << "idle";
}

void tst_DbReconnect::readsRunAgainAfterTheLinkIsLost()
{
    KORVANA_REQUIRE_SERVER();
    QFETCH(QString, how);
    const bool encrypted = how.endsWith(QLatin1String("encrypted"));
    Relayed fixture(*this, false, encrypted);
    Relay &relay = fixture.relay;
    Connection &c = fixture.connection;
    Dataset offices(&c, QStringLiteral("qOffice"));
    testschema::defineOffice(offices);
    offices.open();
    QCOMPARE(offices.recordCount(), 3);
    offices.close();
    if (encrypted)
        QVERIFY(!c.execute(QStringLiteral("SHOW SESSION STATUS LIKE 'Ssl_cipher'"), {},
                           Connection::Access::Read)
                     .rows.at(0)
                     .at(1)
                     .toString()
                     .isEmpty());

    if (how == QLatin1String("kill")) {
        killSessionOf(c);
    } else if (how.startsWith(QLatin1String("cut"))) {
        relay.cutAll();
    } else {
        c.execute(QStringLiteral("SET SESSION wait_timeout = 1"));
        QTest::qWait(2500);
    }
    m_admin->execute(QStringLiteral("INSERT INTO office (Name) VALUES ('Запад')"));
    offices.open();
    QCOMPARE(offices.recordCount(), 4);
    QCOMPARE(c.reconnectCount(), 1);
    QCOMPARE(relay.acceptedCount(), 2);
}

void tst_DbReconnect::writeOnALostLinkStaysPending()
{
    KORVANA_REQUIRE_SERVER();
    Connection c;
    c.settings() = m_db->settings();
    c.settings().idleCheckSeconds = 3600;
    c.open();
    Dataset items(&c, QStringLiteral("qItem"));
    testschema::defineItem(items, nullptr);
    items.open();

    // An edit and a new row, each posted into a connection the server has killed.
    items.edit();
    items.fieldByName("Title").setValue(QStringLiteral("Рама новая"));
    killSessionOf(c);
    try {
        items.post();
        QFAIL("the post went through a killed connection");
    } catch (const Error &e) {
        QCOMPARE(e.link(), Error::Link::Restored);
        QVERIFY2(e.message().contains(QLatin1String("lost")), qPrintable(e.message()));
    }
    QCOMPARE(items.state(), State::Edit);
    QCOMPARE(items.fieldByName("Title").asString(), QStringLiteral("Рама новая"));
    items.post(); // the next Enter
    QCOMPARE(count(QStringLiteral("Title = 'Рама новая'")), 1);

    items.append(); // an insert that finds its connection alive, so the next one will not ask
    items.fieldByName("Title").setValue(QStringLiteral("Отлив"));
    items.post();
    items.append();
    items.fieldByName("Title").setValue(QStringLiteral("Подоконник"));
    killSessionOf(c);
    QVERIFY_THROWS_EXCEPTION(Error, items.post());
    QCOMPARE(items.state(), State::Insert);
    QCOMPARE(count(QStringLiteral("Title = 'Подоконник'")), 0);
    items.post();
    QCOMPARE(items.state(), State::Browse);
    QCOMPARE(count(QStringLiteral("Title = 'Подоконник'")), 1);
    QCOMPARE(items.fieldByName("ItemId").asInteger(),
             m_admin->execute(QStringLiteral("SELECT ItemId FROM item WHERE Title = 'Подоконник'"))
                 .rows[0][0]
                 .toInt());

    // A delete first reads the row back to see it unchanged: that read finds the loss,
    // reconnects and runs again, so the delete itself goes out on the new connection.
    items.first();
    killSessionOf(c);
    items.remove();
    QCOMPARE(items.recordCount(), 5);
    QCOMPARE(count(QStringLiteral("ItemId = 1 AND IsDeleted = 0")), 0);
}

void tst_DbReconnect::insertWhoseAnswerWasLostIsNotStoredTwice()
{
    KORVANA_REQUIRE_SERVER();
    Relayed fixture(*this);
    Relay &relay = fixture.relay;
    Connection &c = fixture.connection;
    Dataset &items = fixture.items;
    items.open();

    items.append();
    items.fieldByName("Title").setValue(QStringLiteral("платёж-на-обрыве"));
    items.fieldByName("Qty").setValue(7);
    relay.dropReplyTo(QStringLiteral("платёж-на-обрыве").toUtf8());
    // The server stores the row; its answer is lost; the client reconnects, finds its row
    // by its token and takes the key the server gave it. Nothing to post again.
    try {
        items.post();
    } catch (const Error &e) {
        QFAIL(qPrintable(QStringLiteral("%1 (%2, link %3)")
                             .arg(e.message())
                             .arg(e.code())
                             .arg(int(e.link()))));
    }
    QVERIFY(relay.replyDropped());
    QCOMPARE(items.state(), State::Browse);
    QCOMPARE(count(QStringLiteral("Title = 'платёж-на-обрыве'")), 1);
    const int key = m_admin->execute(QStringLiteral(
                                         "SELECT ItemId FROM item WHERE Title = 'платёж-на-обрыве'"))
                        .rows[0][0]
                        .toInt();
    QCOMPARE(items.fieldByName("ItemId").asInteger(), key);
    QCOMPARE(items.lastInsertId().toInt(), key);
    QCOMPARE(c.reconnectCount(), 1);

    // The row is a stored row like any other: an edit of it updates it.
    items.edit();
    items.fieldByName("Qty").setValue(8);
    items.post();
    QCOMPARE(count(QStringLiteral("Title = 'платёж-на-обрыве' AND Qty = 8")), 1);
}

void tst_DbReconnect::insertLostBeforeTheServerGotItIsPostedByTheNextEnter()
{
    KORVANA_REQUIRE_SERVER();
    Relayed fixture(*this);
    Relay &relay = fixture.relay;
    Dataset &items = fixture.items;
    items.open();

    // The server cannot be reached at the moment of the post: the row stays as typed.
    items.append();
    items.fieldByName("Title").setValue(QStringLiteral("договор-в-пути"));
    relay.setRefusing(true);
    relay.cutAll();
    try {
        items.post();
        QFAIL("posted without a server");
    } catch (const Error &e) {
        QCOMPARE(e.link(), Error::Link::Down);
    }
    QCOMPARE(items.state(), State::Insert);
    QCOMPARE(items.fieldByName("Title").asString(), QStringLiteral("договор-в-пути"));
    // Back again: the next Enter looks for the row first, finds none, and stores it once.
    relay.setRefusing(false);
    items.post();
    QCOMPARE(items.state(), State::Browse);
    QCOMPARE(count(QStringLiteral("Title = 'договор-в-пути'")), 1);
}

void tst_DbReconnect::updateAndDeleteWhoseAnswerWasLost()
{
    KORVANA_REQUIRE_SERVER();
    Relayed fixture(*this, true);
    Relay &relay = fixture.relay;
    Connection &c = fixture.connection;
    Dataset &items = fixture.items;
    items.open();

    items.edit();
    items.fieldByName("Title").setValue(QStringLiteral("правка-на-обрыве"));
    relay.dropReplyTo(QStringLiteral("правка-на-обрыве").toUtf8());
    items.post(); // stored with the answer lost: the row holds the new values, so it is done
    QVERIFY(relay.replyDropped());
    QCOMPARE(items.state(), State::Browse);
    QCOMPARE(count(QStringLiteral("ItemId = 1 AND Title = 'правка-на-обрыве'")), 1);

    // A delete carries the key only, so the relay counts requests instead: once every
    // statement is prepared, a delete is the row check and then the call itself.
    items.remove();
    QCOMPARE(items.fieldByName("ItemId").asInteger(), 2);
    relay.dropReplyToRequest(2);
    items.remove(); // deleted with the answer lost: the row is gone on the server, so done
    QVERIFY(relay.replyDropped());
    QCOMPARE(c.reconnectCount(), 2);
    QCOMPARE(count(QStringLiteral("ItemId = 2 AND IsDeleted = 0")), 0);
    QCOMPARE(items.recordCount(), 2);
    QCOMPARE(items.fieldByName("ItemId").asInteger(), 3);
}

void tst_DbReconnect::idleConnectionIsCheckedBeforeUse()
{
    KORVANA_REQUIRE_SERVER();
    // A workstation left open past the server's idle timeout: the first post in the
    // morning goes through without a word, because the dead connection is found first.
    Connection c;
    c.settings() = m_db->settings();
    c.settings().idleCheckSeconds = 1;
    c.open();
    c.execute(QStringLiteral("SET SESSION wait_timeout = 1"));
    Dataset items(&c, QStringLiteral("qItem"));
    testschema::defineItem(items, nullptr);
    items.open();
    QTest::qWait(2500);
    items.edit();
    items.fieldByName("Title").setValue(QStringLiteral("утро"));
    items.post();
    QCOMPARE(c.reconnectCount(), 1);
    QCOMPARE(count(QStringLiteral("Title = 'утро'")), 1);
}

// The check after a pause reads the socket: a connection that stands costs no ping, and a
// session the server killed meanwhile is found before the post goes out.
void tst_DbReconnect::checkAfterAPauseCostsNoRoundTrip()
{
    KORVANA_REQUIRE_SERVER();
    Connection c;
    c.settings() = m_db->settings();
    c.settings().idleCheckSeconds = 1;
    c.open();
    Dataset items(&c, QStringLiteral("qItem"));
    testschema::defineItem(items, nullptr);
    items.open();
    const auto pings = [&c] { // this session's own count (a ping is one)
        return c.execute(QStringLiteral("SHOW SESSION STATUS LIKE 'Com_admin_commands'"), {},
                         Connection::Access::Read)
            .rows.at(0)
            .at(1)
            .toLongLong();
    };
    const qint64 before = pings();
    QTest::qWait(1300);
    items.edit();
    items.fieldByName("Title").setValue(QStringLiteral("после обеда"));
    items.post();
    QCOMPARE(pings(), before);
    QCOMPARE(c.reconnectCount(), 0);

    killSessionOf(c);
    QTest::qWait(1300);
    items.edit();
    items.fieldByName("Title").setValue(QStringLiteral("после планёрки"));
    items.post(); // no word to the clerk: the closed connection was made again first
    QCOMPARE(c.reconnectCount(), 1);
    QCOMPARE(count(QStringLiteral("Title = 'после планёрки'")), 1);
}

void tst_DbReconnect::frozenServerWaitIsBounded()
{
    KORVANA_REQUIRE_SERVER();
    Relayed fixture(*this);
    Relay &relay = fixture.relay;
    Connection &c = fixture.connection;
    Dataset &items = fixture.items;
    c.close(); // the timeouts apply from the next connection on
    c.settings().readTimeoutSeconds = 2;
    c.settings().writeTimeoutSeconds = 2;
    c.settings().connectTimeoutSeconds = 2;
    c.open();
    items.open();
    items.edit();
    items.fieldByName("Title").setValue(QStringLiteral("замёрзло"));

    relay.setFrozen(true);
    QElapsedTimer t;
    t.start();
    try {
        items.post();
        QFAIL("posted through a frozen link");
    } catch (const Error &e) {
        QVERIFY(e.connectionLost());
    }
    const qint64 waited = t.elapsed();
    qInfo("a post on a frozen link gave up after %lld ms (timeouts of 2 s)", waited);
    // The read timeout, then a reconnect attempt that the frozen relay also leaves hanging.
    QVERIFY2(waited < 12000, qPrintable(QString::number(waited)));
    QCOMPARE(items.state(), State::Edit);
    QCOMPARE(count(QStringLiteral("Title = 'замёрзло'")), 0);

    relay.setFrozen(false);
    items.post();
    QCOMPARE(count(QStringLiteral("Title = 'замёрзло'")), 1);
}

void tst_DbReconnect::serverListFailsOver()
{
    KORVANA_REQUIRE_SERVER();
    const db::ConnectionSettings direct = m_db->settings();
    Relay first(direct.host, quint16(direct.port));
    Relay second(direct.host, quint16(direct.port));
    Connection c;
    c.settings() = relayed(first);
    c.settings().port = 1; // every entry names its own port
    // A server that is not there is passed over; the list is tried in order.
    c.settings().host = QStringLiteral("127.0.0.1:%1, 127.0.0.1:%2 ,127.0.0.1:%3")
                            .arg(quint16(direct.port) == 9 ? 10 : 9)
                            .arg(first.port())
                            .arg(second.port());
    c.open();
    QCOMPARE(c.currentHost(), QStringLiteral("127.0.0.1:%1").arg(first.port()));

    Dataset items(&c, QStringLiteral("qItem"));
    testschema::defineItem(items, nullptr);
    items.open();
    items.edit();
    items.fieldByName("Title").setValue(QStringLiteral("на втором"));

    // The first server goes away: the next action fails over to the next of the list.
    first.setRefusing(true);
    first.cutAll();
    QVERIFY_THROWS_EXCEPTION(Error, items.post());
    QCOMPARE(c.currentHost(), QStringLiteral("127.0.0.1:%1").arg(second.port()));
    QCOMPARE(items.state(), State::Edit);
    items.post();
    QCOMPARE(count(QStringLiteral("Title = 'на втором'")), 1);

    // A refused login is the same everywhere: it is told at once, not hidden by the list.
    Connection wrong;
    wrong.settings() = c.settings();
    wrong.settings().password = QStringLiteral("не тот пароль");
    try {
        wrong.open();
        QFAIL("connected with a wrong password");
    } catch (const Error &e) {
        QCOMPARE(e.code(), Error::AccessDenied);
    }
}

void tst_DbReconnect::serverDownKeepsTheRowUntilItIsBack()
{
    KORVANA_REQUIRE_SERVER();
    Relayed fixture(*this);
    Relay &relay = fixture.relay;
    Dataset &items = fixture.items;
    items.open();
    relay.setRefusing(true);
    relay.cutAll();
    // Reading fails too, with the same plain message, and leaves the dataset closed.
    items.close();
    try {
        items.open();
        QFAIL("opened without a server");
    } catch (const Error &e) {
        QCOMPARE(e.link(), Error::Link::Down);
    }
    QVERIFY(!items.isActive());
    relay.setRefusing(false);
    items.open();
    QCOMPARE(items.recordCount(), 4);
}

// A group of rows (a contract with its first payment) that finds its connection gone
// starts on a new one; without a server, or losing it at the end, it says so in the words
// of the program, the rows pending to be saved again.
void tst_DbReconnect::groupOnALostLink()
{
    KORVANA_REQUIRE_SERVER();
    Relayed fixture(*this);
    Relay &relay = fixture.relay;
    Connection &c = fixture.connection;
    Dataset &items = fixture.items;
    c.settings().idleCheckSeconds = 3600; // the loss is met by the group's first statement
    items.open();
    const auto addInGroup = [&](const QString &title) {
        db::Transaction group(c, {&items});
        items.append();
        items.fieldByName("Title").setValue(title);
        items.post();
        group.commit();
    };

    killSessionOf(c);
    addInGroup(QStringLiteral("Рама угловая"));
    QCOMPARE(count(QStringLiteral("Title = 'Рама угловая'")), 1);
    QCOMPARE(c.reconnectCount(), 1);

    relay.setRefusing(true);
    relay.cutAll();
    try {
        addInGroup(QStringLiteral("Створка"));
        QFAIL("a group began without a server");
    } catch (const Error &e) {
        QCOMPARE(e.link(), Error::Link::Down);
        QVERIFY2(e.message().startsWith(QLatin1String("No connection to the server")),
                 qPrintable(e.message()));
    }
    relay.setRefusing(false);
    QCOMPARE(count(QStringLiteral("Title = 'Створка'")), 0);
}

void tst_DbReconnect::groupWhoseCommitAnswerWasLost_data()
{
    QTest::addColumn<bool>("serverBackAtOnce");
    QTest::newRow("the server asked at once") << true;
    QTest::newRow("the server out of reach, then saved again") << false;
}

// A group of a row of the list and a row written by a plain statement (as a window with its
// dimension rows): the commit is carried out and its answer lost. The group is stored once,
// whatever the clerk is told and however often they press.
void tst_DbReconnect::groupWhoseCommitAnswerWasLost()
{
    KORVANA_REQUIRE_SERVER();
    QFETCH(bool, serverBackAtOnce);
    Relayed fixture(*this);
    Relay &relay = fixture.relay;
    Connection &c = fixture.connection;
    Dataset &items = fixture.items;
    c.settings().idleCheckSeconds = 3600;
    items.open();
    const QString title = QStringLiteral("Рама с фурнитурой");
    const auto saveGroup = [&] {
        db::Transaction group(c, {&items});
        if (items.state() != Dataset::State::Insert) {
            items.append();
            items.fieldByName("Title").setValue(title);
        }
        items.post();
        if (!items.lastPostFoundStored())
            c.execute(QStringLiteral("INSERT INTO office (Name) VALUES (:n)"),
                      {db::Param {QStringLiteral("n"), title}});
        group.commit();
    };
    const auto stored = [&] {
        return QStringLiteral("%1/%2").arg(count(QStringLiteral("Title = 'Рама с фурнитурой'")))
            .arg(m_admin->execute(QStringLiteral("SELECT COUNT(*) FROM office WHERE Name = "
                                                 "'Рама с фурнитурой'"))
                     .rows[0][0]
                     .toInt());
    };

    relay.dropReplyTo(QByteArrayLiteral("COMMIT"));
    if (serverBackAtOnce) {
        saveGroup(); // settled: stored, and said so by returning
        QVERIFY(relay.replyDropped());
        QCOMPARE(items.state(), Dataset::State::Browse);
        QCOMPARE(stored(), QStringLiteral("1/1"));
        return;
    }
    relay.setRefusing(true);
    try {
        saveGroup();
        QFAIL("a commit that could not be settled was taken for done");
    } catch (const Error &e) {
        QVERIFY2(e.message().contains(QLatin1String("could not be found out")),
                 qPrintable(e.message()));
    }
    QVERIFY(relay.replyDropped());
    QCOMPARE(items.state(), Dataset::State::Insert); // pending again, as typed
    QCOMPARE(stored(), QStringLiteral("1/1"));
    relay.setRefusing(false);
    saveGroup(); // the row found by its token, the rest of the group not written again
    QCOMPARE(items.state(), Dataset::State::Browse);
    QCOMPARE(stored(), QStringLiteral("1/1"));
}

// A command that stores a row with its token (a picture): its answer lost, it is sent again
// at once and stores nothing twice; not sent again (no server), the next run of the same
// values finds what the first one stored; other values are a row of their own.
void tst_DbReconnect::tokenedCommandWhoseAnswerWasLost()
{
    KORVANA_REQUIRE_SERVER();
    Relayed fixture(*this);
    Relay &relay = fixture.relay;
    Connection &c = fixture.connection;
    c.settings().idleCheckSeconds = 3600;
    db::Command add(&c, QStringLiteral("call AddItemOnce(:pTitle, :RowToken)"));
    add.setRowTokenParam(QStringLiteral("RowToken"));

    add.setParam(QStringLiteral("pTitle"), QStringLiteral("картинка-1"));
    relay.dropReplyTo(QStringLiteral("картинка-1").toUtf8());
    add.execute(); // the answer lost, the connection made again, the call settled
    QVERIFY(relay.replyDropped());
    QCOMPARE(count(QStringLiteral("Title = 'картинка-1'")), 1);

    add.setParam(QStringLiteral("pTitle"), QStringLiteral("картинка-2"));
    relay.dropReplyTo(QStringLiteral("картинка-2").toUtf8());
    relay.setRefusing(true);
    QVERIFY_THROWS_EXCEPTION(Error, add.execute());
    relay.setRefusing(false);
    QCOMPARE(count(QStringLiteral("Title = 'картинка-2'")), 1);
    add.execute();
    QCOMPARE(count(QStringLiteral("Title = 'картинка-2'")), 1);
    add.execute(); // a run after a settled one is a new row
    QCOMPARE(count(QStringLiteral("Title = 'картинка-2'")), 2);
}

void tst_DbReconnect::lockConflictsAreRetried()
{
    KORVANA_REQUIRE_SERVER();
    Connection c;
    c.settings() = m_db->settings();
    c.open();
    c.execute(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 1"));
    Connection holder;
    holder.settings() = m_db->settings();
    holder.open();

    // Another session holds the row a while: the first waits run out (1205), the retry
    // gets the row once the other session commits.
    holder.execute(QStringLiteral("START TRANSACTION"));
    holder.execute(QStringLiteral("UPDATE item SET Qty = 40 WHERE ItemId = 1"));
    std::thread release([&holder] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        holder.execute(QStringLiteral("COMMIT"));
    });
    c.execute(QStringLiteral("UPDATE item SET Title = 'после очереди' WHERE ItemId = 1"));
    release.join();
    QCOMPARE(count(QStringLiteral("ItemId = 1 AND Title = 'после очереди' AND Qty = 40")), 1);

    // Without retries the refusal reaches the caller with the server's number.
    c.settings().lockRetries = 0;
    holder.execute(QStringLiteral("START TRANSACTION"));
    holder.execute(QStringLiteral("UPDATE item SET Qty = 41 WHERE ItemId = 2"));
    try {
        c.execute(QStringLiteral("UPDATE item SET Title = 'не дождался' WHERE ItemId = 2"));
        QFAIL("the row was not held");
    } catch (const Error &e) {
        QCOMPARE(e.code(), Error::LockWaitTimeout);
    }
    holder.execute(QStringLiteral("ROLLBACK"));
}

void tst_DbReconnect::busyHandlerBracketsServerCalls()
{
    KORVANA_REQUIRE_SERVER();
    Connection c;
    c.settings() = m_db->settings();
    QStringList seen;
    c.setBusyHandler([&](bool busy) { seen << (busy ? QStringLiteral("on") : QStringLiteral("off")); });
    c.open();
    c.execute(QStringLiteral("SELECT 1"));
    QVERIFY_THROWS_EXCEPTION(Error, c.execute(QStringLiteral("SELECT * FROM no_such_table")));
    QCOMPARE(seen, (QStringList {"on", "off", "on", "off"}));
}

QTEST_GUILESS_MAIN(tst_DbReconnect)
#include "tst_reconnect.moc"
