// The register read at a glance on a 1600 x 1000 screen, at the scale the environment asks
// (QT_SCALE_FACTOR=2 runs it on a screen of 800 x 500 logical pixels): every drawing whole
// in its row, the drawing enlarged on a double-click, every panel with room for its rows,
// and no window larger than the screen's free area or outside it.

#include "RegisterFixture.h"

#include "agreements/DrawingView.h"
#include "app/WindowRegistry.h"
#include "drawings/ImageTools/BitmapFile.h"
#include "platform/ui/MenuToolBar.h"
#include "platform/ui/WindowPlacement.h"
#include "tests/support/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using registertest::Register;
using testsupport::ScriptedDialogs;

namespace {

// A picture of its own colour with a red bottom-right pixel, so that a cut drawing shows.
Bitmap picture(int width, int height, QRgb colour)
{
    Bitmap b(width, height);
    b.canvas().fill(colour);
    b.setPixel(width - 1, height - 1, qRgb(255, 0, 0));
    return b;
}

// The March firm with big pictures: a 260 x 190 window (kind 1) and a 300 x 70 drip edge,
// a third payment for contract 1, and a second window kind of 120 x 90 on its second
// window.
QString firm()
{
    return registertest::seed() + uR"sql(
INSERT INTO window_group(name) VALUES ('Одностворчатое');
INSERT INTO `window`(WindowGroupId) VALUES (2);
UPDATE agreement_window SET WindowId = 2 WHERE AgreementWindowId = 2;
INSERT INTO agreement_payment(AgreementId, summa, AData) VALUES (1, 50, '2024-03-20');
)sql"_s;
}

void setPictures(Register &r)
{
    db::Connection &c = *r.data->connection();
    c.execute(u"UPDATE `window` SET WindowImage = :p WHERE WindowId = 1"_s,
              {{u"p"_s, WriteBitmapFile(picture(260, 190, qRgb(200, 220, 255)))}});
    c.execute(u"UPDATE `window` SET WindowImage = :p WHERE WindowId = 2"_s,
              {{u"p"_s, WriteBitmapFile(picture(120, 90, qRgb(220, 255, 200)))}});
    c.execute(u"UPDATE otliv SET OtlivImage = :p"_s,
              {{u"p"_s, WriteBitmapFile(picture(300, 70, qRgb(255, 230, 180)))}});
    for (db::Dataset *ds : {r.data->qWindow, r.data->qOtliv}) {
        ds->close();
        ds->open();
    }
}

// Whether the drawing of `row` shows whole, pixel for pixel, in the grid as painted.
bool drawingShowsWhole(ui::DBGrid *grid, int row, const QImage &drawing)
{
    static_cast<QAbstractItemView *>(grid)->scrollTo(grid->model()->index(row, 0),
                                                     QAbstractItemView::PositionAtTop);
    QApplication::processEvents();
    const QRect cell = grid->cellRect(row, 0);
    if (cell.width() < drawing.width() || cell.height() < drawing.height()) {
        qWarning("row %d: cell %dx%d, drawing %dx%d", row, cell.width(), cell.height(),
                 drawing.width(), drawing.height());
        return false;
    }
    const QImage shot = grid->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal dpr = shot.devicePixelRatio();
    const QImage want = drawing.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < want.height(); y += std::max(1, want.height() / 40)) {
        for (const int x : {0, want.width() / 2, want.width() - 1}) {
            const QPoint at = (QPointF(cell.topLeft() + QPoint(x, y)) * dpr).toPoint();
            if (!shot.rect().contains(at) || shot.pixel(at) != want.pixel(x, y)) {
                qWarning("row %d: pixel (%d, %d) differs", row, x, y);
                return false;
            }
        }
    }
    // The bottom-right corner is there too.
    const QPoint corner
        = (QPointF(cell.topLeft() + QPoint(want.width() - 1, want.height() - 1)) * dpr).toPoint();
    return shot.rect().contains(corner)
        && shot.pixel(corner) == want.pixel(want.width() - 1, want.height() - 1);
}

// Whether `w`'s frame lies within the free area of its screen.
bool withinArea(const QWidget *w)
{
    const QRect area = w->screen()->availableGeometry();
    if (!area.contains(w->frameGeometry())) {
        qWarning("%s: %d,%d %dx%d outside %d,%d %dx%d", qPrintable(w->objectName()),
                 w->frameGeometry().x(), w->frameGeometry().y(), w->frameGeometry().width(),
                 w->frameGeometry().height(), area.x(), area.y(), area.width(), area.height());
        return false;
    }
    return true;
}

} // namespace

class tst_Screens : public QObject
{
    Q_OBJECT

    std::unique_ptr<Register> r;

    void start()
    {
        r = std::make_unique<Register>(firm());
        QVERIFY(r->run->started);
        setPictures(*r);
        r->showMarch();
        QVERIFY(r->showInMainWindow());
        r->moveToContract(1);
        QApplication::processEvents();
    }

private Q_SLOTS:
    void initTestCase()
    {
        KORVANA_REQUIRE_SERVER();
        QCOMPARE(QGuiApplication::primaryScreen()->geometry().size() * qApp->devicePixelRatio(),
                 QSize(1600, 1000));
    }
    void init() { ui::forgetPlacements(); }
    void cleanup() { r.reset(); }

    // Each window's and drip edge's drawing shows whole at its own size, in rows and a
    // column that follow the drawings of the list.
    void everyDrawingShowsWhole()
    {
        start();
        ui::DBGrid *windows = r->window->fcAgreementWindow1->DBGridEh2;
        QCOMPARE(windows->model()->rowCount(), 2);
        int widest = 0;
        for (int row = 0; row < 2; ++row) {
            const QImage drawing = r->window->fcAgreementWindow1->DBGridEh2DrawColumnCell(row);
            QVERIFY(drawing.width() >= 260 || row == 1);
            widest = std::max(widest, drawing.width());
            QVERIFY2(drawingShowsWhole(windows, row, drawing), qPrintable(QString::number(row)));
            // A row is as high as its own drawing (the given 86 at least).
            QCOMPARE(windows->verticalHeader()->sectionSize(row),
                     std::max(86, drawing.height() + 1));
        }
        QCOMPARE(windows->columnWidth(0), widest + 1);

        ui::DBGrid *otlivs = r->window->fcAgreementWindowOtliv1->DBGridEh6;
        QCOMPARE(otlivs->model()->rowCount(), 1);
        const QImage otliv = r->window->fcAgreementWindowOtliv1->DBGridEh6DrawColumnCell(0);
        QVERIFY(otliv.width() >= 300); // wider than the given 215, and not cut
        QVERIFY(drawingShowsWhole(otlivs, 0, otliv));

        // Another contract's windows: the rows follow its drawings.
        r->moveToContract(2);
        QApplication::processEvents();
        QCOMPARE(windows->model()->rowCount(), 1);
        QVERIFY(drawingShowsWhole(windows, 0,
                                  r->window->fcAgreementWindow1->DBGridEh2DrawColumnCell(0)));
    }

    // The clerk widens the drawing column; it never gets narrower than its widest drawing.
    void clerkWidensTheDrawingColumn()
    {
        start();
        ui::DBGrid *grid = r->window->fcAgreementWindow1->DBGridEh2;
        const int least = grid->columnWidth(0);
        QCOMPARE(grid->horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
        grid->horizontalHeader()->resizeSection(0, least + 60);
        QCOMPARE(grid->columnWidth(0), least + 60);
        grid->horizontalHeader()->resizeSection(0, least - 40);
        QCOMPARE(grid->columnWidth(0), least);
        // The other columns share what is left.
        const int rest = grid->columnWidth(1) + grid->columnWidth(2);
        QVERIFY(rest > 0);
        QCOMPARE(grid->columnWidth(0) + rest, grid->viewport()->width());
    }

    // A double-click on a drawing shows it enlarged, with what the window is beside it.
    void doubleClickShowsTheDrawingEnlarged()
    {
        start();
        ui::DBGrid *grid = r->window->fcAgreementWindow1->DBGridEh2;
        static_cast<QAbstractItemView *>(grid)->scrollTo(grid->model()->index(0, 0),
                                                         QAbstractItemView::PositionAtTop);
        const QImage drawing = r->window->fcAgreementWindow1->DBGridEh2DrawColumnCell(0);
        QStringList facts;
        int zoom = 0;
        QSize shown;
        QString title;
        bool inside = false;
        ScriptedDialogs dialogs;
        dialogs.window(u"fDrawingView"_s, [&](QDialog &d) {
            auto &view = static_cast<TDrawingView &>(d);
            title = view.windowTitle();
            zoom = view.zoom();
            shown = view.Image1->pixmap().size();
            for (int i = 0; i < view.Facts1->rowCount(); ++i) {
                const auto *label = qobject_cast<QLabel *>(
                    view.Facts1->itemAt(i, QFormLayout::LabelRole)->widget());
                const auto *value = qobject_cast<QLabel *>(
                    view.Facts1->itemAt(i, QFormLayout::FieldRole)->widget());
                facts << label->text() + u' ' + value->text();
            }
            inside = withinArea(&d);
            QTest::mouseClick(view.Button1, Qt::LeftButton);
        });
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->cellRect(0, 0).center());
        QVERIFY(dialogs.allAnswered());
        QCOMPARE(title, u"Рисунок окна"_s);
        QVERIFY(zoom >= 1);
        QCOMPARE(shown, drawing.size() * zoom);
        QCOMPARE(facts,
                 (QStringList {u"Вид окна: Двустворчатое"_s, u"Тип окна: Поворотное"_s,
                               u"Профиль окна: KBE"_s, u"Ширина: 1200"_s}));
        QVERIFY(inside);

        // The drip edge's: its kind and quantity.
        ui::DBGrid *otlivs = r->window->fcAgreementWindowOtliv1->DBGridEh6;
        facts.clear();
        ScriptedDialogs more;
        more.window(u"fDrawingView"_s, [&](QDialog &d) {
            auto &view = static_cast<TDrawingView &>(d);
            title = view.windowTitle();
            for (int i = 0; i < view.Facts1->rowCount(); ++i)
                facts << qobject_cast<QLabel *>(
                             view.Facts1->itemAt(i, QFormLayout::FieldRole)->widget())
                             ->text();
            QTest::mouseClick(view.Button1, Qt::LeftButton);
        });
        QTest::mouseDClick(otlivs->viewport(), Qt::LeftButton, {}, otlivs->cellRect(0, 0).center());
        QVERIFY(more.allAnswered());
        QCOMPARE(title, u"Рисунок отлива"_s);
        QCOMPARE(facts, (QStringList {u"Отлив"_s, u"2"_s}));
    }

    // Every panel of the register has room for three rows and the row being typed under
    // them (above the payments' two footer rows); the drawings' panels for their tallest
    // drawing. When the window is too low for all that, the panels scroll.
    void everyPanelShowsItsRows()
    {
        start();
        TfAgreement &w = *r->window;
        // A new payment under the three stored ones.
        QTest::mouseClick(w.fcAgreementPayment1->tbAddAgreementPayment, Qt::LeftButton);
        QApplication::processEvents();
        QCOMPARE(w.fcAgreementPayment1->DBGridEh4->model()->rowCount(), 4);

        QScrollArea *scroll = w.ScrollBox1;
        for (ui::DBGrid *grid :
             {w.fcAgreement1->grid(), w.fcAgreementPayment1->grid(), w.fcAgreementWorkman1->grid(),
              w.fcAgreementWindowMaterial1->grid()}) {
            // Scrolled (where the panels scroll) to the grid's rows.
            scroll->verticalScrollBar()->setValue(
                grid->viewport()->mapTo(w.Splitter1, QPoint(0, 0)).y());
            QApplication::processEvents();
            const int bottom = grid->footerRowCount() > 0
                ? grid->footerWidget()->geometry().top() - grid->viewport()->geometry().top()
                : grid->viewport()->height();
            // The fourth row's whole cell lies above the footers.
            const int rowsHeight = 4 * grid->rowHeight();
            QVERIFY2(rowsHeight <= bottom,
                     qPrintable(grid->objectName() + u" has room for "_s
                                + QString::number(bottom / grid->rowHeight()) + u" rows"_s));
            // And is on the screen: inside the scrolled area's viewport.
            const QRect onScreen(grid->viewport()->mapTo(scroll->viewport(), QPoint(0, 0)),
                                 QSize(grid->viewport()->width(), rowsHeight));
            QVERIFY2(scroll->viewport()->rect().contains(onScreen), qPrintable(grid->objectName()));
        }
        w.fcAgreementPayment1->DBGridEh4->dataset()->cancel();
        for (ui::DBGrid *grid : {w.fcAgreementWindow1->grid(), w.fcAgreementWindowOtliv1->grid()}) {
            int tallest = 0;
            for (int row = 0; row < grid->model()->rowCount(); ++row)
                tallest = std::max(tallest, grid->verticalHeader()->sectionSize(row));
            QVERIFY2(grid->viewport()->height() >= tallest, qPrintable(grid->objectName()));
        }

        // The panels scroll when they do not fit (at twice the scale they never do).
        const bool fits = w.Splitter1->minimumSizeHint().height() <= scroll->viewport()->height();
        QCOMPARE(scroll->verticalScrollBar()->maximum() > 0, !fits);
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        QApplication::processEvents();
        QVERIFY(!w.fcAgreementWindowMaterial1->visibleRegion().isEmpty());
    }

    // The main window and every dialog open within the screen's free area, never larger.
    void windowsStayWithinTheFreeArea()
    {
        start();
        QVERIFY(fMainForm->isMaximized());
        QVERIFY(withinArea(fMainForm));
        QCOMPARE(fMainForm->frameGeometry(), fMainForm->screen()->availableGeometry());
        // The menu bar's buttons are on the screen.
        QVERIFY(fMainForm->ToolBar1->mapToGlobal(QPoint(0, 0)).y() >= 0);

        // Restored to its normal size it stays within, however large its given size.
        fMainForm->showNormal();
        QTest::qWait(100);
        QVERIFY(withinArea(fMainForm));

        for (const TWindowEntry &e : TWindowRegistry::table()) {
            if (e.show != TWindowShow::Dialog)
                continue;
            QWidget *dialog = r->run->program->Windows.window(QLatin1String(e.instance));
            QVERIFY(dialog);
            dialog->move(-300, -200); // wherever it was left
            dialog->show();
            QApplication::processEvents();
            QVERIFY2(withinArea(dialog), e.instance);
            dialog->hide();
        }
    }

    // First start opens maximised; the size and place the user gave the main window, and the
    // splitters' positions, come back at the next start.
    void geometryIsKeptPerUser()
    {
        start();
        QVERIFY(fMainForm->isMaximized());
        fMainForm->showNormal();
        const QRect area = fMainForm->screen()->availableGeometry();
        const QRect given(area.topLeft() + QPoint(20, 30), area.size() * 3 / 4);
        fMainForm->setGeometry(given);
        QApplication::processEvents();
        const QRect kept = fMainForm->geometry();
        // The clerk drags a splitter by 20 pixels: the one under the contracts up, or the one
        // between the windows and the drip edges to the left (where there is room to).
        TfAgreement &w = *r->window;
        QSplitter *splitter = nullptr;
        QPoint by;
        if (w.Splitter1->sizes().at(0) - w.fcAgreement1->minimumSizeHint().height() >= 30) {
            splitter = w.Splitter1;
            by = QPoint(0, -20);
        } else if (w.Splitter4->sizes().at(0) - w.fcAgreementWindow1->minimumSizeHint().width()
                   >= 30) {
            splitter = w.Splitter4;
            by = QPoint(-20, 0);
        }
        QList<int> sizes;
        if (splitter) {
            QSplitterHandle *handle = splitter->handle(1);
            const int before = splitter->sizes().at(0);
            const QPoint from = handle->rect().center();
            const QPoint to = from + by;
            QMouseEvent press(QEvent::MouseButtonPress, from, handle->mapToGlobal(from),
                              Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(handle, &press);
            QMouseEvent move(QEvent::MouseMove, to, handle->mapToGlobal(to), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(handle, &move);
            QMouseEvent release(QEvent::MouseButtonRelease, to, handle->mapToGlobal(to),
                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(handle, &release);
            sizes = splitter->sizes();
            QCOMPARE(sizes.at(0), before - 20);
        } else {
            qInfo("no splitter has room to move at this scale");
        }
        const QString splitterName = splitter ? splitter->objectName() : QString();
        fMainForm->close();
        r.reset();

        start();
        QVERIFY(!fMainForm->isMaximized());
        QCOMPARE(fMainForm->geometry(), kept);
        if (!splitterName.isEmpty())
            QCOMPARE(r->window->findChild<QSplitter *>(splitterName)->sizes(), sizes);
    }
};

int main(int argc, char **argv)
{
    // A screen of 1600 x 1000 pixels; at QT_SCALE_FACTOR=2 it has 800 x 500 logical ones.
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile f(config);
    if (!f.open(QIODevice::WriteOnly))
        return 2;
    // Frames without borders, as on a screen without a window manager.
    f.write(
        R"({"windowFrameMargins": false, "screens": [{"name": "screen", "x": 0, "y": 0, "width": 1600, "height": 1000,
                "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    f.close();
    qputenv("QT_QPA_PLATFORM", (u"offscreen:configfile="_s + config).toLocal8Bit());
    QApplication app(argc, argv);
    // The placements the program keeps are those of its own name.
    QApplication::setApplicationName(QStringLiteral("Корвана"));
    tst_Screens test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_screens.moc"
