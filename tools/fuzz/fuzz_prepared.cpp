// Feeds arbitrary bytes to the prepared-document reader. A file either loads or is refused
// with a message (the document then empty); a loaded one paints every page, saves and loads
// back to the same pages.

#include "FuzzReportData.h"

#include "platform/report/PreparedDocument.h"
#include "platform/report/Render.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzsupport::ensureApplication();
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    report::PreparedDocument doc;
    QString error;
    if (!doc.load(in, &error)) {
        if (error.isEmpty() || !doc.isEmpty())
            __builtin_trap();
        return 0;
    }
    // Painted small: the reader's values, not the pixels, are under test.
    QImage image(64, 90, QImage::Format_ARGB32_Premultiplied);
    for (const report::PreparedPage &page : doc.pages) {
        QPainter painter(&image);
        report::paintPage(painter, page, QRectF(0, 0, 64, 90));
    }
    QByteArray saved;
    QBuffer out(&saved);
    out.open(QIODevice::WriteOnly);
    if (!doc.save(out, &error))
        __builtin_trap();
    out.close();
    out.open(QIODevice::ReadOnly);
    report::PreparedDocument back;
    if (!back.load(out, &error) || back.pageCount() != doc.pageCount())
        __builtin_trap();
    return 0;
}
