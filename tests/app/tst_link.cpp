/*
 * Runs the started program through a relay and checks what becomes of unsaved rows when the link
 * breaks or another user changes them. For each test, init builds a new relay and a new program
 * behind it, and cleanup takes them down. The tests edit the office dataset of the global fDBData,
 * while statements sent with run->scalar play the second workstation or read what the server
 * holds.
 */
#include "AppFixture.h"

#include "app/uBasicChild.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/ErrorBox.h"
#include "tests/support/Relay.h"
#include "tests/support/ScriptedDialogs.h"

#include <QAction>
#include <QSignalSpy>
#include <QtTest>

// The program over a connection that comes and goes: the server reached through a relay
// that can cut it, and a second workstation changing rows under it.
class tst_AppLink : public QObject
{
    Q_OBJECT

    std::unique_ptr<testsupport::Relay> relay;
    std::unique_ptr<apptest::StartedProgram> run;

    // Looked up at each call, because every test starts a new program with new datasets.
    db::Dataset &offices() { return *fDBData->qOffice; }

    // Leaves the first row in edit mode and not posted; what happens to this pending row is what
    // the tests look at.
    void editOfficeName(const QString &name)
    {
        offices().first();
        offices().edit();
        offices().fieldByName(QStringLiteral("Name")).setValue(name);
    }

private Q_SLOTS:
    void init()
    {
        KORVANA_REQUIRE_SERVER();
        const db::ConnectionSettings direct = testsupport::serverSettings();
        relay = std::make_unique<testsupport::Relay>(direct.host, quint16(direct.port));
        const quint16 port = relay->port();
        run = std::make_unique<apptest::StartedProgram>(
            apptest::catalogSeed(), [port](db::ConnectionSettings &s) {
                s.host = QStringLiteral("127.0.0.1");
                s.port = port;
                // One hour, so that no idle check finds the cut before the test's own step does.
                s.idleCheckSeconds = 3600;
            });
        QVERIFY(run->started);
        fMainForm->showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(fMainForm));
    }

    void cleanup()
    {
        // The program goes first, since its connection runs through the relay.
        run.reset();
        relay.reset();
    }

    void closingWithoutServerAsksAboutThePendingRows()
    {
        editOfficeName(QStringLiteral("Южный"));
        // Refusing comes before the cut, so the program has no moment in which it could reconnect.
        relay->setRefusing(true);
        relay->cutAll();
        QSignalSpy closed(fMainForm, &TfMainForm::Closed);
        {
            // "No": the program stays, the row as typed.
            testsupport::ScriptedDialogs dialogs;
            dialogs.question(QStringLiteral("офис «Южный»"), QMessageBox::No);
            QVERIFY(!fMainForm->close());
            QVERIFY(dialogs.allAnswered());
        }
        QCOMPARE(closed.count(), 0);
        QVERIFY(offices().isEditing());
        QCOMPARE(offices().fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("Южный"));
        {
            // "Yes": the program closes without the row.
            testsupport::ScriptedDialogs dialogs;
            dialogs.question(QStringLiteral("Закрыть программу без них?"), QMessageBox::Yes);
            QVERIFY(fMainForm->close());
            QVERIFY(dialogs.allAnswered());
        }
        QCOMPARE(closed.count(), 1);
        QVERIFY(!offices().isEditing());
        // Lets connections through again before the server is asked about the row.
        relay->setRefusing(false);
        QCOMPARE(run->scalar(QStringLiteral("SELECT COUNT(*) FROM Office WHERE Name = 'Южный'"))
                     .toInt(),
                 0);
    }

    void closingOverALinkCutAndMadeAgain()
    {
        // The link broke under the save: one message says so and the program stays open
        // with the row; closing again saves it.
        editOfficeName(QStringLiteral("Западный"));
        // Only cut, not refused: the program can reconnect at once, but the interrupted save is
        // reported and not silently repeated.
        relay->cutAll();
        {
            testsupport::ScriptedDialogs dialogs;
            dialogs.error(QStringLiteral("lost and has been restored"));
            QVERIFY(!fMainForm->close());
            QVERIFY(dialogs.allAnswered());
        }
        QVERIFY(offices().isEditing());
        testsupport::ScriptedDialogs dialogs; // no dialog is expected
        QVERIFY(fMainForm->close());
        QCOMPARE(
            run->scalar(QStringLiteral("SELECT COUNT(*) FROM Office WHERE Name = 'Западный'")).toInt(),
            1);
    }

    void catalogsAreReadAgainAfterAReconnect()
    {
        // The cursor stands on the last row and its key is kept, to show that reading the catalog
        // again does not move the user to another row.
        offices().last();
        const QVariant key = offices().fieldByName(QStringLiteral("OfficeId")).value();
        run->scalar(QStringLiteral("INSERT INTO Office(Name) VALUES ('Восточный')"));
        relay->cutAll();
        // Any server call finds the cut and reconnects; the catalogs follow once it is done.
        fDBData->qWindowType->close();
        fDBData->qWindowType->open();
        // The catalogs are read again some time after the reconnect, so the check is repeated with
        // the event loop running until the added office makes three.
        QTRY_COMPARE(offices().recordCount(), 3);
        QCOMPARE(offices().fieldByName(QStringLiteral("OfficeId")).value(), key);
    }

    void rowChangedElsewhereCanBeReloadedFromTheErrorBox()
    {
        editOfficeName(QStringLiteral("Мой офис"));
        run->scalar(QStringLiteral("UPDATE Office SET Name = 'Их офис' WHERE OfficeId = 1"));
        {
            testsupport::ScriptedDialogs dialogs;
            dialogs.question(QStringLiteral("changed by another user"), QMessageBox::Yes);
            // The post fails because the stored row has changed; guarded shows the error and
            // returns false instead of letting the exception out.
            QVERIFY(!ui::guarded([this] { offices().post(); }));
            QVERIFY(dialogs.allAnswered());
        }
        QVERIFY(offices().isEditing());
        QCOMPARE(offices().fieldByName(QStringLiteral("Name")).asString(),
                 QStringLiteral("Мой офис"));
        // After the reload the row is compared with its new stored state, so this post succeeds
        // and the typed name replaces the other user's.
        offices().post();
        QCOMPARE(run->scalar(QStringLiteral("SELECT Name FROM Office WHERE OfficeId = 1")).toString(),
                 QStringLiteral("Мой офис"));
    }
};

QTEST_MAIN(tst_AppLink)
#include "tst_link.moc"
