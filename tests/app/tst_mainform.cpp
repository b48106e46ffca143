// The main window, the catalog window and About, on a started program over a real server.

#include "AppFixture.h"
#include "app/MainMenu.h"
#include "app/UserGuide.h"
#include "app/WindowRegistry.h"
#include "app/uAbout.h"
#include "app/uBasicChild.h"
#include "data/ProgramFolders.h"
#include "platform/db/Connection.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/LookupBox.h"
#include "platform/ui/MenuToolBar.h"
#include "platform/ui/WindowPlacement.h"
#include "tests/support/ScriptedDialogs.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStatusBar>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {

// Searches the main window's whole object tree by object name. An unknown name gives null, and
// most callers trigger the result at once, so the names must match the menu table exactly.
QAction *menuItem(const char *name)
{
    return fMainForm->findChild<QAction *>(QLatin1String(name));
}

// Reads the titles from the model in its own column order, so comparing the list checks the number
// and order of the columns as well as their wording.
QStringList gridTitles(const ui::DBGrid *grid)
{
    QStringList titles;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        titles << grid->model()->headerData(c, Qt::Horizontal).toString();
    return titles;
}

// Types into the focused widget, as a keyboard would.
void typeText(const QString &text)
{
    // The key code is the same for every character; the text argument carries the real one, which
    // lets Cyrillic letters through. The focus widget is looked up again for each character, so
    // typing follows the focus if a key moves it.
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_A, QString(ch),
                            Qt::NoModifier);
}

// Sends the key to whatever holds the focus at that moment, such as an open cell editor, so a test
// has to give the grid the focus first.
void pressKey(Qt::Key key)
{
    QTest::keyClick(QApplication::focusWidget(), key);
}

} // namespace

class tst_MainForm : public QObject
{
    Q_OBJECT

    std::unique_ptr<apptest::StartedProgram> run;

    // The program with its main window on screen and the catalog window shown by `item`.
    ui::DBGrid *openCatalog(const char *item)
    {
        // The catalogs share one window and one grid. Triggering an item points that grid at
        // another data source, so a grid pointer from an earlier call now shows the new catalog.
        menuItem(item)->trigger();
        return fBasicChild->DBGridEh;
    }

    // typeText() and pressKey() send to the application's focus widget, so the grid must really
    // hold the keyboard focus. A widget gets it only in an active window, hence the wait for
    // activation before setFocus().
    void focusGrid(ui::DBGrid *grid)
    {
        fMainForm->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(fMainForm));
        grid->setFocus();
        QTRY_VERIFY(grid->hasFocus());
    }

private Q_SLOTS:
    void init()
    {
        KORVANA_REQUIRE_SERVER();
        // Each case starts as the first start does (the program's name names the file).
        QCoreApplication::setApplicationName(QStringLiteral("Корвана"));
        ui::forgetPlacements();
        run = std::make_unique<apptest::StartedProgram>();
        QVERIFY(run->started);
        fMainForm->showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(fMainForm));
    }

    // QtTest calls this after a failed test too, so the program and its windows are gone before
    // the next init() creates its own.
    void cleanup() { run.reset(); }

    void mainWindowAsStarted()
    {
        QCOMPARE(fMainForm->windowTitle(), QStringLiteral("Корвана"));
        QCOMPARE(QApplication::applicationName(), QStringLiteral("Корвана"));
        QCOMPARE(QApplication::applicationDisplayName(), QStringLiteral("Корвана"));
        // The name is no display name of its own, which the window system would append to
        // every window title ("О программе — Корвана").
        QCoreApplication::setApplicationName(QStringLiteral("probe"));
        // Qt returns the application name here when no display name was set. Reading "probe" back
        // therefore proves that none was set.
        const QString display = QGuiApplication::applicationDisplayName();
        // The real name is put back before the comparison, since a failing QCOMPARE returns at
        // once and would leave "probe" in place for the tests that follow.
        QCoreApplication::setApplicationName(QStringLiteral("Корвана"));
        QCOMPARE(display, QStringLiteral("probe"));
        QVERIFY(fMainForm->isMaximized());
        // normalGeometry() is the size the window returns to when restored, so it can be checked
        // while the window is maximized.
        QCOMPARE(fMainForm->normalGeometry().size(), QSize(870, 640));
        QVERIFY(!fMainForm->menuWidget()); // the menu is only reached through the tool bar
        QCOMPARE(fMainForm->ToolBar1->height(), 47);
        QCOMPARE(fMainForm->StatusBar1->height(), 19);

        // One button per top-level item, captions with their blanks, pictures by index.
        const QList<QToolButton *> buttons = fMainForm->ToolBar1->buttons();
        QStringList captions;
        for (QToolButton *b : buttons) {
            captions << b->text();
            QCOMPARE(b->size(), QSize(48, 45));
            // At the top of the bar, clear of its bottom line (its last two rows).
            QCOMPARE(b->y(), 0);
            // With a bar 47 high the last two rows are 45 and 46. A button at y 0 with height 45
            // ends at row 44, and 44 < 45 holds.
            QVERIFY(b->geometry().bottom() < fMainForm->ToolBar1->height() - 2);
            QVERIFY(!b->icon().isNull());
        }
        QCOMPARE(captions,
                 (QStringList {QStringLiteral("  Файл  "), QStringLiteral("   Окно  "),
                               QStringLiteral("Помощь")}));
        QCOMPARE(buttons.at(1)->defaultAction(), menuItem("MenuItem2"));
        // The button's default action is the menu item itself; with InstantPopup a press opens its
        // submenu at once instead of triggering that action.
        QCOMPARE(buttons.at(1)->popupMode(), QToolButton::InstantPopup);

        // Every other window exists, hidden, owned by the main window.
        QVERIFY(fBasicChild && fAbout);
        QVERIFY(!fBasicChild->isVisible());
        QVERIFY(!fAbout->isVisible());
        QCOMPARE(fBasicChild->parent(), fMainForm);
        QCOMPARE(fAbout->parent(), fMainForm);
        // The grid has a data source before any menu item is chosen: the workmen. Each catalog
        // item replaces it later.
        QCOMPARE(fBasicChild->DBGridEh->dataSource(), fDBData->dWorkman);
        // A hidden window is not yet wrapped in an MDI frame; frames appear when a menu item shows
        // a window.
        QVERIFY(fMainForm->MdiArea->subWindowList().isEmpty());
    }

    // Every window of the program is titled in the staff's words; the given names stay
    // the object names.
    void everyWindowHasItsRussianTitle()
    {
        const QHash<QString, QString> titles {
            {"fMainForm", "Корвана"},
            {"fWindowImage", "Где стоит опция? Щелкните по рисунку"},
            {"fFilterCondition", "Условие отбора"},
            {"fFilterPeriod", "Период"},
            {"fOperationParamColor", "Операции по объектам"},
            {"fProperties", "Операции"},
            {"fChangeReport", "Выбор отчета"},
            {"fAddClient", "Новый клиент"},
            {"fAddWindow", "Новый рисунок окна"},
            {"fAddAgreement", "Добавить договор"},
            {"fAddAgreementWindow", "Окно договора"},
            {"fAddAgreementWindowOtliv", "Отлив окна"},
            {"fAddOtliv", "Новый рисунок отлива"},
            {"fAddWindowOption", "Новая доп. опция окна"},
            {"fBasicChild", "Сотрудники"},
            {"fReport", "Отчеты"},
            {"fAbout", "О программе"},
            {"fAgreement", "Договора"},
            {"fWindow", "Окна"},
            {"fOtliv", "Отливы"},
            {"fOtlivGroupSizePosition", "Виды отливов - Размеры позиции"},
            {"fApartmentWindowMaterial", "Виды окон - Планировка - Материалы"},
            {"fWindowGroupSizePosition", "Виды окон - Размеры позиции"},
            {"fWindowOption", "Доп. опции окон"},
            {"fWorkmanConsuption", "Сотрудники - Расходы"},
            {"fApartmentWindowWorkmanSalary", "Сотрудники - Зарплата"},
            {"fAdvertismentMoney", "Рекламные деньги"},
            {"fClientCard", "Карточка заказчика"},
            {"fFindAgreement", "Поиск договора"},
            {"fDebtors", "Должники"},
            {"fProductionList", "Окна по договорам"},
            {"fInstallationEdit", "Монтаж"},
            {"fInstallations", "Монтаж"},
            {"fPriceList", "Прайс-листы"},
            {"fPrices", "Цены материалов и работ"},
            {"fSummary", "Сводка"},
        };
        const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
        int checked = 0;
        for (const TWindowEntry &e : TWindowRegistry::table()) {
            const QString name = QLatin1String(e.instance);
            QWidget *w = run->program->Windows.window(name);
            QVERIFY2(w, qPrintable(name));
            QCOMPARE(w->objectName(), name);
            QVERIFY2(titles.contains(name), qPrintable(name + " has no title in the table"));
            QCOMPARE(w->windowTitle(), titles.value(name));
            QVERIFY2(!w->windowTitle().contains(latin), qPrintable(w->windowTitle()));
            ++checked;
        }
        QCOMPARE(checked, int(titles.size()));
    }

    void menuItemsCarryTheirCaptions_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("parentName");
        // Captions hold Cyrillic text and are decoded as UTF-8, while item names are plain ASCII.
        // The item name is also the row name, so a failure report points at the item.
        const auto row = [](const char *name, const char *caption, const char *parent) {
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromUtf8(caption)
                                << QString::fromLatin1(parent);
        };
        row("N17", "Выход", "MenuItem1");
        row("N10", "Окна", "N24");
        row("N30", "Виды окон - Размеры позиции", "N24");
        row("N16", "Виды окон - Планировка - Материалы", "N24");
        row("N19", "Доп. опции окон", "N24");
        row("N29", "Виды отливов - Размеры позиции", "N27");
        // N24 is checked here as a child of MenuItem3 and serves above as the parent of N10, so
        // both levels of that submenu are covered.
        row("N24", "Окна", "MenuItem3");
        row("N27", "Отливы", "MenuItem3");
        row("N1", "Дизайнер отчетов", "MenuItem3");
        row("N21", "Сотрудники - Зарплата", "N13");
        row("N31", "Окна по договорам", "MenuItem2");
        row("MenuItem4", "Договора", "MenuItem2");
        row("MenuItem6", "Помощь", "MenuItem5");
        row("MenuItem7", "О программе", "MenuItem5");
    }

    void menuItemsCarryTheirCaptions()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, parentName);
        QAction *a = menuItem(qPrintable(name));
        QVERIFY(a);
        QCOMPARE(a->text(), caption);
        QVERIFY(a->isEnabled());
        QAction *parentItem = menuItem(qPrintable(parentName));
        // The parent must own a menu before its actions can be searched; the && stops at a null
        // parent or an item without a submenu.
        QVERIFY(parentItem && parentItem->menu());
        QVERIFY(parentItem->menu()->actions().contains(a));
    }

    // Each row lists the items to trigger in turn; the title, source and first value are those of
    // the last one. The third row returns to a catalog already shown, so the way back is checked
    // as well.
    void catalogWindowIsRetargeted_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("firstValue");
        QTest::newRow("workmen then trades")
            << QStringList {"N14", "N20"} << "Профессии сотрудников"
            << "dWorkmanGroup"
            << "Замерщик";
        QTest::newRow("offices, materials") << QStringList {"N9", "N8"} << "Материалы"
                                            << "dMaterial"
                                            << "Подоконник";
        QTest::newRow("offices, materials, offices") << QStringList {"N9", "N8", "N9"} << "Офисы"
                                                     << "dOffice"
                                                     << "Центральный";
    }

    void catalogWindowIsRetargeted()
    {
        QFETCH(QStringList, items);
        QFETCH(QString, title);
        QFETCH(QString, source);
        QFETCH(QString, firstValue);
        // Null until the first item has shown the window. From the second item on, the active
        // frame must be the same one, so N9, N8, N9 makes two comparisons.
        QMdiSubWindow *frame = nullptr;
        for (const QString &item : items) {
            menuItem(qPrintable(item))->trigger();
            QMdiSubWindow *now = fMainForm->MdiArea->activeSubWindow();
            QVERIFY(now);
            if (frame)
                QCOMPARE(now, frame); // the same window every time
            frame = now;
        }
        // However many items were triggered, there is a single frame, and it holds fBasicChild.
        QCOMPARE(fMainForm->MdiArea->subWindowList().size(), 1);
        QCOMPARE(frame->widget(), fBasicChild);
        QVERIFY(frame->isMaximized());
        QVERIFY(fBasicChild->isVisible());
        QVERIFY(!(frame->windowFlags() & Qt::WindowCloseButtonHint));
        // The title is kept in three places, the window, its MDI frame and the group box, and a
        // change of catalog has to update them all.
        QCOMPARE(fBasicChild->windowTitle(), title);
        QCOMPARE(frame->windowTitle(), title);
        QCOMPARE(fBasicChild->GroupBox1->title(), title);
        ui::DBGrid *grid = fBasicChild->DBGridEh;
        QCOMPARE(grid->dataSource()->objectName(), source);
        // A correct title would not prove that the data changed. The first cell shows that the new
        // dataset is open and that the model reads from it.
        QCOMPARE(grid->model()->index(0, 0).data().toString(), firstValue);
    }

    void catalogColumnTitles_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("materials")
            << "N8" << QStringList {"Материал", "Материал", "Подоконник", "Отлив"};
        QTest::newRow("money operations") << "N22" << QStringList {"Операция", "Основная"};
        QTest::newRow("dimension positions")
            << "N23" << QStringList {"Название позиции", "Х", "ОХ", "У", "ОУ", "Угол"};
        QTest::newRow("workmen") << "N14"
                                 << QStringList {"Профессия", "Фамилия", "Имя", "Отчество"};
    }

    void catalogColumnTitles()
    {
        QFETCH(QString, item);
        QFETCH(QStringList, titles);
        ui::DBGrid *grid = openCatalog(qPrintable(item));
        QCOMPARE(gridTitles(grid), titles);
        QVERIFY(grid->fitColumns());
    }

    void addedRowIsPostedOnEnter()
    {
        ui::DBGrid *grid = openCatalog("N9");
        focusGrid(grid);
        QTest::mouseClick(fBasicChild->tbbAddBasicChild, Qt::LeftButton);
        db::Dataset *offices = fDBData->qOffice;
        QCOMPARE(offices->state(), db::Dataset::State::Insert);
        // Two offices are loaded, at rows 0 and 1, so the added one becomes row 2 and is the
        // current row, ready for typing.
        QCOMPARE(grid->currentIndex().row(), 2);
        QVERIFY(grid->hasFocus());

        // No dialog is scripted, so the count checked below has to stay at 0: adding and posting a
        // valid row must not ask or report anything.
        testsupport::ScriptedDialogs dialogs;
        QVERIFY(grid->editCurrentCell());
        typeText(QStringLiteral("Южный"));
        // One Return does two things: it takes the text out of the cell editor and posts the row,
        // which moves the dataset from Insert back to Browse.
        pressKey(Qt::Key_Return);
        QCOMPARE(dialogs.count(), 0);
        QCOMPARE(offices->state(), db::Dataset::State::Browse);
        // Deleting an office sets IsDeleted and keeps the row, so the condition on 0 makes sure
        // that the new row counts as a live one.
        QCOMPARE(run->scalar(QStringLiteral("SELECT COUNT(*) FROM Office WHERE Name = 'Южный' "
                                            "AND IsDeleted = 0"))
                     .toInt(),
                 1);
        // The server returns it when the catalog is read again.
        offices->close();
        offices->open();
        QCOMPARE(offices->recordCount(), 3);
        QCOMPARE(grid->model()->index(2, 0).data().toString(), QStringLiteral("Южный"));
    }

    void textBeingTypedIsPostedWhenAddIsPressed()
    {
        // The clerk types over the second office and, before leaving the cell, presses
        // the add button: what was typed is posted first.
        ui::DBGrid *grid = openCatalog("N9");
        focusGrid(grid);
        // Row 1 is the office with OfficeId 2, the one the query below reads back.
        grid->setCurrentIndex(grid->model()->index(1, 0));
        testsupport::ScriptedDialogs dialogs;
        QVERIFY(grid->editCurrentCell());
        typeText(QStringLiteral("Западный"));
        QTest::mouseClick(fBasicChild->tbbAddBasicChild, Qt::LeftButton);
        // Comparing the texts with an empty list, instead of checking a count, makes a failure
        // print the message that came up.
        QCOMPARE(dialogs.texts(), QStringList());
        QCOMPARE(
            run->scalar(QStringLiteral("SELECT Name FROM Office WHERE OfficeId = 2")).toString(),
            QStringLiteral("Западный"));
        // Posting the typed text does not use up the click: the add still goes through, and the
        // new row stands after the two offices, at index 2.
        QCOMPARE(fDBData->qOffice->state(), db::Dataset::State::Insert);
        QCOMPARE(grid->currentIndex().row(), 2);
    }

    // Another catalog chosen while a cell holds a text its column refuses: the message says
    // to correct it, so the catalog stays on screen with the text in its cell; corrected,
    // the next choice goes through and the value is stored.
    void refusedTextKeepsTheCatalogUntilCorrected()
    {
        ui::DBGrid *grid = openCatalog("N23"); // "Ширина" at x 10
        focusGrid(grid);
        // The column is found by its field name, so the test does not depend on the order of the
        // grid's columns.
        grid->setCurrentIndex(grid->model()->index(0, grid->columnOfField(QStringLiteral("xpos"))));
        QVERIFY(grid->editCurrentCell());
        // Selects the old "10", so the first typed character replaces it and the cell holds
        // exactly "12abc".
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        typeText(QStringLiteral("12abc"));
        {
            testsupport::ScriptedDialogs dialogs;
            // The expected message names the column by its title in quotes, which is how the user
            // learns which cell to correct.
            dialogs.error(QStringLiteral("\"Х\""));
            menuItem("N9")->trigger();
            QVERIFY(dialogs.allAnswered());
        }
        // The title, the group box and the data source are all still the old ones: the refusal
        // comes before any part of the window is switched.
        QCOMPARE(fBasicChild->windowTitle(), QStringLiteral("Размеры позиции"));
        QCOMPARE(fBasicChild->GroupBox1->title(), QStringLiteral("Размеры позиции"));
        QCOMPARE(grid->dataSource(), fDBData->dSizePosition);
        QCOMPARE(fMainForm->MdiArea->activeSubWindow()->widget(), fBasicChild);
        // The editor must still be open. The cast gives null if it was closed or is not a line
        // edit, and the check stops the test before the text is read.
        auto *editor = qobject_cast<QLineEdit *>(grid->cellEditor());
        QVERIFY(editor);
        QCOMPARE(editor->text(), QStringLiteral("12abc"));

        editor->setText(QStringLiteral("15"));
        testsupport::ScriptedDialogs dialogs; // none now
        menuItem("N9")->trigger();
        QCOMPARE(fBasicChild->windowTitle(), QStringLiteral("Офисы"));
        QCOMPARE(grid->dataSource(), fDBData->dOffice);
        // Choosing the other catalog can leave the corrected row unposted on the client. This
        // sends pending edits to the server, so that the query reads 15 and not the old 10.
        fDBData->PostPendingEdits();
        QCOMPARE(run->scalar(QStringLiteral("SELECT xpos FROM size_position WHERE name = 'Ширина'"))
                     .toInt(),
                 15);
    }

    void closingPostsWhatIsBeingTyped()
    {
        // The clerk types a new office and closes the program without leaving the cell:
        // the office is stored, not dropped.
        ui::DBGrid *grid = openCatalog("N9");
        focusGrid(grid);
        QTest::mouseClick(fBasicChild->tbbAddBasicChild, Qt::LeftButton);
        QVERIFY(grid->editCurrentCell());
        typeText(QStringLiteral("Южный"));
        // close() returns true only if the window accepted the closing, so the check covers the
        // outcome as well as the request. The program object lives on, which lets the second half
        // show the window again.
        QVERIFY(fMainForm->close());
        QCOMPARE(
            run->scalar(QStringLiteral("SELECT COUNT(*) FROM Office WHERE Name = 'Южный'")).toInt(),
            1);

        // A row the server refuses keeps the program open on it, with the error shown.
        fMainForm->showMaximized();
        // From here the server refuses an office without a name. That gives a post that fails on
        // the server and not in the grid's own check of a value.
        run->scalar(QStringLiteral("ALTER TABLE Office MODIFY Name VARCHAR(25) NOT NULL"));
        grid = openCatalog("N9");
        focusGrid(grid);
        QTest::mouseClick(fBasicChild->tbbAddBasicChild, Qt::LeftButton);
        // Setting a field, even to null, makes the new row count as changed, so closing has
        // something to post. Name is left empty, which the altered column refuses.
        fDBData->qOffice->fieldByName(QStringLiteral("OfficeId")).clear(); // typed, no name
        testsupport::ScriptedDialogs dialogs;
        dialogs.error(); // the refused post
        const bool closed = fMainForm->close();
        QVERIFY(!closed);
        QVERIFY(dialogs.allAnswered());
        QCOMPARE(dialogs.count(), 1);
        // The refused row is still being edited, not dropped, so the user can correct or cancel
        // it.
        QVERIFY(fDBData->qOffice->isEditing());
    }

    // Letters typed into a number column ("Х" of the dimension positions) and the program
    // closed: it stays open on that cell with the text, and stores nothing.
    void closingWithARefusedValueKeepsTheProgramOnTheCell()
    {
        ui::DBGrid *grid = openCatalog("N23");
        focusGrid(grid);
        grid->setCurrentIndex(grid->model()->index(0, grid->columnOfField(QStringLiteral("xpos"))));
        QVERIFY(grid->editCurrentCell());
        typeText(QStringLiteral("десять"));

        testsupport::ScriptedDialogs dialogs;
        dialogs.error(QStringLiteral("\"Х\""));
        QVERIFY(!fMainForm->close());
        QVERIFY(dialogs.allAnswered());
        QVERIFY(fMainForm->isVisible());
        QVERIFY(grid->cellEditor());
        // The text is exactly what was typed, neither cut to a number nor reset to the old value,
        // while the table still holds 10.
        QCOMPARE(qobject_cast<QLineEdit *>(grid->cellEditor())->text(), QStringLiteral("десять"));
        QCOMPARE(run->scalar(QStringLiteral("SELECT xpos FROM size_position")).toInt(), 10);
    }

    void addOnAClosedCatalogDoesNothing()
    {
        ui::DBGrid *grid = openCatalog("N12");
        // Closes the dataset under the open window, so the add button acts on a source that has no
        // open rows. It must neither reopen the dataset nor show an error.
        fDBData->qWindowType->close();
        testsupport::ScriptedDialogs dialogs;
        QTest::mouseClick(fBasicChild->tbbAddBasicChild, Qt::LeftButton);
        QCOMPARE(dialogs.count(), 0);
        QVERIFY(!fDBData->qWindowType->isActive());
        QCOMPARE(grid->model()->rowCount(), 0);
    }

    void deleteAsksNothing()
    {
        ui::DBGrid *grid = openCatalog("N9");
        // No row is selected by the test: the first one is current after opening, so the delete
        // button takes OfficeId 1 and "Северный" moves up to row 0.
        QCOMPARE(grid->model()->rowCount(), 2);
        testsupport::ScriptedDialogs dialogs;
        QTest::mouseClick(fBasicChild->tbbDelBasicChild, Qt::LeftButton);
        QCOMPARE(dialogs.count(), 0);
        QCOMPARE(grid->model()->rowCount(), 1);
        QCOMPARE(grid->model()->index(0, 0).data().toString(), QStringLiteral("Северный"));
        // The row is still in the table with IsDeleted = 1. A real DELETE would leave this query
        // nothing to read.
        QCOMPARE(
            run->scalar(QStringLiteral("SELECT IsDeleted FROM Office WHERE OfficeId = 1")).toInt(),
            1);
    }

    void postedWorkmanTakesTheTradeChosenInTheList()
    {
        ui::DBGrid *grid = openCatalog("N14");
        focusGrid(grid);
        db::Dataset *trades = fDBData->qWorkmanGroup;
        // recNo() counts from 0 here, so 0 is the first trade, and 1 after the click below is the
        // second.
        QCOMPARE(trades->recNo(), 0);

        QTest::mouseClick(fBasicChild->tbbAddBasicChild, Qt::LeftButton);
        const int tradeColumn = grid->columnOfField(QStringLiteral("WorkmanGroupName"));
        // One workman is loaded, at row 0, so the added one is row 1.
        grid->setCurrentIndex(grid->model()->index(1, tradeColumn));
        testsupport::ScriptedDialogs dialogs;
        grid->clickEditButton(tradeColumn);
        auto *box = qobject_cast<ui::LookupBox *>(grid->cellEditor());
        QVERIFY(box);
        ui::DropDownList *list = box->dropDown();
        QTRY_VERIFY(list->isVisible());
        QVERIFY(list->view()->horizontalHeader()->isVisible()); // titles shown
        QVERIFY(list->isSizable());
        // visualRect() gives viewport coordinates, so the click goes to the viewport and not to
        // the view. The list has to be on screen first, hence the wait above.
        const QRect second = list->view()->visualRect(list->model()->index(1, 0));
        QTest::mouseClick(list->view()->viewport(), Qt::LeftButton, {}, second.center());
        // Choosing a line in the list moves the trades dataset itself. The workman is posted with
        // that record's id, which is why the query below expects WorkmanGroupId 2.
        QCOMPARE(trades->recNo(), 1);

        grid->setCurrentIndex(
            grid->model()->index(1, grid->columnOfField(QStringLiteral("FirstName"))));
        QVERIFY(grid->editCurrentCell());
        typeText(QStringLiteral("Сидоров"));
        pressKey(Qt::Key_Return);
        QCOMPARE(dialogs.texts(), QStringList());
        QCOMPARE(run->scalar(QStringLiteral("SELECT WorkmanGroupId FROM workman "
                                            "WHERE FirstName = 'Сидоров'"))
                     .toInt(),
                 2);
        QCOMPARE(grid->model()->index(1, tradeColumn).data().toString(),
                 QStringLiteral("Монтажник"));
    }

    void windowBranchItemsAreRadioItems()
    {
        QAction *offices = menuItem("N9");
        QAction *materials = menuItem("N8");
        QAction *workmen = menuItem("N14");
        QAction *money = menuItem("N32");
        QAction *contracts = menuItem("MenuItem4");
        QAction *exit = menuItem("N17");

        offices->trigger();
        QVERIFY(offices->isChecked());
        materials->trigger();
        QVERIFY(materials->isChecked());
        QVERIFY(!offices->isChecked());
        // A plain exclusive QActionGroup would keep its checked action checked. Here a second
        // click clears the mark, so the mark does not tell which window is showing.
        materials->trigger(); // the marked item again clears its mark, and still shows
        QVERIFY(!materials->isChecked());
        QCOMPARE(fBasicChild->windowTitle(), QStringLiteral("Материалы"));

        workmen->trigger(); // another submenu keeps a mark of its own
        offices->trigger();
        QVERIFY(workmen->isChecked());
        QVERIFY(offices->isChecked());

        money->trigger();
        contracts->trigger();
        // These two share a group, so marking the contracts clears the mark of N32, unlike the
        // workmen and the offices, which keep theirs side by side.
        QVERIFY(contracts->isChecked());
        QVERIFY(!money->isChecked());

        QVERIFY(!exit->isCheckable());
        QVERIFY(!menuItem("MenuItem7")->isCheckable());
    }

    void itemsOfWindowsNotBuiltSaySoInTheStatusBar()
    {
        testsupport::ScriptedDialogs dialogs; // no dialog is expected
        int notBuilt = 0;
        for (const TMenuItem &item : mainMenuTable()) {
            if (item.target.kind != TMenuTarget::Window
                || run->program->Windows.window(QLatin1String(item.target.window)))
                continue;
            ++notBuilt;
            fMainForm->StatusBar1->clearMessage();
            menuItem(item.name)->trigger();
            QCOMPARE(fMainForm->StatusBar1->currentMessage(),
                     windowNotReadyText(QString::fromUtf8(item.caption)));
            QVERIFY(fMainForm->MdiArea->subWindowList().isEmpty());
        }
        // Every window the menu names is built now; the text stays for one that is not.
        QCOMPARE(notBuilt, 0);
        QCOMPARE(windowNotReadyText(QStringLiteral("Договора")),
                 QStringLiteral("Окно «Договора» ещё не готово"));

    }

    // "Помощь" opens the user guide installed with the program, with its pictures.
    void helpOpensTheUserGuide()
    {
        QVERIFY(QFileInfo::exists(TUserGuide::fileName()));
        QVERIFY(TUserGuide::fileName().startsWith(programDataFolder()));
        menuItem("MenuItem6")->trigger();
        TUserGuide *guide = fMainForm->UserGuide;
        QVERIFY(guide);
        QVERIFY(guide->isVisible());
        QCOMPARE(guide->windowTitle(), QStringLiteral("Руководство пользователя"));
        const QTextDocument *text = guide->Browser1->document();
        QVERIFY(
            text->toPlainText().startsWith(QStringLiteral("Корвана: руководство для сотрудников")));
        // The register's picture is there, read from beside the guide.
        const QVariant picture = text->resource(
            QTextDocument::ImageResource,
            guide->Browser1->source().resolved(QUrl(QStringLiteral("guide/register.png"))));
        QVERIFY(!picture.value<QImage>().isNull() || !picture.value<QPixmap>().isNull());
        // Once more: the same window comes to the front.
        guide->hide();
        menuItem("MenuItem6")->trigger();
        QCOMPARE(fMainForm->UserGuide, guide);
        QVERIFY(guide->isVisible());
        guide->hide();
    }

    // A window closed from its frame is no longer marked in the "Окно" menu.
    void closedWindowsAreUnmarked()
    {
        QAction *expenses = menuItem("N15");
        expenses->trigger();
        QVERIFY(expenses->isChecked());
        QMdiSubWindow *frame = fMainForm->MdiArea->activeSubWindow();
        QVERIFY(frame);
        frame->close();
        QVERIFY(!expenses->isChecked());
        // The register hides when closed, and is unmarked too.
        QAction *contracts = menuItem("MenuItem4");
        contracts->trigger();
        QVERIFY(contracts->isChecked());
        fMainForm->MdiArea->activeSubWindow()->close();
        QVERIFY(!contracts->isChecked());
        contracts->trigger();
        QVERIFY(contracts->isChecked());
    }

    void everyMenuTargetResolves()
    {
        QCOMPARE(unresolvedMenuTargets(mainMenuTable(), *fDBData), QStringList());

        // A table with faults names each faulty item.
        std::vector<TMenuItem> broken = mainMenuTable();
        // Works on a copy, so the program's own table stays intact. Four items each get a
        // different fault: no data source, an unknown window, no handler, and a parent that is not
        // a submenu.
        for (TMenuItem &item : broken) {
            // Item names are C strings, so == would compare addresses; qstrcmp compares the text.
            if (qstrcmp(item.name, "N11") == 0)
                item.target.source = nullptr;
            if (qstrcmp(item.name, "N32") == 0)
                item.target.window = "fNoSuchWindow";
            if (qstrcmp(item.name, "N17") == 0)
                item.target.handler = nullptr;
            if (qstrcmp(item.name, "MenuItem6") == 0)
                item.parent = "MenuItem7";
        }
        const QStringList faults = unresolvedMenuTargets(broken, *fDBData);
        QCOMPARE(faults.size(), 4);
        // The colon ends the name, so a shorter name cannot match a longer one. Each faulty item
        // must be reported exactly once.
        for (const char *name : {"N11:", "N32:", "N17:", "MenuItem6:"})
            QVERIFY2(faults.filter(QLatin1String(name)).size() == 1, name);
    }

    void windowsAreCreatedOnceInTheirOrder()
    {
        const TWindowRegistry &windows = run->program->Windows;
        QStringList order;
        for (const TWindowEntry &e : TWindowRegistry::table()) {
            QVERIFY2(!order.contains(QLatin1String(e.instance)), e.instance);
            order << QLatin1String(e.instance);
            QWidget *w = windows.window(QLatin1String(e.instance));
            QCOMPARE(bool(w), e.create != nullptr);
            if (!w)
                continue;
            QCOMPARE(w->objectName(), QLatin1String(e.instance));
            if (w != fMainForm)
                QCOMPARE(w->parent(), fMainForm);
        }
        QCOMPARE(order.first(), QStringLiteral("fMainForm"));
        QVERIFY(order.indexOf(QStringLiteral("fFilterPeriod"))
                < order.indexOf(QStringLiteral("fAgreement")));
        QCOMPARE(order.size(), 36); // the given ones; card, find, debtors, production, installation; prices; summary

        // Typed lookups: the global instances are the registry's windows.
        QCOMPARE(windows.find<TfBasicChild>(QStringLiteral("fBasicChild")), fBasicChild);
        QCOMPARE(&windows.get<TfAbout>(QStringLiteral("fAbout")), fAbout);
        QVERIFY(!windows.find<TfAbout>(QStringLiteral("fBasicChild"))); // another class
        QVERIFY(!windows.find<QWidget>(QStringLiteral("fNoSuchWindow")));
        QVERIFY_THROWS_EXCEPTION(std::logic_error,
                                 windows.get<QWidget>(QStringLiteral("fNoSuchWindow")));
    }

    void reportDesignerOpensModally()
    {
        QString shown;
        testsupport::ScriptedDialogs dialogs;
        // The handler runs inside the modal loop started by the menu item. It has to close the
        // designer with reject(), or trigger() below would not return.
        dialogs.window(QStringLiteral("frxDesigner"), [&](QDialog &d) {
            shown = QString::fromLatin1(d.metaObject()->className());
            d.reject();
        });
        menuItem("N1")->trigger();
        QVERIFY(dialogs.allAnswered());
        QCOMPARE(shown, QStringLiteral("report::DesignerWindow"));
        QCOMPARE(dialogs.count(), 1);
    }

    void aboutShowsTheTitleAndClosesOnEnter()
    {
        const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
        for (int time = 0; time < 2; ++time) { // the creation handler ran once
            QString name, version, caption, description;
            bool modal = false;
            QPoint centre;
            fAbout->move(3, 3); // where the user left it: it opens centred all the same
            testsupport::ScriptedDialogs dialogs;
            dialogs.window(QStringLiteral("TfAbout"), [&](QDialog &d) {
                auto *about = qobject_cast<TfAbout *>(&d);
                name = about->lAppName->text();
                version = about->lAppVersion->text();
                caption = about->windowTitle();
                description = about->Memo1->toPlainText();
                modal = about->isModal();
                centre = about->frameGeometry().center();
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : about,
                                Qt::Key_Return);
            });
            menuItem("MenuItem7")->trigger();
            QVERIFY(dialogs.allAnswered());
            QCOMPARE(dialogs.count(), 1);
            QCOMPARE(dialogs.seen().at(0).objectName, QStringLiteral("fAbout"));
            QVERIFY(modal);
            QCOMPARE(name, QStringLiteral("Корвана"));
            QCOMPARE(version, QStringLiteral("Версия: 2.0.0"));
            QCOMPARE(caption, QStringLiteral("О программе"));
            // What it is, which version, and where its data lives.
            const db::ConnectionSettings &link = fDBData->connection()->settings();
            for (const QString &part :
                 QStringList {QStringLiteral("Корвана, версия 2.0.0."), QStringLiteral("договоры"),
                              QStringLiteral("Данные хранятся на сервере: ") + link.host,
                              QStringLiteral("База данных: ") + link.database,
                              QStringLiteral("Папка отчётов: ") + programReportsFolder()})
                QVERIFY2(description.contains(part, Qt::CaseInsensitive), qPrintable(part));
            QVERIFY2((centre - screenCentre).manhattanLength() <= 2,
                     qPrintable(QStringLiteral("%1,%2").arg(centre.x()).arg(centre.y())));
            QVERIFY(!fAbout->isVisible());
            QCOMPARE(fAbout->result(), int(QDialog::Accepted));
        }
    }

    void exitEndsTheRunAndClosesTheConnection()
    {
        // Asked over the program's own connection, so the id is that of the session which must
        // end. The scalar() queries do not depend on the program: the last one runs after it is
        // gone.
        const qint64 id = fDBCustom->MyConnect.execute(QStringLiteral("SELECT CONNECTION_ID()"))
                              .rows.front()
                              .front()
                              .toLongLong();
        const QString alive
            = QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = %1")
                  .arg(id);
        QCOMPARE(run->scalar(alive).toInt(), 1);

        // A window of its own still open does not keep the program going.
        QWidget preview;
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));

        // Run() blocks, so the exit item is queued first and fires once the event loop is running.
        QTimer::singleShot(0, fMainForm, [] { menuItem("N17")->trigger(); });
        // Only a guard against a loop that would never end, not a measure of time.
        bool stuck = false;
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, qApp, [&] {
            stuck = true;
            QCoreApplication::quit();
        });
        // 60000 ms, one minute. If the loop has not ended by then, the guard quits it and sets
        // stuck, so the test fails instead of hanging.
        guard.start(60000);
        const int rc = run->program->Run(); // returns once the main window has closed
        QVERIFY(!stuck);
        QCOMPARE(rc, 0);
        QVERIFY(!run->program->MainForm->isVisible());

        run->program.reset(); // the application frees the windows and modules
        QVERIFY(!fMainForm && !fBasicChild && !fDBData && !fDBCustom);
        // The server may list a session for a moment after the client has disconnected, so the
        // check is repeated until the count reaches 0.
        QTRY_COMPARE(run->scalar(alive).toInt(), 0);
    }
};

QTEST_MAIN(tst_MainForm)
#include "tst_mainform.moc"
