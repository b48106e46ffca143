// korvana-icon: renders the program's SVG icon to the PNG sizes the desktop's icon theme
// keeps beside the scalable one, at build time.
//
//   korvana-icon korvana.svg OUTDIR 16 32 48 ...   writes OUTDIR/NxN/apps/korvana.png
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Four arguments are the least that work: the program's own name, the SVG, OUTDIR and one
    // size.
    if (args.size() < 4) {
        QTextStream(stderr) << "usage: korvana-icon SVG OUTDIR SIZE...\n";
        return 2;
    }
    QSvgRenderer svg(args.at(1));
    if (!svg.isValid()) {
        QTextStream(stderr) << "korvana-icon: cannot read " << args.at(1) << '\n';
        return 1;
    }
    for (int i = 3; i < args.size(); ++i) {
        const int size = args.at(i).toInt();
        // toInt() gives 0 for text that is no number, so "abc" is refused by the same test as 0.
        // Sizes named before a bad one have already been written by then.
        if (size <= 0 || size > 1024) {
            QTextStream(stderr) << "korvana-icon: bad size " << args.at(i) << '\n';
            return 2;
        }
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        svg.render(&painter);
        // Painting has to be finished before image.save() below reads the pixels.
        painter.end();
        // The one size argument fills both %2 places: OUTDIR "out" and size 48 give
        // out/48x48/apps.
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(args.at(2)).arg(size);
        if (!QDir().mkpath(dir) || !image.save(dir + QStringLiteral("/korvana.png"))) {
            QTextStream(stderr) << "korvana-icon: cannot write " << dir << '\n';
            return 1;
        }
    }
    return 0;
}
