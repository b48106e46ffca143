// The picture catalogs on a real server: adding pictures of one kind from several files
// (bitmaps, PNG, JPEG), what the dialogs keep between uses, the failures a clerk can meet,
// deleting, and every grid row drawing its own picture inside its own cell.

#include "drawings/ImageTools/PictureFile.h"
#include "drawings/PicturePreview.h"
#include "drawings/uAddOtliv.h"
#include "drawings/uAddWindow.h"
#include "drawings/uAddWindowOption.h"
#include "drawings/uOtliv.h"
#include "drawings/uWindow.h"
#include "drawings/uWindowOption.h"
#include "platform/ui/DBLookupCombo.h"
#include "tests/drawings/DrawingsFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <memory>

using namespace Qt::Literals::StringLiterals;
using testsupport::ScriptedDialogs;

using drawingstest::solid;

namespace {

// Drives the add dialogs and catalog windows as a clerk would, then checks the result in the
// tables, the datasets and the painted grids. Answers to file choosers and error messages are
// queued in ScriptedDialogs before the click that raises them, and runAdd opens a dialog through
// its catalog's button. The windows are built once and live through all tests, so a dialog carries
// its last choice from one test into the next, while init resets the tables each time. A test that
// adds pictures therefore picks its own kind and files, unless the kept state is what it checks.
constexpr QRgb Red = qRgb(220, 20, 20);
constexpr QRgb Blue = qRgb(20, 40, 200);
constexpr QRgb Fuchsia = Bitmap::TransparentColor;

} // namespace

class TestPictureCatalogs : public QObject
{
    Q_OBJECT

    std::unique_ptr<drawingstest::Firm> firm;
    // Borrowed from firm, which must outlive it and the windows bound to it.
    TfDBData *data = nullptr;
    std::unique_ptr<QWidget> owner; // parent of the windows, as the main window is
    // These six are owned by owner as their parent and are deleted with it, so none may be deleted
    // on its own.
    TfAddWindow *addWindow = nullptr;
    TfAddWindowOption *addOption = nullptr;
    TfAddOtliv *addOtliv = nullptr;
    TfWindow *window = nullptr;
    TfWindowOption *options = nullptr;
    TfOtliv *otlivs = nullptr;
    QTemporaryDir dir;

    // The bytes written are those the catalog should store, since a bitmap file passes through
    // unchanged.
    QString bmp(const QString &name, const Bitmap &b) { return write(name, WriteBitmapFile(b)); }
    QString image(const QString &name, const QImage &image, const char *format)
    {
        const QString file = dir.filePath(name);
        if (!image.save(file, format))
            qFatal("cannot write %s", qPrintable(file));
        return file;
    }
    // Writing an existing name replaces the file, so tests may reuse a name such as a.bmp.
    QString write(const QString &name, const QByteArray &bytes)
    {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(f.fileName()));
        return f.fileName();
    }

    QVariant scalar(const QString &sql) { return firm->scalar(sql); }
    QList<Bitmap> stored(const QString &sql) { return firm->pictures(sql); }
    void insert(const QString &sql, const QList<db::Param> &params = {})
    {
        firm->execute(sql, params);
    }

    // Opens the add dialog from its catalog's button and lets `drive` work it.
    void runAdd(ScriptedDialogs &dialogs, QToolButton *button, const QString &name,
                const std::function<void(PictureEntryDialog &)> &drive)
    {
        // Registered before the click, because drive has to work the dialog while it is open. It
        // is captured by reference and so must run before runAdd returns. The cast is unchecked:
        // the name has to belong to a PictureEntryDialog.
        dialogs.window(name, [&](QDialog &d) { drive(static_cast<PictureEntryDialog &>(d)); });
        button->click();
    }

private slots:
    void initTestCase()
    {
        // First of all, since building the firm and the windows already needs the server.
        KORVANA_REQUIRE_SERVER();
        firm = std::make_unique<drawingstest::Firm>();
        data = firm->data.get();
        TfDBCommand *commands = firm->commands.get();
        owner = std::make_unique<QWidget>();
        // The add dialogs come before the catalog windows, which take them by reference.
        addWindow = new TfAddWindow(*data, *commands, owner.get());
        addOption = new TfAddWindowOption(*data, *commands, owner.get());
        addOtliv = new TfAddOtliv(*data, *commands, owner.get());
        window = new TfWindow(*data, *addWindow, owner.get());
        options = new TfWindowOption(*data, *addOption, owner.get());
        otlivs = new TfOtliv(*data, *addOtliv, owner.get());
    }

    // Qt Test calls this before each test and each data row, so row counts start from empty
    // catalogs. Two kinds and two materials are entered so that a choice of the second can be told
    // from a default.
    void init()
    {
        firm->reset(
            u"INSERT INTO window_group(WindowGroupId, name) VALUES (1, 'Одностворчатое'), (2, "
            u"'Балконное');"
            "INSERT INTO otliv_group(OtlivGroupId, name) VALUES (1, 'Отлив 200');"
            "INSERT INTO material(MaterialId, name, IsMaterial, IsPodokonnik, IsOtliv) VALUES (1, 'Ручка', 1, 0, 0), (2, 'Замок', 1, 0, 0);"_s);
    }

    void cleanupTestCase()
    {
        owner.reset(); // the windows before the modules they are bound to
        firm.reset();
    }

    void severalFilesOfOneKindGiveOneRowEach()
    {
        // Each file has its own size, so the stored rows can be matched to the files without
        // relying on colour.
        const QString a = bmp(u"a.bmp"_s, solid(30, 20, Red));
        QImage png(300, 200, QImage::Format_ARGB32);
        png.fill(Blue);
        png.setPixel(0, 0, qRgba(0, 0, 0, 0));
        const QString b = image(u"b.png"_s, png, "PNG");
        QImage jpeg(40, 30, QImage::Format_RGB32);
        jpeg.fill(Blue);
        const QString c = image(u"c.jpg"_s, jpeg, "JPEG");

        ScriptedDialogs dialogs;
        // Neither Accepted (1) nor Rejected (0), so a dialog that was never driven cannot pass as
        // either.
        int result = -1;
        runAdd(dialogs, window->ToolButton1, u"fAddWindow"_s, [&](PictureEntryDialog &d) {
            // Rows count from 0, so 1 is the second kind, with id 2.
            d.DBLookupComboboxEh1->chooseRow(1); // "Балконное"
            // The chooser opens during the mouse click below, so its answer must be waiting by
            // then.
            dialogs.openFiles({a, b, c});
            QTest::mouseClick(d.Image1, Qt::LeftButton);
            QCOMPARE(d.Image1->picture().size(), QSize(30, 20)); // the first file
            QVERIFY(d.Button1->isEnabled());
            d.Button1->click();
            // Read inside the callback, right after the button has closed the dialog.
            result = d.result();
        });
        // An answer left over would mean that an expected chooser or message never appeared.
        QVERIFY(dialogs.allAnswered());
        QCOMPARE(result, int(QDialog::Accepted));

        QCOMPARE(scalar(u"SELECT COUNT(*) FROM `window` WHERE WindowGroupId = 2"_s).toInt(), 3);
        // Keys grow with each insert, so this order is the order in which the files were stored.
        const QList<Bitmap> pictures
            = stored(u"SELECT WindowImage FROM `window` ORDER BY WindowId"_s);
        QCOMPARE(pictures.size(), 3);
        QCOMPARE(pictures[0], solid(30, 20, Red));
        QCOMPARE(pictures[1].size(), QSize(300, 200));
        QCOMPARE(pictures[1].pixel(0, 0), Bitmap::White); // the clear pixel, on white
        // Only the size is compared: JPEG does not keep exact colours.
        QCOMPARE(pictures[2].size(), QSize(40, 30));
        // The grid shows them at once, and the preview the last file.
        QVERIFY(data->qWindow->isActive());
        QCOMPARE(data->qWindow->recordCount(), 3);
        QCOMPARE(addWindow->Image1->picture().size(), QSize(40, 30));
        // A finished add uses up the list of files, so the same pictures cannot be added twice by
        // a second click.
        QVERIFY(!addWindow->Button1->isEnabled());
    }

    void theDialogKeepsItsLastState()
    {
        const QString a = bmp(u"keep.bmp"_s, solid(12, 12, Red));
        ScriptedDialogs dialogs;
        // Chosen, then "Отмена": "Добавить" stays enabled with that choice.
        runAdd(dialogs, window->ToolButton1, u"fAddWindow"_s, [&](PictureEntryDialog &d) {
            d.DBLookupComboboxEh1->chooseRow(0);
            dialogs.openFiles({a});
            QTest::mouseClick(d.Image1, Qt::LeftButton);
            d.Button2->click();
        });
        // The dialog object outlives its closing, so its state can still be asked for here.
        QVERIFY(addWindow->Button1->isEnabled());
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM `window`"_s).toInt(), 0);

        // A later "Добавить" stores that earlier choice, for the kind still chosen.
        runAdd(dialogs, window->ToolButton1, u"fAddWindow"_s, [&](PictureEntryDialog &d) {
            // No kind is chosen in this run; the text is left from the first one.
            QCOMPARE(d.DBLookupComboboxEh1->text(), u"Одностворчатое"_s);
            d.Button1->click();
        });
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM `window` WHERE WindowGroupId = 1"_s).toInt(), 1);

        // A cancelled chooser empties the list: "Добавить" adds nothing and closes.
        runAdd(dialogs, window->ToolButton1, u"fAddWindow"_s, [&](PictureEntryDialog &d) {
            // An empty list stands for a cancelled chooser.
            dialogs.openFiles({});
            QTest::mouseClick(d.Image1, Qt::LeftButton);
            QVERIFY(!d.Button1->isEnabled());
            QCOMPARE(d.Image1->picture().size(), QSize(12, 12)); // the preview as it was
            // Called directly because click() does nothing on a disabled button. It must also
            // close the dialog, or the click in runAdd would not return.
            static_cast<TfAddWindow &>(d).Button1Click();
        });
        // Still the one row of the step before.
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM `window`"_s).toInt(), 1);
        QVERIFY(dialogs.allAnswered());

        // The one-file dialogs keep their file through a cancelled chooser.
        const QString o = bmp(u"o.bmp"_s, solid(8, 8, Blue));
        runAdd(dialogs, options->tbAddWindowOption, u"fAddWindowOption"_s,
               [&](PictureEntryDialog &d) {
                   dialogs.openFile(o);
                   QTest::mouseDClick(d.Image1, Qt::LeftButton);
                   // A null name is the cancelled chooser here. Unlike the dialog for several
                   // files, this one must still hold o.bmp afterwards.
                   dialogs.openFile(QString());
                   QTest::mouseDClick(d.Image1, Qt::LeftButton);
                   QVERIFY(d.Button1->isEnabled());
                   QCOMPARE(d.chosenFiles(), QStringList {o});
                   d.Button2->click();
               });
        QVERIFY(dialogs.allAnswered());
    }

    void aFileThatIsNoPictureFailsInTheReader()
    {
        const QString good = bmp(u"good.bmp"_s, solid(10, 10, Red));
        const QString text = write(u"note.bmp"_s, "not a picture");
        ScriptedDialogs dialogs;
        runAdd(dialogs, otlivs->tbAddOtliv, u"fAddOtliv"_s, [&](PictureEntryDialog &d) {
            // Two answers in the order they are needed: the chooser returns the text file, then
            // the reader's error appears.
            dialogs.openFile(text).error(u"Bitmap image is not valid"_s);
            QTest::mouseDClick(d.Image1, Qt::LeftButton);
            // This counts on a dialog with no choice yet. Qt Test runs the slots in declared
            // order, and no earlier test opens addOtliv.
            QVERIFY(!d.Button1->isEnabled()); // as it was
            dialogs.openFile(good);
            QTest::mouseDClick(d.Image1, Qt::LeftButton);
            // The second failure comes after a good choice, which shows that a bad file replaces
            // neither the preview nor the chosen file.
            dialogs.openFile(text).error(u"Bitmap image is not valid"_s);
            QTest::mouseDClick(d.Image1, Qt::LeftButton);
            QVERIFY(d.Button1->isEnabled());
            QCOMPARE(d.Image1->picture(), solid(10, 10, Red)); // the good file still
            d.Button1->click();
            QVERIFY(!d.isVisible());
        });
        QVERIFY(dialogs.allAnswered());
        // Exactly one row: the two failed choices left nothing behind.
        QCOMPARE(stored(u"SELECT OtlivImage FROM otliv WHERE OtlivGroupId = 1"_s),
                 QList<Bitmap> {solid(10, 10, Red)});
    }

    void aFailingFileStopsTheAddButTheCatalogShowsWhatWasStored_data()
    {
        // The name of the second file also decides how it is made: huge.png is a proper image past
        // the bound, the other name gets broken bytes.
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("said");
        QTest::newRow("no picture") << u"broken.png"_s << u"Bitmap image is not valid"_s;
        QTest::newRow("too large") << u"huge.png"_s << u"слишком велико"_s;
    }
    void aFailingFileStopsTheAddButTheCatalogShowsWhatWasStored()
    {
        QFETCH(QString, second);
        QFETCH(QString, said);
        const QString first = bmp(u"first.bmp"_s, solid(10, 10, Red));
        // The pixels of the huge image are left unset, as only its width of one over the bound
        // matters. The broken file has a PNG signature followed by junk.
        const QString bad = second == u"huge.png"_s
            ? image(second, QImage(MaxPictureSide + 1, 1, QImage::Format_RGB32), "PNG")
            : write(second, "\x89PNG\r\n\x1a\n broken");
        const QString third = bmp(u"third.bmp"_s, solid(10, 10, Blue));

        ScriptedDialogs dialogs;
        runAdd(dialogs, window->ToolButton1, u"fAddWindow"_s, [&](PictureEntryDialog &d) {
            d.DBLookupComboboxEh1->chooseRow(0);
            // The bad file stands in the middle. Choosing previews only the first file, so no
            // error is due yet; the failure comes while adding, with one file stored and one still
            // to come.
            dialogs.openFiles({first, bad, third});
            QTest::mouseClick(d.Image1, Qt::LeftButton);
            // Queued with the file's name, so the clerk can tell which of the files failed. The
            // rest of the message is checked from the recorded text.
            dialogs.error(second);
            d.Button1->click();
            const QString message = dialogs.seen().last().text;
            QVERIFY2(message.contains(said), qPrintable(message));
            // One file of three was stored before the failure.
            QVERIFY2(message.contains(u"1 из 3"_s), qPrintable(message));
            QVERIFY(d.isVisible()); // stays open
            // What was stored is not offered again.
            QCOMPARE(d.chosenFiles(), (QStringList {bad, third}));
            // The dialog stays open after the failure, so the test has to close it to let runAdd
            // return.
            d.reject();
        });
        QVERIFY(dialogs.allAnswered());
        QCOMPARE(stored(u"SELECT WindowImage FROM `window`"_s), QList<Bitmap> {solid(10, 10, Red)});
        // The table already has the first picture, so the grid's dataset must be refreshed even
        // though the add failed.
        QVERIFY(data->qWindow->isActive());
        QCOMPARE(data->qWindow->recordCount(), 1);
    }

    void aPictureOfNothingIsRefused()
    {
        insert(u"DELETE FROM window_group"_s);
        // The rows were deleted behind the dataset's back; without reopening it would still offer
        // the old kinds.
        firm->reopen({data->qWindowGroup});
        const QString a = bmp(u"a.bmp"_s, solid(5, 5, Red));
        ScriptedDialogs dialogs;
        runAdd(dialogs, window->ToolButton1, u"fAddWindow"_s, [&](PictureEntryDialog &d) {
            dialogs.openFiles({a});
            QTest::mouseClick(d.Image1, Qt::LeftButton);
            dialogs.error(u"Сначала выберите вид окна"_s);
            d.Button1->click();
            // The refusal keeps the chosen file, so the clerk need only pick a kind and try again.
            QVERIFY(d.Button1->isEnabled());
            d.reject();
        });
        QVERIFY(dialogs.allAnswered());
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM `window`"_s).toInt(), 0);
    }

    void optionPngKeepsItsClearPartsClear()
    {
        QImage png(9, 9, QImage::Format_ARGB32);
        png.fill(Red);
        // Clear white: a conversion that ignored alpha, or one that put the picture on white,
        // would give white here and not the fuchsia key.
        png.setPixel(4, 4, qRgba(255, 255, 255, 0));
        const QString file = image(u"handle.png"_s, png, "PNG");
        ScriptedDialogs dialogs;
        runAdd(dialogs, options->tbAddWindowOption, u"fAddWindowOption"_s,
               [&](PictureEntryDialog &d) {
                   d.DBLookupComboboxEh1->chooseRow(1); // "Замок"
                   dialogs.openFile(file);
                   QTest::mouseDClick(d.Image1, Qt::LeftButton);
                   d.Button1->click();
               });
        QVERIFY(dialogs.allAnswered());
        // The second material was chosen, and its id is 2.
        QCOMPARE(scalar(u"SELECT MaterialId FROM window_option"_s).toInt(), 2);
        const QList<Bitmap> pictures = stored(u"SELECT OptionImage FROM window_option"_s);
        QCOMPARE(pictures.size(), 1);
        QCOMPARE(pictures[0].pixel(4, 4), Fuchsia);
        // An opaque pixel keeps its exact colour, as PNG is lossless.
        QCOMPARE(pictures[0].pixel(0, 0), Red);
    }

    void deletingAndEnterAskNothing()
    {
        // Lives to the end of the test, so it watches the deletions and the Enter key alike.
        ScriptedDialogs dialogs; // any question would fail the test
        window->ToolButton2->click(); // an empty catalog: nothing happens
        for (int i = 0; i < 2; ++i)
            insert(u"INSERT INTO `window`(WindowGroupId, WindowImage) VALUES (1, :p)"_s,
                   {{u"p"_s, WriteBitmapFile(solid(4, 4, Red))}});
        // The rows were inserted straight into the table, so the dataset must be opened again to
        // see them.
        firm->reopen({data->qWindow});
        data->qWindow->last();
        // Enter on a row that is not being edited does nothing.
        window->DBGridEh1->setFocus();
        QTest::keyClick(window->DBGridEh1, Qt::Key_Return);
        // Enter must not start an edit or add a row.
        QCOMPARE(data->qWindow->state(), db::Dataset::State::Browse);
        window->ToolButton2->click();
        // Rows marked as deleted are left out of the count, so of the two inserted one must
        // remain.
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM `window` WHERE IsDeleted = 0"_s).toInt(), 1);
        QCOMPARE(data->qWindow->recordCount(), 1);
        QCOMPARE(dialogs.count(), 0);
    }

    void everyRowDrawsItsOwnPictureInsideItsCell()
    {
        // The large picture in the last row, with nothing below it to paint over a spill.
        insert(
            u"INSERT INTO `window`(WindowGroupId, WindowImage) VALUES (2, :b), (2, NULL), (1, :a)"_s,
            {{u"a"_s, WriteBitmapFile(solid(300, 200, Red))},
             {u"b"_s, WriteBitmapFile(solid(20, 20, Blue))}});
        // The odd side of 21 gives the centring a half to round, and the fuchsia corner marks
        // where the picture begins.
        Bitmap handle = solid(21, 21, Red);
        handle.setPixel(0, 0, Fuchsia);
        insert(u"INSERT INTO window_option(MaterialId, OptionImage) VALUES (1, :p)"_s,
               {{u"p"_s, WriteBitmapFile(handle)}});
        // Wider and higher than its 215 by 60 cell, so both cuts are tested.
        insert(u"INSERT INTO otliv(OtlivGroupId, OtlivImage) VALUES (1, :p)"_s,
               {{u"p"_s, WriteBitmapFile(solid(300, 80, Blue))}});
        firm->reopen({data->qWindow, data->qWindowOption, data->qOtliv});

        for (QWidget *w : std::initializer_list<QWidget *> {window, options, otlivs}) {
            // Large enough for all three rows and some space below the last; a point under that
            // row is sampled later.
            w->resize(700, 500);
            w->show();
            QVERIFY(QTest::qWaitForWindowExposed(w));
        }

        // Windows: each row its own picture from the cell's corner, cut at the cell.
        {
            ui::DBGrid *grid = window->DBGridEh1;
            // Taken from the viewport because cellRect gives positions within it, so the two can
            // be combined without an offset.
            const QImage shot = grid->viewport()->grab().toImage();
            // Column 1 holds the picture. Rows 0, 1 and 2 are the small, the null and the large
            // picture, in the order inserted.
            const QRect small = grid->cellRect(0, 1);
            const QRect none = grid->cellRect(1, 1);
            const QRect large = grid->cellRect(2, 1);
            // A 20 by 20 picture covers offsets 0 to 19, so (19, 19) is its last pixel and (21,
            // 21) lies just outside.
            QCOMPARE(shot.pixel(small.topLeft() + QPoint(19, 19)), Blue);
            QVERIFY(shot.pixel(small.topLeft() + QPoint(21, 21)) != Blue);
            QCOMPARE(shot.pixel(none.topLeft()), Bitmap::White); // no picture: one white pixel
            QCOMPARE(shot.pixel(large.topLeft() + QPoint(2, 2)), Red);
            // Red at both ends of the cell shows that the 300 by 200 picture fills it and is cut,
            // not shrunk.
            QCOMPARE(shot.pixel(large.bottomRight() - QPoint(1, 1)), Red);
            // Makes sure the next sample lies inside the image; otherwise it would prove nothing
            // about a spill.
            QVERIFY(large.bottom() + 3 < shot.height());
            QVERIFY(shot.pixel(large.left() + 2, large.bottom() + 3) != Red); // not past the cell
            // Rows 1 and 2 were drawn too, and their pictures must be read without moving the
            // cursor off the first row.
            QCOMPARE(data->qWindow->recNo(), 0); // painting moved nothing
        }
        // Options: centred by halves rounded to even (21 at 20), fuchsia lets the cell show.
        {
            ui::DBGrid *grid = options->DBGridEh1;
            grid->clearFocus();
            const QImage shot = grid->viewport()->grab().toImage();
            const QRect cell = grid->cellRect(0, 1);
            // The picture covers offsets 20 to 40. Its own first pixel is the fuchsia one, so the
            // pixels right of it and below it are sampled to find the edge.
            QCOMPARE(shot.pixel(cell.topLeft() + QPoint(21, 20)), Red);
            QCOMPARE(shot.pixel(cell.topLeft() + QPoint(20, 21)), Red);
            // One pixel left of the picture: if centring rounded 20.5 the other way, or the offset
            // shifted by one, this check or the two above would fail.
            QVERIFY(shot.pixel(cell.topLeft() + QPoint(19, 25)) != Red);
            const QRgb corner = shot.pixel(cell.topLeft() + QPoint(20, 20));
            QVERIFY(corner != Fuchsia);
            // The corner must match a point of the cell that the picture does not reach, so the
            // background shows through and no other colour is put in.
            QCOMPARE(corner, shot.pixel(cell.topLeft() + QPoint(5, 5)));
        }
        // Drip edges: as stored from the corner, cut at the 215-by-60 cell.
        {
            ui::DBGrid *grid = otlivs->DBGridEh1;
            const QImage shot = grid->viewport()->grab().toImage();
            const QRect cell = grid->cellRect(0, 1);
            QVERIFY(cell.width() <= 215);
            // Two pixels short of the far corner, the 300 by 80 picture still covers the cell, so
            // blue is expected there.
            QCOMPARE(shot.pixel(cell.topLeft() + QPoint(cell.width() - 2, cell.height() - 2)),
                     Blue);
            QVERIFY(shot.pixel(cell.left() + 5, cell.bottom() + 3) != Blue);
        }
        // The windows live on until cleanupTestCase, so they are hidden again here.
        for (QWidget *w : std::initializer_list<QWidget *> {window, options, otlivs})
            w->hide();
    }
};

QTEST_MAIN(TestPictureCatalogs)
#include "tst_picturecatalogs.moc"
