// Takes the README's picture of the main window: the program started against a server
// whose address is given on the command line, a catalog open in its window, the main
// window grabbed into a PNG file.
//
//   korvana-screenshot --host H --port P --user U --database D [--catalog N8]
//                      [--size 1280x800] --screenshot FILE
//   korvana-screenshot ... --window-editor --screenshot FILE
//                      (the window editor on a new window of the register's first
//                      contract, written and measured; the database is changed)
//   korvana-screenshot ... --guide FOLDER
//                      (every picture of the user guide; the database is changed)
//   korvana-screenshot --imagelist FILE   (the image list as one enlarged sheet)
// The password, if any, comes from KORVANA_PASSWORD.

#include "app/Korvana.h"
#include "app/Translations.h"
#include "app/uMainForm.h"
#include "data/ImageList24x24.h"
#include "data/uDBCustom.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Look.h"
#include "tests/app/GuideShots.h"

#include <QAction>
#include <QMenu>
#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <cstdio>

namespace {

// Answers every message the program would show while the editor is driven in code.
class QuietResponder : public ui::DialogResponder
{
public:
    ui::DialogAnswer respond(const ui::DialogRequest &) override
    {
        return ui::DialogAnswer::pressed(QMessageBox::Ok);
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCommandLineParser args;
    const QCommandLineOption host(QStringLiteral("host"), QString(), QStringLiteral("host"),
                                  QStringLiteral("127.0.0.1"));
    const QCommandLineOption port(QStringLiteral("port"), QString(), QStringLiteral("port"),
                                  QStringLiteral("3306"));
    const QCommandLineOption user(QStringLiteral("user"), QString(), QStringLiteral("user"),
                                  QStringLiteral("root"));
    const QCommandLineOption database(QStringLiteral("database"), QString(), QStringLiteral("name"),
                                      QStringLiteral("Korvana"));
    const QCommandLineOption catalog(QStringLiteral("catalog"), QString(),
                                     QStringLiteral("menu item"), QStringLiteral("N8"));
    const QCommandLineOption size(QStringLiteral("size"), QString(), QStringLiteral("WxH"),
                                  QStringLiteral("1280x800"));
    const QCommandLineOption screenshot(QStringLiteral("screenshot"), QString(),
                                        QStringLiteral("file"));
    const QCommandLineOption sheet(QStringLiteral("imagelist"), QString(), QStringLiteral("file"));
    const QCommandLineOption editorShot(QStringLiteral("window-editor"));
    const QCommandLineOption guide(QStringLiteral("guide"), QString(), QStringLiteral("folder"));
    args.addOptions({host, port, user, database, catalog, size, screenshot, sheet, editorShot, guide});
    args.process(app);
    if (args.isSet(sheet)) {
        // The image list enlarged four times with each picture's index, for a look at them.
        constexpr int cell = 24 * 4 + 16;
        QImage out(cell * 10, cell * 3, QImage::Format_RGB32);
        out.fill(Qt::white);
        QPainter p(&out);
        for (int i = 0; i < ImageList24x24.count(); ++i) {
            const QRect r((i % 10) * cell, (i / 10) * cell, cell, cell);
            p.drawImage(QRect(r.x() + 8, r.y() + 2, 96, 96), ImageList24x24.image(i));
            p.drawText(r.adjusted(0, 0, 0, -1), Qt::AlignHCenter | Qt::AlignBottom,
                       QString::number(i));
        }
        p.end();
        return out.save(args.value(sheet), "PNG") ? 0 : 1;
    }
    if (!args.isSet(screenshot) && !args.isSet(guide)) {
        std::fputs("korvana-screenshot: --screenshot FILE or --guide FOLDER is required\n", stderr);
        return 2;
    }

    // As the program starts: its look and its translations (Qt's own dialogs and the report
    // windows speak Russian).
    ui::applyFlatLook(app);
    loadTranslations(app);
    TKorvana::Options options;
    options.beforeConnect = [&](TfDBCustom &custom) {
        custom.LoginPrompt = false;
        db::ConnectionSettings &s = custom.MyConnect.settings();
        s.host = args.value(host);
        s.port = args.value(port).toUInt();
        s.user = args.value(user);
        s.database = args.value(database);
        s.password = qEnvironmentVariable("KORVANA_PASSWORD");
    };
    QElapsedTimer clock;
    clock.start();
    TKorvana program(options);
    try {
        if (!program.Initialize()) {
            std::fputs("korvana-screenshot: no connection\n", stderr);
            return 1;
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "korvana-screenshot: %s\n", e.what());
        return 1;
    }

    TfMainForm *main = program.MainForm.get();
    const QStringList wh = args.value(size).split(QLatin1Char('x'));
    // Without a window manager maximising does nothing; the window takes the size asked.
    main->setGeometry(0, 0, wh.value(0).toInt(), wh.value(1).toInt());
    main->show();
    if (QTest::qWaitForWindowExposed(main))
        std::printf("start-up to the main window: %lld ms\n", (long long)clock.elapsed());
    // The main menu's own item: the windows have actions of the same names.
    if (QAction *item = main->MainMenu->findChild<QAction *>(args.value(catalog)))
        item->trigger();

    int rc = 0;
    QTimer::singleShot(1500, main, [&] {
        if (args.isSet(guide)) {
            const QStringList missing = takeGuideShots(program, args.value(guide));
            for (const QString &file : missing)
                std::fprintf(stderr, "korvana-screenshot: %s not taken\n", qPrintable(file));
            rc = missing.isEmpty() ? 0 : 1;
            main->close();
            return;
        }
        QWidget *shot = main;
        if (args.isSet(editorShot)) {
            if (QAction *item = main->MainMenu->findChild<QAction *>(QStringLiteral("MenuItem4")))
                item->trigger(); // the register, on its first contract
            QuietResponder quiet;
            ui::ScopedDialogResponder install(quiet);
            shot = enterWindow(program);
            if (!shot) {
                std::fputs("korvana-screenshot: no window kind could be entered\n", stderr);
                rc = 1;
                main->close();
                return;
            }
            QTest::qWait(300);
        }
        if (!shot->grab().save(args.value(screenshot), "PNG")) {
            std::fprintf(stderr, "korvana-screenshot: cannot write %s\n",
                         qPrintable(args.value(screenshot)));
            rc = 1;
        }
        main->close();
    });
    const int loop = QApplication::exec();
    return rc ? rc : loop;
}
