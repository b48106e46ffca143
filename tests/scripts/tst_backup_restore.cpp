// scripts/backup and scripts/restore as an administrator runs them: a database with rows in
// every table is copied, loaded under another name, and must come back the same, with its
// procedures, views and triggers; a restore never loads over a database in use.
#include "tests/support/TableRows.h"
#include "tests/support/TestServer.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

class tst_BackupRestore : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void copyComesBackWhole();
    void restoreRefusesADatabaseInUse();
    void restoreOfABrokenCopyLeavesNothing();

private:
    // Runs scripts/NAME with the test server's connection; the password only in the
    // environment, as an administrator would give it.
    int script(const QString &name, const QStringList &args, QByteArray *output);
    QString freshName() const;

    QTemporaryDir m_dir;
    std::unique_ptr<testsupport::TestDatabase> m_source;
    QStringList m_made;
};

int tst_BackupRestore::script(const QString &name, const QStringList &args, QByteArray *output)
{
    const db::ConnectionSettings s = testsupport::serverSettings();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KORVANA_PASSWORD"), s.password);
    env.remove(QStringLiteral("MYSQL_PWD"));
    // No settings of the machine's user may leak into the connection.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.path() + QStringLiteral("/config"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setWorkingDirectory(m_dir.path());
    p.start(QStringLiteral("bash"),
            QStringList{QStringLiteral(KORVANA_SOURCE_DIR "/scripts/") + name,
                        QStringLiteral("--server"), s.host, QStringLiteral("--port"),
                        QString::number(s.port), QStringLiteral("--user"), s.user}
                + args);
    if (!p.waitForFinished(240000))
        return -1;
    *output = p.readAll();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

QString tst_BackupRestore::freshName() const
{
    return QStringLiteral("korvana_restored_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

void tst_BackupRestore::initTestCase()
{
    KORVANA_REQUIRE_SERVER();
    QVERIFY(m_dir.isValid());
    m_source = std::make_unique<testsupport::TestDatabase>();
    testsupport::fillEveryTable(m_source->name(), 3);
    // A contract through the program's own procedures too, so the search rows its
    // triggers keep are in the copy.
    m_source->runSql(QStringLiteral(
        "INSERT INTO client (LastName, PhoneMobile) VALUES ('Петров', '+7 900 123-45-67');"
        "INSERT INTO agreement (Number, ClientId, summa) VALUES ('Д-17', LAST_INSERT_ID(), 1500.50);"));
}

void tst_BackupRestore::cleanupTestCase()
{
    for (const QString &name : m_made)
        testsupport::runScript(QString(), QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(name));
}

void tst_BackupRestore::copyComesBackWhole()
{
    const QString copy = m_dir.path() + QStringLiteral("/copy.sql");
    QByteArray out;
    QCOMPARE(script(QStringLiteral("backup"),
                    {QStringLiteral("--database"), m_source->name(), QStringLiteral("--output"), copy},
                    &out),
             0);
    QVERIFY2(QFile::exists(copy), out.constData());
    // The firm's data: readable by the owner only.
    QCOMPARE(QFile::permissions(copy) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup
                                         | QFile::WriteOther),
             QFileDevice::Permissions());
    QVERIFY(!QFile::exists(copy + QStringLiteral(".partial")));

    const QString target = freshName();
    m_made << target;
    QVERIFY2(script(QStringLiteral("restore"), {QStringLiteral("--database"), target, copy}, &out) == 0,
             out.constData());

    const QMap<QString, QByteArray> before = testsupport::everyTableRows(m_source->name());
    const QMap<QString, QByteArray> after = testsupport::everyTableRows(target);
    QCOMPARE(after.keys(), before.keys());
    for (auto t = before.cbegin(); t != before.cend(); ++t) {
        QVERIFY2(!t.value().isEmpty(), qPrintable(t.key()));
        QVERIFY2(after.value(t.key()) == t.value(), qPrintable(t.key()));
    }
    QCOMPARE(testsupport::schemaObjects(target), testsupport::schemaObjects(m_source->name()));
    // A new row after the restore takes a key of its own, never one already handed out.
    QCOMPARE(testsupport::queryText(target, QStringLiteral(
                 "SELECT TABLE_NAME, AUTO_INCREMENT FROM information_schema.TABLES "
                 "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_TYPE = 'BASE TABLE' ORDER BY 1")),
             testsupport::queryText(m_source->name(), QStringLiteral(
                 "SELECT TABLE_NAME, AUTO_INCREMENT FROM information_schema.TABLES "
                 "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_TYPE = 'BASE TABLE' ORDER BY 1")));
    // The restored triggers work: a new contract gets its search row.
    const auto found = [&] {
        return testsupport::queryText(target, QStringLiteral("SELECT COUNT(*) FROM agreement_find"))
            .trimmed()
            .toInt();
    };
    const int found0 = found();
    testsupport::runScript(target, QStringLiteral("INSERT INTO agreement (Number) VALUES ('Д-18')"));
    QCOMPARE(found(), found0 + 1);
}

void tst_BackupRestore::restoreRefusesADatabaseInUse()
{
    const QString copy = m_dir.path() + QStringLiteral("/in-use.sql");
    QByteArray out;
    QCOMPARE(script(QStringLiteral("backup"),
                    {QStringLiteral("--database"), m_source->name(), QStringLiteral("--output"), copy},
                    &out),
             0);
    testsupport::runScript(m_source->name(), QStringLiteral("UPDATE window_group SET name = 'после копии'"));
    const QMap<QString, QByteArray> before = testsupport::everyTableRows(m_source->name());
    QVERIFY(script(QStringLiteral("restore"), {QStringLiteral("--database"), m_source->name(), copy},
                   &out)
            != 0);
    QVERIFY2(out.contains("already holds"), out.constData());
    QVERIFY(testsupport::everyTableRows(m_source->name()) == before);
}

void tst_BackupRestore::restoreOfABrokenCopyLeavesNothing()
{
    const QString copy = m_dir.path() + QStringLiteral("/broken.sql");
    QByteArray out;
    QCOMPARE(script(QStringLiteral("backup"),
                    {QStringLiteral("--database"), m_source->name(), QStringLiteral("--output"), copy},
                    &out),
             0);
    // A copy cut off in the middle (a full disk, an interrupted transfer).
    QFile f(copy);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray whole = f.readAll();
    f.close();
    const qsizetype cut = whole.indexOf("INSERT INTO", whole.size() / 2);
    QVERIFY(cut > 0);
    QVERIFY(QFile::resize(copy, cut + 40));

    const QString target = freshName();
    m_made << target;
    QVERIFY(script(QStringLiteral("restore"), {QStringLiteral("--database"), target, copy}, &out) != 0);
    QVERIFY2(out.contains("removed again"), out.constData());
    QVERIFY(testsupport::queryText(QString(), QStringLiteral("SHOW DATABASES LIKE '%1'").arg(target))
                .trimmed()
                .isEmpty());
}

QTEST_GUILESS_MAIN(tst_BackupRestore)
#include "tst_backup_restore.moc"
