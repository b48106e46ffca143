// korvana-soak: a scripted workstation for scripts/soak. Posts payments to one contract
// through the data module for a number of minutes, as fast as a busy clerk and without
// end, while the script restarts the server under it. A post that fails stays pending and is
// posted again (the next Enter) until it goes through; no new row is begun before. At the
// end it counts the rows on the server and prints what was posted, stored, lost and stored
// twice.
//
//   korvana-soak --host H --port P --user U --database D --minutes M [--pause-ms N]
//   (the password from KORVANA_SOAK_PASSWORD)

#include "data/uDBCustom.h"
#include "data/uDBData.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Error.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDate>
#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <cstdio>

namespace {

// The final count takes in every undeleted payment of this contract and is compared with what this
// run posted, so the contract must have none at the start.
constexpr int Contract = 1;

// Runs a query even if the server is restarting at that moment. Each attempt opens a new
// connection, so nothing is carried over from a failed one.
db::Result queryWhenUp(const db::ConnectionSettings &settings, const QString &sql)
{
    for (int attempt = 0;; ++attempt) {
        try {
            db::Connection c;
            c.settings() = settings;
            c.open();
            return c.execute(sql, {}, db::Connection::Access::Read);
        } catch (const db::Error &) {
            // The error is passed on at the 602nd failure, after 601 pauses of 200 ms: about two
            // minutes, plus the time the attempts themselves take.
            if (attempt > 600)
                throw;
            QThread::msleep(200);
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption host(QStringLiteral("host"), QStringLiteral("Server."),
                                  QStringLiteral("host"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port."),
                                  QStringLiteral("port"), QStringLiteral("3306"));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("Account."),
                                  QStringLiteral("user"), QStringLiteral("root"));
    const QCommandLineOption database(QStringLiteral("database"), QStringLiteral("Database."),
                                      QStringLiteral("name"), QStringLiteral("Korvana"));
    const QCommandLineOption minutes(QStringLiteral("minutes"), QStringLiteral("How long."),
                                     QStringLiteral("minutes"), QStringLiteral("1"));
    const QCommandLineOption pause(QStringLiteral("pause-ms"),
                                   QStringLiteral("Pause between two rows."),
                                   QStringLiteral("ms"), QStringLiteral("10"));
    parser.addOptions({host, port, user, database, minutes, pause});
    parser.process(app);

    TfDBCustom custom;
    custom.LoginPrompt = false;
    // A reference into the connection, so the assignments below configure the connection that
    // OpenConnection() uses.
    db::ConnectionSettings &s = custom.MyConnect.settings();
    s.host = parser.value(host);
    s.port = parser.value(port).toUInt();
    s.user = parser.value(user);
    s.database = parser.value(database);
    s.password = qEnvironmentVariable("KORVANA_SOAK_PASSWORD");
    // A copy for the count at the end, which opens its own connection.
    const db::ConnectionSettings settings = s;
    // Fractions work: 0.5 minutes gives 30000 ms. Text that is no number gives 0, and then nothing
    // is posted.
    const qint64 duration = qint64(parser.value(minutes).toDouble() * 60000);
    const unsigned long pauseMs = parser.value(pause).toULong();

    // Declared outside the try block because the result line after it needs them.
    qint64 posted = 0, refusals = 0, outages = 0, longestOutage = 0, totalOutage = 0;
    try {
        custom.OpenConnection();
        TfDBData d(&custom.MyConnect);
        const QDate day(2024, 3, 1);
        // The query is closed while its parameters change and reopened with a window of one day,
        // the same day the payments below carry.
        d.qAgreement->close();
        d.qAgreement->setParam(QStringLiteral("BeginDate"), day);
        d.qAgreement->setParam(QStringLiteral("EndDate"), day);
        d.qAgreement->open();

        QElapsedTimer run;
        run.start();
        // The time is looked at only between rows, so a row caught in an outage is still brought
        // to its end and the run can last longer than asked.
        while (run.elapsed() < duration) {
            d.AddRecord(d.dAgreementPayment);
            db::Dataset &payments = *d.qAgreementPayment;
            payments.fieldByName(QStringLiteral("AgreementId")).setValue(Contract);
            // The amount doubles as a serial number: 1 for the first row, 2 for the second. The
            // count at the end finds lost and repeated rows by it, so it must be unique and
            // without gaps.
            payments.fieldByName(QStringLiteral("summa")).setValue(double(posted + 1));
            payments.fieldByName(QStringLiteral("AData")).setValue(day);
            // Not started yet: it becomes valid at the first refusal of this row, which is how the
            // code after the loop knows that there was an outage.
            QElapsedTimer outage;
            // Posts the same pending row again and again; its field values are not set anew
            // between attempts.
            for (;;) {
                try {
                    payments.post();
                    break;
                } catch (const db::Error &e) {
                    if (!outage.isValid())
                        outage.start();
                    // Prints refusals 1, 21, 41 and so on. The counter runs through the whole run,
                    // so a short outage may print nothing.
                    if (++refusals % 20 == 1)
                        std::printf("korvana-soak: row %lld pending: %s\n", posted + 1,
                                    qPrintable(e.message()));
                    if (outage.elapsed() > 180000) {
                        std::fprintf(stderr, "korvana-soak: no server for 3 minutes\n");
                        return 1;
                    }
                    QThread::msleep(100);
                }
            }
            // An outage lasts from the first refusal of a row until that row went through, so even
            // a single refusal counts as one.
            if (outage.isValid()) {
                ++outages;
                longestOutage = std::max(longestOutage, outage.elapsed());
                totalOutage += outage.elapsed();
            }
            // Raised only after a post succeeded, so it is also the highest amount that was
            // accepted.
            ++posted;
            if (pauseMs)
                QThread::msleep(pauseMs);
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "korvana-soak: %s\n", e.what());
        return 1;
    }

    // The three counts are all rows, different amounts, and different amounts within 1 to
    // `posted`. If 5 were posted and the server holds 1, 2, 2, 4, 5, they are 5, 4 and 4: one lost
    // and one duplicated, although the plain row count looks right.
    const db::Result r = queryWhenUp(
        settings,
        QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT summa), "
                       "COUNT(DISTINCT CASE WHEN summa BETWEEN 1 AND %1 THEN summa END) "
                       "FROM agreement_payment WHERE AgreementId = %2 AND IsDeleted = 0")
            .arg(posted)
            .arg(Contract));
    // An aggregate without GROUP BY returns one row even when no payment matches, so the first row
    // exists.
    const qint64 onServer = r.rows[0][0].toLongLong();
    const qint64 distinct = r.rows[0][1].toLongLong();
    const qint64 found = r.rows[0][2].toLongLong();
    const qint64 lost = posted - found;
    const qint64 duplicated = onServer - distinct;
    // The mean is a whole number of milliseconds, and 0 without outages to avoid dividing by zero.
    // The reconnects are those of the posting connection, not of the one used for the count.
    std::printf("RESULT soak rows_posted=%lld rows_on_server=%lld lost=%lld duplicated=%lld "
                "refused_posts=%lld outages=%lld longest_outage_ms=%lld mean_outage_ms=%lld "
                "reconnects=%d\n",
                posted, onServer, lost, duplicated, refusals, outages, longestOutage,
                outages ? totalOutage / outages : 0, custom.MyConnect.reconnectCount());
    // The last comparison catches rows with amounts that were never posted: with 3 posted and 1,
    // 2, 3, 7 stored, nothing is lost or duplicated, but 4 rows are not 3.
    return lost == 0 && duplicated == 0 && onServer == posted ? 0 : 1;
}
