/*
 * Drives a real designer window with mouse, keys, actions and property widgets, then checks the
 * document behind it, the engine, the saved files and grabbed images. The tests share one engine,
 * dataset and temporary folder, while the window is made anew by open(), which has to run before
 * doc(), canvas() or child() are used. Questions, file choosers and dialogs go through the hooks
 * object: answers are queued before the action that needs them, and its records are checked
 * afterwards. Many tests finish by undoing their own edits one by one, so an edit added in the
 * middle changes what the later undo calls reach.
 */
#include "TestHooks.h"

#include "platform/report/Engine.h"
#include "platform/report/MemoryDataset.h"
#include "platform/report/windows/DataTree.h"
#include "platform/report/windows/DesignCanvas.h"
#include "platform/report/windows/DesignerWindow.h"
#include "platform/report/windows/ObjectTree.h"
#include "platform/report/windows/PageSetupDialog.h"
#include "platform/report/windows/PreviewWindow.h"
#include "platform/report/windows/PropertyPanel.h"
#include "platform/report/windows/ScriptCompleter.h"
#include "platform/report/windows/ScriptHighlighter.h"
#include "platform/report/windows/StylesDialog.h"
#include "platform/report/windows/VariablesDialog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QCompleter>
#include <QAbstractItemView>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFontDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <QMimeData>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUndoStack>
#include <QWidgetAction>

using namespace report;

namespace {

// A hundredth of a millimetre absorbs floating-point error from converting between pixels and
// millimetres, yet is far below the 2.5 mm grid, so a missed snap still fails.
bool near(double a, double b)
{
    return std::abs(a - b) < 0.01;
}

// Takes the bands of the page currently shown, in their stored order, which is what the tests of
// band placement compare.
QStringList bandNames(const DesignDocument *doc)
{
    QStringList names;
    for (const Band &b : doc->page().bands)
        names << b.name;
    return names;
}

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data supplies the rows for
// the slot with the rest of the name, and init() and cleanup() run around every row.
class DesignerTest : public QObject
{
    Q_OBJECT

private:
    // One folder serves the whole run, so files written by one test or row are still there for the
    // next. Tests that depend on a file being absent remove it first.
    QTemporaryDir m_dir;
    TestHooks m_hooks;
    Engine m_engine;
    // The script completion test relies on there being exactly three fields and on Client sorting
    // first among them.
    MemoryDataset m_agreements {{"Number", "summa", "Client"},
                                {{"A-1", 1500.0, "Ivanov"}, {"A-2", 2500.0, "Petrov"}}};
    // Declared last, so it is destroyed first, while the engine it was built on still exists.
    std::unique_ptr<DesignerWindow> m_window;

    DesignerSettings settings() const
    {
        DesignerSettings s;
        // All three folders point into the temporary folder, so file choosers start there. No
        // recovery folder is set; the recovery test adds its own.
        s.openFolder = s.saveFolder = s.templateFolder = m_dir.path();
        s.templateExtension = QStringLiteral("fr3");
        return s;
    }

    DesignerWindow *open()
    {
        // The new window is built before the old one, if any, is destroyed by the assignment.
        m_window = std::make_unique<DesignerWindow>(m_engine, settings());
        m_window->show();
        // A window that is not exposed in time gives only a warning, and the test carries on; the
        // checks that follow decide whether it passes.
        if (!QTest::qWaitForWindowExposed(m_window.get()))
            qWarning("designer window not exposed");
        return m_window.get();
    }

    // This and the two accessors below read through m_window, so they are usable only after
    // open().
    DesignDocument *doc() const { return m_window->document(); }
    DesignCanvas *canvas() const { return m_window->canvas(); }
    template<typename T> T *child(const char *name) const
    {
        // Finds a widget by object name and type at any depth, including inside a dialog that is a
        // child of the window. It gives null if either does not match, and the callers use the
        // result directly, so names here must follow the widgets.
        return m_window->findChild<T *>(QLatin1String(name));
    }

    // A master band 20 mm high holding one text object at (10, 5), 40 x 5 mm.
    QString bandWithText(QString *object = nullptr)
    {
        const QString band = doc()->addBand(BandKind::MasterData);
        doc()->setBandHeight(band, 20);
        // The last argument is the text shown; the name is made by the document and returned.
        // Script completion depends on that generated name starting with "Me".
        const QString name
            = doc()->insertObject(ObjectKind::Text, band, QRectF(10, 5, 40, 5), "Text");
        if (object)
            *object = name;
        return band;
    }

private slots:
    void init()
    {
        // Clears the queued answers and the records of the previous test, so that counts such as
        // asked.size() start from zero.
        m_hooks.reset();
        m_engine.clearTemplate();
        m_engine.clearDatasets();
        // Has to follow clearDatasets(), which would otherwise drop it again.
        m_engine.setDataset("frxAgreement", &m_agreements);
        // A remembered folder takes precedence over the one in settings(), so one left by an
        // earlier test would change where Open starts.
        QSettings().remove(QLatin1String(DesignerWindow::LastFolderKey));
    }
    void cleanup()
    {
        // A test that never called open(), or failed before it, has no window to close.
        if (m_window) {
            // Close without the unsaved-changes question getting in the way.
            m_window->document()->markSaved();
            m_window.reset();
        }
    }

    void emptyTemplateHasTheDesignerDefaults()
    {
        open();
        // A reference to the live template, so it follows the edits made later in the test.
        const Template &t = doc()->reportTemplate();
        QCOMPARE(t.pages.size(), size_t(1));
        const TemplatePage &p = t.pages.front();
        QCOMPARE(p.paperSize, QSizeF(210, 297));
        QCOMPARE(p.orientation, Qt::Vertical);
        QCOMPARE(p.margins, QMarginsF(10, 10, 10, 10));
        QVERIFY(p.bands.empty());
        QVERIFY(t.datasets.isEmpty());
        QCOMPARE(t.script, Template::defaultScript());
        QVERIFY(!doc()->isModified());
        // This checks the default of a fresh settings object, not the settings the window was
        // opened with.
        QVERIFY(!DesignerSettings().showRecentFiles);

        // A new text takes Arial 13 pixels in the window-text colour.
        const QString band = doc()->addBand(BandKind::MasterData);
        const QString text = doc()->insertObject(ObjectKind::Text, band, QRectF(0, 0, 30, 5));
        const ReportObject *o = doc()->object(text);
        QCOMPARE(o->font.family(), QStringLiteral("Arial"));
        // Fonts are kept in points: 13 pixels at 96 dots per inch are 13 * 72 / 96 = 9.75 points,
        // and this converts back. The font test expects the same 9.75 after its undo steps.
        QCOMPARE(qRound(o->font.pointSizeF() * 96.0 / 72.0), 13);
        QVERIFY(!o->font.bold() && !o->font.italic());
        QCOMPARE(o->fontColor, QGuiApplication::palette().color(QPalette::WindowText));

        // Open and save start in the reports folder, with the template extension.
        m_hooks.answers = {QMessageBox::Discard};
        // The band added above makes the report modified, so Open asks first. The queued Discard
        // lets it go on to the file chooser, which records its starting folder.
        m_window->action("actOpen")->trigger();
        QCOMPARE(m_hooks.openFolders, QStringList {m_dir.path()});
        m_window->action("actSaveAs")->trigger();
        QCOMPARE(m_hooks.saveSuggestions, QStringList {m_dir.filePath("Report.fr3")});

        // New follows the settings the program gives.
        DesignerSettings landscape = settings();
        landscape.landscape = true;
        landscape.marginsMm = QMarginsF(15, 12, 15, 12);
        // A document can be made without a window, so the settings are checked here on their own.
        DesignDocument other(landscape);
        QCOMPARE(other.page().orientation, Qt::Horizontal);
        QCOMPARE(other.page().margins, QMarginsF(15, 12, 15, 12));
    }

    void insertTextWithTheMouse()
    {
        open();
        const QString band = doc()->addBand(BandKind::MasterData);
        doc()->setBandHeight(band, 20);
        m_window->action("actToolText")->trigger();
        QCOMPARE(canvas()->tool(), DesignCanvas::Tool::Text);

        // Converts band millimetres to widget pixels. The point is off the grid on purpose: 12.4
        // is nearest to 12.5, and 3.1 is nearer to 2.5 than to 5.
        const QPoint at = canvas()->toWidget(band, QPointF(12.4, 3.1)).toPoint();
        QTest::mouseClick(canvas(), Qt::LeftButton, {}, at);
        const Band *b = doc()->band(band);
        QCOMPARE(b->objects.size(), size_t(1));
        // Copied by value because the object is undone and redone below, and its geometry is
        // compared once more at the end.
        const ReportObject o = b->objects.front();
        QCOMPARE(o.kind, ObjectKind::Text);
        // Snapped to the 2.5 mm grid, at the default size.
        QVERIFY2(near(o.geometry.left(), 12.5) && near(o.geometry.top(), 2.5),
                 qPrintable(QString("at %1, %2").arg(o.geometry.left()).arg(o.geometry.top())));
        // A click without a drag gives this size; the rectangle further down takes its size from
        // the drag.
        QCOMPARE(o.geometry.size(), QSizeF(40, 5));
        QCOMPARE(doc()->selectedObjects(), QStringList {o.name});
        QCOMPARE(canvas()->tool(), DesignCanvas::Tool::Select);
        QVERIFY(m_window->action("actToolSelect")->isChecked());
        // What is typed next is the new object's text.
        QCOMPARE(QApplication::focusWidget(), child<QPlainTextEdit>("propText"));
        // The keys go to whichever widget has the focus, which the check above has shown to be the
        // text box.
        QTest::keyClicks(QApplication::focusWidget(), "Contract");
        // Moving the focus away from the text box is what puts the typed text into the document.
        canvas()->setFocus();
        QCOMPARE(doc()->object(o.name)->text, QStringLiteral("Contract"));
        // Takes back the typed text, leaving the insertion as the latest step, so the two undo
        // calls below reach the rectangle and then the insertion.
        doc()->undoStack()->undo();

        // A drag draws the rectangle it covers.
        m_window->action("actToolRectangle")->trigger();
        QTest::mousePress(canvas(), Qt::LeftButton, {},
                          canvas()->toWidget(band, QPointF(60, 2)).toPoint());
        // A move between press and release makes this a drag rather than a click.
        QTest::mouseMove(canvas(), canvas()->toWidget(band, QPointF(80, 10)).toPoint());
        QTest::mouseRelease(canvas(), Qt::LeftButton, {},
                            canvas()->toWidget(band, QPointF(100, 15)).toPoint());
        QCOMPARE(doc()->band(band)->objects.size(), size_t(2));
        const ReportObject r = doc()->band(band)->objects.back();
        QCOMPARE(r.kind, ObjectKind::Rectangle);
        // The press at 2 mm snaps to 2.5, while 60, 100 and 15 are already multiples of the grid
        // step.
        QVERIFY(near(r.geometry.left(), 60) && near(r.geometry.top(), 2.5));
        QVERIFY(near(r.geometry.right(), 100) && near(r.geometry.bottom(), 15));

        m_window->action("actUndo")->trigger();
        m_window->action("actUndo")->trigger();
        QVERIFY(doc()->band(band)->objects.empty());
        // Redo goes in the original order, so the text comes back first and the rectangle stays
        // undone.
        m_window->action("actRedo")->trigger();
        QCOMPARE(doc()->band(band)->objects.size(), size_t(1));
        QCOMPARE(doc()->band(band)->objects.front().geometry, o.geometry);
    }

    void insertBarcodesShapesAndCharts()
    {
        open();
        const QString band = doc()->addBand(BandKind::ReportTitle);
        doc()->setBandHeight(band, 60);
        struct Case
        {
            const char *tool;
            ObjectKind kind;
            const char *group; // the property group shown for it
        };
        // Tool and kind are not one to one: the ellipse tool makes a Rectangle object with another
        // shape, and both code tools make a Barcode. For that reason the check for hidden groups
        // compares kinds and skips entries of the same kind.
        const Case cases[] = {{"actToolEllipse", ObjectKind::Rectangle, "propShape"},
                              {"actToolBarcode", ObjectKind::Barcode, "propBarcodeKind"},
                              {"actToolQrCode", ObjectKind::Barcode, "propQrLevel"},
                              {"actToolChart", ObjectKind::Chart, "propChartKind"}};
        double x = 0;
        for (const Case &c : cases) {
            m_window->action(QLatin1String(c.tool))->trigger();
            QTest::mouseClick(canvas(), Qt::LeftButton, {},
                              canvas()->toWidget(band, QPointF(x + 1, 1)).toPoint());
            // Moves the next click 50 mm to the right, giving clicks at 1, 51, 101 and 151 mm, so
            // that each one meets free space rather than the object before it.
            x += 50;
            QCOMPARE(doc()->selectedObjects().size(), 1);
            const ReportObject *o = doc()->object(doc()->selectedObjects().front());
            QCOMPARE(o->kind, c.kind);
            QVERIFY2(child<QWidget>(c.group)->isVisibleTo(m_window.get()), c.tool);
            // The other kinds' groups stay hidden.
            for (const Case &other : cases)
                if (other.kind != c.kind)
                    QVERIFY2(!child<QWidget>(other.group)->isVisibleTo(m_window.get()), c.tool);
        }
        const std::vector<ReportObject> &objects = doc()->band(band)->objects;
        QCOMPARE(objects.size(), size_t(4));
        QCOMPARE(objects[0].shape, ShapeKind::Ellipse);
        QCOMPARE(objects[1].barcodeKind, BarcodeKind::Code128);
        QCOMPARE(objects[2].barcodeKind, BarcodeKind::Qr);

        // Each new property is edited in the panel, one undo step each.
        auto pick = [&](const char *name, int index) {
            // Setting the index from code does not send activated(), which Qt keeps for a choice
            // made by the user, so the signal is sent by hand.
            auto *box = child<QComboBox>(name);
            box->setCurrentIndex(index);
            emit box->activated(index);
        };
        doc()->selectObjects({objects[2].name});
        pick("propQrLevel", int(QrErrorLevel::H));
        QCOMPARE(doc()->object(objects[2].name)->qrErrorLevel, QrErrorLevel::H);
        doc()->selectObjects({objects[1].name});
        pick("propBarcodeKind", int(BarcodeKind::Ean13));
        child<QCheckBox>("propBarcodeText")->setChecked(false);
        QCOMPARE(doc()->object(objects[1].name)->barcodeKind, BarcodeKind::Ean13);
        QVERIFY(!doc()->object(objects[1].name)->barcodeShowText);
        doc()->selectObjects({objects[0].name});
        pick("propShape", int(ShapeKind::RoundedRectangle));
        child<QDoubleSpinBox>("propCornerRadius")->setValue(4);
        QCOMPARE(doc()->object(objects[0].name)->shape, ShapeKind::RoundedRectangle);
        QCOMPARE(doc()->object(objects[0].name)->cornerRadius, 4.0);
        const QString chart = objects[3].name;
        doc()->selectObjects({chart});
        pick("propChartKind", int(ChartKind::Pie));
        auto *values = child<QLineEdit>("propChartValues");
        values->setText("[['A', 1], ['B', 3]]");
        // Setting the text from code does not send editingFinished() either, and the value reaches
        // the document only through that signal.
        emit values->editingFinished();
        QCOMPARE(doc()->object(chart)->chartKind, ChartKind::Pie);
        QCOMPARE(doc()->object(chart)->chartValues, QStringLiteral("[['A', 1], ['B', 3]]"));
        // Takes back the values alone, since the chart kind was a separate step before them.
        doc()->undoStack()->undo();
        QVERIFY(doc()->object(chart)->chartValues.isEmpty());

        // The canvas draws them: dark bars where the barcode stands.
        const QImage shot = canvas()->grab().toImage();
        const QRectF bars = canvas()->objectRect(objects[1].name);
        int dark = 0;
        // Reads one row of pixels a third of the way down the barcode and counts those with a grey
        // level below 100. Each comparison adds 0 or 1, and more than ten dark pixels are enough
        // to tell bars from an empty box.
        for (int px = int(bars.left()); px < int(bars.right()); ++px)
            dark += qGray(shot.pixel(px, int(bars.top() + bars.height() / 3))) < 100;
        QVERIFY2(dark > 10, qPrintable(QString::number(dark)));
    }

    void chartSeriesFromThePropertyEditor()
    {
        open();
        const QString band = doc()->addBand(BandKind::ReportTitle);
        doc()->setBandHeight(band, 60);
        const QString chart
            = doc()->insertObject(ObjectKind::Chart, band, QRectF(0, 0, 120, 50), "Chart");
        doc()->selectObjects({chart});
        // Gives the property panel the chance to react to the selection before its table is looked
        // at.
        QCoreApplication::processEvents();
        auto *table = child<QTableWidget>("propChartSeries");
        QVERIFY(table && table->isVisibleTo(m_window.get()));
        QCOMPARE(table->rowCount(), 0);

        // Two series added, named and given their values in the table, one undo step each.
        QTest::mouseClick(child<QPushButton>("propChartSeriesAdd"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>("propChartSeriesAdd"), Qt::LeftButton);
        QCOMPARE(doc()->object(chart)->chartSeries.size(), size_t(2));
        // Looked up again after the rows were added, so the test does not depend on the panel
        // keeping the same table widget.
        table = child<QTableWidget>("propChartSeries");
        QCOMPARE(table->rowCount(), 2);
        // The chart's one value gives way to the series' own.
        QVERIFY(!child<QLineEdit>("propChartValue")->isEnabled());
        // Changing a cell's text in code notifies the panel as typing does. Column 0 is the series
        // name, column 1 its value expression and column 2 its colour.
        table->item(0, 0)->setText(QStringLiteral("Заработано"));
        table->item(0, 1)->setText("frxAgreement.\"summa\"");
        table->item(1, 0)->setText(QStringLiteral("Выплачено"));
        const std::vector<ChartSeries> &series = doc()->object(chart)->chartSeries;
        QCOMPARE(series[0].name, QStringLiteral("Заработано"));
        QCOMPARE(series[0].value, QStringLiteral("frxAgreement.\"summa\""));
        QCOMPARE(series[1].name, QStringLiteral("Выплачено"));
        // A colour of its own through the colour dialog (a double-click on its cell).
        m_hooks.onDialog = [](QDialog &d) {
            // The hook sees any dialog that opens, so it picks by type. Returning true stands for
            // accepting the dialog, false for not taking it.
            if (auto *c = qobject_cast<QColorDialog *>(&d)) {
                c->setCurrentColor(QColor(0xe0, 0x70, 0x20));
                return true;
            }
            return false;
        };
        // Sends the signal a double-click would send, here for the second row and the colour
        // column.
        emit table->cellDoubleClicked(1, 2);
        QCOMPARE(doc()->object(chart)->chartSeries[1].color, QColor(0xe0, 0x70, 0x20));
        QCOMPARE(table->item(1, 2)->background().color(), QColor(0xe0, 0x70, 0x20));
        child<QCheckBox>("propChartStacked")->setChecked(true);
        QVERIFY(doc()->object(chart)->chartStacked);

        // The canvas draws the second series in its colour, and the legend.
        const QImage shot = canvas()->grab().toImage();
        const QRect r = canvas()->objectRect(chart).toRect();
        int orange = 0;
        // Counts the pixels of exactly the chosen colour inside the chart. Asking for more than 50
        // leaves room for blended edges and does not tie the test to a bar size.
        for (int y = r.top(); y < r.bottom(); ++y)
            for (int x = r.left(); x < r.right(); ++x)
                orange += QColor(shot.pixel(x, y)) == QColor(0xe0, 0x70, 0x20);
        QVERIFY2(orange > 50, qPrintable(QString::number(orange)));

        // Saved with the report; a row removed; undone step by step.
        Template back;
        // A trip through the XML form and back into a fresh template; the object is then found by
        // its name and all its series are compared at once.
        QVERIFY(back.loadFromData(doc()->reportTemplate().toXml()).ok());
        QCOMPARE(back.findObject(chart)->chartSeries, doc()->object(chart)->chartSeries);
        // The remove button works on the current row, so the row is chosen first.
        table->setCurrentCell(0, 0);
        QTest::mouseClick(child<QPushButton>("propChartSeriesRemove"), Qt::LeftButton);
        QCOMPARE(doc()->object(chart)->chartSeries.size(), size_t(1));
        QCOMPARE(doc()->object(chart)->chartSeries[0].name, QStringLiteral("Выплачено"));
        // Brings back the removed row. The two undo calls that follow then reach the stacking and
        // the colour, the last edits made before the removal.
        doc()->undoStack()->undo();
        QCOMPARE(doc()->object(chart)->chartSeries.size(), size_t(2));
        QCOMPARE(table->item(0, 0)->text(), QStringLiteral("Заработано"));
        doc()->undoStack()->undo(); // stacked
        doc()->undoStack()->undo(); // colour
        QVERIFY(!doc()->object(chart)->chartSeries[1].color.isValid());
    }

    void recoveryAfterACrashAndTheLastFolder()
    {
        DesignerSettings s = settings();
        // This test sets a recovery folder and builds its own windows instead of using open(),
        // because it needs several in turn over the same engine and file.
        s.recoveryFolder = m_dir.filePath("recovery");
        QDir(m_dir.path()).mkpath("reports");
        const QString path = m_dir.filePath("reports/crash.fr3");
        QVERIFY(Template::empty().save(path));
        // The engine must hold the report with its file name before the window opens, as the
        // window takes both from the engine.
        QVERIFY(m_engine.loadFromFile(path).ok());
        QString copy;
        {
            // Changes made, copied by the autosave, then the program dies: no question,
            // no save, the copy stays.
            DesignerWindow window(m_engine, s);
            window.document()->addBand(BandKind::ReportTitle);
            // The text is only in the editor and the script page is never left, so this also
            // checks that the autosave includes script text not yet passed to the document.
            window.scriptEditor()->setPlainText("var typed = 1;");
            QVERIFY(window.autosave());
            copy = window.recoveryPath(path);
            QVERIFY(QFile::exists(copy));
            // A report without a file has a different recovery name, so its copy cannot be taken
            // for this one.
            QCOMPARE(window.recoveryPath(QString()) == copy, false);
        }
        // Destroying a window without closing it raises no question, which is what lets the block
        // above stand for a crash.
        QVERIFY(m_hooks.asked.isEmpty());
        QTest::qWait(1100); // the copy must be newer than the file by the file system's clock
        // Opened again, the copy is offered; taken, it is an unsaved change.
        m_hooks.answers = {QMessageBox::Yes};
        {
            // The question comes while the window is being constructed, so the answer has to be
            // queued before this line.
            DesignerWindow window(m_engine, s);
            QCOMPARE(m_hooks.asked.size(), 1);
            QVERIFY(m_hooks.asked.front().contains("crash.fr3"));
            QCOMPARE(window.document()->page().bands.size(), size_t(1));
            QCOMPARE(window.document()->reportTemplate().script, QStringLiteral("var typed = 1;"));
            QVERIFY(window.document()->isModified());
            // One step undoes the whole restored copy and returns to the report as it is on disk.
            window.document()->undoStack()->undo();
            QVERIFY(window.document()->page().bands.empty());
            // Saved, nothing is left to offer; the folder is remembered.
            QVERIFY(window.save());
            // Saving removes the recovery copy, so the next start has nothing to offer.
            QVERIFY(!QFile::exists(copy));
        }
        QCOMPARE(QSettings().value(QLatin1String(DesignerWindow::LastFolderKey)).toString(),
                 m_dir.filePath("reports"));
        // Refused, the copy goes and the report is as saved.
        m_hooks.reset();
        {
            // Leaves a second copy behind in the same way as before, this time to be refused.
            DesignerWindow window(m_engine, s);
            window.document()->addBand(BandKind::ReportTitle);
            QVERIFY(window.autosave());
        }
        QTest::qWait(1100);
        m_hooks.answers = {QMessageBox::No};
        // Not put in a block of its own, because the same window is used below to check the
        // remembered folder.
        DesignerWindow window(m_engine, s);
        QCOMPARE(m_hooks.asked.size(), 1);
        QVERIFY(window.document()->page().bands.empty());
        // A refused copy leaves no trace: no band, no modified flag and no file.
        QVERIFY(!window.document()->isModified());
        QVERIFY(!QFile::exists(copy));
        // Open starts in the folder remembered, while it exists.
        m_hooks.openFiles = {};
        window.action("actOpen")->trigger();
        // The settings name the temporary folder itself, so getting its reports subfolder shows
        // that the remembered folder wins.
        QCOMPARE(m_hooks.openFolders, QStringList {m_dir.filePath("reports")});
        window.document()->markSaved();
    }

    void variablesAndStyles()
    {
        open();
        // Variables: a bad name is refused with a message and the dialog stays open.
        int shown = 0;
        // Runs inside the dialog's modal call, so both attempts at accepting happen on the same
        // dialog.
        m_hooks.onDialog = [&](QDialog &d) {
            auto *dialog = qobject_cast<VariablesDialog *>(&d);
            if (!dialog)
                return false;
            ++shown;
            // A name starting with a digit is invalid, so accept() has to refuse it, report it and
            // leave the result short of Accepted.
            dialog->addRow("2nd", "1");
            dialog->accept();
            if (dialog->result() == QDialog::Accepted)
                return false;
            // Corrects the rejected row in place; the second accept() can then succeed and both
            // rows reach the document.
            dialog->table()->item(0, 0)->setText("Firm");
            dialog->addRow("Rate", "0.2");
            dialog->accept();
            return dialog->result() == QDialog::Accepted;
        };
        m_window->action("actVariables")->trigger();
        // One dialog was shown although it was accepted twice, so the refusal did not close it and
        // open another.
        QCOMPARE(shown, 1);
        QCOMPARE(m_hooks.informed.size(), 1);
        QVERIFY(m_hooks.informed.front().contains("2nd"));
        const std::vector<Variable> &vars = doc()->reportTemplate().variables;
        QCOMPARE(vars.size(), size_t(2));
        QCOMPARE(vars[0].name, QStringLiteral("Firm"));
        QCOMPARE(vars[1].expression, QStringLiteral("0.2"));
        doc()->undoStack()->undo();
        QVERIFY(doc()->reportTemplate().variables.empty());
        // Redone so that the variables are in the template while the styles are tested.
        doc()->undoStack()->redo();

        // Styles: created in the dialog, applied in the panel, renamed with the objects
        // following, removed with the objects going back to their own settings.
        m_hooks.onDialog = [&](QDialog &d) {
            auto *dialog = qobject_cast<StylesDialog *>(&d);
            if (!dialog)
                return false;
            dialog->addStyle("Heading");
            // The check box belongs to the dialog but is found through the designer window, which
            // works because the dialog is its child.
            child<QCheckBox>("styleFrame")->setChecked(true);
            dialog->accept();
            return true;
        };
        m_window->action("actStyles")->trigger();
        QCOMPARE(doc()->reportTemplate().styles.size(), size_t(1));
        // The frame ticked in the dialog must arrive in the template's style, not only in the
        // dialog's list.
        QVERIFY(doc()->reportTemplate().styles.front().frame.any());
        QString text;
        bandWithText(&text);
        doc()->selectObjects({text});
        auto *style = child<QComboBox>("propStyle");
        // The entry for no style plus Heading, so index 1 below is the new style.
        QCOMPARE(style->count(), 2);
        style->setCurrentIndex(1);
        emit style->activated(1);
        QCOMPARE(doc()->object(text)->style, QStringLiteral("Heading"));
        m_hooks.onDialog = [&](QDialog &d) {
            auto *dialog = qobject_cast<StylesDialog *>(&d);
            if (!dialog)
                return false;
            // Renames through the list item. The object refers to its style by name, so the
            // document has to change the object along with the style.
            dialog->list()->item(0)->setText("Title");
            dialog->accept();
            return true;
        };
        m_window->action("actStyles")->trigger();
        QCOMPARE(doc()->object(text)->style, QStringLiteral("Title"));
        m_hooks.onDialog = [&](QDialog &d) {
            auto *dialog = qobject_cast<StylesDialog *>(&d);
            if (!dialog)
                return false;
            // The remove button acts on the current row of the list.
            dialog->list()->setCurrentRow(0);
            child<QPushButton>("removeStyle")->click();
            dialog->accept();
            return true;
        };
        m_window->action("actStyles")->trigger();
        QVERIFY(doc()->reportTemplate().styles.empty());
        QVERIFY(doc()->object(text)->style.isEmpty());
    }

    void scriptCompletion()
    {
        open();
        QString text;
        bandWithText(&text);
        QPlainTextEdit *editor = m_window->scriptEditor();
        // Finds the tab that contains the editor instead of assuming its index, since the editor
        // must be on the visible page to take the focus and show its list.
        for (int i = 0; i < m_window->pages()->count(); ++i)
            if (m_window->pages()->widget(i)->isAncestorOf(editor))
                m_window->pages()->setCurrentIndex(i);
        editor->setFocus();
        // Typing has to start after the default script, so the checks below can look only at the
        // end of the text.
        editor->moveCursor(QTextCursor::End);
        QCompleter *completer = m_window->scriptCompleter()->completer();

        // Three letters offer what starts with them; Enter takes the first.
        QTest::keyClick(editor, Qt::Key_Return);
        // The third letter is the one that opens the list; the two letters typed further down do
        // not.
        QTest::keyClicks(editor, "frx");
        QVERIFY(completer->popup()->isVisible());
        // With the list open, Return accepts the entry and adds no new line, as the check on the
        // end of the text shows.
        QTest::keyClick(editor, Qt::Key_Return);
        QVERIFY2(editor->toPlainText().endsWith("\nfrxAgreement"), qPrintable(editor->toPlainText()));
        // A dataset's fields, by the value method.
        QTest::keyClicks(editor, ".va");
        // One entry for each of the three fields of m_agreements. The first one taken is Client
        // although it is the last column, so the entries are not in column order.
        QCOMPARE(completer->completionCount(), 3);
        QTest::keyClick(editor, Qt::Key_Tab);
        QVERIFY(editor->toPlainText().endsWith("frxAgreement.value(\"Client\")"));
        // Objects, on Ctrl+Space after fewer letters; Escape leaves the text as typed.
        QTest::keyClick(editor, Qt::Key_Return);
        // Two letters are too few for the list to open by itself, so it must be asked for.
        QTest::keyClicks(editor, "Me");
        QVERIFY(!completer->popup()->isVisible());
        QTest::keyClick(editor, Qt::Key_Space, Qt::ControlModifier);
        QVERIFY(completer->popup()->isVisible());
        // The generated name of the text object has to be the entry offered for "Me".
        QCOMPARE(completer->currentCompletion(), text);
        QTest::keyClick(editor, Qt::Key_Escape);
        QVERIFY(editor->toPlainText().endsWith("\nMe"));
        QTest::keyClick(editor, Qt::Key_Space, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Return);
        QVERIFY(editor->toPlainText().endsWith("\n" + text));
        // Nothing fits: no list.
        QTest::keyClick(editor, Qt::Key_Return);
        // Four letters would be enough to open the list, so its absence here comes from having no
        // match.
        QTest::keyClicks(editor, "qqqz");
        QVERIFY(!completer->popup()->isVisible());
        doc()->markSaved();
        // The editor keeps a modified flag of its own besides the document's; both are cleared so
        // that closing has nothing to ask about.
        editor->document()->setModified(false);
    }

    void objectTreeLocksAndHides()
    {
        open();
        QString text;
        const QString band = bandWithText(&text);
        // A frame drawn over the text, as a background frame put in last would be.
        const QString frame
            = doc()->insertObject(ObjectKind::Rectangle, band, QRectF(0, 0, 100, 20));
        ObjectTree *tree = m_window->objectTree();
        QTreeWidgetItem *frameRow = tree->itemFor(frame);
        QVERIFY(frameRow && tree->itemFor(text) && tree->itemFor(band));
        // Objects are listed beneath the band that holds them.
        QCOMPARE(frameRow->parent(), tree->itemFor(band));

        // Choosing a row selects the object.
        tree->setCurrentItem(tree->itemFor(text));
        QCOMPARE(doc()->selectedObjects(), QStringList {text});

        // Locked: neither moved by the keys nor deleted; saved with the report; undone.
        tree->itemFor(frame)->setCheckState(ObjectTree::LockedColumn, Qt::Checked);
        QVERIFY(doc()->object(frame)->locked);
        doc()->selectObjects({frame});
        canvas()->setFocus();
        // Plain arrows move and Shift with arrows resizes, so the two keys cover both ways of
        // changing the geometry.
        QTest::keyClick(canvas(), Qt::Key_Right);
        QTest::keyClick(canvas(), Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(doc()->object(frame)->geometry, QRectF(0, 0, 100, 20));
        // Asks the document directly, so the lock is shown to hold there and not only in the
        // canvas's key handling.
        doc()->deleteSelection();
        QVERIFY(doc()->object(frame));
        // Saved at the point where the lock is set and nothing is hidden yet. The same copy serves
        // below as the state before hiding.
        Template back;
        QVERIFY(back.loadFromData(doc()->reportTemplate().toXml()).ok());
        QVERIFY(back.findObject(frame)->locked);
        QVERIFY(!back.findObject(text)->locked);

        // Hidden: not drawn, not hit, so a click reaches the text under it.
        const QPoint at = canvas()->objectRect(text).center().toPoint();
        // The text's centre, at 30 and 7.5 mm, also lies inside the frame of 100 by 20 mm. The
        // frame is on top and takes the click, so a locked object can still be selected.
        QTest::mouseClick(canvas(), Qt::LeftButton, {}, at);
        QCOMPARE(doc()->selectedObjects(), QStringList {frame});
        tree->itemFor(frame)->setCheckState(ObjectTree::ShownColumn, Qt::Unchecked);
        QVERIFY(doc()->isHidden(frame));
        // Hiding also drops the object from the selection, so no later command can act on
        // something that is not shown.
        QVERIFY(doc()->selectedObjects().isEmpty());
        QTest::mouseClick(canvas(), Qt::LeftButton, {}, at);
        QCOMPARE(doc()->selectedObjects(), QStringList {text});
        // Hiding is saved with the report, so it opens as it was left, but is for the
        // designer only: the report prints the hidden frame all the same.
        QVERIFY(back.findObject(frame)->visible);
        QVERIFY(!back.findObject(frame)->designHidden);
        Template saved;
        QVERIFY(saved.loadFromData(doc()->reportTemplate().toXml()).ok());
        QVERIFY(saved.findObject(frame)->designHidden);
        QVERIFY(saved.findObject(frame)->visible);
        QVERIFY(!saved.findObject(text)->designHidden);
        QVERIFY(doc()->isModified());
        {
            // A separate engine prepares the report, so the shared one keeps its own template.
            Engine engine;
            engine.setTemplate(saved);
            engine.setDataset("frxAgreement", &m_agreements);
            QVERIFY2(engine.prepare(), qPrintable(engine.errorString()));
            bool printed = false;
            // Looks for the frame by name among the items of the first prepared page; finding it
            // proves that hiding in the designer does not affect printing.
            for (const PreparedItem &item : engine.document().pages.front().items)
                printed = printed || item.objectName == frame;
            QVERIFY(printed);
        }
        {
            DesignerWindow reopened(m_engine, settings());
            // Puts the saved template into a second window with an empty file name, as opening it
            // would, and checks that the tree starts with the box cleared.
            reopened.document()->reset(saved, QString());
            QVERIFY(reopened.document()->isHidden(frame));
            QCOMPARE(reopened.objectTree()->itemFor(frame)->checkState(ObjectTree::ShownColumn),
                     Qt::Unchecked);
            QVERIFY(!reopened.objectTree()->itemFor(frame)->toolTip(ObjectTree::ShownColumn).isEmpty());
        }
        tree->itemFor(frame)->setCheckState(ObjectTree::ShownColumn, Qt::Checked);
        QVERIFY(!doc()->isHidden(frame));

        doc()->undoStack()->undo(); // shown again
        QVERIFY(doc()->isHidden(frame));
        doc()->undoStack()->undo(); // hidden
        QVERIFY(!doc()->isHidden(frame));
        doc()->undoStack()->undo(); // the lock
        QVERIFY(!doc()->object(frame)->locked);
        // The tree has to follow an undo as well, not only changes made by clicking in it.
        QCOMPARE(tree->itemFor(frame)->checkState(ObjectTree::LockedColumn), Qt::Unchecked);
    }

    void moveWithTheMouseAndTheKeys()
    {
        open();
        QString text;
        const QString first = bandWithText(&text);
        const QString second = doc()->addBand(BandKind::MasterData);
        doc()->setBandHeight(second, 20);

        const QPointF grab = canvas()->objectRect(text).center();
        // The step is turned from millimetres into pixels. From 10 the object would come to 30.3,
        // which snaps to 30, and 5 plus 5 gives 10.
        const QPointF step = QPointF(20.3, 5) * canvas()->pixelsPerMm();
        QTest::mousePress(canvas(), Qt::LeftButton, {}, grab.toPoint());
        QTest::mouseMove(canvas(), (grab + step / 2).toPoint());
        QTest::mouseRelease(canvas(), Qt::LeftButton, {}, (grab + step).toPoint());
        QCOMPARE(doc()->bandOf(text), first);
        QCOMPARE(doc()->object(text)->geometry, QRectF(30, 10, 40, 5));

        // Dropped over the next band, the object moves into it.
        const QPointF from = canvas()->objectRect(text).center();
        // The object was taken by its centre, so the distance from its corner to that point is
        // added. Its top left corner then lands at 30 and 7.5 mm in the second band.
        const QPointF target = canvas()->toWidget(second, QPointF(30, 7.5))
            + (from - canvas()->objectRect(text).topLeft());
        QTest::mousePress(canvas(), Qt::LeftButton, {}, from.toPoint());
        QTest::mouseMove(canvas(), target.toPoint());
        QTest::mouseRelease(canvas(), Qt::LeftButton, {}, target.toPoint());
        QCOMPARE(doc()->bandOf(text), second);
        QVERIFY(doc()->band(first)->objects.empty());
        QVERIFY(near(doc()->object(text)->geometry.top(), 7.5));

        m_window->action("actUndo")->trigger();
        // One undo restores both the band and the position, so moving to another band is a single
        // step.
        QCOMPARE(doc()->bandOf(text), first);
        QCOMPARE(doc()->object(text)->geometry, QRectF(30, 10, 40, 5));
        m_window->action("actUndo")->trigger();
        QCOMPARE(doc()->object(text)->geometry, QRectF(10, 5, 40, 5));
        m_window->action("actRedo")->trigger();
        QCOMPARE(doc()->object(text)->geometry, QRectF(30, 10, 40, 5));

        // Arrows move by a grid step, Shift+arrows resize, and each is one undo step.
        doc()->selectObjects({text});
        canvas()->setFocus();
        QTest::keyClick(canvas(), Qt::Key_Right);
        QTest::keyClick(canvas(), Qt::Key_Up);
        // Right adds one grid step to 30, and Up takes one from 10.
        QCOMPARE(doc()->object(text)->geometry.topLeft(), QPointF(32.5, 7.5));
        QTest::keyClick(canvas(), Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(doc()->object(text)->geometry.size(), QSizeF(40, 7.5));
        // Never beyond the band's left edge.
        for (int i = 0; i < 20; ++i)
            QTest::keyClick(canvas(), Qt::Key_Left);
        // From 32.5 it takes 13 steps of 2.5 to reach the edge; the other seven presses must leave
        // the object at 0.
        QCOMPARE(doc()->object(text)->geometry.left(), 0.0);
        doc()->undoStack()->undo();
        // One undo gives 2.5, the position before the last real move, so the presses stopped at
        // the edge added no steps of their own.
        QVERIFY(near(doc()->object(text)->geometry.left(), 2.5));
    }

    void resizeWithTheHandlesAndTheBandEdge()
    {
        open();
        QString text;
        const QString band = bandWithText(&text);
        doc()->selectObjects({text});
        // Taken before the drag, so every point of the drag is measured from the object's original
        // corner.
        const QRectF r = canvas()->objectRect(text);
        const double ppm = canvas()->pixelsPerMm();
        // The bottom-right handle.
        QTest::mousePress(canvas(), Qt::LeftButton, {}, r.bottomRight().toPoint());
        QTest::mouseMove(canvas(), (r.bottomRight() + QPointF(10, 5) * ppm).toPoint());
        QTest::mouseRelease(canvas(), Qt::LeftButton, {},
                            (r.bottomRight() + QPointF(10, 5) * ppm).toPoint());
        // Only the size changes, by 10 and 5 mm; the top left corner stays where it was.
        QCOMPARE(doc()->object(text)->geometry, QRectF(10, 5, 50, 10));

        // Dragging the band's lower edge sets its height, on the grid.
        const QRectF body = canvas()->bandBodyRect(band);
        // Moved 200 pixels right of the middle, away from the text object, so the press takes the
        // band's edge and not a handle.
        const QPointF edge(body.center().x() + 200, body.bottom());
        QTest::mousePress(canvas(), Qt::LeftButton, {}, edge.toPoint());
        QTest::mouseMove(canvas(), (edge + QPointF(0, 9.6 * ppm)).toPoint());
        QTest::mouseRelease(canvas(), Qt::LeftButton, {}, (edge + QPointF(0, 9.6 * ppm)).toPoint());
        // 20 plus 9.6 is 29.6, and the nearest grid line is 30.
        QCOMPARE(doc()->band(band)->height, 30.0);
        doc()->undoStack()->undo();
        QCOMPARE(doc()->band(band)->height, 20.0);
    }

    void fontAndColourFromThePropertyEditor()
    {
        open();
        QString text;
        bandWithText(&text);
        doc()->selectObjects({text});
        // The panel lays out its text box for the selection before a click can reach it.
        QCoreApplication::processEvents();

        QTest::mouseClick(child<QToolButton>("propBold"), Qt::LeftButton);
        QVERIFY(doc()->object(text)->font.bold());
        child<QDoubleSpinBox>("propFontSize")->setValue(14);
        QCOMPARE(doc()->object(text)->font.pointSizeF(), 14.0);
        auto *family = child<QComboBox>("propFontFamily");
        // The family box can be typed in. The old name is selected so that typing replaces it, and
        // Return puts the new one into the document.
        family->lineEdit()->selectAll();
        QTest::keyClicks(family->lineEdit(), "DejaVu Serif");
        QTest::keyClick(family->lineEdit(), Qt::Key_Return);
        QCOMPARE(doc()->object(text)->font.family(), QStringLiteral("DejaVu Serif"));

        // The colour and font dialogs, answered here.
        m_hooks.onDialog = [](QDialog &d) {
            // One hook answers both kinds of dialog by type. The colour dialog serves the font
            // colour and the fill alike, so both get the same red.
            if (auto *c = qobject_cast<QColorDialog *>(&d)) {
                c->setCurrentColor(QColor(200, 0, 0));
                return true;
            }
            if (auto *f = qobject_cast<QFontDialog *>(&d)) {
                QFont font(QStringLiteral("DejaVu Sans"));
                font.setPointSizeF(11);
                font.setItalic(true);
                f->setCurrentFont(font);
                return true;
            }
            return false;
        };
        QTest::mouseClick(child<QPushButton>("propFontColor"), Qt::LeftButton);
        QCOMPARE(doc()->object(text)->fontColor, QColor(200, 0, 0));
        QTest::mouseClick(child<QPushButton>("propFill"), Qt::LeftButton);
        QCOMPARE(doc()->object(text)->fill, QColor(200, 0, 0));
        QTest::mouseClick(child<QPushButton>("propFrameAll"), Qt::LeftButton);
        // One button sets all the sides; two opposite ones are checked here.
        QVERIFY(doc()->object(text)->frame.left && doc()->object(text)->frame.bottom);
        QTest::mouseClick(child<QPushButton>("propFontDialog"), Qt::LeftButton);
        QVERIFY(doc()->object(text)->font.italic());
        QCOMPARE(doc()->object(text)->font.family(), QStringLiteral("DejaVu Sans"));

        // Each change is one step back.
        QUndoStack *undo = doc()->undoStack();
        undo->undo(); // font dialog
        undo->undo(); // frame
        undo->undo(); // fill
        undo->undo(); // colour
        // The four steps above leave the family that was typed, so the font dialog's family, size
        // and italics went back together.
        QCOMPARE(doc()->object(text)->font.family(), QStringLiteral("DejaVu Serif"));
        undo->undo();
        QCOMPARE(doc()->object(text)->font.family(), QStringLiteral("Arial"));
        undo->undo();
        // The step undone here is the size, back to the default of 13 pixels, or 9.75 points. Bold
        // was set first and therefore still holds.
        QVERIFY(near(doc()->object(text)->font.pointSizeF(), 9.75));
        QVERIFY(doc()->object(text)->font.bold());
        undo->undo();
        QVERIFY(!doc()->object(text)->font.bold());
        undo->redo();
        QVERIFY(doc()->object(text)->font.bold());
        // Showing the values again is no change.
        QCOMPARE(child<QToolButton>("propBold")->isChecked(), true);
    }

    void pictureFromAFile()
    {
        open();
        const QString band = doc()->addBand(BandKind::MasterData);
        doc()->setBandHeight(band, 30);
        const QString picture
            = doc()->insertObject(ObjectKind::Picture, band, QRectF(0, 0, 30, 25));
        doc()->selectObjects({picture});
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(QColor(0, 128, 0));
        const QString path = m_dir.filePath("window.png");
        QVERIFY(image.save(path));
        // The name ends in .png but the content is not an image, so the refusal has to come from
        // reading the file and not from its extension.
        QFile junk(m_dir.filePath("junk.png"));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("not a picture");
        junk.close();

        // The answers are used in order: the first click gets the broken file, the second the good
        // one.
        m_hooks.openFiles = {junk.fileName(), path};
        QTest::mouseClick(child<QPushButton>("propLoadPicture"), Qt::LeftButton);
        QCOMPARE(m_hooks.informed.size(), 1);
        // A file that cannot be read gives one message and leaves the object without a picture.
        QVERIFY(doc()->object(picture)->picture.isNull());
        QTest::mouseClick(child<QPushButton>("propLoadPicture"), Qt::LeftButton);
        QCOMPARE(doc()->object(picture)->picture.size(), QSize(40, 30));
        QCOMPARE(doc()->object(picture)->picture.pixelColor(5, 5), QColor(0, 128, 0));
        QCOMPARE(m_hooks.openFolders.first(), m_dir.path());
        auto *mode = child<QComboBox>("propPictureMode");
        mode->setCurrentIndex(int(PictureMode::Stretch));
        emit mode->activated(int(PictureMode::Stretch));
        QCOMPARE(doc()->object(picture)->pictureMode, PictureMode::Stretch);
        // Two steps, the mode and then the picture, take the object back to empty, so the failed
        // attempt left nothing on the undo stack.
        doc()->undoStack()->undo();
        doc()->undoStack()->undo();
        QVERIFY(doc()->object(picture)->picture.isNull());
    }

    void textAndNameFromThePropertyEditor()
    {
        open();
        QString text;
        bandWithText(&text);
        doc()->selectObjects({text});
        auto *box = child<QPlainTextEdit>("propText");
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, "Sum: [frxAgreement.\"summa\"]");
        // In a box of several lines plain Return starts a new line, so Ctrl+Return is the key that
        // finishes the edit.
        QTest::keyClick(box, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(doc()->object(text)->text, QStringLiteral("Sum: [frxAgreement.\"summa\"]"));

        auto *name = child<QLineEdit>("propName");
        name->setFocus();
        name->selectAll();
        QTest::keyClicks(name, "vAgreementSumma");
        QTest::keyClick(name, Qt::Key_Return);
        QVERIFY(doc()->object("vAgreementSumma"));
        // Selection goes by name, so a rename has to carry it over to the new one.
        QCOMPARE(doc()->selectedObjects(), QStringList {"vAgreementSumma"});

        // A name that is taken is refused and said so.
        const QString band = doc()->bandOf("vAgreementSumma");
        const QString other = doc()->insertObject(ObjectKind::Text, band, QRectF(0, 10, 10, 5));
        // The document refuses a taken name and reports it by its return value; the message to the
        // user is tested separately through the name box below.
        QVERIFY(!doc()->renameObject(other, "vAgreementSumma"));
        name->setFocus();
        name->selectAll();
        QTest::keyClicks(name, "vAgreementSumma");
        QTest::keyClick(name, Qt::Key_Return);
        QCOMPARE(m_hooks.informed.size(), 1);
        // The object keeps its old name after the refusal, so it can still be found under it.
        QVERIFY(doc()->object(other));
        QVERIFY(doc()->reportTemplate().duplicateNames().isEmpty());
    }

    void dragAFieldOntoABand()
    {
        open();
        const QString band = doc()->addBand(BandKind::MasterData);
        doc()->setBandHeight(band, 15);
        QTreeWidgetItem *item = m_window->dataTree()->fieldItem("frxAgreement", "Client");
        QVERIFY(item);
        // Listing the fields did not walk the dataset.
        QCOMPARE(m_agreements.firstCount(), 0);

        // Asks the tree's model for the data a real drag would carry. The caller owns the result,
        // so a unique_ptr holds it until the last event has been sent.
        const QModelIndex index = m_window->dataTree()->indexFromItem(item);
        std::unique_ptr<QMimeData> mime(m_window->dataTree()->model()->mimeData({index}));
        QVERIFY(mime);
        const QPoint at = canvas()->toWidget(band, QPointF(21, 4)).toPoint();
        // The drag is imitated by sending the canvas the events in their natural order: enter,
        // move, drop. Each one uses the same data and position.
        QDragEnterEvent enter(at, Qt::CopyAction, mime.get(), Qt::LeftButton, {});
        QApplication::sendEvent(canvas(), &enter);
        QVERIFY(enter.isAccepted());
        QDragMoveEvent move(at, Qt::CopyAction, mime.get(), Qt::LeftButton, {});
        QApplication::sendEvent(canvas(), &move);
        QVERIFY(move.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, mime.get(), Qt::LeftButton, {});
        QApplication::sendEvent(canvas(), &drop);

        const Band *b = doc()->band(band);
        QCOMPARE(b->objects.size(), size_t(1));
        // A copy, because its text is compared again after the insertion has been undone and
        // redone.
        const ReportObject o = b->objects.front();
        QCOMPARE(o.kind, ObjectKind::Text);
        QCOMPARE(o.text, QStringLiteral("[frxAgreement.\"Client\"]"));
        // The drop at 21 and 4 mm snaps to the nearest grid lines: 21 is closer to 20 than to
        // 22.5, and 4 is closer to 5 than to 2.5.
        QVERIFY(near(o.geometry.left(), 20) && near(o.geometry.top(), 5));
        // The band walks the field's dataset, and the template names it.
        QCOMPARE(b->dataset, QStringLiteral("frxAgreement"));
        QCOMPARE(doc()->reportTemplate().datasets, QStringList {"frxAgreement"});

        // Outside a band nothing is accepted.
        QDragMoveEvent outside(QPoint(2, 2), Qt::CopyAction, mime.get(), Qt::LeftButton, {});
        // The point lies in the corner of the canvas, outside the only band, and the data is the
        // same that was accepted before, so only the position can be the cause of the refusal.
        QApplication::sendEvent(canvas(), &outside);
        QVERIFY(!outside.isAccepted());

        // One step takes back the object, the band's dataset and the template's dataset entry
        // together, so no half-finished state is left.
        doc()->undoStack()->undo();
        QVERIFY(doc()->band(band)->objects.empty());
        QVERIFY(doc()->band(band)->dataset.isEmpty());
        QVERIFY(doc()->reportTemplate().datasets.isEmpty());
        doc()->undoStack()->redo();
        QCOMPARE(doc()->band(band)->objects.front().text, o.text);
    }

    // What is still being typed in a property box belongs to the report: saving from the
    // tool bar, previewing or closing leaves the focus in the box and must take it along.
    void typingNotYetLeftIsTakenAlong_data()
    {
        // Each row names one way of leaving the box without moving the focus first; the test
        // branches on this word.
        QTest::addColumn<QString>("step");
        QTest::newRow("save") << "save";
        QTest::newRow("preview") << "preview";
        QTest::newRow("close") << "close";
    }

    void typingNotYetLeftIsTakenAlong()
    {
        QFETCH(QString, step);
        const QString path = m_dir.filePath("typed.fr3");
        // The row before may have left its file in the shared folder.
        QFile::remove(path);
        open();
        m_window->activateWindow();
        // Keyboard focus inside a window counts only while that window is active, so the focus
        // check below needs this wait.
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QString text;
        bandWithText(&text);
        m_hooks.saveFiles = {path};
        // Gives the report a file name and clears its modified flag, so the later save needs no
        // chooser and any change found afterwards comes from the typing.
        QVERIFY(m_window->save());
        doc()->selectObjects({text});
        auto *box = child<QPlainTextEdit>("propText");
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, "Typed just now");
        // The text is still only in the box at this point, which is the situation being tested.
        QCOMPARE(QApplication::focusWidget(), box);

        if (step == "save") {
            m_window->action("actSave")->trigger();
            Template saved;
            // Reads the file back instead of the document, since the typed text has to reach the
            // disk.
            QVERIFY(saved.load(path).ok());
            QCOMPARE(saved.findObject(text)->text, QStringLiteral("Typed just now"));
            QVERIFY(!doc()->isModified());
        } else if (step == "preview") {
            QString shown;
            m_hooks.onDialog = [&](QDialog &d) {
                // The prepared pages are read while the preview is open, and only the first page
                // is needed for the one short band.
                if (qobject_cast<PreviewWindow *>(&d))
                    for (const PreparedItem &item : m_engine.document().pages.front().items)
                        shown += item.text();
                return false;
            };
            m_window->action("actPreview")->trigger();
            QVERIFY2(shown.contains("Typed just now"), qPrintable(shown));
        } else {
            m_hooks.answers = {QMessageBox::Cancel};
            m_window->close();
            // The report was saved just before the typing, so the question can only come from the
            // text still in the box. Cancel then has to leave the window open.
            QCOMPARE(m_hooks.asked.size(), 1);
            QVERIFY(m_window->isVisible());
        }
    }

    // Enter takes the number typed; it must not press a button of the panel.
    void enterInAPropertyBoxOpensNoDialog()
    {
        open();
        QString text;
        bandWithText(&text);
        doc()->selectObjects({text});
        auto *left = child<QDoubleSpinBox>("propLeft");
        left->setFocus();
        left->selectAll();
        QTest::keyClicks(left, "30");
        QTest::keyClick(left, Qt::Key_Return);
        // The typed number replaces the selected one, so the left edge goes from 10 to 30.
        QVERIFY(near(doc()->object(text)->geometry.left(), 30));
        QCOMPARE(m_hooks.dialogs, 0);
    }

    // The page number and the like come from the data tree as fields do.
    void pageNumberFromTheDataTree()
    {
        open();
        const QString band = doc()->addBand(BandKind::PageFooter);
        // An empty dataset name addresses the built-in values, which belong to no dataset.
        QTreeWidgetItem *item = m_window->dataTree()->fieldItem(QString(), "Page#");
        QVERIFY(item);
        QVERIFY(m_window->dataTree()->fieldItem(QString(), "TotalPages#"));
        const QModelIndex index = m_window->dataTree()->indexFromItem(item);
        std::unique_ptr<QMimeData> mime(m_window->dataTree()->model()->mimeData({index}));
        QVERIFY(mime);
        const QPoint at = canvas()->toWidget(band, QPointF(100, 2)).toPoint();
        QDragEnterEvent enter(at, Qt::CopyAction, mime.get(), Qt::LeftButton, {});
        QApplication::sendEvent(canvas(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction, mime.get(), Qt::LeftButton, {});
        QApplication::sendEvent(canvas(), &move);
        QVERIFY(move.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, mime.get(), Qt::LeftButton, {});
        QApplication::sendEvent(canvas(), &drop);
        QCOMPARE(doc()->band(band)->objects.size(), size_t(1));
        // A built-in value is written without a dataset or quotes, unlike a field, and adds no
        // dataset to the template.
        QCOMPARE(doc()->band(band)->objects.front().text, QStringLiteral("[Page#]"));
        QVERIFY(doc()->reportTemplate().datasets.isEmpty());
    }

    void bandsTakeTheirPlace_data()
    {
        // Kinds are passed as plain integers and turned back into BandKind by the test. The
        // expected names are the kind's name followed by a number, here 1 throughout as each kind
        // is added once.
        QTest::addColumn<QList<int>>("kinds");
        QTest::addColumn<QStringList>("order");
        const auto k = [](BandKind kind) { return int(kind); };
        QTest::newRow("page header above data")
            << QList<int> {k(BandKind::MasterData), k(BandKind::PageHeader)}
            << QStringList {"PageHeader1", "MasterData1"};
        QTest::newRow("title above page header")
            << QList<int> {k(BandKind::PageHeader), k(BandKind::ReportTitle)}
            << QStringList {"ReportTitle1", "PageHeader1"};
        QTest::newRow("page footer last")
            << QList<int> {k(BandKind::PageFooter), k(BandKind::MasterData)}
            << QStringList {"MasterData1", "PageFooter1"};
        QTest::newRow("summary above page footer")
            << QList<int> {k(BandKind::PageFooter), k(BandKind::ReportSummary)}
            << QStringList {"ReportSummary1", "PageFooter1"};
        QTest::newRow("detail under its master")
            << QList<int> {k(BandKind::MasterData), k(BandKind::PageFooter),
                           k(BandKind::DetailData)}
            << QStringList {"MasterData1", "DetailData1", "PageFooter1"};
    }

    void bandsTakeTheirPlace()
    {
        QFETCH(QList<int>, kinds);
        QFETCH(QStringList, order);
        open();
        for (int kind : kinds) {
            // The band added before stays selected; a page footer never takes followers.
            if (!doc()->selectedBand().isEmpty() && kind == int(BandKind::DetailData))
                doc()->selectBand("MasterData1");
            // The action's name is put together from a fixed start and the kind's name, for
            // example actAddBandPageFooter, so renaming a kind changes the action looked up here.
            m_window->action("actAddBand" + DesignDocument::bandKindName(BandKind(kind)))
                ->trigger();
        }
        QCOMPARE(bandNames(doc()), order);
        // One undo for each band added must empty the page, so placing a band out of order costs
        // no extra step.
        for (int i = 0; i < kinds.size(); ++i)
            doc()->undoStack()->undo();
        QVERIFY(doc()->page().bands.empty());
    }

    void bandOperationsAndProperties()
    {
        open();
        const QString a = doc()->addBand(BandKind::MasterData);
        const QString b = doc()->addBand(BandKind::DetailData);
        const QString c = doc()->addBand(BandKind::DataFooter);
        doc()->insertObject(ObjectKind::Text, b, QRectF(0, 0, 20, 5), "detail");
        doc()->selectBand(c);
        m_window->action("actBandUp")->trigger();
        // Moving up swaps the footer with the band above it. The order can therefore be changed by
        // hand from the one chosen when a band is added.
        QCOMPARE(bandNames(doc()), (QStringList {a, c, b}));
        doc()->undoStack()->undo();
        QCOMPARE(bandNames(doc()), (QStringList {a, b, c}));

        // Removing a band takes its objects; undo brings both back.
        doc()->selectBand(b);
        // With no object selected, Delete acts on the selected band.
        m_window->action("actDelete")->trigger();
        QCOMPARE(bandNames(doc()), (QStringList {a, c}));
        doc()->undoStack()->undo();
        QCOMPARE(doc()->band(b)->objects.size(), size_t(1));

        // Properties of the selected band.
        doc()->selectBand(a);
        auto *dataset = child<QComboBox>("propBandDataset");
        dataset->setCurrentText("frxAgreement");
        // Setting the text in code does not send textActivated(), so it is sent by hand, as the
        // kind's signal is below.
        emit dataset->textActivated("frxAgreement");
        child<QDoubleSpinBox>("propBandHeight")->setValue(12.5);
        child<QCheckBox>("propNewPage")->click();
        child<QCheckBox>("propKeepTogether")->click();
        child<QCheckBox>("propBandStretch")->click();
        const Band *band = doc()->band(a);
        QCOMPARE(band->dataset, QStringLiteral("frxAgreement"));
        QCOMPARE(band->height, 12.5);
        QVERIFY(band->startNewPage && band->keepTogether && band->stretch);
        auto *kind = child<QComboBox>("propBandKind");
        kind->setCurrentIndex(int(BandKind::GroupHeader));
        emit kind->activated(int(BandKind::GroupHeader));
        QCOMPARE(doc()->band(a)->kind, BandKind::GroupHeader);
        // Six steps: the kind, three check boxes, the height and the dataset. The bands themselves
        // were added earlier and stay.
        for (int i = 0; i < 6; ++i)
            doc()->undoStack()->undo();
        QCOMPARE(doc()->band(a)->kind, BandKind::MasterData);
        QVERIFY(doc()->band(a)->dataset.isEmpty());
        QVERIFY(!doc()->band(a)->startNewPage && !doc()->band(a)->stretch);
    }

    // The turning, fitting and rich text of a text, the repeating, columns and level of a
    // band and the page's watermark are edited in the property editor, each one undoable.
    void layoutOptionsFromThePropertyEditor()
    {
        open();
        const QString header = doc()->addBand(BandKind::GroupHeader);
        const QString data = doc()->addBand(BandKind::MasterData);
        const QString memo = doc()->insertObject(ObjectKind::Text, data, QRectF(0, 0, 20, 5), "x");
        doc()->selectObjects({memo});
        auto *rotation = child<QComboBox>("propRotation");
        QVERIFY(rotation->isVisibleTo(m_window.get()));
        // The entries go in quarter turns, so index 3 stands for 3 * 90 = 270 degrees.
        rotation->setCurrentIndex(3);
        emit rotation->activated(3);
        for (const char *name : {"propShrinkToFit", "propAutoWidth", "propHideIfEmpty", "propRichText"})
            child<QCheckBox>(name)->click();
        const ReportObject *o = doc()->object(memo);
        QCOMPARE(o->rotation, 270);
        QVERIFY(o->shrinkToFit && o->autoWidth && o->hideIfEmpty && o->richText);

        doc()->selectBand(header);
        // Which boxes can be used depends on the kind of band: repeating is for the group header
        // and columns are for the data band, as the opposite check on the other band shows.
        QVERIFY(child<QCheckBox>("propReprint")->isEnabled());
        QVERIFY(!child<QSpinBox>("propColumns")->isEnabled());
        child<QCheckBox>("propReprint")->click();
        child<QCheckBox>("propResetPages")->click();
        QVERIFY(doc()->band(header)->reprintOnNewPage && doc()->band(header)->resetPageNumbers);
        doc()->selectBand(data);
        QVERIFY(!child<QCheckBox>("propReprint")->isEnabled());
        child<QSpinBox>("propColumns")->setValue(3);
        child<QDoubleSpinBox>("propColumnGap")->setValue(4);
        auto *order = child<QComboBox>("propColumnOrder");
        order->setCurrentIndex(1);
        emit order->activated(1);
        child<QSpinBox>("propLevel")->setValue(2);
        const Band *b = doc()->band(data);
        QCOMPARE(b->columns, 3);
        QCOMPARE(b->columnGap, 4.0);
        QVERIFY(b->columnsDown);
        // Setting the level leaves the band's kind alone; dataLevel() gives the 2 although the
        // band is still MasterData.
        QCOMPARE(b->kind, BandKind::MasterData);
        QCOMPARE(b->dataLevel(), 2);

        // With neither an object nor a band selected, the panel shows the properties of the page,
        // the watermark among them.
        doc()->selectObjects({});
        doc()->selectBand(QString());
        auto *text = child<QLineEdit>("propWatermarkText");
        QVERIFY(text->isVisibleTo(m_window.get()));
        text->setText(QStringLiteral("ОПЛАЧЕНО"));
        emit text->editingFinished();
        child<QDoubleSpinBox>("propWatermarkAngle")->setValue(30);
        child<QDoubleSpinBox>("propWatermarkOpacity")->setValue(40);
        const Watermark &w = doc()->page().watermark;
        QCOMPARE(w.text, QStringLiteral("ОПЛАЧЕНО"));
        QCOMPARE(w.angle, 30.0);
        // The box works in percent and the template keeps a fraction, so 40 is stored as 0.4.
        QCOMPARE(w.opacity, 0.4);
        // Every change is one step back.
        for (int i = 0; i < 3; ++i)
            doc()->undoStack()->undo();
        QVERIFY(doc()->page().watermark.text.isEmpty());
        for (int i = 0; i < 6; ++i)
            doc()->undoStack()->undo();
        // The six steps are level, column order, gap and columns on the data band, then page reset
        // and repeating on the header, which leaves both bands as they were added.
        QCOMPARE(doc()->band(data)->columns, 1);
        QVERIFY(!doc()->band(header)->reprintOnNewPage);
    }

    void selectCopyPasteAlignDelete()
    {
        open();
        const QString band = doc()->addBand(BandKind::MasterData);
        doc()->setBandHeight(band, 30);
        const QString t1 = doc()->insertObject(ObjectKind::Text, band, QRectF(10, 2.5, 30, 5));
        const QString t2 = doc()->insertObject(ObjectKind::Text, band, QRectF(20, 10, 30, 5));
        const QString t3 = doc()->insertObject(ObjectKind::Line, band, QRectF(100, 20, 50, 0));
        // Insertion may leave something selected, and the rubber band check needs to start from
        // nothing.
        doc()->clearSelection();

        // A rubber band over the first two.
        const QPoint from = canvas()->toWidget(band, QPointF(5, 1)).toPoint();
        // The area from 5, 1 to 60, 16 encloses both texts and starts on free ground, while the
        // line begins at 100 mm and stays outside it.
        const QPoint to = canvas()->toWidget(band, QPointF(60, 16)).toPoint();
        QTest::mousePress(canvas(), Qt::LeftButton, {}, from);
        QTest::mouseMove(canvas(), to);
        QTest::mouseRelease(canvas(), Qt::LeftButton, {}, to);
        QCOMPARE(doc()->selectedObjects(), (QStringList {t1, t2}));
        // Ctrl+click adds the line.
        QTest::mouseClick(canvas(), Qt::LeftButton, Qt::ControlModifier,
                          canvas()->objectRect(t3).center().toPoint());
        QCOMPARE(doc()->selectedObjects(), (QStringList {t1, t2, t3}));
        // Ctrl+click works as a switch: the second one takes the line out again and keeps the two
        // texts.
        QTest::mouseClick(canvas(), Qt::LeftButton, Qt::ControlModifier,
                          canvas()->objectRect(t3).center().toPoint());
        QCOMPARE(doc()->selectedObjects(), (QStringList {t1, t2}));

        m_window->action("actAlignLeft")->trigger();
        // The leftmost of the two objects, at 10 mm, sets the edge, so the second text moves from
        // 20.
        QCOMPARE(doc()->object(t2)->geometry.left(), 10.0);

        m_window->action("actCopy")->trigger();
        QVERIFY(m_window->action("actPaste")->isEnabled());
        m_window->action("actPaste")->trigger();
        // After a paste the selection is the new copies, which is also why Delete below removes
        // them and not the originals.
        const QStringList pasted = doc()->selectedObjects();
        QCOMPARE(pasted.size(), 2);
        QVERIFY(!pasted.contains(t1) && !pasted.contains(t2));
        QCOMPARE(doc()->band(band)->objects.size(), size_t(5));
        QVERIFY(doc()->reportTemplate().duplicateNames().isEmpty());
        // Shifted off the originals by a grid step.
        QCOMPARE(doc()->object(pasted.first())->geometry.topLeft(), QPointF(12.5, 5));

        m_window->action("actDelete")->trigger();
        QCOMPARE(doc()->band(band)->objects.size(), size_t(3));
        QVERIFY(doc()->selectedObjects().isEmpty());
        doc()->undoStack()->undo();
        QCOMPARE(doc()->band(band)->objects.size(), size_t(5));
        // Undo restores the selection together with the objects, so the user can go on working
        // with them.
        QCOMPARE(doc()->selectedObjects(), pasted);

        // The first text drawn over the rest, then back under them.
        auto order = [&] {
            // The order of a band's objects is their drawing order, with later ones on top, so
            // names in this order show what covers what.
            QStringList names;
            for (const ReportObject &o : doc()->band(band)->objects)
                names << o.name;
            return names;
        };
        const QStringList before = order();
        doc()->selectObjects({t1});
        m_window->action("actBringToFront")->trigger();
        QCOMPARE(order().last(), t1);
        m_window->action("actSendToBack")->trigger();
        QCOMPARE(order(), before);
        // Already at the back: no further step, so undo brings it to the front again.
        const int steps = doc()->undoStack()->count();
        m_window->action("actSendToBack")->trigger();
        QCOMPARE(doc()->undoStack()->count(), steps);
        // If sending to the back twice had added an empty step, this undo would only remove that
        // one and the text would stay at the back.
        doc()->undoStack()->undo();
        QCOMPARE(order().last(), t1);
    }

    void saveAndLoadRoundTrip()
    {
        open();
        QString text;
        const QString band = bandWithText(&text);
        // The change is made by a function that gets the object, so several properties can be
        // altered in one call.
        doc()->editObject(text, "bold", [](ReportObject &o) {
            o.font.setBold(true);
            o.hAlign = HAlign::Right;
            o.frame.setAll(true);
        });
        const QString picture
            = doc()->insertObject(ObjectKind::Picture, band, QRectF(60, 0, 20, 15));
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(Qt::blue);
        doc()->editObject(picture, "picture", [&](ReportObject &o) { o.picture = image; });
        doc()->insertObject(ObjectKind::Line, band, QRectF(0, 18, 190, 0));
        doc()->setScript("function f() { return 1; }\n");
        QVERIFY(doc()->isModified());
        // The window's own modified mark has to follow the document's, both when set here and when
        // cleared after saving.
        QVERIFY(m_window->isWindowModified());

        // Save without an extension: the template extension is added.
        m_hooks.saveFiles = {m_dir.filePath("contract")};
        // The report has no file name yet, so a plain Save goes through the chooser.
        m_window->action("actSave")->trigger();
        const QString path = m_dir.filePath("contract.fr3");
        QVERIFY(QFile::exists(path));
        QVERIFY(!doc()->isModified());
        QVERIFY(!m_window->isWindowModified());
        QCOMPARE(doc()->fileName(), path);
        // The engine now holds the saved report.
        QCOMPARE(m_engine.fileName(), path);
        // Comparing the XML covers the whole report in one go, including the picture, the frame
        // and the script.
        QCOMPARE(m_engine.reportTemplate().toXml(), doc()->reportTemplate().toXml());

        // Another designer opens it as it was.
        const QByteArray saved = doc()->reportTemplate().toXml();
        // A second engine with no report shows that everything comes from the file and nothing
        // through shared state.
        Engine other;
        DesignerWindow second(other, settings());
        m_hooks.openFiles = {path};
        second.action("actOpen")->trigger();
        QCOMPARE(second.document()->reportTemplate().toXml(), saved);
        QCOMPARE(second.document()->object(picture)->picture.pixelColor(3, 3), QColor(Qt::blue));
        // Opening a report in the designer also hands it to that designer's engine, with its file
        // name.
        QCOMPARE(other.fileName(), path);

        // A damaged file is reported and the open report stays.
        QFile bad(m_dir.filePath("bad.fr3"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        // The text breaks off inside a tag, so it cannot be parsed as XML.
        bad.write("<report><page");
        bad.close();
        m_hooks.openFiles = {bad.fileName()};
        second.action("actOpen")->trigger();
        QCOMPARE(m_hooks.informed.size(), 1);
        // The failed load must not have replaced any part of the open report.
        QCOMPARE(second.document()->reportTemplate().toXml(), saved);
    }

    void unsavedChangesAreNeverLostWithoutAQuestion_data()
    {
        // Each row gives the answer to the question, whether the window then closes and whether a
        // file is written. Cancel is the one answer that keeps it open, and Save the one that
        // writes.
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("written");
        QTest::newRow("cancel keeps the designer open")
            << int(QMessageBox::Cancel) << false << false;
        QTest::newRow("discard closes, engine unchanged")
            << int(QMessageBox::Discard) << true << false;
        QTest::newRow("save writes the file") << int(QMessageBox::Save) << true << true;
    }

    void unsavedChangesAreNeverLostWithoutAQuestion()
    {
        QFETCH(int, answer);
        QFETCH(bool, closed);
        QFETCH(bool, written);
        const QString path = m_dir.filePath("changed.fr3");
        QFile::remove(path);
        // Taken before the window opens, to show later that a discarded or cancelled change never
        // reached the engine.
        const QByteArray before = m_engine.reportTemplate().toXml();
        open();
        doc()->addBand(BandKind::PageHeader);
        m_hooks.answers = {QMessageBox::StandardButton(answer)};
        // Offered for every answer, so if a row wrote the file when it should not, the check on
        // the file's existence would show it.
        m_hooks.saveFiles = {path};
        m_window->close();
        QCOMPARE(m_hooks.asked.size(), 1);
        QCOMPARE(m_window->isVisible(), !closed);
        QCOMPARE(QFile::exists(path), written);
        // The engine receives the edited report only through a save; in the other rows its XML has
        // to be the same as before.
        if (written)
            QVERIFY(m_engine.reportTemplate().findBand("PageHeader1"));
        else
            QCOMPARE(m_engine.reportTemplate().toXml(), before);

        // Without changes nothing is asked.
        m_hooks.asked.clear();
        // Replaces the window of the first half. In the cancel row that one still has its change,
        // but destroying it asks nothing, so the empty record below remains valid.
        m_window = std::make_unique<DesignerWindow>(m_engine, settings());
        m_window->show();
        m_window->close();
        QVERIFY2(m_hooks.asked.isEmpty(), qPrintable(m_hooks.asked.join('|')));
        QVERIFY(!m_window->isVisible());
    }

    void scriptPage()
    {
        // Functions are registered before the window opens so that its function list can show
        // them.
        QVERIFY(m_engine.addFunction("procedure GETALLWINDOWIMAGE();"));
        QVERIFY(m_engine.addFunction("function TOTAL(A: Integer): String;", "Sums"));
        open();
        QTreeWidget *list = m_window->functionList();
        // Functions may sit under category rows, so the search has to go down into the tree and
        // not only along the top level.
        const auto found
            = list->findItems("GETALLWINDOWIMAGE", Qt::MatchExactly | Qt::MatchRecursive);
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first()->text(1), QStringLiteral("procedure GETALLWINDOWIMAGE();"));
        QCOMPARE(list->findItems("TOTAL", Qt::MatchExactly | Qt::MatchRecursive).size(), 1);

        // Highlighting: a keyword, a string holding "//", then the comment.
        QPlainTextEdit *editor = m_window->scriptEditor();
        m_window->pages()->setCurrentIndex(1);
        editor->setFocus();
        editor->selectAll();
        // Counting from 0, the keyword starts at 0, the string at 8, the function name at 15 and
        // the comment at 36. Positions 9 and 37 checked below are both slashes, one inside the
        // string and one in the comment, so they must get different colours.
        QTest::keyClicks(editor, "var s = '//x'; GETALLWINDOWIMAGE(); // note");
        const QTextBlock block = editor->document()->firstBlock();
        // A syntax highlighter keeps its colours in the block's layout and not in the text's own
        // format, so they are read from there. A position covered by no range gives an empty
        // format.
        auto formatAt = [&](int pos) {
            for (const QTextLayout::FormatRange &r : block.layout()->formats())
                if (pos >= r.start && pos < r.start + r.length)
                    return r.format;
            return QTextCharFormat();
        };
        // The highlighter was created for the editor's document and is found as its child.
        auto *highlighter = editor->document()->findChild<ScriptHighlighter *>();
        QVERIFY(highlighter);
        QCOMPARE(formatAt(0).foreground(), highlighter->keywordFormat().foreground());
        QCOMPARE(formatAt(9).foreground(), highlighter->stringFormat().foreground());
        QCOMPARE(formatAt(15).foreground(), highlighter->functionFormat().foreground());
        QCOMPARE(formatAt(37).foreground(), highlighter->commentFormat().foreground());

        // Leaving the script page makes the script one undo step.
        m_window->pages()->setCurrentIndex(0);
        QCOMPARE(doc()->reportTemplate().script, editor->toPlainText());
        // One undo brings back the default script, so all the typed characters count as one step
        // and the editor is refreshed with it.
        doc()->undoStack()->undo();
        QCOMPARE(doc()->reportTemplate().script, Template::defaultScript());
        QCOMPARE(editor->toPlainText(), Template::defaultScript());

        // The event button of an object writes a handler and shows it.
        QString text;
        bandWithText(&text);
        doc()->selectObjects({text});
        QTest::mouseClick(child<QToolButton>("propEditBeforePrint"), Qt::LeftButton);
        // The handler's name is the object's name followed by OnBeforePrint; the same name has to
        // appear in the object's event and in the script.
        const QString handler = text + "OnBeforePrint";
        QCOMPARE(doc()->object(text)->events.beforePrint, handler);
        QVERIFY(doc()->reportTemplate().script.contains("function " + handler + "("));
        // The button also switches to the script page, so the new handler is in view.
        QCOMPARE(m_window->pages()->currentIndex(), 1);
        QVERIFY(editor->toPlainText().contains(handler));
    }

    void pageSetupIsUndoable()
    {
        open();
        m_hooks.onDialog = [](QDialog &d) {
            auto *setup = qobject_cast<PageSetupDialog *>(&d);
            if (!setup)
                return false;
            PageGeometry g = setup->geometry();
            // Checks that the dialog starts from the page's own paper size. If it did not, the
            // dialog would not be taken and the checks below would fail.
            if (g.paperMm != QSizeF(210, 297))
                return false;
            g.landscape = true;
            g.marginsMm = QMarginsF(15, 20, 15, 20);
            setup->setGeometry(g);
            return true;
        };
        m_window->action("actPageSetup")->trigger();
        QCOMPARE(doc()->page().orientation, Qt::Horizontal);
        QCOMPARE(doc()->page().margins, QMarginsF(15, 20, 15, 20));
        // pageSize() takes the orientation into account, so the sheet of 210 by 297 is reported as
        // 297 by 210.
        QCOMPARE(doc()->page().pageSize(), QSizeF(297, 210));
        // Orientation and margins were changed in one dialog and come back in one step.
        doc()->undoStack()->undo();
        QCOMPARE(doc()->page().orientation, Qt::Vertical);
        QCOMPARE(doc()->page().margins, QMarginsF(10, 10, 10, 10));
    }

    void pagesOfTheReport()
    {
        open();
        auto *choice = child<QComboBox>("designerPage");
        // The list's place in the tool bar shows only for more than one page.
        auto listShown = [&] {
            // A tool bar holds a widget through an action, and the action is what is shown or
            // hidden. So the search looks for the action whose widget is this list.
            for (QAction *a : child<QToolBar>("designerToolBar")->actions())
                if (auto *w = qobject_cast<QWidgetAction *>(a); w && w->defaultWidget() == choice)
                    return w->isVisible();
            return false;
        };
        QVERIFY(!listShown());
        // A report keeps at least one page, so there is nothing to remove yet.
        QVERIFY(!m_window->action("actRemovePage")->isEnabled());
        doc()->addBand(BandKind::MasterData);
        m_window->action("actAddPage")->trigger();
        QCOMPARE(doc()->reportTemplate().pages.size(), size_t(2));
        // Adding a page also moves to it, so the band added next goes on the second page.
        QCOMPARE(doc()->pageIndex(), 1);
        QCOMPARE(doc()->page().name, QStringLiteral("Page2"));
        QVERIFY(doc()->page().bands.empty());
        QVERIFY(listShown());
        QCOMPARE(choice->count(), 2);
        const QString summary = doc()->addBand(BandKind::ReportSummary);
        // A band on the page being shown has a rectangle on the canvas. The null rectangle checked
        // below is how a band of another page is told apart.
        QVERIFY(!canvas()->bandBodyRect(summary).isNull());

        // Choosing the first page shows its bands.
        choice->setCurrentIndex(0);
        // The choice is made from code, so the signal a user's choice would send is sent by hand.
        emit choice->activated(0);
        QCOMPARE(doc()->pageIndex(), 0);
        QVERIFY(canvas()->bandBodyRect(summary).isNull());
        QVERIFY(!canvas()->bandBodyRect("MasterData1").isNull());

        m_window->action("actRemovePage")->trigger();
        QCOMPARE(doc()->reportTemplate().pages.size(), size_t(1));
        // The first page was the current one and is removed, leaving Page2 even though it now
        // stands at index 0.
        QCOMPARE(doc()->page().name, QStringLiteral("Page2"));
        doc()->undoStack()->undo();
        QCOMPARE(doc()->reportTemplate().pages.size(), size_t(2));
        // Undo puts the page back in its place and shows it again.
        QCOMPARE(doc()->page().name, QStringLiteral("Page1"));
    }

    void previewFromTheDesignerLeavesTheEngineAlone()
    {
        open();
        const QString band = doc()->addBand(BandKind::ReportTitle);
        doc()->insertObject(ObjectKind::Text, band, QRectF(0, 0, 80, 6), "Unsaved title");
        // The title is already in the designer, but the engine still has its earlier template, and
        // that is what must be there after the preview.
        const QByteArray held = m_engine.reportTemplate().toXml();
        // Starts at a value no page count can have, so a preview that never opened would be
        // noticed.
        int pages = -1;
        QStringList texts;
        m_hooks.onDialog = [&](QDialog &d) {
            auto *preview = qobject_cast<PreviewWindow *>(&d);
            if (!preview)
                return false;
            // Read while the preview is open, when the engine's prepared pages are those of the
            // unsaved report.
            pages = m_engine.document().pageCount();
            texts << QString::number(preview->find("Unsaved title"));
            return true;
        };
        m_window->action("actPreview")->trigger();
        QCOMPARE(pages, 1);
        // The list has one entry, so the preview opened once, and the entry is the number of hits
        // for the title.
        QCOMPARE(texts, QStringList {"1"});
        QCOMPARE(m_engine.reportTemplate().toXml(), held);
    }
};

QTEST_MAIN(DesignerTest)
#include "tst_designer.moc"
