// The data module on a three-node Galera cluster (scripts/cluster), logged in with the list of
// its nodes: node 1 is killed under a session with a pending edit; the client goes on with
// node 2, where every committed row is, and the edit is still pending until posted there.
// Run by scripts/cluster-test, which starts the cluster and names its folder in
// KORVANA_CLUSTER_DIR.
#include "data/uDBCustom.h"
#include "data/uDBData.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Error.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QtTest>
#include <csignal>
#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;
using State = db::Dataset::State;

namespace {

QString clusterFile(const QString &name)
{
    QFile f(qEnvironmentVariable("KORVANA_CLUSTER_DIR") + u'/' + name);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll().trimmed()) : QString();
}

} // namespace

class tst_ClusterFailover : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void contractSurvivesTheLossOfItsNode();

private:
    db::ConnectionSettings node(int n) const;
    QVariant scalar(int n, const QString &sql) const;

    unsigned m_firstPort = 0;
    db::ConnectionSettings m_base;
};

db::ConnectionSettings tst_ClusterFailover::node(int n) const
{
    db::ConnectionSettings s = m_base;
    s.host = u"127.0.0.1:%1"_s.arg(m_firstPort + unsigned(n - 1) * 4);
    return s;
}

QVariant tst_ClusterFailover::scalar(int n, const QString &sql) const
{
    db::Connection c;
    c.settings() = node(n);
    c.open();
    const db::Result r = c.execute(sql, {}, db::Connection::Access::Read);
    return r.rows.empty() ? QVariant() : r.rows.front().front();
}

void tst_ClusterFailover::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("KORVANA_CLUSTER_DIR"))
        QFAIL("KORVANA_CLUSTER_DIR is not set: run scripts/cluster-test");
    m_firstPort = clusterFile(u"first-port"_s).toUInt();
    QVERIFY(m_firstPort != 0);
    m_base.user = u"korvana"_s;
    m_base.password = clusterFile(u"password"_s);
    m_base.database = u"Korvana"_s;
    m_base.connectTimeoutSeconds = 5;
    QVERIFY(!m_base.password.isEmpty());
}

void tst_ClusterFailover::contractSurvivesTheLossOfItsNode()
{
    // Catalog rows the windows point at; keys are read back (each node hands out its own).
    const QString tag = u"F%1"_s.arg(QDateTime::currentMSecsSinceEpoch());
    {
        db::Connection admin;
        admin.settings() = node(1);
        admin.open();
        admin.execute(u"INSERT INTO window_group(name) VALUES (:n)"_s, {{u"n"_s, tag}});
        admin.execute(u"INSERT INTO `window`(WindowGroupId) SELECT WindowGroupId FROM "
                      "window_group WHERE name = :n"_s,
                      {{u"n"_s, tag}});
    }
    const int windowId = scalar(1, u"SELECT w.WindowId FROM `window` w JOIN window_group g "
                                   "USING (WindowGroupId) WHERE g.name = '%1'"_s.arg(tag))
                             .toInt();
    QVERIFY(windowId > 0);
    const QDate day = QDate(2031, 1, 1).addDays(QDateTime::currentSecsSinceEpoch() % 3000);

    TfDBCustom custom;
    custom.LoginPrompt = false;
    db::ConnectionSettings &s = custom.MyConnect.settings();
    s = m_base;
    s.host = u"127.0.0.1:%1, 127.0.0.1:%2, 127.0.0.1:%3"_s.arg(m_firstPort)
                 .arg(m_firstPort + 4)
                 .arg(m_firstPort + 8);
    QVERIFY(custom.OpenConnection());
    QCOMPARE(custom.MyConnect.currentHost(), u"127.0.0.1:%1"_s.arg(m_firstPort));
    TfDBData d(&custom.MyConnect);
    d.qAgreement->close();
    d.qAgreement->setParam(u"BeginDate"_s, day);
    d.qAgreement->setParam(u"EndDate"_s, day);
    d.qAgreement->open();

    // A contract with two windows, committed on node 1.
    d.AddRecord(d.dAgreement);
    d.qAgreement->fieldByName(u"Number"_s).setValue(tag);
    d.qAgreement->fieldByName(u"AData"_s).setValue(day);
    d.qAgreement->post();
    const int agreement = d.qAgreement->lastInsertId().toInt();
    QVERIFY(agreement > 0);
    // Read again, the register opens the contract's (empty) details.
    d.qAgreement->close();
    d.qAgreement->open();
    QCOMPARE(d.qAgreement->recordCount(), 1);
    QVERIFY(d.qAgreementWindow->isActive());
    for (int i = 0; i < 2; ++i) {
        d.AddRecord(d.dAgreementWindow);
        d.qAgreementWindow->fieldByName(u"AgreementId"_s).setValue(agreement);
        d.qAgreementWindow->fieldByName(u"WindowId"_s).setValue(windowId);
        d.qAgreementWindow->post();
    }

    // An edit typed but not yet posted when node 1 goes.
    d.qAgreement->edit();
    d.qAgreement->fieldByName(u"Number"_s).setValue(QString(tag + u"-2"_s));
    const qint64 pid = clusterFile(u"node1/mysqld.pid"_s).toLongLong();
    QVERIFY(pid > 0);
    QElapsedTimer failover;
    failover.start();
    QCOMPARE(::kill(pid_t(pid), SIGKILL), 0);

    // Each Enter either posts or leaves the row pending with a message; the link comes back
    // on node 2 once the cluster has reformed without node 1.
    int refusals = 0;
    for (;;) {
        try {
            d.qAgreement->post();
            break;
        } catch (const db::Error &e) {
            ++refusals;
            QVERIFY2(e.connectionLost() || e.code() == 1047 || e.code() == 1205
                         || e.code() == 1213,
                     qPrintable(e.message()));
            QCOMPARE(d.qAgreement->state(), State::Edit);
            QCOMPARE(d.qAgreement->fieldByName(u"Number"_s).asString(), tag + u"-2"_s);
            QVERIFY2(failover.elapsed() < 90000, "no node took over within 90 s");
            QTest::qWait(250);
        }
    }
    const qint64 ms = failover.elapsed();
    QVERIFY(refusals >= 1); // the write was not sent again silently
    QCOMPARE(d.qAgreement->state(), State::Browse);
    QCOMPARE(custom.MyConnect.currentHost(), u"127.0.0.1:%1"_s.arg(m_firstPort + 4));
    std::printf("RESULT cluster failover_ms=%lld refusals=%d\n", ms, refusals);
    std::fflush(stdout);

    // Node 2 holds the contract once, with the edit, and both of its windows.
    QCOMPARE(scalar(2, u"SELECT COUNT(*) FROM agreement WHERE Number LIKE '%1%'"_s.arg(tag)).toInt(),
             1);
    QCOMPARE(scalar(2, u"SELECT Number FROM agreement WHERE AgreementId = %1"_s.arg(agreement))
                 .toString(),
             tag + u"-2"_s);
    QCOMPARE(scalar(2, u"SELECT COUNT(*) FROM agreement_window WHERE AgreementId = %1"_s.arg(
                           agreement))
                 .toInt(),
             2);
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    tst_ClusterFailover test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_cluster_failover.moc"
