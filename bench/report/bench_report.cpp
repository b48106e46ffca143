// Two reports, each built and exported to PDF against a baseline in the same run that
// draws the same primitives straight onto a QPdfWriter: a plain list of 3,000 rows of 12
// texts (first, so that its peak memory is its own), and a master-detail report of 500
// master rows with 5 detail rows each, one picture and a dozen text objects per master row.
// Then the same list at 200,000 rows (KORVANA_BENCH_LONG_ROWS), ours and the baseline each
// in a process of its own, so that each peak memory is that side's alone: the memory of a
// long report must stay bounded, not grow with its pages.
//
// Last lines:
//   RESULT report-list ratio=<ours/baseline> cpu_ratio=<same in CPU time> pages=<n>
//          ms=<ours> peak_rss_mb=<peak>
//   RESULT report ratio=<ours/baseline> cpu_ratio=<same in CPU time> pages=<n> ms=<ours>
//          peak_rss_mb=<peak>
//   RESULT report-long ratio=<median ours/median baseline> cpu_ratio=<same in CPU time>
//          pages=<n> ms=<median ours> base_ms=<median baseline> peak_rss_mb=<highest of
//          ours> base_peak_rss_mb=<same of the baseline>
// Ratios are of the best of the runs (3 unless given as the first argument); the CPU time
// is this thread's, which a busy machine disturbs less than the time on the clock.
// A second argument "ours" or "baseline" runs that side alone (no RESULT lines), so that
// an outside timer can compare the two as whole processes. "long ours|baseline" runs one
// side of the long list once and ends with "LONG ms=<> cpu_ms=<> pages=<> peak_rss_mb=<>"
// (the CPU time of the whole process, from the list filled to the PDF written).

#include "bench/support/BenchRun.h"
#include "platform/report/Engine.h"
#include "platform/report/MemoryDataset.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextStream>
#include <sys/resource.h>

using namespace report;

namespace {

constexpr int Masters = 500;
constexpr int DetailsPerMaster = 5;
constexpr int TextsPerMaster = 12;
constexpr double MasterHeight = 40; // mm
constexpr double DetailHeight = 6; // mm
constexpr int ListRows = 3000;
constexpr int LongRows = 200000;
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

void fillList(MemoryDataset &rows, int count = ListRows)
{
    QStringList fields;
    for (int i = 0; i < ListTexts; ++i)
        fields << QStringLiteral("C%1").arg(i);
    rows.setFields(fields);
    for (int r = 1; r <= count; ++r) {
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

// The CPU time of this process, every thread, user and system.
double processCpuMs()
{
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    auto ms = [](const timeval &t) { return double(t.tv_sec) * 1000.0 + double(t.tv_usec) / 1000.0; };
    return ms(u.ru_utime) + ms(u.ru_stime);
}

// One side of the long list, once, in this process: its time and this process's peak.
int runLongSide(const QString &side, const QDir &dir, QTextStream &out)
{
    MemoryDataset rows;
    fillList(rows, bench::setting("KORVANA_BENCH_LONG_ROWS", LongRows));
    QElapsedTimer timer;
    timer.start();
    const double cpu0 = processCpuMs();
    int pages = 0;
    if (side == "ours") {
        Engine engine;
        engine.setTemplate(listTemplate());
        engine.setDataset("frxList", &rows);
        if (!engine.prepare() || !engine.exportTo(ExportFormat::Pdf, dir.filePath("long.pdf"))) {
            out << "long list failed: " << engine.errorString() << '\n';
            return 1;
        }
        pages = engine.document().pageCount();
    } else {
        pages = listBaseline(rows, dir.filePath("long-baseline.pdf"));
    }
    out << "LONG ms=" << timer.elapsed() << " cpu_ms=" << qint64(processCpuMs() - cpu0)
        << " pages=" << pages
        << " peak_rss_mb=" << QString::number(bench::peakRssMb(), 'f', 1) << '\n';
    return 0;
}

struct LongRun
{
    double ms = 0;
    double cpuMs = 0;
    double peakMb = 0;
    int pages = 0;
};

// Runs one side of the long list in a process of its own.
bool runLongChild(const QString &side, int run, LongRun *result, QTextStream &out)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {"1", "long", side});
    if (!child.waitForFinished(-1) || child.exitCode() != 0) {
        out << "long " << side << " failed: " << child.readAllStandardOutput() << '\n';
        return false;
    }
    const QString text = QString::fromUtf8(child.readAllStandardOutput());
    const QRegularExpressionMatch m = QRegularExpression(
        "LONG ms=(\\d+) cpu_ms=(\\d+) pages=(\\d+) peak_rss_mb=([0-9.]+)").match(text);
    if (!m.hasMatch()) {
        out << "long " << side << " said: " << text << '\n';
        return false;
    }
    *result = {m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(4).toDouble(),
               m.captured(3).toInt()};
    out << "long run " << run << ": " << side << ' ' << result->ms << " ms (cpu " << result->cpuMs
        << " ms), " << result->pages
        << " pages, peak " << result->peakMb << " MB\n";
    out.flush();
    return true;
}

int runLong(int runs, QTextStream &out)
{
    std::vector<double> ours, base, oursCpu, baseCpu, peak, basePeak;
    int pages = 0;
    for (int r = 1; r <= runs; ++r) {
        LongRun o, b;
        if (!runLongChild("ours", r, &o, out) || !runLongChild("baseline", r, &b, out))
            return 1;
        ours.push_back(o.ms);
        base.push_back(b.ms);
        oursCpu.push_back(o.cpuMs);
        baseCpu.push_back(b.cpuMs);
        peak.push_back(o.peakMb);
        basePeak.push_back(b.peakMb);
        pages = o.pages;
    }
    const double oursMs = bench::median(ours), baseMs = bench::median(base);
    out << QStringLiteral("RESULT report-long ratio=%1 cpu_ratio=%7 pages=%2 ms=%3 base_ms=%4 "
                          "peak_rss_mb=%5 base_peak_rss_mb=%6\n")
               .arg(oursMs / std::max(1.0, baseMs), 0, 'f', 2)
               .arg(pages)
               .arg(oursMs, 0, 'f', 0)
               .arg(baseMs, 0, 'f', 0)
               .arg(*std::max_element(peak.begin(), peak.end()), 0, 'f', 1)
               .arg(*std::max_element(basePeak.begin(), basePeak.end()), 0, 'f', 1)
               .arg(bench::median(oursCpu) / std::max(1.0, bench::median(baseCpu)), 0, 'f', 2);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    bench::drawOffscreen();
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    // KORVANA_BENCH_OUT keeps the PDFs in that folder, to compare ours with the baseline's.
    QTemporaryDir temporary;
    const QDir dir(qEnvironmentVariableIsEmpty("KORVANA_BENCH_OUT")
                       ? temporary.path()
                       : qEnvironmentVariable("KORVANA_BENCH_OUT"));

    const int runs = argc > 1 ? qMax(1, QString(argv[1]).toInt()) : 3;
    if (argc > 3 && QString(argv[2]) == "long")
        return runLongSide(QString(argv[3]), dir, out);
    const QString side = argc > 2 ? QString(argv[2]) : QString();
    if (!side.isEmpty() && side != "ours" && side != "baseline") {
        out << "usage: bench_report [RUNS [ours|baseline]]\n";
        return 2;
    }
    const bool runOurs = side != "baseline", runBaseline = side != "ours";

    {
        MemoryDataset rows;
        fillList(rows);
        Engine engine;
        engine.setTemplate(listTemplate());
        engine.setDataset("frxList", &rows);
        qint64 best = -1, bestBase = -1;
        double bestCpu = -1, bestBaseCpu = -1;
        int pages = 0, basePages = 0;
        for (int r = 0; r < runs; ++r) {
            QElapsedTimer timer;
            timer.start();
            const double cpu0 = bench::threadCpuMs();
            const bool built = !runOurs || engine.prepare();
            const qint64 buildMs = timer.elapsed();
            const double cpuBuilt = bench::threadCpuMs();
            if (!built
                || (runOurs && !engine.exportTo(ExportFormat::Pdf, dir.filePath("list.pdf")))) {
                out << "list failed: " << engine.errorString() << '\n';
                return 1;
            }
            const qint64 ours = timer.elapsed();
            const double cpu1 = bench::threadCpuMs();
            pages = engine.document().pageCount();
            timer.restart();
            if (runBaseline)
                basePages = listBaseline(rows, dir.filePath("list-baseline.pdf"));
            const qint64 base = timer.elapsed();
            const double cpu2 = bench::threadCpuMs();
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
        if (runOurs && runBaseline) {
            if (pages != basePages)
                out << "note: the list's baseline laid out " << basePages << " pages\n";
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
    out << QStringLiteral("RESULT report ratio=%1 cpu_ratio=%2 pages=%3 ms=%4 peak_rss_mb=%5\n")
               .arg(double(best) / double(qMax<qint64>(1, bestBase)), 0, 'f', 2)
               .arg(bestCpu / std::max(1.0, bestBaseCpu), 0, 'f', 2)
               .arg(pages)
               .arg(best)
               .arg(bench::peakRssMb(), 0, 'f', 1);
    out.flush();
    return runLong(runs, out);
}
