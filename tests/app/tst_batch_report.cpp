// Batch printing (korvana --report) run as the firm runs it, against a database of its
// own: the login remembered from the program, the contracts of a period or by number, and
// a clear Russian message for each thing that can be wrong.
#include "data/uDBCustom.h"
#include "tests/data/tst_dbdata_support.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

class tst_BatchReport : public QObject
{
    Q_OBJECT

    QTemporaryDir home;
    // A pointer, so that the database is created only after the check for a server in
    // initTestCase.
    std::unique_ptr<testsupport::SharedDatabase> db;

    struct Run
    {
        // The program's own exit code, or a negative number that no test expects: -1 when it did
        // not finish in time, -2 when it crashed.
        int code;
        QString out;
        QString err;
    };

    // Without withServer the child gets no connection arguments and has to find the server through
    // the remembered login.
    Run korvana(const QStringList &args, bool withServer = false)
    {
        const db::ConnectionSettings s = db->settings();
        QStringList all = args;
        if (withServer)
            all << u"--server"_s << s.host << u"--port"_s << QString::number(s.port)
                << u"--user"_s << s.user << u"--database"_s << db->name();
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"KORVANA_PASSWORD"_s, s.password);
        // The same folder that initTestCase sets for this process, so the child reads the login
        // written there and not that of the user running the tests.
        env.insert(u"XDG_CONFIG_HOME"_s, home.path());
        env.remove(u"QT_QPA_PLATFORM"_s); // it must need no display of its own
        env.remove(u"DISPLAY"_s);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(KORVANA_EXE), all);
        // Two minutes at most. On a timeout the QProcess goes out of scope, and its destructor
        // kills the child.
        if (!p.waitForFinished(120000))
            return {-1, {}, u"timed out"_s};
        // exitCode() means something only after a normal exit, hence the separate value for a
        // crash.
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2,
                QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

    // The "-" sends the text to standard output. simplified() turns line breaks and runs of spaces
    // into single spaces, so a phrase is found even where the page wraps it.
    QString pdfText(const QString &pdf)
    {
        QProcess p;
        p.start(u"pdftotext"_s, {pdf, u"-"_s});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput()).simplified();
    }

private slots:
    void initTestCase()
    {
        KORVANA_REQUIRE_SERVER();
        // The login the program remembers lives under the user's configuration folder.
        qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
        db = std::make_unique<testsupport::SharedDatabase>();
        // A2 is ticked before any run, so that a later test can see whether printing disturbs the
        // ticks.
        db->runSql(dbdatatest::standardSeed()
                   + u"INSERT INTO report(Name, FileName) VALUES ('Лист', 'contract.xml'), "
                     "('Ведомость', 'salary.xml');"
                     "UPDATE agreement SET IsSelected = 1 WHERE Number = 'A2';"_s);
        db::ConnectionSettings s = db->settings();
        s.database = db->name();
        // Stores the login together with the test database's name; the runs that name no server
        // depend on it.
        TfDBCustom::rememberLogin(s);
    }

    // With nothing but the report, the contracts and the file: the remembered login.
    void printsTheContractsAsked_data()
    {
        QTest::addColumn<QStringList>("choice");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("left");
        // The numbers come in reverse order and with a space after the comma, so the list must be
        // split and trimmed.
        QTest::newRow("numbers") << QStringList {u"--numbers"_s, u"A3, A1"_s} << u"A1 A3"_s << u"A2"_s;
        // The two ends of the period are written in different date formats on purpose: both must
        // be accepted.
        QTest::newRow("period") << QStringList {u"--from"_s, u"01.03.2024"_s, u"--to"_s, u"2024-03-02"_s}
                                << u"A1 A2"_s << u"A3"_s;
    }

    void printsTheContractsAsked()
    {
        QFETCH(QStringList, choice);
        QFETCH(QString, shown);
        QFETCH(QString, left);
        const QString pdf = home.filePath(QTest::currentDataTag() + u".pdf"_s);
        const Run r = korvana(QStringList {u"--report"_s, u"Лист"_s, u"--output"_s, pdf} + choice);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY2(r.out.contains(u"договоров 2"_s), qPrintable(r.out));
        const QString text = pdfText(pdf);
        for (const QString &number : shown.split(u' '))
            QVERIFY2(text.contains(u"договору № %1 "_s.arg(number)), qPrintable(text));
        QVERIFY(!text.contains(u"договору № %1 "_s.arg(left)));
        // The ticks the staff set are as they were.
        db::Connection c;
        c.settings() = db->settings();
        c.open();
        const db::Result ticked
            = c.execute(u"SELECT GROUP_CONCAT(Number) FROM agreement WHERE IsSelected = 1"_s);
        QCOMPARE(ticked.rows.at(0).at(0).toString(), u"A2"_s);
    }

    // A list that is not over contracts takes the period for the pay summary.
    void payListOfAPeriod()
    {
        const QString pdf = home.filePath(u"pay.pdf"_s);
        const Run r = korvana({u"--report"_s, u"Ведомость"_s, u"--output"_s, pdf, u"--from"_s,
                               u"01.01.2020"_s, u"--to"_s, u"31.12.2030"_s});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains(u"Ведомость оплаты работ: 01.01.2020 – 31.12.2030"_s), qPrintable(text));
        QVERIFY(text.contains(u"W1 A B"_s));
    }

    // The expected codes fall into groups: 2 for wrong or absent arguments, 3 for no connection, 4
    // for a report or its file not found, 5 for contracts not found.
    void saysWhatIsWrong_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        const QString out = u"--output"_s, pdf = u"out.pdf"_s;
        QTest::newRow("unknown report")
            << QStringList {u"--report"_s, u"Нет такого"_s, out, pdf, u"--numbers"_s, u"A1"_s} << 4
            << u"Отчета «Нет такого» нет в справочнике отчетов; есть: «Договор», «Лист», «Ведомость»"_s;
        // This report is in the catalog but its file is not there. The message ends before the
        // path, which the test leaves open.
        QTest::newRow("missing file")
            << QStringList {u"--report"_s, u"Договор"_s, out, pdf, u"--numbers"_s, u"A1"_s} << 4
            << u"Файл отчета не найден: "_s;
        QTest::newRow("no contracts")
            << QStringList {u"--report"_s, u"Лист"_s, out, pdf, u"--from"_s, u"01.01.2020"_s,
                            u"--to"_s, u"31.01.2020"_s}
            << 5 << u"Нет договоров за период 01.01.2020 – 31.01.2020"_s;
        // A1 exists and Z9 does not: one unknown number is enough to refuse the whole run.
        QTest::newRow("unknown number")
            << QStringList {u"--report"_s, u"Лист"_s, out, pdf, u"--numbers"_s, u"A1,Z9"_s} << 5
            << u"Договоры не найдены: Z9"_s;
        QTest::newRow("nothing chosen")
            << QStringList {u"--report"_s, u"Лист"_s, out, pdf} << 2 << u"Укажите договоры"_s;
        QTest::newRow("no output")
            << QStringList {u"--report"_s, u"Лист"_s, u"--numbers"_s, u"A1"_s} << 2
            << u"Укажите файл результата"_s;
        QTest::newRow("bad date")
            << QStringList {u"--report"_s, u"Лист"_s, out, pdf, u"--from"_s, u"32.01.2020"_s,
                            u"--to"_s, u"01.02.2020"_s}
            << 2 << u"Неверная дата «32.01.2020»"_s;
        // Arguments given explicitly must win over the remembered login, otherwise this run would
        // reach the real server.
        QTest::newRow("no server")
            << QStringList {u"--report"_s, u"Лист"_s, out, pdf, u"--numbers"_s, u"A1"_s,
                            u"--server"_s, u"127.0.0.1"_s, u"--port"_s, u"1"_s}
            << 3 << u"Нет соединения с сервером 127.0.0.1:1"_s;
    }

    void saysWhatIsWrong()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, message);
        QStringList inHome = args;
        const int out = int(inHome.indexOf(u"--output"_s));
        // indexOf gives -1 for the row without --output, which is passed on as it is; in the
        // others the name after the option is moved into the temporary folder.
        if (out >= 0)
            inHome[out + 1] = home.filePath(inHome[out + 1]);
        const Run r = korvana(inHome);
        // Checked before the code, so that a failure prints what the program actually said.
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QCOMPARE(r.code, code);
        // The successful tests write under other names, so an out.pdf here could come only from a
        // run that should have failed.
        QVERIFY(!QFile::exists(home.filePath(u"out.pdf"_s)));
    }
};

QTEST_MAIN(tst_BatchReport)
#include "tst_batch_report.moc"
