// The report windows on a screen with two device pixels a pixel (QT_SCALE_FACTOR=2): the
// tool bar pictures and the page thumbnails must carry the device pixels, not be a
// one-pixel picture blown up.
#include "platform/report/windows/Icons.h"
#include "platform/report/windows/PageThumbnails.h"
#include "platform/ui/EditButton.h"

#include <QApplication>
#include <QPainter>
#include <QTest>

using namespace report;

class HiDpiTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QCOMPARE(qApp->devicePixelRatio(), 2.0); }

    void iconsCarryDevicePixels_data()
    {
        QTest::addColumn<QIcon>("icon");
        QTest::addColumn<int>("size");
        for (int k = int(IconKind::Select); k <= int(IconKind::Export); ++k)
            QTest::addRow("report icon %d", k) << makeIcon(IconKind(k)) << 24;
        QTest::newRow("grid navigator glyph") << ui::glyphIcon(ui::Glyph::Next) << 16;
        QTest::newRow("edit button glyph") << ui::editButtonIcon(ui::EditButton::Ellipsis) << 16;
    }
    void iconsCarryDevicePixels()
    {
        QFETCH(QIcon, icon);
        QFETCH(int, size);
        for (const qreal dpr : {1.0, 2.0, 3.0}) {
            const QPixmap pm = icon.pixmap(QSize(size, size), dpr);
            QCOMPARE(pm.width(), int(size * dpr));
            QCOMPARE(pm.height(), int(size * dpr));
        }
    }

    void thumbnailsAtTheScreensDensity()
    {
        ThumbnailModel model;
        model.setPages({QSizeF(210, 297)}, [](QPainter &p, int, const QRectF &target) {
            // A line one pixel wide: at twice the density it must be two device pixels.
            p.fillRect(QRectF(target.left() + 10, target.top(), 1, target.height()), Qt::black);
        });
        const QImage image = model.data(model.index(0), Qt::DecorationRole).value<QImage>();
        QCOMPARE(image.devicePixelRatio(), 2.0);
        QCOMPARE(image.height(), 2 * ThumbnailModel::ThumbnailHeight);
        const int y = image.height() / 2;
        QCOMPARE(QColor(image.pixel(19, y)), QColor(Qt::white));
        QCOMPARE(QColor(image.pixel(20, y)), QColor(Qt::black));
        QCOMPARE(QColor(image.pixel(21, y)), QColor(Qt::black));
        QCOMPARE(QColor(image.pixel(22, y)), QColor(Qt::white));
    }
};

int main(int argc, char **argv)
{
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    HiDpiTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_hidpi.moc"
