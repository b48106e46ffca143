// Two reports, each built and exported to PDF against a baseline in the same run that
// draws the same primitives straight onto a QPdfWriter: a plain list of 3,000 rows of 12
// texts (first, so that its peak memory is its own), and a master-detail report of 500
// master rows with 5 detail rows each, one picture and a dozen text objects per master row.
//
// Last lines:
//   RESULT report-list ratio=<ours/baseline> cpu_ratio=<same in CPU time> pages=<n>
//          ms=<ours> peak_rss_mb=<peak>
//   RESULT report ratio=<ours/baseline> cpu_ratio=<same in CPU time> pages=<n> ms=<ours>
//          peak_rss_mb=<peak>
// Ratios are of the best of the runs (3 unless given as the first argument); the CPU time
// is this thread's, which a busy machine disturbs less than the time on the clock.
// A second argument "ours" or "baseline" runs that side alone (no RESULT lines), so that
// an outside timer can compare the two as whole processes.

#include "bench/support/BenchRun.h"
#include "platform/report/Engine.h"
#include "platform/report/MemoryDataset.h"

#include <QDir>
#include <algorithm>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextStream>

using namespace report;

namespace {

// The template and the hand-drawn baseline both use these counts and heights. Changing a value
// here changes both sides alike, which keeps the ratio meaningful.
constexpr int Masters = 500;
constexpr int DetailsPerMaster = 5;
// masterTextRect() has places for exactly twelve texts; a thirteenth would land on top of the
// seventh. The last line ends at 35 mm, within the 40 mm band.
constexpr int TextsPerMaster = 12;
constexpr double MasterHeight = 40; // mm
constexpr double DetailHeight = 6; // mm
constexpr int ListRows = 3000;
constexpr int ListTexts = 12;
constexpr double ListHeight = 6; // mm

QImage picture()
{
    // QImage leaves new pixels undefined, so the fill has to come before the lines.
    QImage image(240, 160, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(QPen(Qt::darkBlue, 4));
    p.drawRect(10, 10, 220, 140);
    p.drawLine(120, 10, 120, 150);
    p.drawLine(10, 80, 230, 80);
    return image;
}

// Millimetres from the band's corner. Text 7 falls in the second column on the second line, at
// (60, 6).
QRectF masterTextRect(int i)
{
    // Two columns of six lines.
    return QRectF(i < 6 ? 0 : 60, (i % 6) * 6, 55, 5);
}

// The third text, i = 2, starts at 110 mm and ends at 155, inside the 190 mm between the page
// margins.
QRectF detailTextRect(int i)
{
    return QRectF(10 + i * 50, 0, 45, 5);
}

// fill() gives details the address of masters, so a Data should be filled in the place where it
// will stay and not be copied or moved afterwards.
struct Data
{
    MemoryDataset masters;
    MemoryDataset details;
};

// Column 0 of both datasets is the key that joins them, so the shown values start at column 1.
// Details are added directly after their master and in the same order; baseline() depends on this,
// as it walks both lists once, side by side.
void fill(Data &data)
{
    QStringList masterFields {"AgreementId"};
    for (int i = 0; i < TextsPerMaster; ++i)
        masterFields << QStringLiteral("F%1").arg(i);
    data.masters.setFields(masterFields);
    data.details.setFields({"AgreementId", "Kind", "Width", "Height"});
    for (int m = 1; m <= Masters; ++m) {
        QVariantList row {m};
        for (int i = 0; i < TextsPerMaster; ++i)
            row << QStringLiteral("Value %1 of contract %2").arg(i).arg(m);
        data.masters.addRow(row);
        for (int d = 1; d <= DetailsPerMaster; ++d)
            data.details.addRow(
                {m, QStringLiteral("Window kind %1").arg(d), 600 + d * 100, 1200 + d * 10});
    }
    // Links the details to the current master by key, so that the engine shows each contract only
    // its own five rows.
    data.details.setMaster(&data.masters, "AgreementId", "AgreementId");
}

// A master band of `count` texts, text i showing field `<field>i` of the dataset.
Band textBand(const QString &dataset, double height, int count, QRectF (*rect)(int),
              const QString &object, const QString &field)
{
    // The place of each text comes from the rect function, called with the text's index. This lets
    // the list and the master-detail report share the code, and lets the baselines use the very
    // same rectangles.
    Band band;
    band.kind = BandKind::MasterData;
    band.name = "MasterData1";
    band.dataset = dataset;
    band.height = height;
    for (int i = 0; i < count; ++i) {
        ReportObject o = Template::makeObject(ObjectKind::Text, object + QString::number(i), rect(i));
        // For dataset frxAgreement, field F and i = 3 this gives [frxAgreement."F3"], so the
        // dataset must have fields numbered from 0 without gaps.
        o.text = QStringLiteral("[%1.\"%2%3\"]").arg(dataset, field).arg(i);
        // The baselines draw without a word wrap flag, so wrapping is off here too; otherwise the
        // engine would do extra layout work.
        o.wordWrap = false;
        band.objects.push_back(o);
    }
    return band;
}

Template reportTemplate(const QImage &image)
{
    Template t = Template::empty();
    Band master = textBand("frxAgreement", MasterHeight, TextsPerMaster, masterTextRect, "Memo", "F");
    // Starts at 125 mm, clear of the second text column, which ends at 115. The baseline repeats
    // this rectangle in numbers of its own, so the two must be changed together.
    ReportObject pic
        = Template::makeObject(ObjectKind::Picture, "vWindowImage", QRectF(125, 0, 60, 38));
    pic.picture = image;
    pic.pictureMode = PictureMode::Stretch;
    master.objects.push_back(pic);
    Band detail;
    detail.kind = BandKind::DetailData;
    detail.name = "DetailData1";
    detail.dataset = "frxWindow";
    detail.height = DetailHeight;
    const char *fields[] = {"Kind", "Width", "Height"};
    for (int i = 0; i < 3; ++i) {
        ReportObject o = Template::makeObject(ObjectKind::Text, QStringLiteral("Detail%1").arg(i),
                                              detailTextRect(i));
        o.text = QStringLiteral("[frxWindow.\"%1\"]").arg(fields[i]);
        o.wordWrap = false;
        detail.objects.push_back(o);
    }
    // The bands are copied into the page, so every object has to be in them by now. The dataset
    // names used in the texts must match those given to setDataset() in main().
    t.pages.front().bands = {master, detail};
    return t;
}

// The same primitives drawn by hand: rows flowed down A4 pages with the same heights.
int baseline(const Data &data, const QImage &image, const QString &path)
{
    // At 1200 dpi a millimetre is about 47.24 dots. All positions are kept in millimetres and
    // multiplied by s only when drawing.
    constexpr int dpi = 1200;
    const double s = dpi / 25.4;
    QPdfWriter writer(path);
    // Resolution and page size are settled before the painter starts, since it opens the first
    // page with them.
    writer.setResolution(dpi);
    writer.setPageLayout(QPageLayout(QPageSize(QSizeF(210, 297), QPageSize::Millimeter),
                                     QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter p(&writer);
    QFont font = Template::defaultFont();
    p.setFont(font);
    p.setPen(Qt::black);
    // The page layout has no margins, so the 10 mm border is made here: 297 - 10 = 287 is the
    // lowest edge a band may touch, leaving 277 mm for bands.
    const double top = 10, bottom = 287, left = 10;
    double y = top;
    int pages = 1;
    // Must be called before a band is drawn, with that band's height, as it may move y to the top
    // of a new page. A band that ends exactly at 287 still fits.
    auto room = [&](double h) {
        if (y + h > bottom) {
            writer.newPage();
            ++pages;
            y = top;
        }
    };
    // Insets the text by half a millimetre on every side, so a 55 mm rectangle leaves 54 mm. Text
    // that is too long runs on past the edge instead of being cut.
    auto textAt = [&](const QRectF &r, const QString &text) {
        p.drawText(QRectF((left + r.left() + 0.5) * s, (y + r.top() + 0.5) * s, (r.width() - 1) * s,
                          (r.height() - 1) * s),
                   int(Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip), text);
    };
    const auto &details = data.details.rows();
    // Runs on through all masters and is never reset. Each master takes the details with its key
    // until the first that differs, so a detail out of master order would stop the walk and leave
    // out all that follow.
    size_t d = 0;
    for (const QVariantList &m : data.masters.rows()) {
        room(MasterHeight);
        for (int i = 0; i < TextsPerMaster; ++i)
            textAt(masterTextRect(i), m[i + 1].toString());
        p.drawImage(QRectF((left + 125) * s, y * s, 60 * s, 38 * s), image);
        y += MasterHeight;
        for (; d < details.size() && details[d][0] == m[0]; ++d) {
            // Room is checked for each detail, so a contract can be split. The first three
            // contracts take 70 mm each and reach 220; the fourth master ends at 260, four details
            // at 284, and the fifth would end at 290 and goes to the next page.
            room(DetailHeight);
            for (int i = 0; i < 3; ++i)
                textAt(detailTextRect(i), details[d][i + 1].toString());
            y += DetailHeight;
        }
    }
    p.end();
    return pages;
}

// Twelve columns share 190 mm, about 15.83 each, of which 1 mm is left as a gap. The last one ends
// at 189.
QRectF listTextRect(int i)
{
    return QRectF(i * (190.0 / ListTexts), 0, 190.0 / ListTexts - 1, 5);
}

// Each cell holds its row and column number, such as 17-3, so the texts all differ and none can be
// reused from another cell.
void fillList(MemoryDataset &rows)
{
    QStringList fields;
    for (int i = 0; i < ListTexts; ++i)
        fields << QStringLiteral("C%1").arg(i);
    rows.setFields(fields);
    for (int r = 1; r <= ListRows; ++r) {
        QVariantList row;
        for (int i = 0; i < ListTexts; ++i)
            row << QStringLiteral("%1-%2").arg(r).arg(i);
        rows.addRow(row);
    }
}

Template listTemplate()
{
    Template t = Template::empty();
    // One master band with no detail, so this report measures plain row flow and text output.
    t.pages.front().bands = {textBand("frxList", ListHeight, ListTexts, listTextRect, "Cell", "C")};
    return t;
}

// The list's texts drawn by hand, flowed down A4 pages with the same heights.
int listBaseline(const MemoryDataset &rows, const QString &path)
{
    constexpr int dpi = 1200;
    const double s = dpi / 25.4;
    QPdfWriter writer(path);
    writer.setResolution(dpi);
    writer.setPageLayout(QPageLayout(QPageSize(QSizeF(210, 297), QPageSize::Millimeter),
                                     QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter p(&writer);
    p.setFont(Template::defaultFont());
    p.setPen(Qt::black);
    const double top = 10, bottom = 287, left = 10;
    double y = top;
    int pages = 1;
    for (const QVariantList &row : rows.rows()) {
        // In 277 mm there is room for 46 rows of 6 mm, so 3,000 rows fill 65 pages and put the
        // last 10 on a 66th.
        if (y + ListHeight > bottom) {
            writer.newPage();
            ++pages;
            y = top;
        }
        for (int i = 0; i < ListTexts; ++i) {
            const QRectF r = listTextRect(i);
            p.drawText(QRectF((left + r.left() + 0.5) * s, (y + r.top() + 0.5) * s,
                              (r.width() - 1) * s, (r.height() - 1) * s),
                       int(Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip), row[i].toString());
        }
        y += ListHeight;
    }
    p.end();
    return pages;
}

} // namespace

int main(int argc, char *argv[])
{
    // Has to come before QGuiApplication, because Qt picks its platform plugin while constructing
    // it.
    bench::drawOffscreen();
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    // KORVANA_BENCH_OUT keeps the PDFs in that folder, to compare ours with the baseline's.
    QTemporaryDir temporary;
    // An unset and an empty variable both lead to the temporary folder, which is deleted with its
    // PDFs when temporary goes out of scope at the end of main().
    const QDir dir(qEnvironmentVariableIsEmpty("KORVANA_BENCH_OUT")
                       ? temporary.path()
                       : qEnvironmentVariable("KORVANA_BENCH_OUT"));

    // Text that isn't a number converts to 0 and is raised to 1, so the loops always run at least
    // once.
    const int runs = argc > 1 ? qMax(1, QString(argv[1]).toInt()) : 3;
    const QString side = argc > 2 ? QString(argv[2]) : QString();
    if (!side.isEmpty() && side != "ours" && side != "baseline") {
        out << "usage: bench_report [RUNS [ours|baseline]]\n";
        return 2;
    }
    const bool runOurs = side != "baseline", runBaseline = side != "ours";

    {
        // The block frees the list's rows and engine before the second report is set up. The rows
        // are declared before the engine that is given their address, so they outlive it.
        MemoryDataset rows;
        fillList(rows);
        Engine engine;
        engine.setTemplate(listTemplate());
        engine.setDataset("frxList", &rows);
        // A negative value means that no run has been recorded yet.
        qint64 best = -1, bestBase = -1;
        double bestCpu = -1, bestBaseCpu = -1;
        int pages = 0, basePages = 0;
        for (int r = 0; r < runs; ++r) {
            QElapsedTimer timer;
            timer.start();
            const double cpu0 = bench::threadCpuMs();
            // Counts as built when our side is switched off, so the failure branch below is only
            // reached by a real build or export.
            const bool built = !runOurs || engine.prepare();
            const qint64 buildMs = timer.elapsed();
            const double cpuBuilt = bench::threadCpuMs();
            if (!built
                || (runOurs && !engine.exportTo(ExportFormat::Pdf, dir.filePath("list.pdf")))) {
                out << "list failed: " << engine.errorString() << '\n';
                return 1;
            }
            // Taken from the same start as the build time, so this covers build and export
            // together.
            const qint64 ours = timer.elapsed();
            const double cpu1 = bench::threadCpuMs();
            pages = engine.document().pageCount();
            // The clock restarts only after our side's figures are taken, so the page count isn't
            // charged to the baseline.
            timer.restart();
            if (runBaseline)
                basePages = listBaseline(rows, dir.filePath("list-baseline.pdf"));
            const qint64 base = timer.elapsed();
            const double cpu2 = bench::threadCpuMs();
            // The lowest CPU time is kept apart from the lowest clock time, so the two ratios may
            // come from different runs.
            bestCpu = bestCpu < 0 ? cpu1 - cpu0 : std::min(bestCpu, cpu1 - cpu0);
            bestBaseCpu = bestBaseCpu < 0 ? cpu2 - cpu1 : std::min(bestBaseCpu, cpu2 - cpu1);
            out << "list run " << r + 1 << ": ours " << ours << " ms (build " << buildMs << " ms, cpu "
                << int(cpu1 - cpu0) << " ms of which build " << int(cpuBuilt - cpu0) << " ms, "
                << pages << " pages, "
                << QFileInfo(dir.filePath("list.pdf")).size() / 1024 << " KB), baseline " << base
                << " ms (cpu " << int(cpu2 - cpu1) << " ms, " << basePages << " pages, "
                << QFileInfo(dir.filePath("list-baseline.pdf")).size() / 1024 << " KB)\n";
            out.flush();
            if (best < 0 || ours < best)
                best = ours;
            if (bestBase < 0 || base < bestBase)
                bestBase = base;
        }
        // A ratio needs both sides, so a run of one side prints only its own lines.
        if (runOurs && runBaseline) {
            // A different page count means the two sides didn't lay out the same thing, and the
            // ratio should be read with that in mind.
            if (pages != basePages)
                out << "note: the list's baseline laid out " << basePages << " pages\n";
            // The clock counts whole milliseconds, so the divisor is held at 1 or more in case the
            // baseline rounds down to 0. With 300 ms against 200 the ratio is 1.50.
            out << QStringLiteral("RESULT report-list ratio=%1 cpu_ratio=%2 pages=%3 ms=%4 "
                                  "peak_rss_mb=%5\n")
                       .arg(double(best) / double(qMax<qint64>(1, bestBase)), 0, 'f', 2)
                       .arg(bestCpu / std::max(1.0, bestBaseCpu), 0, 'f', 2)
                       .arg(pages)
                       .arg(best)
                       .arg(bench::peakRssMb(), 0, 'f', 1);
        }
        out.flush();
    }

    // Declared before the engine, which gets the addresses of both datasets, so that the data is
    // destroyed after it.
    Data data;
    fill(data);
    const QImage image = picture();
    Engine engine;
    engine.setTemplate(reportTemplate(image));
    engine.setDataset("frxAgreement", &data.masters);
    engine.setDataset("frxWindow", &data.details);

    qint64 best = -1, bestBase = -1, bestBuild = -1;
    double bestCpu = -1, bestBaseCpu = -1;
    int pages = 0, basePages = 0;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer timer;
        timer.start();
        const double cpu0 = bench::threadCpuMs();
        if (runOurs && !engine.prepare()) {
            out << "build failed: " << engine.errorString() << '\n';
            return 1;
        }
        const qint64 built = timer.elapsed();
        if (runOurs && !engine.exportTo(ExportFormat::Pdf, dir.filePath("ours.pdf"))) {
            out << "export failed: " << engine.errorString() << '\n';
            return 1;
        }
        const qint64 ours = timer.elapsed();
        const double cpu1 = bench::threadCpuMs();
        pages = engine.document().pageCount();

        timer.restart();
        if (runBaseline)
            basePages = baseline(data, image, dir.filePath("baseline.pdf"));
        const qint64 base = timer.elapsed();
        const double cpu2 = bench::threadCpuMs();
        bestCpu = bestCpu < 0 ? cpu1 - cpu0 : std::min(bestCpu, cpu1 - cpu0);
        bestBaseCpu = bestBaseCpu < 0 ? cpu2 - cpu1 : std::min(bestBaseCpu, cpu2 - cpu1);
        out << "run " << r + 1 << ": ours " << ours << " ms (build " << built << " ms, " << pages
            << " pages, " << QFileInfo(dir.filePath("ours.pdf")).size() / 1024 << " KB), baseline "
            << base << " ms (" << basePages << " pages, "
            << QFileInfo(dir.filePath("baseline.pdf")).size() / 1024 << " KB)\n";
        out.flush();
        // The build time belongs to the fastest whole run and need not be the fastest build. With
        // 900 ms (build 500) and then 850 ms (build 520), it reports 850 and 520.
        if (best < 0 || ours < best)
            best = ours, bestBuild = built;
        if (bestBase < 0 || base < bestBase)
            bestBase = base;
    }
    if (!runOurs || !runBaseline)
        return 0;
    if (pages != basePages)
        out << "note: the baseline laid out " << basePages << " pages\n";
    out << "best: ours " << best << " ms (build " << bestBuild << " ms), baseline " << bestBase
        << " ms\n";
    // A process's peak memory never goes down, so this figure also includes whatever the list
    // report reached earlier.
    out << QStringLiteral("RESULT report ratio=%1 cpu_ratio=%2 pages=%3 ms=%4 peak_rss_mb=%5\n")
               .arg(double(best) / double(qMax<qint64>(1, bestBase)), 0, 'f', 2)
               .arg(bestCpu / std::max(1.0, bestBaseCpu), 0, 'f', 2)
               .arg(pages)
               .arg(best)
               .arg(bench::peakRssMb(), 0, 'f', 1);
    return 0;
}
