#include "TestHooks.h"

#include "platform/report/Engine.h"
#include "platform/report/MemoryDataset.h"
#include "platform/report/windows/DesignerWindow.h"
#include "platform/report/windows/EngineProgress.h"
#include "platform/report/windows/PageSetupDialog.h"
#include "platform/report/windows/PageThumbnails.h"
#include "platform/report/windows/PageView.h"
#include "platform/report/windows/PreviewWindow.h"

#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

using namespace report;

namespace {

// A list report: a page header with the page number and one line per row.
Template listTemplate()
{
    Template t = Template::empty();
    // This name ties three places together: the band's dataset below, the field expression in its
    // text, and the setDataset() call in init().
    t.datasets << "rows";
    // The reference points into t.pages, so no page may be added to the template while it is in
    // use.
    TemplatePage &p = t.pages.front();
    Band header;
    header.kind = BandKind::PageHeader;
    header.name = "PageHeader1";
    header.height = 10;
    header.objects.push_back(Template::makeObject(ObjectKind::Text, "Title", QRectF(0, 0, 150, 8)));
    header.objects.back().text = "Row list, page [Page#] of [TotalPages#]";
    Band data;
    data.kind = BandKind::MasterData;
    data.name = "MasterData1";
    data.dataset = "rows";
    // With the 100 rows of initTestCase() this height fills the three or more pages that several
    // tests require. A lower band or fewer rows can break them.
    data.height = 8;
    data.objects.push_back(Template::makeObject(ObjectKind::Text, "Name", QRectF(0, 0, 60, 7)));
    data.objects.back().text = "[rows.\"Name\"]";
    // The order matters to other tests: warningsInTheStatusLine() takes the data band as
    // bands.back(), and showReportPreparesThenShows() takes it as bands[1].
    p.bands.push_back(header);
    p.bands.push_back(data);
    return t;
}

// Joins the text items in the order the page holds them, one per line, and skips other kinds of
// item. Two pages can thus be compared as one string.
QString pageText(const PreparedPage &page)
{
    QStringList texts;
    for (const PreparedItem &item : page.items)
        if (item.kind == PreparedItem::Kind::Text)
            texts << item.text();
    return texts.join('\n');
}

// Returns the standard output of a program after waiting up to 60 seconds. A program that cannot
// start gives an empty string, so it is the caller's check on the text that fails.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class PreviewTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    TestHooks m_hooks;
    Engine m_engine;
    MemoryDataset m_rows {{"Name"}};
    // Declared after the engine it is built on, so it is also destroyed before it.
    std::unique_ptr<PreviewWindow> m_window;

    // Prepares first, so that the window opens on a finished document. Problems are printed as
    // warnings because QVERIFY returns without a value and cannot stand in a function that returns
    // a pointer; the calling test then fails on its own checks.
    PreviewWindow *open()
    {
        if (!m_engine.prepare())
            qWarning("prepare failed: %s", qPrintable(m_engine.errorString()));
        m_window = std::make_unique<PreviewWindow>(m_engine);
        m_window->show();
        if (!QTest::qWaitForWindowExposed(m_window.get()))
            qWarning("preview not exposed");
        return m_window.get();
    }
    // Needs a window, so open() or an assignment to m_window must come first.
    QAction *act(const char *name) const { return m_window->action(QLatin1String(name)); }
    // Counts the pages of the engine's document, not of the view. Comparing it with
    // pageView()->pageCount() therefore checks that the two agree.
    int pages() const { return m_engine.document().pageCount(); }

private slots:
    // Runs once, before the first test. The names run from Row 1 to Row 100, and the hit counts in
    // find() depend on exactly these texts.
    void initTestCase()
    {
        for (int i = 1; i <= 100; ++i)
            m_rows.addRow({QStringLiteral("Row %1").arg(i)});
    }
    // Qt Test calls this before every test function and again for each data row. It undoes what a
    // test may have left in the shared engine: an edited template, a file name, or other datasets.
    void init()
    {
        m_hooks.reset();
        m_engine.setTemplate(listTemplate());
        m_engine.setFileName(QString());
        m_engine.clearDatasets();
        m_engine.setDataset("rows", &m_rows);
    }
    // Runs after a failed test too, so the window is gone before the next init() changes the
    // engine under it.
    void cleanup() { m_window.reset(); }

    // Page indexes in the window start at 0 and the page box starts at 1, so each move is checked
    // in both counts at first. At either end the two actions that lead further out must be
    // disabled.
    void navigator()
    {
        open();
        QVERIFY2(pages() >= 3, qPrintable(QString::number(pages())));
        QVERIFY(m_window->isModal());
        QVERIFY(m_window->windowState() & Qt::WindowMaximized);
        QCOMPARE(m_window->currentPage(), 0);
        QCOMPARE(m_window->pageBox()->value(), 1);
        QVERIFY(!act("actPrior")->isEnabled() && !act("actFirst")->isEnabled());

        act("actNext")->trigger();
        QCOMPARE(m_window->currentPage(), 1);
        QCOMPARE(m_window->pageBox()->value(), 2);
        act("actLast")->trigger();
        QCOMPARE(m_window->currentPage(), pages() - 1);
        QVERIFY(!act("actNext")->isEnabled() && !act("actLast")->isEnabled());
        act("actPrior")->trigger();
        QCOMPARE(m_window->currentPage(), pages() - 2);
        act("actFirst")->trigger();
        QCOMPARE(m_window->currentPage(), 0);

        // Typing a page number.
        QSpinBox *box = m_window->pageBox();
        box->setFocus();
        // The box shows 1 at this point. Without the selection the typed 3 would be added to that
        // digit instead of replacing it.
        box->selectAll();
        QTest::keyClicks(box, "3");
        QTest::keyClick(box, Qt::Key_Return);
        // Page number 3 is index 2. Its rectangle must then start 12 pixels down, which is the
        // margin above a page.
        QCOMPARE(m_window->currentPage(), 2);
        // The page in view is at the top of the view.
        QCOMPARE(m_window->pageView()->pageRect(2).top(), 12);

        // Thumbnails jump too.
        act("actOutline")->trigger();
        PageThumbnails *outline = m_window->outline();
        QVERIFY(outline->isVisible());
        QCOMPARE(outline->model()->rowCount(), pages());
        const QModelIndex second = outline->model()->index(1, 0);
        QVERIFY(!outline->model()->data(second, Qt::DecorationRole).value<QImage>().isNull());
        // Item views take mouse events on their viewport, and visualRect() gives viewport
        // coordinates, so the click goes there and not to the widget itself.
        QTest::mouseClick(outline->viewport(), Qt::LeftButton, {},
                          outline->visualRect(second).center());
        QCOMPARE(m_window->currentPage(), 1);
    }

    // What the build went past shows in the status line under the pages, and only then.
    void warningsInTheStatusLine()
    {
        open();
        QVERIFY(!m_window->statusLine()->isVisible());
        Template t = listTemplate();
        ReportObject pic = Template::makeObject(ObjectKind::Picture, "Photo", QRectF(70, 0, 20, 7));
        // The field holds plain text such as "Row 1", which cannot be read as a picture, and that
        // is what raises the warnings.
        pic.pictureField = "rows.\"Name\"";
        t.pages.front().bands.back().objects.push_back(pic);
        m_engine.setTemplate(t);
        // The window is already open, so this checks that a rebuild updates the status line in
        // both directions: it appears here and goes again after the plain template is back.
        QVERIFY(m_window->rebuild());
        QLabel *status = m_window->statusLine();
        QVERIFY(status->isVisible());
        // One warning per page the picture could not be read on.
        QCOMPARE(status->text(), QString("Warnings (%1): report: Photo: the picture of "
                                         "rows.\"Name\" on page 1 cannot be read")
                                     .arg(pages()));
        // The line itself shows the count and the first warning; the tool tip carries the full
        // list, one warning per line.
        QCOMPARE(status->toolTip().split('\n'), m_engine.document().warnings);
        QVERIFY(status->toolTip().endsWith(QString("on page %1 cannot be read").arg(pages())));
        m_engine.setTemplate(listTemplate());
        QVERIFY(m_window->rebuild());
        QVERIFY(!m_window->statusLine()->isVisible());
    }

    void zoom()
    {
        open();
        PageView *view = m_window->pageView();
        QCOMPARE(view->zoom(), 1.0);
        QCOMPARE(m_window->zoomBox()->currentText(), QStringLiteral("100 %"));
        const int width100 = view->pageRect(0).width();
        // A4 at 100 % and 96 dpi.
        QVERIFY(std::abs(width100 - 794) <= 2);

        // The steps here are a quarter: 1.0 to 1.25, then twice down through 1.0 to 0.75.
        act("actZoomIn")->trigger();
        QCOMPARE(view->zoom(), 1.25);
        QCOMPARE(m_window->zoomBox()->currentText(), QStringLiteral("125 %"));
        act("actZoomOut")->trigger();
        act("actZoomOut")->trigger();
        QCOMPARE(view->zoom(), 0.75);

        // Ctrl and the wheel zoom; the wheel alone scrolls.
        const QPointF at = view->viewport()->rect().center();
        // An angle delta of 120 is one notch of a common wheel. With Ctrl held it takes the zoom
        // from 0.75 back to 1.0.
        QWheelEvent up(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120),
                       Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &up);
        QCOMPARE(view->zoom(), 1.0);
        // Read after the zoom, since a change of zoom can move the scroll bar as well.
        const int scrolled = view->verticalScrollBar()->value();
        QWheelEvent down(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120),
                         Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &down);
        QCOMPARE(view->zoom(), 1.0);
        QVERIFY(view->verticalScrollBar()->value() > scrolled);

        // Page width and whole page, from the zoom list.
        QComboBox *box = m_window->zoomBox();
        const int fit = box->findText("Page width");
        box->setCurrentIndex(fit);
        // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the
        // user, so the test emits it by hand.
        emit box->activated(fit);
        QCOMPARE(view->zoomMode(), PageView::ZoomMode::FitWidth);
        // The 24 pixels are the 12 pixel margin on both sides. The tolerance of 2 allows for
        // rounding to whole pixels.
        QVERIFY(std::abs(view->pageRect(0).width() - (view->viewport()->width() - 24)) <= 2);
        const int whole = box->findText("Whole page");
        box->setCurrentIndex(whole);
        emit box->activated(whole);
        QVERIFY(view->pageRect(0).height() <= view->viewport()->height() - 24 + 1);
        QVERIFY(view->zoom() < 1.0);

        // A typed percentage.
        box->lineEdit()->selectAll();
        // Typed without a percent sign, 60 must still be taken as a percentage and give a zoom of
        // 0.6.
        QTest::keyClicks(box->lineEdit(), "60");
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        QCOMPARE(view->zoom(), 0.6);
    }

    // A chart of several series as the preview shows it: each series in its colour, the
    // legend found by the search.
    void chartOfSeveralSeries()
    {
        MemoryDataset salary({"WorkmanId", "Name", "summa", "paid"},
                             {{1, QStringLiteral("Иванов"), 30000.0, 20000.0},
                              {2, QStringLiteral("Петров"), 45000.0, 45000.0}});
        MemoryDataset ads({"AData", "Newspaper", "Internet", "Radio"},
                          {{QDate(2026, 3, 1), 5000.0, 2000.0, 1000.0}});
        // The engine and the window must let go of the two datasets before they go, even
        // when a check below fails.
        const auto dropDatasets = qScopeGuard([this] {
            m_window.reset();
            m_engine.clearDatasets();
        });
        // The template is read from the source tree, so the environment variable must name its
        // root. If it is unset the path starts at /tests and loading fails.
        QVERIFY(m_engine
                    .loadFromFile(qEnvironmentVariable("KORVANA_SOURCE_DIR")
                                  + QStringLiteral("/tests/platform/report/templates/series.xml"))
                    .ok());
        // The template replaced the list report, so its datasets are registered under the names
        // used here before open() prepares it.
        m_engine.setDataset("frxWorkmanSalary", &salary);
        m_engine.setDataset("frxAdvertismentMoney", &ads);
        open();
        QCOMPARE(pages(), 1);
        QCOMPARE(m_window->find(QStringLiteral("Выплачено")), 1);
        QCOMPARE(m_window->find(QStringLiteral("Газета")), 2);
        const QImage shot = m_window->pageView()->viewport()->grab().toImage();
        int earned = 0, paid = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                // The mask drops the alpha byte, leaving a colour that can be compared as
                // 0xRRGGBB.
                const QRgb c = shot.pixel(x, y) & 0xffffff;
                // The comparison adds 1 for a match and 0 otherwise. Matches are exact, so pixels
                // blended at the edge of a shape are not counted.
                earned += c == 0x2060c0;
                paid += c == 0xe07020;
            }
        // A floor of 500 pixels for each colour asks for real areas of it, not a few stray points.
        QVERIFY2(earned > 500 && paid > 500, qPrintable(QString("%1 %2").arg(earned).arg(paid)));
    }

    void find()
    {
        open();
        act("actFind")->trigger();
        QVERIFY(m_window->findBar()->isVisible());
        QTest::keyClicks(m_window->findEdit(), "Row 57");
        QTest::keyClick(m_window->findEdit(), Qt::Key_Return);
        QCOMPARE(m_window->hitCount(), 1);
        const auto &marks = m_window->pageView()->highlights();
        QCOMPARE(marks.size(), size_t(1));
        const PreparedPage &page = m_engine.document().pages[size_t(marks[0].page)];
        QVERIFY(pageText(page).contains("Row 57"));
        QCOMPARE(m_window->currentPage(), marks[0].page);
        // The hit must lie beyond the first page; otherwise the check on currentPage() above would
        // hold even if the search had not moved the view.
        QVERIFY(marks[0].page > 0);
        QCOMPARE(m_window->findStatus()->text(), QStringLiteral("1 of 1"));

        // "Row 5" is in Row 5 and Row 50 to Row 59; next and previous go round.
        QCOMPARE(m_window->find("Row 5"), 11);
        // Going back to the first page makes the next search start from the top, so its current
        // hit is index 0. With 11 hits, stepping back from 0 lands on 10, and stepping forward
        // returns to 0.
        act("actFirst")->trigger();
        QCOMPARE(m_window->find("Row 5"), 11);
        QCOMPARE(m_window->currentHit(), 0);
        m_window->findPrevious();
        QCOMPARE(m_window->currentHit(), 10);
        m_window->findNext();
        QCOMPARE(m_window->currentHit(), 0);
        QCOMPARE(m_window->find("no such text"), 0);
        QCOMPARE(m_window->findStatus()->text(), QStringLiteral("Not found"));
        // A search without hits must also remove the marks left by the search before it.
        QVERIFY(m_window->pageView()->highlights().empty());
    }

    void exportWritesAValidFile_data()
    {
        QTest::addColumn<QString>("actionName");
        QTest::addColumn<QString>("file");
        QTest::newRow("pdf") << "actExportPdf"
                             << "out.pdf";
        QTest::newRow("png") << "actExportPng"
                             << "out.png";
        QTest::newRow("html") << "actExportHtml"
                              << "out.html";
        QTest::newRow("xlsx") << "actExportXlsx"
                              << "out.xlsx";
    }

    void exportWritesAValidFile()
    {
        QFETCH(QString, actionName);
        QFETCH(QString, file);
        open();
        // Created after open(), so the build's own progressStarted is not counted and the single
        // signal expected below belongs to the export.
        QSignalSpy started(&m_engine, &Engine::progressStarted);
        const QString path = m_dir.filePath(file);
        // The path must be in place before the action runs, because the export asks for its file
        // during trigger().
        m_hooks.saveFiles = {path};
        m_window->action(actionName)->trigger();
        QVERIFY2(m_hooks.informed.isEmpty(), qPrintable(m_hooks.informed.join('|')));
        QCOMPARE(started.count(), 1);
        QCOMPARE(started.first().first().value<Engine::Progress>(), Engine::Progress::Exporting);

        if (file.endsWith(".png")) {
            // A picture holds one page, so this export writes a file per page under names derived
            // from the chosen path. The first is checked as a portrait page, and the single-file
            // checks below are skipped.
            const QStringList names = pngFileNames(path, pages());
            QCOMPARE(names.size(), pages());
            const QImage first(names.first());
            QVERIFY(!first.isNull());
            QVERIFY(first.height() > first.width());
            return;
        }
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        if (file.endsWith(".pdf")) {
            QVERIFY(bytes.startsWith("%PDF"));
            const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
            QVERIFY2(!pdftotext.isEmpty(), "pdftotext (poppler-utils) is needed");
            // The dash makes pdftotext write to standard output, which run() returns.
            const QString text = run(pdftotext, {path, "-"});
            QVERIFY(text.contains("Row 57"));
            QVERIFY(text.contains(QStringLiteral("page 1 of %1").arg(pages())));
        } else if (file.endsWith(".html")) {
            QVERIFY(bytes.contains("Row 57"));
        } else {
            // An xlsx file is a zip archive, and these four bytes open its first entry. Entry
            // names are stored uncompressed, so the sheet's name can be searched for in the raw
            // bytes.
            QVERIFY(bytes.startsWith("PK\x03\x04"));
            // The central directory names the workbook's sheet.
            QVERIFY(bytes.contains("xl/worksheets/sheet1.xml"));
        }
    }

    // The first quick export asks where, starting in the documents folder under the name
    // of what is printed; the reports folder is refused with the reason. The folder chosen
    // is remembered: later quick exports, in this preview or the next, go there at once,
    // beside an earlier file rather than over it, and the status line says where.
    void quickExportGoesToTheUsersFolderNamedAfterWhatIsPrinted()
    {
        PreviewWindow::setQuickExportFolder(QString());
        const QDir reports(m_dir.filePath("reports"));
        const QDir out(m_dir.filePath("out"));
        QVERIFY(QDir().mkpath(reports.path()) && QDir().mkpath(out.path()));
        m_engine.setFileName(reports.filePath("rows.xml"));
        open();
        m_window->setDocumentName(QStringLiteral("Договор № 12/7, 04.01.2027"));
        const QString name = QStringLiteral("Договор № 12-7, 04.01.2027");
        const QString documents
            = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QCOMPARE(m_window->quickExportPath(), QString());
        m_hooks.saveFiles = {reports.filePath("x.pdf"), out.filePath(name)};
        act("actQuickExport")->trigger();
        QCOMPARE(m_hooks.saveSuggestions.value(0), QDir(documents).filePath(name + ".pdf"));
        QCOMPARE(m_hooks.saveSuggestions.size(), 2);
        QCOMPARE(m_hooks.informed.size(), 1);
        QVERIFY2(m_hooks.informed[0].contains(QDir::toNativeSeparators(reports.path())),
                 qPrintable(m_hooks.informed[0]));
        QVERIFY(QFile::exists(out.filePath(name + ".pdf")));
        QCOMPARE(PreviewWindow::quickExportFolder(), out.path());
        QVERIFY(m_window->statusLine()->isVisibleTo(m_window.get()));
        QVERIFY(m_window->statusLine()->text().contains(
            QDir::toNativeSeparators(out.filePath(name + ".pdf"))));

        act("actQuickExport")->trigger();
        QVERIFY(QFile::exists(out.filePath(name + " (2).pdf")));
        m_window = std::make_unique<PreviewWindow>(m_engine);
        m_window->setDocumentName(QStringLiteral("Ведомость оплаты работ, 04.01.2027"));
        act("actQuickExport")->trigger();
        QVERIFY(QFile::exists(out.filePath("Ведомость оплаты работ, 04.01.2027.pdf")));
        QCOMPARE(m_hooks.saveSuggestions.size(), 2);
        QVERIFY(reports.entryList({"*.pdf"}).isEmpty());
        PreviewWindow::setQuickExportFolder(QString());
    }

    void saveAndLoadAPreparedReport()
    {
        open();
        const int count = pages();
        const QString last = pageText(m_engine.document().pages.back());
        // Given without an extension on purpose; the window must add documentExtension() itself.
        m_hooks.saveFiles = {m_dir.filePath("prepared")};
        act("actSave")->trigger();
        const QString path = m_dir.filePath("prepared." + PreviewWindow::documentExtension());
        QVERIFY(QFile::exists(path));

        // Another engine with nothing prepared shows the file's pages.
        Engine other;
        // Declared after its engine, so it is destroyed first. Nothing is prepared yet, hence no
        // pages and a disabled print action.
        PreviewWindow window(other);
        QCOMPARE(window.pageView()->pageCount(), 0);
        QVERIFY(!window.action("actPrint")->isEnabled());
        m_hooks.openFiles = {path};
        window.action("actOpen")->trigger();
        QCOMPARE(other.document().pageCount(), count);
        QCOMPARE(window.pageView()->pageCount(), count);
        QCOMPARE(pageText(other.document().pages.back()), last);
        QVERIFY(window.action("actPrint")->isEnabled());

        // A damaged file is reported and the pages stay.
        QFile bad(m_dir.filePath("bad.kpd"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("not a report");
        bad.close();
        m_hooks.openFiles = {bad.fileName()};
        window.action("actOpen")->trigger();
        // The list has been filling since init(), so a size of 1 also shows that the save and the
        // good load reported nothing.
        QCOMPARE(m_hooks.informed.size(), 1);
        QCOMPARE(other.document().pageCount(), count);
    }

    void editPreparesTheReportAgain()
    {
        open();
        QSignalSpy built(&m_engine, &Engine::progressStarted);
        const QString path = m_dir.filePath("edited.fr3");
        bool designed = false;
        // The lambda returns bool, so QVERIFY cannot be used inside it. The outcome goes into a
        // flag that is checked after the action returns.
        m_hooks.onDialog = [&](QDialog &d) {
            auto *designer = qobject_cast<DesignerWindow *>(&d);
            if (!designer)
                return false;
            designed = true;
            designer->show();
            DesignDocument *doc = designer->document();
            // The object goes into the page header, which prints on every page, so the search
            // further down must find it as often as there are pages.
            doc->insertObject(ObjectKind::Text, "PageHeader1", QRectF(150, 0, 40, 8), "Edited");
            // Both answers must be ready before close(), which asks whether to save the change and
            // then where, as init() left the report without a file name.
            m_hooks.answers = {QMessageBox::Save};
            m_hooks.saveFiles = {path};
            designer->close();
            return true;
        };
        act("actEdit")->trigger();
        QVERIFY(designed);
        QCOMPARE(built.count(), 1);
        QCOMPARE(built.first().first().value<Engine::Progress>(), Engine::Progress::Building);
        QCOMPARE(m_window->find("Edited"), pages());
        QVERIFY(QFile::exists(path));

        // Closing the designer without a change still shows the report afresh.
        m_hooks.onDialog = [](QDialog &d) {
            d.show();
            // With nothing changed, close() must succeed without a question, and the count of
            // builds must still rise from 1 to 2.
            return qobject_cast<DesignerWindow *>(&d) && d.close();
        };
        act("actEdit")->trigger();
        QCOMPARE(built.count(), 2);
        QCOMPARE(m_window->pageView()->pageCount(), pages());
    }

    void pageSetupPreparesAgain()
    {
        open();
        // Taken before the change. Landscape pages are lower and hold fewer rows, so the same 100
        // rows must need more pages.
        const int portrait = pages();
        m_hooks.onDialog = [](QDialog &d) {
            auto *setup = qobject_cast<PageSetupDialog *>(&d);
            if (!setup)
                return false;
            PageGeometry g = setup->geometry();
            g.landscape = true;
            setup->setGeometry(g);
            return true;
        };
        act("actPageSetup")->trigger();
        // Fetched after the action, because the rebuild replaces the document and a reference
        // taken earlier would no longer be valid.
        const PreparedPage &first = m_engine.document().pages.front();
        QVERIFY(first.size.width() > first.size.height());
        QVERIFY(pages() > portrait);
        QCOMPARE(m_window->pageView()->pageCount(), pages());
        QCOMPARE(m_engine.reportTemplate().pages.front().orientation, Qt::Horizontal);
    }

    void printThroughTheSystemDialog()
    {
        open();
        const QString path = m_dir.filePath("printed.pdf");
        // Starts at -1 to tell a dialog that never came from the expected 0, which in QPrinter
        // means that no page range is set.
        int fromPage = -1;
        m_hooks.onDialog = [&](QDialog &d) {
            auto *print = qobject_cast<QPrintDialog *>(&d);
            if (!print)
                return false;
            fromPage = print->printer()->fromPage();
            // Printing to a PDF file lets the test run without a printer and leaves something
            // whose pages can be counted.
            print->printer()->setOutputFormat(QPrinter::PdfFormat);
            print->printer()->setOutputFileName(path);
            return true;
        };
        QSignalSpy started(&m_engine, &Engine::progressStarted);
        act("actPrint")->trigger();
        QCOMPARE(fromPage, 0);
        QCOMPARE(started.count(), 1);
        QCOMPARE(started.first().first().value<Engine::Progress>(), Engine::Progress::Printing);
        const QString pdfinfo = QStandardPaths::findExecutable("pdfinfo");
        QVERIFY2(!pdfinfo.isEmpty(), "pdfinfo (poppler-utils) is needed");
        // The word boundary keeps a count of 3 from matching 30 or more.
        QVERIFY(run(pdfinfo, {path})
                    .contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\b").arg(pages()))));
    }

    void cancelStopsALongBuild()
    {
        open();
        // Without a delay the progress dialog can be there at the first step, which is where the
        // slot below presses its button.
        m_window->progress()->setMinimumDuration(0);
        int steps = 0;
        connect(m_window->progress(), &EngineProgress::stepAdvanced, this, [&] {
            ++steps;
            QProgressDialog *dialog = m_window->progress()->dialog();
            if (dialog && steps == 1)
                dialog->findChild<QPushButton *>()->click();
        });
        // A cancelled build makes rebuild() return false. One step in total shows that the build
        // stopped at once, and the empty informed list that cancelling is not reported as an
        // error.
        QVERIFY(!m_window->rebuild());
        QCOMPARE(steps, 1);
        QVERIFY(m_window->progress()->wasCancelled());
        QVERIFY(m_hooks.informed.isEmpty());
        QCOMPARE(m_window->pageView()->pageCount(), m_engine.document().pageCount());
        // The next build runs to its end.
        disconnect(m_window->progress(), &EngineProgress::stepAdvanced, this, nullptr);
        QVERIFY(m_window->rebuild());
        QVERIFY(pages() >= 3);
    }

    // Printing and exporting show their progress with a cancel button; what is cancelled
    // leaves no file, and a cancelled export says so. A file that was there stays.
    void cancelPrintOrExportFromTheProgress_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("existing");
        QTest::newRow("export, new file") << "export" << false;
        QTest::newRow("export over a file") << "export" << true;
        QTest::newRow("print") << "print" << false;
    }

    void cancelPrintOrExportFromTheProgress()
    {
        QFETCH(QString, step);
        QFETCH(bool, existing);
        const QString path
            = m_dir.filePath(step == "print" ? "cancelled-print.pdf" : "cancelled.pdf");
        // The directory is shared by the data rows, and the export at the end of an earlier row
        // leaves a file under the same name.
        QFile::remove(path);
        if (existing) {
            // Closed by its destructor at the end of this block, so the text is on disk before the
            // export starts.
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("earlier export");
        }
        open();
        m_window->progress()->setMinimumDuration(0);
        QString label;
        int steps = 0;
        connect(m_window->progress(), &EngineProgress::stepAdvanced, this, [&] {
            ++steps;
            QProgressDialog *dialog = m_window->progress()->dialog();
            // The label stays empty unless the dialog was really visible at the first step, and
            // the check on it below then fails.
            if (!dialog || !dialog->isVisible() || steps != 1)
                return;
            label = dialog->labelText();
            dialog->findChild<QPushButton *>()->click();
        });
        // Serves the print row, sending its output to the file. The export row gets the same path
        // from saveFiles instead.
        m_hooks.onDialog = [&](QDialog &d) {
            auto *print = qobject_cast<QPrintDialog *>(&d);
            if (!print)
                return false;
            print->printer()->setOutputFormat(QPrinter::PdfFormat);
            print->printer()->setOutputFileName(path);
            return true;
        };
        m_hooks.saveFiles = {path};
        act(step == "print" ? "actPrint" : "actExportPdf")->trigger();

        QCOMPARE(steps, 1);
        QVERIFY(!label.isEmpty());
        QVERIFY(m_window->progress()->wasCancelled());
        QVERIFY(m_engine.wasCancelled());
        if (existing) {
            QFile old(path);
            QVERIFY(old.open(QIODevice::ReadOnly));
            // The old content must survive byte for byte, so a cancelled export may neither
            // truncate nor replace the file.
            QCOMPARE(old.readAll(), QByteArray("earlier export"));
        } else {
            QVERIFY(!QFile::exists(path));
        }
        if (step == "export") {
            QCOMPARE(m_hooks.informed.size(), 1);
            QVERIFY2(m_hooks.informed.first().contains("cancelled"),
                     qPrintable(m_hooks.informed.first()));
        }
        // The pages are still there for the next try.
        QCOMPARE(m_window->pageView()->pageCount(), pages());
        // The slot refers to local variables of this function, so it is disconnected before the
        // next export. It would not press the button again in any case, as steps is already 1 and
        // would go to 2.
        disconnect(m_window->progress(), &EngineProgress::stepAdvanced, this, nullptr);
        QVERIFY(m_window->exportDocument(ExportFormat::Pdf, path));
        // The earlier file holds 14 bytes, so a size above 100 can only come from the new export.
        QVERIFY(QFileInfo(path).size() > 100);
    }

    void showReportPreparesThenShows()
    {
        bool shown = false;
        m_hooks.onDialog = [&](QDialog &d) {
            auto *preview = qobject_cast<PreviewWindow *>(&d);
            shown = preview && preview->pageView()->pageCount() == pages() && pages() >= 3;
            return true;
        };
        // With the document cleared, the pages seen in the dialog must come from showReport()
        // preparing the report itself.
        m_engine.clearDocument();
        QCOMPARE(PreviewWindow::showReport(m_engine, {}), int(QDialog::Accepted));
        QVERIFY(shown);

        // A report that cannot be built says why and shows nothing.
        shown = false;
        // Changes the engine's template in place to name a dataset that was not registered; init()
        // sets a new template before another test.
        m_engine.reportTemplate().pages.front().bands[1].dataset = "missing";
        QCOMPARE(PreviewWindow::showReport(m_engine, {}), int(QDialog::Rejected));
        QVERIFY(!shown);
        QCOMPARE(m_hooks.informed.size(), 1);
    }
};

// The class with Q_OBJECT is defined in a source file, so the moc output is included below, after
// the class it refers to.
QTEST_MAIN(PreviewTest)
#include "tst_preview.moc"
