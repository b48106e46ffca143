// Composing a window drawing: the picture with its dimension labels and two options drawn
// transparently, against plain QPainter work that only draws the picture and the options.
//
// The dataset module composes the drawing of a contract window from the rows of a real
// server (a database of its own, from KORVANA_TEST_HOST/PORT/USER): every call finds the
// picture, positions and options by key and decodes their blobs, as a grid repaint does; a
// second line times a grid row that is not the current window. The bitmap routines alone,
// from pictures already in memory, and blob loading are timed on their own lines.

#include "bench/support/BenchServer.h"
#include "data/uDBData.h"
#include "drawings/ImageTools/ImageTools.h"
#include "platform/db/Connection.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

// Each figure is a mean over this many calls, because one call may be too short to time well by
// itself.
constexpr int Drawings = 1000;
constexpr int Rounds = 5;

// The dark bars are three pixels wide and fall at columns 0, 40 and 80 and at rows 0, 50, 100 and
// 150, so the picture has frame edges as well as flat panes.
Bitmap windowPicture()
{
    Bitmap b(120, 160);
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 120; ++x)
            b.setPixel(x, y, (x % 40 < 3 || y % 50 < 3) ? qRgb(40, 40, 40) : qRgb(200, 225, 255));
    return b;
}

// A disc around the centre pixel (10, 10) in a 21 by 21 square. With the limit of 90, (19, 10)
// gives 81 and is coloured, while (20, 10) gives 100 and is not, so the outermost pixels all hold
// the transparent colour. That colour only acts as transparent once the caller has called
// setTransparent(true).
Bitmap optionPicture(QRgb color)
{
    Bitmap b(21, 21);
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 21; ++x)
            b.setPixel(x, y,
                       (x - 10) * (x - 10) + (y - 10) * (y - 10) <= 90 ? color
                                                                       : Bitmap::TransparentColor);
    return b;
}

QList<TWindowSize> labels()
{
    QList<TWindowSize> list;
    // Each row is angle, x, y, and is paired by index with the text in values, so both arrays need
    // the same length as the loop count.
    const int places[6][3]
        = {{0, 50, 0}, {90, 0, 70}, {0, 50, 176}, {270, 136, 70}, {0, 20, 40}, {180, 60, 120}};
    const char *values[6] = {"1200", "1450", "1190", "1440", "600", "730"};
    for (int i = 0; i < 6; ++i) {
        TWindowSize s;
        s.Angle = places[i][0];
        s.XPos = places[i][1];
        s.YPos = places[i][2];
        s.Value = QString::fromLatin1(values[i]);
        list << s;
    }
    return list;
}

template<typename F> double bestMicrosecondsPerDrawing(F &&draw)
{
    // Starts above any real timing, so the first round always replaces it. The smallest round is
    // kept because other load on the machine can only add time. A round of 50,000,000 ns gives
    // 50,000 us, or 50 us per drawing.
    double best = 1e300;
    for (int round = 0; round < Rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < Drawings; ++i)
            draw();
        best = std::min(best, double(timer.nsecsElapsed()) / 1000.0 / Drawings);
    }
    return best;
}

// A contract with two windows of that picture, labels and options, in a fresh database;
// the module over it stands on the contract's first window.
struct Contract
{
    // Both options and places must point to at least two elements; the loops below index them with
    // 0 and 1.
    Contract(const Bitmap &picture, const Bitmap *options, const QList<TWindowSize> &sizes,
             const QPoint *places)
    {
        connection.settings() = database.settings();
        connection.open();
        // Hands back the generated key as a QVariant, ready to be bound as a foreign key in the
        // inserts that follow. This is why parents are inserted before their children.
        auto insert = [this](const QString &sql, const QList<db::Param> &params) {
            return QVariant(qlonglong(connection.execute(sql, params).insertId));
        };
        // Both contract windows refer to this one row, so they share the same picture.
        const QVariant window = insert(
            QStringLiteral("INSERT INTO `window`(WindowGroupId, WindowImage) VALUES (1, :p)"),
            {{QStringLiteral("p"), WriteBitmapFile(picture)}});
        QVariant optionIds[2];
        for (int i = 0; i < 2; ++i)
            optionIds[i] = insert(
                QStringLiteral("INSERT INTO window_option(MaterialId, OptionImage) VALUES (1, :p)"),
                {{QStringLiteral("p"), WriteBitmapFile(options[i])}});
        // The date lies inside the March 2024 period that is set on qAgreement below.
        const QVariant contract
            = insert(QStringLiteral("INSERT INTO agreement(Number, AData) VALUES ('B1', :d)"),
                     {{QStringLiteral("d"), QDate(2024, 3, 1)}});
        // The two windows get equal labels and options. Their drawings must therefore be equal
        // too, which measure() checks before it times anything.
        for (int w = 0; w < 2; ++w) {
            const QVariant contractWindow
                = insert(QStringLiteral(
                             "INSERT INTO agreement_window(AgreementId, WindowId) VALUES (:a, :w)"),
                         {{QStringLiteral("a"), contract}, {QStringLiteral("w"), window}});
            // Every label gets a position row of its own for each window, 12 in all for six
            // labels, whereas the two option rows are shared by both windows.
            for (const TWindowSize &s : sizes) {
                const QVariant position
                    = insert(QStringLiteral("INSERT INTO size_position(name, xpos, ypos, angle) "
                                            "VALUES ('S', :x, :y, :a)"),
                             {{QStringLiteral("x"), s.XPos},
                              {QStringLiteral("y"), s.YPos},
                              {QStringLiteral("a"), s.Angle}});
                insert(QStringLiteral(
                           "INSERT INTO agreement_window_size_position"
                           "(AgreementWindowId, SizePositionId, value) VALUES (:w, :s, :v)"),
                       {{QStringLiteral("w"), contractWindow},
                        {QStringLiteral("s"), position},
                        {QStringLiteral("v"), s.Value}});
            }
            for (int i = 0; i < 2; ++i)
                insert(QStringLiteral("INSERT INTO agreement_window_option"
                                      "(AgreementWindowId, WindowOptionId, xpos, ypos) "
                                      "VALUES (:w, :o, :x, :y)"),
                       {{QStringLiteral("w"), contractWindow},
                        {QStringLiteral("o"), optionIds[i]},
                        {QStringLiteral("x"), places[i].x()},
                        {QStringLiteral("y"), places[i].y()}});
        }
        module = std::make_unique<TfDBData>(&connection);
        module->OpenReferenceData();
        // The period has to be set before open(), since the query runs with the parameters it has
        // at that moment.
        module->qAgreement->setParam(QStringLiteral("BeginDate"), QDate(2024, 3, 1));
        module->qAgreement->setParam(QStringLiteral("EndDate"), QDate(2024, 3, 31));
        module->qAgreement->open();
        // Nothing here opens qAgreementWindow directly, so its count is checked before any timing
        // relies on row 1. When this throws, the members already built are still destroyed.
        if (module->qAgreementWindow->recordCount() != 2)
            throw std::runtime_error("the contract's windows did not open");
    }

    // The order of these members matters. The database comes first because the connection takes
    // its settings, and destruction runs backwards: the module goes before the connection it uses,
    // and the database goes last.
    bench::BenchDatabase database {QStringLiteral("korvana_bench_drawings")};
    db::Connection connection;
    std::unique_ptr<TfDBData> module;
};

int measure()
{
    const Bitmap picture = windowPicture();
    // Transparency is switched on before the options are used anywhere, so the routines and the
    // blobs written by Contract start from the same bitmaps.
    Bitmap options[2] = {optionPicture(qRgb(220, 30, 30)), optionPicture(qRgb(30, 160, 30))};
    for (Bitmap &o : options)
        o.setTransparent(true);
    const QList<TWindowSize> sizes = labels();
    // These are the centres of the options. Taking 10 off each gives the top left corner of a 21
    // pixel square, so (40, 60) covers 30 to 50 across and 50 to 70 down.
    const QPoint places[2] = {{40, 60}, {90, 130}};

    // Every timed body adds something from its result to this volatile, so the compiler can't drop
    // the drawing as unused.
    volatile int sink = 0;
    const double tools = bestMicrosecondsPerDrawing([&] {
        Bitmap drawing;
        DrawSizeLabels(picture, drawing, sizes);
        for (int i = 0; i < 2; ++i)
            drawing.draw(places[i].x() - 10, places[i].y() - 10, options[i]);
        sink = sink + int(drawing.pixel(0, 0) & 1);
    });

    // The plain way: options with an alpha channel, composed by QPainter.
    const QImage plainPicture = picture.image();
    // Prepared outside the timed body, so the baseline isn't charged for the conversion. The
    // comparison masks out the alpha byte and matches on colour alone; a matching pixel becomes 0,
    // which is fully transparent in a premultiplied format.
    QImage plainOptions[2];
    for (int i = 0; i < 2; ++i) {
        plainOptions[i] = options[i].image().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < plainOptions[i].height(); ++y)
            for (int x = 0; x < plainOptions[i].width(); ++x)
                if ((plainOptions[i].pixel(x, y) & 0xffffff)
                    == (Bitmap::TransparentColor & 0xffffff))
                    plainOptions[i].setPixel(x, y, 0);
    }
    const double baseline = bestMicrosecondsPerDrawing([&] {
        // A margin of 13 pixels on each side turns 120 by 160 into 146 by 186. A new QImage has
        // undefined pixels, so the fill must come before the picture. The option places count from
        // the corner of the whole drawing, not of the picture.
        QImage drawing(plainPicture.width() + 26, plainPicture.height() + 26, QImage::Format_RGB32);
        drawing.fill(Qt::white);
        QPainter painter(&drawing);
        painter.drawImage(13, 13, plainPicture);
        for (int i = 0; i < 2; ++i)
            painter.drawImage(places[i].x() - 10, places[i].y() - 10, plainOptions[i]);
        painter.end();
        sink = sink + int(drawing.pixel(0, 0) & 1);
    });

    // The dataset module, from the server's rows: the current window and another grid row.
    Contract contract(picture, options, sizes, places);
    TfDBData &module = *contract.module;
    // The module stands on row 0, so row 1 takes the path for a window that is not current. A
    // difference ends the run with 1 before any figures are printed.
    if (module.ComposeWindowDrawing() != module.WindowDrawingForRow(1)) {
        std::fprintf(stderr, "bench_drawings: the two windows' drawings differ\n");
        return 1;
    }
    {
        // Composed with the same calls as the in-memory timing above. Equality shows that the trip
        // through rows and blobs changes no pixel, so the two timings are of the same drawing.
        Bitmap reference;
        DrawSizeLabels(picture, reference, sizes);
        for (int i = 0; i < 2; ++i)
            reference.draw(places[i].x() - 10, places[i].y() - 10, options[i]);
        if (module.ComposeWindowDrawing() != reference) {
            std::fprintf(stderr, "bench_drawings: the module's drawing is not the routines' one\n");
            return 1;
        }
    }
    const double ours = bestMicrosecondsPerDrawing([&] {
        const Bitmap drawing = module.ComposeWindowDrawing();
        sink = sink + int(drawing.pixel(0, 0) & 1);
    });
    const double otherRow = bestMicrosecondsPerDrawing([&] {
        const Bitmap drawing = module.WindowDrawingForRow(1);
        sink = sink + int(drawing.pixel(0, 0) & 1);
    });

    // Loading the pictures from their blobs, as every composition does.
    const QByteArray pictureBlob = WriteBitmapFile(picture);
    // One option blob is loaded twice, as both options have the same size.
    const QByteArray optionBlob = WriteBitmapFile(options[0]);
    const double loading = bestMicrosecondsPerDrawing([&] {
        const Bitmap p = PictureFromBlob(pictureBlob);
        const Bitmap a = PictureFromBlob(optionBlob);
        const Bitmap b = PictureFromBlob(optionBlob);
        sink = sink + p.width() + a.width() + b.width();
    });
    const double plainLoading = bestMicrosecondsPerDrawing([&] {
        const QImage p = QImage::fromData(pictureBlob, "BMP");
        const QImage a = QImage::fromData(optionBlob, "BMP");
        const QImage b = QImage::fromData(optionBlob, "BMP");
        sink = sink + p.width() + a.width() + b.width();
    });

    std::printf("drawings: %d drawings of %dx%d with %d labels and 2 options, best of %d rounds\n",
                Drawings, picture.width(), picture.height(), int(sizes.size()), Rounds);
    std::printf(
        "module    current window %.2f us   other grid row %.2f us   QPainter baseline %.2f us\n",
        ours, otherRow, baseline);
    // Takes the slower of the two kinds of row for all 20; at 100 us a row this gives 2 ms.
    std::printf("          a screenful of 20 grid rows: %.2f ms\n",
                20 * std::max(ours, otherRow) / 1000.0);
    std::printf("routines  %.2f us (pictures in memory, no lookups)\n", tools);
    std::printf("loading   ours %.2f us   Qt reader %.2f us   (one picture and two options)\n",
                loading, plainLoading);
    std::printf("RESULT drawings ratio=%.2f us_per_drawing=%.2f row_us=%.2f screen_ms=%.2f "
                "tools_ratio=%.2f load_ratio=%.2f peak_rss_mb=%ld\n",
                ours / baseline, ours, otherRow, 20 * std::max(ours, otherRow) / 1000.0,
                tools / baseline, loading / plainLoading, bench::peakRssKb() / 1024);
    // Reads the sink once more and yields 0. Each term added is zero or positive and the total
    // stays near 1.6 million, far from overflowing an int, so it can't be -1.
    return sink == -1;
}

} // namespace

int main(int argc, char **argv)
{
    // Comes before QApplication because Qt chooses its platform plugin when that object is
    // constructed.
    bench::drawOffscreen();
    QApplication app(argc, argv);
    // Exit code 2 means there was no server to measure against, as distinct from the 1 of a failed
    // comparison.
    if (!bench::serverGiven("bench_drawings"))
        return 2;
    return bench::guarded("bench_drawings", measure);
}
