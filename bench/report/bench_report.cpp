// A master-detail report of 500 master rows with 5 detail rows each, one picture and a
// dozen text objects per master row, built and exported to PDF; against a baseline in the
// same run that draws the same primitives straight onto a QPdfWriter.
//
// Last line: RESULT report ratio=<ours/baseline> pages=<n> ms=<ours> peak_rss_mb=<peak>

#include "platform/report/Engine.h"
#include "platform/report/MemoryDataset.h"

#include <QDir>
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

QImage picture()
{
    QImage image(240, 160, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(QPen(Qt::darkBlue, 4));
    p.drawRect(10, 10, 220, 140);
    p.drawLine(120, 10, 120, 150);
    p.drawLine(10, 80, 230, 80);
    return image;
}

QRectF masterTextRect(int i)
{
    // Two columns of six lines.
    return QRectF(i < 6 ? 0 : 60, (i % 6) * 6, 55, 5);
}

QRectF detailTextRect(int i)
{
    return QRectF(10 + i * 50, 0, 45, 5);
}

struct Data
{
    MemoryDataset masters;
    MemoryDataset details;
};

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
    data.details.setMaster(&data.masters, "AgreementId", "AgreementId");
}

Template reportTemplate(const QImage &image)
{
    Template t = Template::empty();
    Band master;
    master.kind = BandKind::MasterData;
    master.name = "MasterData1";
    master.dataset = "frxAgreement";
    master.height = MasterHeight;
    for (int i = 0; i < TextsPerMaster; ++i) {
        ReportObject o = Template::makeObject(ObjectKind::Text, QStringLiteral("Memo%1").arg(i),
                                              masterTextRect(i));
        o.text = QStringLiteral("[frxAgreement.\"F%1\"]").arg(i);
        o.wordWrap = false;
        master.objects.push_back(o);
    }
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
    t.pages.front().bands = {master, detail};
    return t;
}

// The same primitives drawn by hand: rows flowed down A4 pages with the same heights.
int baseline(const Data &data, const QImage &image, const QString &path)
{
    constexpr int dpi = 1200;
    const double s = dpi / 25.4;
    QPdfWriter writer(path);
    writer.setResolution(dpi);
    writer.setPageLayout(QPageLayout(QPageSize(QSizeF(210, 297), QPageSize::Millimeter),
                                     QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter p(&writer);
    QFont font = Template::defaultFont();
    p.setFont(font);
    p.setPen(Qt::black);
    const double top = 10, bottom = 287, left = 10;
    double y = top;
    int pages = 1;
    auto room = [&](double h) {
        if (y + h > bottom) {
            writer.newPage();
            ++pages;
            y = top;
        }
    };
    auto textAt = [&](const QRectF &r, const QString &text) {
        p.drawText(QRectF((left + r.left() + 0.5) * s, (y + r.top() + 0.5) * s, (r.width() - 1) * s,
                          (r.height() - 1) * s),
                   int(Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip), text);
    };
    const auto &details = data.details.rows();
    size_t d = 0;
    for (const QVariantList &m : data.masters.rows()) {
        room(MasterHeight);
        for (int i = 0; i < TextsPerMaster; ++i)
            textAt(masterTextRect(i), m[i + 1].toString());
        p.drawImage(QRectF((left + 125) * s, y * s, 60 * s, 38 * s), image);
        y += MasterHeight;
        for (; d < details.size() && details[d][0] == m[0]; ++d) {
            room(DetailHeight);
            for (int i = 0; i < 3; ++i)
                textAt(detailTextRect(i), details[d][i + 1].toString());
            y += DetailHeight;
        }
    }
    p.end();
    return pages;
}

double peakRssMb()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir dir;

    Data data;
    fill(data);
    const QImage image = picture();
    Engine engine;
    engine.setTemplate(reportTemplate(image));
    engine.setDataset("frxAgreement", &data.masters);
    engine.setDataset("frxWindow", &data.details);

    const int runs = argc > 1 ? qMax(1, QString(argv[1]).toInt()) : 3;
    qint64 best = -1, bestBase = -1, bestBuild = -1;
    int pages = 0, basePages = 0;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer timer;
        timer.start();
        if (!engine.prepare()) {
            out << "build failed: " << engine.errorString() << '\n';
            return 1;
        }
        const qint64 built = timer.elapsed();
        if (!engine.exportTo(ExportFormat::Pdf, dir.filePath("ours.pdf"))) {
            out << "export failed: " << engine.errorString() << '\n';
            return 1;
        }
        const qint64 ours = timer.elapsed();
        pages = engine.document().pageCount();

        timer.restart();
        basePages = baseline(data, image, dir.filePath("baseline.pdf"));
        const qint64 base = timer.elapsed();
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
    if (pages != basePages)
        out << "note: the baseline laid out " << basePages << " pages\n";
    out << "best: ours " << best << " ms (build " << bestBuild << " ms), baseline " << bestBase
        << " ms\n";
    out << QStringLiteral("RESULT report ratio=%1 pages=%2 ms=%3 peak_rss_mb=%4\n")
               .arg(double(best) / double(qMax<qint64>(1, bestBase)), 0, 'f', 2)
               .arg(pages)
               .arg(best)
               .arg(peakRssMb(), 0, 'f', 1);
    return 0;
}
