/*
 * Drives the ui helpers through real widgets: guarded handlers and their error boxes, MDI
 * children, a menu shown as tool bar buttons, radio marks, fonts, menu painting and the date box.
 * A case that expects a dialog queues its answer in ScriptedDialogs before the action that raises
 * it, then checks that the whole queue was used. Windows are shown and waited for wherever clicks,
 * activation or laid-out geometry are checked. The cases share one QApplication, so the style, the
 * font and the font substitutions set by one case stay set for those that run after it.
 */
#include "platform/db/Error.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Look.h"
#include "platform/ui/Mdi.h"
#include "platform/ui/MenuToolBar.h"
#include "tests/support/ScriptedDialogs.h"

#include <QActionGroup>
#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <stdexcept>

// QTest runs the slots in the order they are declared. A slot named after a case with _data added
// runs first and fills a table, and the case then runs once for each row of it.
class tst_Shell : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The error box case below compares the title of the dialog with this name, so the two strings
    // have to change together.
    void initTestCase() { QApplication::setApplicationDisplayName(QStringLiteral("Корвана")); }

    void errorBoxShowsTheMessageUnderTheProgramTitle_data()
    {
        // Selects which throw the case performs: 0 for db::Error, 1 for std::runtime_error, 2 for
        // a plain int.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("data layer") << 0 << "Field 'Number' not found";
        QTest::newRow("standard") << 1 << "Ошибка сервера";
        QTest::newRow("anything else") << 2 << "Unknown error";
    }

    void errorBoxShowsTheMessageUnderTheProgramTitle()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        // Starts as true, so the check further down passes only if guarded() itself returned
        // false.
        bool completed = true;
        bool after = false;
        testsupport::ScriptedDialogs dialogs;
        // Queued before guarded() runs, because the box is raised and answered inside that call.
        dialogs.error(text);
        completed = ui::guarded([&] {
            if (kind == 0)
                throw db::Error(text);
            if (kind == 1)
                throw std::runtime_error(text.toStdString());
            // An int carries no message, so the expected "Unknown error" has to come from
            // guarded() and not from the thrown value.
            throw 42;
        });
        after = true;
        QVERIFY(dialogs.allAnswered());
        const QList<testsupport::DialogSeen> shown = dialogs.seen();
        QVERIFY(!completed);
        QVERIFY(after);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.at(0).title, QStringLiteral("Корвана"));
        QCOMPARE(shown.at(0).text, text);
        QCOMPARE(shown.at(0).icon, QMessageBox::Critical);
        QCOMPARE(shown.at(0).kind, ui::DialogKind::Message);
    }

    // A handler that throws on each click has to leave the program running and the connection in
    // place. Qt does not support exceptions passing through its event delivery, so they have to be
    // caught around the handler.
    void guardedHandlersKeepTheProgramGoing()
    {
        QWidget window;
        auto *button = new QPushButton(QStringLiteral("go"), &window);
        int runs = 0;
        ui::connectGuarded(button, &QPushButton::clicked, &window, [&] {
            // Counted before the throw, so runs tells how often the handler was entered although
            // it never reaches its end.
            ++runs;
            throw db::Error(QStringLiteral("Dataset not in edit or insert mode"));
        });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        testsupport::ScriptedDialogs dialogs;
        // Two clicks follow and each one fails, so two error boxes are expected. With only one
        // queued the script would not match.
        dialogs.error().error();
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(dialogs.allAnswered());
        QCOMPARE(runs, 2);
        // QStringList(2, text) holds the text twice, one entry for the box of each click.
        QCOMPARE(dialogs.texts(),
                 (QStringList(2, QStringLiteral("Dataset not in edit or insert mode"))));
    }

    void mdiChildrenKeepTheirStateWhenClosed_data()
    {
        // The enum travels through the table as an int and is cast back in the case, so
        // ui::MdiClose needs no metatype of its own.
        QTest::addColumn<int>("onClose");
        QTest::newRow("minimised") << int(ui::MdiClose::Minimize);
        QTest::newRow("hidden") << int(ui::MdiClose::Hide);
    }

    // Shows a child, lets a second one take over, shows the first again, closes its frame and
    // shows it once more. The text typed into the line edit is the state that has to survive all
    // of this.
    void mdiChildrenKeepTheirStateWhenClosed()
    {
        QFETCH(int, onClose);
        QMainWindow main;
        auto *area = new QMdiArea(&main);
        main.setCentralWidget(area);
        main.resize(800, 600);
        // A widget counts as visible only when its ancestors are shown, so the main window has to
        // be up before the child's visibility is checked.
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));

        // Windows are owned by the main window and created hidden, as at start-up.
        auto *child = new QWidget(&main, Qt::Window);
        child->setWindowTitle(QStringLiteral("fChild"));
        auto *edit = new QLineEdit(child);
        auto *other = new QWidget(&main, Qt::Window);
        // Becomes null if the child is destroyed, which is how the check after the close tells a
        // kept child from a deleted one.
        QPointer<QWidget> alive(child);
        ui::MdiChildOptions options;
        options.onClose = ui::MdiClose(onClose);

        QMdiSubWindow *frame = ui::showMdiChild(area, child, options);
        QVERIFY(frame);
        QVERIFY(frame->isMaximized());
        QVERIFY(child->isVisible());
        QCOMPARE(frame->windowTitle(), QStringLiteral("fChild"));
        edit->setText(QStringLiteral("state"));

        // The second child becomes the active one, so the next call has to bring the first back to
        // the front. Without this step the check on the active window would pass even if the call
        // did nothing.
        QMdiSubWindow *otherFrame = ui::showMdiChild(area, other);
        QCOMPARE(area->activeSubWindow(), otherFrame);
        QCOMPARE(ui::showMdiChild(area, child, options), frame); // the same child again
        QCOMPARE(area->activeSubWindow(), frame);

        frame->close();
        // Delivers events posted during the close before the state is read.
        QCoreApplication::processEvents();
        QVERIFY(alive);
        // The two modes leave different things behind. Minimising keeps the child in its frame, so
        // mdiFrame() still finds it. Hiding takes the child out of the frame, and the main window
        // is its parent again.
        if (ui::MdiClose(onClose) == ui::MdiClose::Minimize) {
            QVERIFY(frame->isMinimized());
            QCOMPARE(ui::mdiFrame(child), frame);
        } else {
            QVERIFY(!ui::mdiFrame(child));
            QVERIFY(!child->isVisible());
            QCOMPARE(child->parentWidget(), &main); // its owner keeps it
        }

        // After hiding, the child has no frame, so the one returned here may be new. That is why
        // the old pointer is not compared with it or used from here on.
        QMdiSubWindow *again = ui::showMdiChild(area, child, options);
        QVERIFY(again->isMaximized());
        QCOMPARE(area->activeSubWindow(), again);
        QCOMPARE(edit->text(), QStringLiteral("state"));
        QCOMPARE(edit->parentWidget(), child);
    }

    // Only window flags are read, so nothing has to be shown.
    void mdiChildWithoutCloseButton()
    {
        QMainWindow main;
        auto *area = new QMdiArea(&main);
        main.setCentralWidget(area);
        auto *child = new QWidget(&main, Qt::Window);
        ui::MdiChildOptions options;
        options.closeButton = false;
        QMdiSubWindow *frame = ui::showMdiChild(area, child, options);
        // CustomizeWindowHint turns the default title bar hints off, which leaves just the buttons
        // asked for. The system menu has to go as well, since it offers a Close item of its own.
        QVERIFY(frame->windowFlags() & Qt::CustomizeWindowHint);
        QVERIFY(!(frame->windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(!(frame->windowFlags() & Qt::WindowSystemMenuHint));
    }

    void menuIsPresentedAsToolBarButtons()
    {
        QMainWindow main;
        QMenu mainMenu;
        QMenu *file = mainMenu.addMenu(QStringLiteral("  Файл  "));
        QAction *quit = file->addAction(QStringLiteral("Выход"));
        QMenu *window = mainMenu.addMenu(QStringLiteral("   Окно  "));
        window->addAction(QStringLiteral("Договора"));
        QAction *about = mainMenu.addAction(QStringLiteral("О программе"));
        auto *bar = new ui::MenuToolBar(&main);
        main.addToolBar(bar);
        bar->setMenu(&mainMenu);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));

        // One button for each top-level entry: two submenus and one plain action.
        QCOMPARE(bar->buttons().size(), 3);
        QToolButton *fileButton = bar->buttons().at(0);
        // The blanks around the menu title reach the button unchanged.
        QCOMPARE(fileButton->text(), QStringLiteral("  Файл  "));
        QCOMPARE(fileButton->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        // No button size is set in this case, so 48 by 45 is what the bar gives by default.
        QCOMPARE(fileButton->size(), QSize(48, 45));
        QCOMPARE(fileButton->popupMode(), QToolButton::InstantPopup);

        // Pressing a button drops its submenu down.
        QPointer<QWidget> dropped;
        // An InstantPopup button runs its menu in a nested event loop, so mouseClick() does not
        // return while the menu is open. The timer has to be started before the click: it fires
        // inside that loop, notes the popup and closes it. Without it the case would hang.
        QTimer::singleShot(50, [&] {
            dropped = QApplication::activePopupWidget();
            if (dropped)
                dropped->close();
        });
        QTest::mouseClick(fileButton, Qt::LeftButton);
        QTRY_VERIFY(dropped);
        QCOMPARE(dropped.data(), file);
        Q_UNUSED(quit);

        // An item without a submenu runs its action.
        int aboutRuns = 0;
        connect(about, &QAction::triggered, this, [&] { ++aboutRuns; });
        QTest::mouseClick(bar->buttonFor(about), Qt::LeftButton);
        QCOMPARE(aboutRuns, 1);
    }

    // The second and third buttons share one picture and one text and differ only in having a
    // submenu, so any mark drawn for the submenu shows up when their images are compared.
    void menuButtonsCarryNoArrowMark()
    {
        // A button that drops a submenu down looks exactly like one that runs an item.
        QMainWindow main;
        QMenu mainMenu;
        mainMenu.addAction(QStringLiteral("Файл")); // the first button takes the focus
        QPixmap picture(24, 24);
        picture.fill(Qt::darkBlue);
        QMenu *window = mainMenu.addMenu(QIcon(picture), QStringLiteral("Окно"));
        window->addAction(QStringLiteral("Договора"));
        mainMenu.addAction(QIcon(picture), QStringLiteral("Окно"));
        auto *bar = new ui::MenuToolBar(&main);
        main.addToolBar(bar);
        bar->setMenu(&mainMenu);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QCOMPARE(bar->buttons().at(1)->popupMode(), QToolButton::InstantPopup);
        QCOMPARE(bar->buttons().at(1)->grab().toImage(), bar->buttons().at(2)->grab().toImage());
    }

    void radioItemsMarkAndUnmarkThemselves()
    {
        QMenu okno;
        QAction *settings = okno.addMenu(QStringLiteral("Настройки"))->menuAction();
        QMenu *sub = settings->menu();
        QAction *offices = sub->addAction(QStringLiteral("Офисы"));
        QAction *materials = sub->addAction(QStringLiteral("Материалы"));
        okno.addSeparator();
        QAction *contracts = okno.addAction(QStringLiteral("Договора"));
        QAction *money = okno.addAction(QStringLiteral("Рекламные деньги"));
        // Called on the outer menu alone, yet the items of the submenu can be marked below, so the
        // helper goes down into submenus too.
        ui::makeRadioItems(&okno, true);

        contracts->trigger();
        QVERIFY(contracts->isChecked());
        money->trigger();
        QVERIFY(money->isChecked());
        QVERIFY(!contracts->isChecked());
        money->trigger(); // choosing the marked item again clears its mark
        QVERIFY(!money->isChecked());
        QVERIFY(!contracts->isChecked());

        // Each submenu marks among its own items.
        contracts->trigger();
        offices->trigger();
        materials->trigger();
        QVERIFY(materials->isChecked());
        QVERIFY(!offices->isChecked());
        QVERIFY(contracts->isChecked());

        // A group that always keeps one mark.
        QMenu filter;
        QAction *day = filter.addAction(QStringLiteral("День"));
        QAction *all = filter.addAction(QStringLiteral("Все"));
        // The items are set up with false where the first menu had true. Choosing the marked item
        // a second time has to keep its mark here, while the same step cleared it for money above.
        ui::makeRadioItems(&filter, false, false);
        day->trigger();
        all->trigger();
        all->trigger();
        QVERIFY(all->isChecked());
        QVERIFY(!day->isChecked());
    }

    void fontsResolveToInstalledFaces()
    {
        ui::installFontSubstitutions();
        // QFontInfo reports the face the system really uses, while QFont::family() only gives back
        // the name asked for. The substitution therefore has to be checked through QFontInfo.
        QCOMPARE(QFontInfo(ui::uiFont(QStringLiteral("Arial"), 8)).family(),
                 QStringLiteral("Liberation Sans"));
        const QString ms = QFontInfo(ui::uiFont(QStringLiteral("MS Sans Serif"), 8)).family();
        QVERIFY2(ms == QLatin1String("DejaVu Sans") || ms == QLatin1String("Liberation Sans"),
                 qPrintable(ms));
    }

    void flatLookPaintsMenus()
    {
        auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
        ui::applyFlatLook(*app);
        QVERIFY(qobject_cast<ui::FlatStyle *>(QApplication::style()));
        // The name asked for stays Arial even where another face is drawn in its place.
        QCOMPARE(QApplication::font().family(), QStringLiteral("Arial"));
        QMenu menu;
        QAction *checked = menu.addAction(QStringLiteral("Договора"));
        checked->setCheckable(true);
        checked->setChecked(true);
        menu.addSeparator();
        menu.addAction(QStringLiteral("Выход"))->setEnabled(false);
        menu.addMenu(QStringLiteral("Настройки"));
        // The menu is never shown, so it gets its size here, before it is grabbed and its rows are
        // measured.
        menu.adjustSize();
        const QImage image = menu.grab().toImage();
        QVERIFY(!image.isNull());
        // The item background is the button face of the palette, not a gradient.
        const QColor face = QApplication::palette().color(QPalette::Button);
        // Sampled three pixels in from the right edge, clear of the text, at the middle of the row
        // and again near its top. A gradient would give the two points different colours.
        QCOMPARE(image.pixelColor(image.width() - 3, menu.actionGeometry(checked).center().y()),
                 face);
        QCOMPARE(image.pixelColor(image.width() - 3, menu.actionGeometry(checked).top() + 1), face);
    }

    void flatLookDrawsMenuPicturesAtTheirSize()
    {
        auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
        ui::applyFlatLook(*app);
        QPixmap red(24, 24);
        red.fill(Qt::red);
        QMenu menu;
        QAction *item = menu.addAction(QIcon(red), QStringLiteral("О программе"));
        menu.addAction(QStringLiteral("Помощь"));
        menu.adjustSize();
        // The row's rectangle is used directly as image coordinates below, which needs a device
        // pixel ratio of 1.
        const QImage image = menu.grab().toImage();
        const QRect row = menu.actionGeometry(item);
        int redPixels = 0;
        for (int y = row.top(); y <= row.bottom(); ++y)
            for (int x = row.left(); x <= row.right(); ++x)
                redPixels += image.pixelColor(x, y) == QColor(Qt::red);
        // Counts only pure red. The full picture gives 24 * 24 = 576 pixels, while one shrunk to
        // 16 by 16 would give at most 256, and smoothed edges would lower the count too.
        QCOMPARE(redPixels, 24 * 24);
        QVERIFY(row.height() >= 24);
    }

    void menuBarButtonsFitTheBar_data()
    {
        QTest::addColumn<bool>("flat");
        QTest::newRow("Qt's own look") << false;
        QTest::newRow("the program's look") << true;
    }

    void menuBarButtonsFitTheBar()
    {
        QFETCH(bool, flat);
        auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
        if (flat)
            ui::applyFlatLook(*app);
        QMainWindow window;
        QMenu menu;
        menu.addMenu(QStringLiteral("  Файл  "))->addAction(QStringLiteral("Выход"));
        menu.addAction(QStringLiteral("Помощь"));
        auto *bar = new ui::MenuToolBar(&window);
        bar->setButtonSize(QSize(48, 45));
        // Two pixels more than the buttons are high, which leaves room for the line under them.
        bar->setFixedHeight(47);
        bar->setMenu(&menu);
        window.addToolBar(Qt::TopToolBarArea, bar);
        window.resize(400, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
        for (QToolButton *b : bar->buttons()) {
            QCOMPARE(b->y(), 0);
            // QRect::bottom() is y + height - 1. A 45 pixel button at y 0 ends at 44, and 44 < 47
            // - 2 passes; moved down by one pixel it would end at 45 and fail.
            QVERIFY(b->geometry().bottom() < bar->height() - 2); // the line stays visible
        }
        // A wider window makes the tool bar lay its buttons out a second time, and they must not
        // drift down from the top.
        window.resize(600, 300); // laid out again
        QCoreApplication::processEvents();
        for (QToolButton *b : bar->buttons())
            QCOMPARE(b->y(), 0);
    }

    // A box laid out at the old 81 pixels shows the whole date in the faces that stand in
    // for the old ones, and keeps the laid-out width where that is enough.
    void dateBoxShowsTheWholeDate_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("points");
        // The width asked for in the layout. It is a lower limit: the box may grow past 81 to fit
        // the date, but 200 has to stay exactly 200.
        QTest::addColumn<int>("width");
        QTest::newRow("MS Sans Serif 8 at 81") << "MS Sans Serif" << 8 << 81;
        QTest::newRow("Arial 8 at 81") << "Arial" << 8 << 81;
        QTest::newRow("MS Sans Serif 10 at 81") << "MS Sans Serif" << 10 << 81;
        QTest::newRow("wide enough already") << "Arial" << 8 << 200;
    }

    void dateBoxShowsTheWholeDate()
    {
        QFETCH(QString, family);
        QFETCH(int, points);
        QFETCH(int, width);
        ui::installFontSubstitutions();
        QWidget window;
        // The box is made under Arial 8 and gets the font of its row later, through its parent
        // window. Its width therefore has to follow a change of an inherited font and cannot be
        // settled once in the constructor.
        window.setFont(ui::uiFont(QStringLiteral("Arial"), 8));
        auto *box = new ui::DateBox(width, &window);
        box->setDate(QDate(2026, 12, 28));
        window.setFont(ui::uiFont(family, points)); // a font set after the box is made
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *line = box->findChild<QLineEdit *>();
        QVERIFY(line);
        QCOMPARE(line->text(), QStringLiteral("28.12.2026"));
        // QLineEdit keeps two pixels free on either side of its text.
        const int room = line->contentsRect().width() - 4;
        // Measured with the metrics of the line edit itself, so the font that finally reached it
        // is the one that counts.
        QVERIFY2(line->fontMetrics().horizontalAdvance(line->text()) <= room,
                 qPrintable(QStringLiteral("%1 px of text in %2 px")
                                .arg(line->fontMetrics().horizontalAdvance(line->text()))
                                .arg(room)));
        QVERIFY(box->width() >= width);
        if (width == 200)
            QCOMPARE(box->width(), 200);
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so the code moc generates for it has to be
// included after it.
QTEST_MAIN(tst_Shell)
#include "tst_Shell.moc"
