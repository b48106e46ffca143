// The office staff's account (the role of server/office-role.sql) runs the data module:
// the register, a new contract with a window, an edit, a delete; and it is refused what the
// program never does.
#include "data/uDBCustom.h"
#include "data/uDBData.h"
#include "platform/db/Error.h"
#include "tests/support/TestServer.h"

#include <QApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QtTest>

using namespace Qt::StringLiterals;

// Runs the data module and a list of forbidden statements under an account that holds just the
// office role. initTestCase() creates the database, the role and the account; office() then puts
// that account's name and password into the database's settings, and both tests connect with the
// result. cleanupTestCase() has to drop the account itself, because accounts belong to the server
// and would outlive the database.
class tst_OfficeAccount : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void dataModuleWorks();
    void refusedWhatTheProgramNeverDoes_data();
    void refusedWhatTheProgramNeverDoes();

private:
    db::ConnectionSettings office() const;

    // Null until initTestCase() gets past its server check, so cleanupTestCase() tests it before
    // use.
    std::unique_ptr<testsupport::TestDatabase> m_db;
    // Empty means that no account name has been chosen yet and there is nothing to drop.
    QString m_user;
    QString m_password;
};

void tst_OfficeAccount::initTestCase()
{
    KORVANA_REQUIRE_SERVER();
    m_db = std::make_unique<testsupport::TestDatabase>();
    QFile role(QStringLiteral(KORVANA_SOURCE_DIR "/server/office-role.sql"));
    QVERIFY(role.open(QIODevice::ReadOnly));
    m_db->runSql(QString::fromUtf8(role.readAll()));
    m_db->runSql(u"INSERT INTO window_group(name) VALUES ('K1'); "
                 "INSERT INTO `window`(WindowGroupId) VALUES (1); "
                 "INSERT INTO client(FirstName) VALUES ('Иванов'); "
                 "INSERT INTO agreement(ClientId, Number, summa, AData) "
                 "VALUES (1, 'A1', 100, '2024-03-01');"_s);
    const quint32 n = QRandomGenerator::global()->generate();
    m_user = u"office%1"_s.arg(n);
    m_password = u"pw%1x%2"_s.arg(n).arg(QRandomGenerator::global()->generate());
    const db::ConnectionSettings admin = testsupport::serverSettings();
    m_db->runSql(u"CREATE USER '%1'@'%2' IDENTIFIED BY '%3'; "
                 "GRANT korvana_office TO '%1'@'%2'; "
                 "SET DEFAULT ROLE korvana_office FOR '%1'@'%2';"_s.arg(m_user, admin.host,
                                                                         m_password));
}

void tst_OfficeAccount::cleanupTestCase()
{
    // Qt Test calls this even when initTestCase() was skipped or failed, hence both guards. IF
    // EXISTS covers a name that was chosen before the account was created.
    if (m_db && !m_user.isEmpty())
        m_db->runSql(u"DROP USER IF EXISTS '%1'@'%2';"_s.arg(
            m_user, testsupport::serverSettings().host));
}

db::ConnectionSettings tst_OfficeAccount::office() const
{
    db::ConnectionSettings s = m_db->settings();
    s.user = m_user;
    s.password = m_password;
    return s;
}

void tst_OfficeAccount::dataModuleWorks()
{
    TfDBCustom custom;
    custom.LoginPrompt = false;
    custom.MyConnect.settings() = office();
    QVERIFY(custom.OpenConnection());
    TfDBData d(&custom.MyConnect);
    d.qAgreement->close();
    d.qAgreement->setParam(u"BeginDate"_s, QDate(2024, 3, 1));
    d.qAgreement->setParam(u"EndDate"_s, QDate(2024, 3, 31));
    d.qAgreement->open();
    QCOMPARE(d.qAgreement->recordCount(), 1);

    d.AddRecord(d.dAgreement); // a new contract, inserted by the generated statement
    d.qAgreement->fieldByName(u"Number"_s).setValue(u"A2"_s);
    d.qAgreement->fieldByName(u"AData"_s).setValue(QDate(2024, 3, 2));
    d.qAgreement->fieldByName(u"ClientId"_s).setValue(1);
    d.qAgreement->post();
    const int agreement = d.qAgreement->lastInsertId().toInt();
    QVERIFY(agreement > 1);
    d.qAgreement->first();
    d.qAgreement->last();
    d.AddRecord(d.dAgreementWindow);
    d.qAgreementWindow->fieldByName(u"AgreementId"_s).setValue(agreement);
    d.qAgreementWindow->fieldByName(u"WindowId"_s).setValue(1);
    d.qAgreementWindow->post();

    d.qAgreement->edit(); // an update, with its check of the row as it was read
    d.qAgreement->fieldByName(u"Number"_s).setValue(u"A2-1"_s);
    d.qAgreement->post();
    d.DelRecord(d.dAgreementWindow); // a delete, through its procedure

    db::Connection admin;
    admin.settings() = m_db->settings();
    admin.open();
    const db::Result r = admin.execute(
        u"SELECT a.Number, w.IsDeleted FROM agreement a JOIN agreement_window w "
        "USING (AgreementId) WHERE a.AgreementId = %1"_s.arg(agreement));
    QCOMPARE(r.rows.size(), size_t(1));
    QCOMPARE(r.rows[0][0].toString(), u"A2-1"_s);
    QCOMPARE(r.rows[0][1].toInt(), 1);
}

void tst_OfficeAccount::refusedWhatTheProgramNeverDoes_data()
{
    // Each statement becomes a test of its own with a new connection, so one that gets through
    // does not hide the others.
    QTest::addColumn<QString>("sql");
    QTest::newRow("delete a row") << u"DELETE FROM agreement"_s;
    QTest::newRow("drop a table") << u"DROP TABLE agreement"_s;
    QTest::newRow("change a table") << u"ALTER TABLE agreement ADD COLUMN x INT"_s;
    QTest::newRow("replace a procedure") << u"DROP PROCEDURE GetOffice"_s;
    QTest::newRow("change the schema version") << u"UPDATE schema_version SET version = 0"_s;
    QTest::newRow("read the accounts") << u"SELECT * FROM mysql.user"_s;
    QTest::newRow("make an account") << u"CREATE USER 'x'@'%' IDENTIFIED BY 'y'"_s;
}

void tst_OfficeAccount::refusedWhatTheProgramNeverDoes()
{
    QFETCH(QString, sql);
    db::Connection c;
    c.settings() = office();
    // Opening stays outside the try block, so a failed login cannot pass for a refused statement.
    c.open();
    try {
        c.execute(sql);
        QFAIL("the statement was let through");
    } catch (const db::Error &e) {
        // ER_TABLEACCESS_DENIED, ER_PROCACCESS_DENIED, ER_DBACCESS_DENIED,
        // ER_SPECIFIC_ACCESS_DENIED, ER_COLUMNACCESS_DENIED
        QVERIFY2(e.code() == 1142 || e.code() == 1370 || e.code() == 1044 || e.code() == 1227
                     || e.code() == 1143,
                 qPrintable(QString::number(e.code()) + u' ' + e.message()));
    }
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    tst_OfficeAccount test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_office_account.moc"
