// Composing a window drawing: the picture with its dimension labels and two options drawn
// transparently, against plain QPainter work that only draws the picture and the options.
// Both start from pictures already in memory; loading them is timed on its own line.

#include "drawings/ImageTools/ImageTools.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int Drawings = 1000;
constexpr int Rounds = 5;

Bitmap windowPicture()
{
    Bitmap b(120, 160);
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 120; ++x)
            b.setPixel(x, y, (x % 40 < 3 || y % 50 < 3) ? qRgb(40, 40, 40) : qRgb(200, 225, 255));
    return b;
}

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

long peakResidentMb()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);

    const Bitmap picture = windowPicture();
    Bitmap options[2] = {optionPicture(qRgb(220, 30, 30)), optionPicture(qRgb(30, 160, 30))};
    for (Bitmap &o : options)
        o.setTransparent(true);
    const QList<TWindowSize> sizes = labels();
    const QPoint places[2] = {{40, 60}, {90, 130}};

    volatile int sink = 0;
    const double ours = bestMicrosecondsPerDrawing([&] {
        Bitmap drawing;
        DrawSizeLabels(picture, drawing, sizes);
        for (int i = 0; i < 2; ++i)
            drawing.draw(places[i].x() - 10, places[i].y() - 10, options[i]);
        sink = sink + int(drawing.pixel(0, 0) & 1);
    });

    // The plain way: options with an alpha channel, composed by QPainter.
    const QImage plainPicture = picture.image();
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
        QImage drawing(plainPicture.width() + 26, plainPicture.height() + 26, QImage::Format_RGB32);
        drawing.fill(Qt::white);
        QPainter painter(&drawing);
        painter.drawImage(13, 13, plainPicture);
        for (int i = 0; i < 2; ++i)
            painter.drawImage(places[i].x() - 10, places[i].y() - 10, plainOptions[i]);
        painter.end();
        sink = sink + int(drawing.pixel(0, 0) & 1);
    });

    // Loading the pictures from their blobs, as every composition does.
    const QByteArray pictureBlob = WriteBitmapFile(picture);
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
    std::printf("compose   ours %.2f us   QPainter baseline %.2f us\n", ours, baseline);
    std::printf("loading   ours %.2f us   Qt reader %.2f us   (one picture and two options)\n",
                loading, plainLoading);
    std::printf("RESULT drawings ratio=%.2f us_per_drawing=%.2f load_ratio=%.2f peak_rss_mb=%ld\n",
                ours / baseline, ours, loading / plainLoading, peakResidentMb());
    return sink == -1;
}
