/*
 * Writes the prepared pages, measured in millimetres, to PDF, PNG, HTML, a spreadsheet or a
 * printer. exportDocument() picks the writer by format. PDF and printing scale each page to device
 * units and call paintPage(), PNG uses renderPage(), HTML places each item by absolute position,
 * and the spreadsheet snaps item edges to a grid of cells. The exporters take their pages from
 * pageRange() and call pageDone() after each page, where a false answer cancels the export.
 * Failures go through fail(), which sets the text and returns false, and output is written so that
 * a stopped export does not pass for a finished one.
 */
#include "platform/report/Export.h"

#include "platform/report/Render.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextStream>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <set>
#include <xlsxwriter.h>

namespace report {

namespace {

// Device units per inch of the PDF; exportPdf() derives its scale per millimetre from it, so the
// two stay in step.
constexpr int PdfResolution = 1200;

// Returns false so that callers can report and leave in one statement; `error` may be null.
bool fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

// The pages [first, last] that the options select, clamped to the document.
std::pair<int, int> pageRange(const PreparedDocument &doc, const ExportOptions &o)
{
    // Page numbers count from 0 and a negative lastPage means up to the end. With 10 pages, 3 to
    // 20 becomes {3, 9}. An empty document gives {0, -1}; callers must treat first > last as no
    // pages and not index with it.
    const int first = qMax(0, o.firstPage);
    const int last = o.lastPage < 0 ? doc.pageCount() - 1 : qMin(o.lastPage, doc.pageCount() - 1);
    return {first, last};
}

// Zero margins put the origin at the paper's corner, which is where the item positions are
// measured from.
QPageLayout layoutFor(const PreparedPage &page)
{
    // The prepared size is already the size as laid out, so portrait with that size.
    return QPageLayout(QPageSize(page.size, QPageSize::Millimeter), QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// A text as the body of a quoted CSS string inside an HTML attribute: everything but
// letters, digits, blanks, '-' and '_' becomes a CSS hex escape, so no quote, backslash,
// markup character or line break can end the string, the declaration or the attribute.
QString cssStringBody(const QString &text)
{
    QString out;
    out.reserve(text.size());
    // Walks whole code points, so a character outside the 16-bit range becomes one escape and not
    // two halves.
    for (const char32_t c : text.toUcs4()) {
        if ((c < 0x80 && (std::isalnum(int(c)) || c == ' ' || c == '-' || c == '_'))
            || (c >= 0x80 && QChar::isLetterOrNumber(c)))
            out += QString::fromUcs4(&c, 1);
        else
            out += QStringLiteral("\\%1 ").arg(uint(c), 0, 16);
    }
    return out;
}

QString cssColor(const QColor &c)
{
    // An invalid colour means none was set, so nothing is painted.
    if (!c.isValid())
        return QStringLiteral("transparent");
    if (c.alpha() == 255)
        return c.name(QColor::HexRgb);
    // CSS wants the alpha as a fraction: 128 of 255 is written as 0.502.
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(c.alphaF(), 0, 'f', 3);
}

QString mm(double v)
{
    // QString::number() writes a decimal point in any locale, as CSS requires: 12.5 becomes
    // "12.50mm".
    return QString::number(v, 'f', 2) + QStringLiteral("mm");
}

// A turned or faded text or picture: its box as it stands before turning (at 90 and 270
// degrees the rectangle's width and height swapped), turned around its centre.
QString turnedCss(const PreparedItem &item)
{
    // The result is appended after the plain box, so the left, top, width and height set here
    // override the earlier ones.
    QString css;
    if (item.opacity < 1)
        css += QStringLiteral("opacity:%1;").arg(std::clamp(item.opacity, 0.0, 1.0), 0, 'f', 3);
    if (item.angle == 0
        || (item.kind != PreparedItem::Kind::Text && item.kind != PreparedItem::Kind::Picture))
        return css;
    const QRectF &r = item.rect;
    // True within half a degree of 90, 270 and their negatives: 270 mod 180 is 90, which leaves 0,
    // while 45 leaves 45.
    if (std::fabs(std::fmod(std::fabs(item.angle), 180.0) - 90) < 0.5) {
        const QPointF c = r.center();
        // For a rectangle at (10, 20), 30 wide and 60 high, the centre is (25, 50) and the box
        // becomes left -5, top 35, width 60, height 30. Turned by 90 degrees around its centre, it
        // covers the rectangle again.
        css += QStringLiteral("left:%1;top:%2;width:%3;height:%4;")
                   .arg(mm(c.x() - r.height() / 2), mm(c.y() - r.width() / 2), mm(r.height()),
                        mm(r.width()));
    }
    // CSS turns clockwise for positive angles while the item's angle runs the other way, hence the
    // minus.
    css += QStringLiteral("transform:rotate(%1deg);").arg(-item.angle, 0, 'f', 2);
    return css;
}

QString cssBorderStyle(Qt::PenStyle s)
{
    switch (s) {
    case Qt::DashLine:
        return QStringLiteral("dashed");
    case Qt::DotLine:
        return QStringLiteral("dotted");
    // Pen styles without a CSS counterpart, such as dash-dot, fall back to a solid line.
    default:
        return QStringLiteral("solid");
    }
}

QByteArray pngBytes(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// Reports a finished page to the caller; false when the caller wants the step stopped.
bool pageDone(const ExportOptions &options, int pages)
{
    // Without a callback nobody can ask for a stop, so the export goes on.
    return !options.onPage || options.onPage(pages);
}

QString cancelled(const QString &path)
{
    return QCoreApplication::translate("report::Export", "%1: the export was cancelled").arg(path);
}

} // namespace

bool formatFromFileName(const QString &path, ExportFormat *format)
{
    // The part after the last dot decides, in any case, so "Sales.PDF" is a PDF. `format` is left
    // untouched when the extension is unknown.
    const QString ext = QFileInfo(path).suffix().toLower();
    ExportFormat f;
    if (ext == QLatin1String("pdf"))
        f = ExportFormat::Pdf;
    else if (ext == QLatin1String("png"))
        f = ExportFormat::Png;
    else if (ext == QLatin1String("html") || ext == QLatin1String("htm"))
        f = ExportFormat::Html;
    else if (ext == QLatin1String("xlsx"))
        f = ExportFormat::Xlsx;
    else
        return false;
    if (format)
        *format = f;
    return true;
}

QStringList pngFileNames(const QString &path, int pageCount)
{
    QStringList names;
    // A "%1" in the path is replaced by the page number, even for a single page: "p%1.png" with
    // two pages gives p1.png and p2.png.
    if (path.contains(QLatin1String("%1"))) {
        for (int i = 1; i <= pageCount; ++i)
            names << QString(path).replace(QLatin1String("%1"), QString::number(i));
        return names;
    }
    // Without a placeholder a single page keeps the path as given.
    if (pageCount == 1)
        return {path};
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    // Cuts the suffix and its dot off: "out.png" leaves "out", and the pages become out_1.png,
    // out_2.png. A path without a suffix just gets the number.
    const QString stem = suffix.isEmpty() ? path : path.left(path.size() - suffix.size() - 1);
    for (int i = 1; i <= pageCount; ++i)
        names << stem + QLatin1Char('_') + QString::number(i)
                + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
    return names;
}

bool exportPdf(const PreparedDocument &doc, const QString &path, const ExportOptions &options,
               QString *error)
{
    const auto [first, last] = pageRange(doc, options);
    // Through a save file: a failed or cancelled export leaves no half-written PDF and
    // keeps the file that was there before.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(error, QStringLiteral("%1: %2").arg(path, file.errorString()));
    // Declared after the file and before the painter, so that they are destroyed in the order
    // painter, writer, file and none outlives the device it writes to.
    QPdfWriter writer(&file);
    writer.setResolution(PdfResolution);
    writer.setCreator(QStringLiteral("Korvana"));
    if (!options.title.isEmpty())
        writer.setTitle(options.title);
    // The first page's layout has to be set before begin(), which opens that page. The check keeps
    // an empty range from indexing the pages.
    if (first <= last)
        writer.setPageLayout(layoutFor(doc.pages[size_t(first)]));
    QPainter painter;
    if (!painter.begin(&writer))
        return fail(
            error,
            QCoreApplication::translate("report::Export", "%1: the PDF file cannot be written")
                .arg(path));
    // Device units per millimetre: 1200 / 25.4 is about 47.24, so a 210 mm wide page spans about
    // 9921 units.
    const double s = PdfResolution / 25.4;
    for (int i = first; i <= last; ++i) {
        const PreparedPage &page = doc.pages[size_t(i)];
        if (i > first) {
            // A new layout applies from the next page on, so it is set before newPage().
            writer.setPageLayout(layoutFor(page));
            writer.newPage();
        }
        paintPage(painter, page, QRectF(0, 0, page.size.width() * s, page.size.height() * s));
        if (!pageDone(options, i - first + 1)) {
            // The painter has to let go of the writer before the save file is cancelled.
            painter.end();
            file.cancelWriting();
            return fail(error, cancelled(path));
        }
    }
    // end() completes the PDF and must come before commit(), which puts the file in place. If
    // end() fails, commit() is skipped and the save file drops its data when destroyed.
    if (!painter.end() || !file.commit())
        return fail(
            error,
            QCoreApplication::translate("report::Export", "%1: the PDF file cannot be written")
                .arg(path));
    return true;
}

bool exportPng(const PreparedDocument &doc, const QString &path, const ExportOptions &options,
               QString *error)
{
    const auto [first, last] = pageRange(doc, options);
    // An empty range gives 0: no names, no files, and the export succeeds.
    const int count = qMax(0, last - first + 1);
    const QStringList names = pngFileNames(path, count);
    // A resolution that is not positive means 150 dpi, and higher ones are capped at 2400.
    const double dpi = options.dpi > 0 ? qMin(options.dpi, 2400.0) : 150;
    // The pages written so far go again when a later one fails or the export is
    // cancelled: a partial set of pages is not an export.
    QStringList written;
    auto failWith = [&](const QString &message) {
        for (const QString &name : written)
            QFile::remove(name);
        return fail(error, message);
    };
    for (int i = 0; i < count; ++i) {
        const QImage image = renderPage(doc.pages[size_t(first + i)], dpi);
        // A null image is how renderPage() reports that it has no picture to give.
        if (image.isNull())
            return failWith(QCoreApplication::translate("report::Export",
                                                        "%1: the page is too large for %2 dpi")
                                .arg(names[i])
                                .arg(dpi));
        QSaveFile file(names[i]);
        if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit())
            return failWith(QStringLiteral("%1: %2").arg(names[i], file.errorString()));
        // Listed once the file is committed and before the callback is asked, so a cancel at this
        // page removes this page too.
        written << names[i];
        if (!pageDone(options, i + 1))
            return failWith(cancelled(path));
    }
    return true;
}

namespace {

// SVG path data of a path: moves, lines and cubic curves, in the path's own units.
QString svgPathData(const QPainterPath &path)
{
    QString d;
    QTextStream out(&d);
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        // Qt stores a cubic curve as one CurveTo element followed by two data elements. The letter
        // C is therefore written once and the two further points are appended as plain numbers.
        switch (e.type) {
        case QPainterPath::MoveToElement:
            out << 'M' << e.x << ' ' << e.y;
            break;
        case QPainterPath::LineToElement:
            out << 'L' << e.x << ' ' << e.y;
            break;
        case QPainterPath::CurveToElement:
            out << 'C' << e.x << ' ' << e.y;
            break;
        case QPainterPath::CurveToDataElement:
            out << ' ' << e.x << ' ' << e.y;
            break;
        }
    }
    out.flush();
    return d;
}

// A sheet has no vector shapes: every object drawn with paths (a barcode, a chart, an
// ellipse) goes into it as one picture of everything that object drew on the page.
const PreparedDocument &drawingsAsPictures(const PreparedDocument &doc, PreparedDocument &flat)
{
    // Without any path the original is returned and nothing is copied. Otherwise the result refers
    // to `flat`, which the caller must keep alive as long as it uses the result.
    const bool any = std::any_of(doc.pages.begin(), doc.pages.end(), [](const PreparedPage &p) {
        return std::any_of(p.items.begin(), p.items.end(), [](const PreparedItem &i) {
            return i.kind == PreparedItem::Kind::Path;
        });
    });
    if (!any)
        return doc;
    constexpr double Dpi = 200;
    flat.pages.clear();
    for (const PreparedPage &page : doc.pages) {
        // Copying the page first keeps its size and margins; just the items are rebuilt.
        PreparedPage out = page;
        out.items.clear();
        QHash<QString, QRectF> drawn;
        // The first walk finds the names of objects that drew a path; the second joins the
        // rectangles of everything those objects drew, their texts included. A null rectangle
        // stands for nothing joined yet.
        for (const PreparedItem &item : page.items)
            if (item.kind == PreparedItem::Kind::Path)
                drawn[item.objectName] = QRectF();
        for (const PreparedItem &item : page.items)
            if (drawn.contains(item.objectName)) {
                QRectF &r = drawn[item.objectName];
                r = r.isNull() ? item.rect : r.united(item.rect);
            }
        QSet<QString> placed;
        for (const PreparedItem &item : page.items) {
            if (!drawn.contains(item.objectName)) {
                out.items.push_back(item);
                continue;
            }
            // The picture takes the place of the object's first item, which keeps the drawing
            // order against other objects. Its later items are already in the picture.
            if (placed.contains(item.objectName))
                continue;
            placed.insert(item.objectName);
            const QRectF r = drawn.value(item.objectName);
            PreparedPage part;
            // A flat object, such as a single horizontal stroke, still gets a small area to paint
            // on.
            part.size = r.size().expandedTo(QSizeF(0.1, 0.1));
            for (const PreparedItem &i : page.items)
                if (i.objectName == item.objectName) {
                    // Moves the item so that the object's top left corner becomes the picture's
                    // origin. Every kind of geometry is moved, since rectangles, lines and paths
                    // keep their positions in different fields.
                    PreparedItem moved = i;
                    moved.rect.translate(-r.topLeft());
                    moved.p1 -= r.topLeft();
                    moved.p2 -= r.topLeft();
                    moved.path.translate(-r.topLeft());
                    part.items.push_back(std::move(moved));
                }
            // At 200 dpi a millimetre is about 7.87 pixels, so 50 mm become 394. The bounds keep
            // at least one pixel and limit what a very large object can take in memory.
            const QSize px(qBound(1, qRound(part.size.width() * Dpi / 25.4), 8000),
                           qBound(1, qRound(part.size.height() * Dpi / 25.4), 8000));
            QImage image(px, QImage::Format_ARGB32_Premultiplied);
            // The image starts with undefined pixels; a transparent ground lets the sheet show
            // through where the object drew nothing.
            image.fill(Qt::transparent);
            {
                // The inner block ends the painter before the image is handed to the item below.
                QPainter painter(&image);
                paintPage(painter, part, QRectF(QPointF(0, 0), QSizeF(px)));
            }
            PreparedItem picture;
            picture.kind = PreparedItem::Kind::Picture;
            picture.objectName = item.objectName;
            picture.rect = r;
            picture.image = image;
            // The pixel size was rounded and may have been capped, so the picture is stretched to
            // fill the exact rectangle.
            picture.pictureMode = PictureMode::Stretch;
            out.items.push_back(std::move(picture));
        }
        flat.pages.push_back(std::move(out));
    }
    return flat;
}

} // namespace

// Builds the whole page text in memory and writes it at the end, so a cancel on the way leaves an
// existing file as it was. The pages are walked twice, first for the picture styles in the head
// and then for the body.
bool exportHtml(const PreparedDocument &doc, const QString &path, const ExportOptions &options,
                QString *error)
{
    const auto [first, last] = pageRange(doc, options);
    QString html;
    QTextStream out(&html);
    out << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">\n<title>"
        << options.title.toHtmlEscaped() << "</title>\n<style>\n"
        << "body{background:#808080;margin:0;padding:8px}\n"
        << ".page{position:relative;background:#fff;margin:8px auto;overflow:hidden}\n"
        << ".t,.r,.p,.l{position:absolute;box-sizing:border-box}\n"
        << ".t{white-space:pre;overflow:visible}\n"
        << ".j{display:block;white-space:normal;text-align:justify;text-align-last:justify}\n"
        << ".p{background-repeat:no-repeat}\n";
    // Every distinct picture once, as a class, so a picture repeated on every row of a
    // report is written a single time.
    QHash<qint64, int> imageIds;
    QString images;
    for (int i = first; i <= last; ++i)
        for (const PreparedItem &item : doc.pages[size_t(i)].items)
            if (item.kind == PreparedItem::Kind::Picture && !item.image.isNull()
                && !imageIds.contains(item.image.cacheKey())) {
                // Numbered from the table's size before the insert, so 0, 1, 2 and so on. Images
                // that share their pixels have the same cache key and so get the same class.
                const int id = int(imageIds.size());
                imageIds.insert(item.image.cacheKey(), id);
                out << ".img" << id << "{background-image:url(data:image/png;base64,"
                    << QString::fromLatin1(pngBytes(item.image).toBase64()) << ")}\n";
            }
    out << "</style></head><body>\n";
    for (int i = first; i <= last; ++i) {
        const PreparedPage &page = doc.pages[size_t(i)];
        // The id is the page's number in the document and not in the exported range: starting at
        // index 3, the first one is "page4".
        out << "<div class=\"page\" id=\"page" << (i + 1)
            << "\" style=\"width:" << mm(page.size.width()) << ";height:" << mm(page.size.height())
            << "\">\n";
        for (const PreparedItem &item : page.items) {
            const QRectF &r = item.rect;
            QString box = QStringLiteral("left:%1;top:%2;width:%3;height:%4;")
                              .arg(mm(r.left()), mm(r.top()), mm(r.width()), mm(r.height()));
            // Must follow the plain box, because the later of two equal CSS properties wins.
            box += turnedCss(item);
            auto borders = [&](const Frame &f) {
                QString css;
                // A frame without sides or without a pen gives no CSS at all.
                if (!f.any() || f.style == Qt::NoPen)
                    return css;
                const QString b = mm(f.width) + QLatin1Char(' ') + cssBorderStyle(f.style)
                    + QLatin1Char(' ') + cssColor(f.color) + QLatin1Char(';');
                if (f.left)
                    css += QStringLiteral("border-left:") + b;
                if (f.top)
                    css += QStringLiteral("border-top:") + b;
                if (f.right)
                    css += QStringLiteral("border-right:") + b;
                if (f.bottom)
                    css += QStringLiteral("border-bottom:") + b;
                return css;
            };
            switch (item.kind) {
            case PreparedItem::Kind::Text: {
                QString style = box;
                // The family goes through cssStringBody(), which also turns '%' into an escape, so
                // the arg() calls that follow cannot find a placeholder inside the name.
                style += QStringLiteral("font-family:'%1';font-size:%2pt;color:%3;")
                             .arg(cssStringBody(item.font.family()))
                             .arg(item.font.pointSizeF(), 0, 'f', 2)
                             .arg(cssColor(item.fontColor));
                if (item.font.bold())
                    style += QStringLiteral("font-weight:bold;");
                if (item.font.italic())
                    style += QStringLiteral("font-style:italic;");
                if (item.font.underline() || item.font.strikeOut())
                    style += QStringLiteral("text-decoration:%1;")
                                 .arg(item.font.underline() ? "underline" : "line-through");
                if (item.fill.isValid() && item.fill.alpha() > 0)
                    style += QStringLiteral("background:") + cssColor(item.fill) + QLatin1Char(';');
                // The line height is fixed in millimetres, so the lines keep the spacing of the
                // prepared page whatever font the browser picks.
                style += QStringLiteral("line-height:%1;padding:%2;")
                             .arg(mm(item.lineHeight), mm(item.padding));
                // Justified text counts as left here; its spread lines get their alignment from
                // the "j" class below.
                const char *align = item.hAlign == HAlign::Center ? "center"
                    : item.hAlign == HAlign::Right                ? "right"
                                                                  : "left";
                style += QStringLiteral("text-align:%1;").arg(QLatin1String(align));
                if (item.vAlign != VAlign::Top) {
                    // CSS has no vertical alignment for such a block, so the free height goes into
                    // the top padding. A box 20 high with padding 1 and two lines of 5 has 8 free:
                    // centred text gets 5, bottom text 9. Text that is too tall stays at the top.
                    // This padding-top follows the general padding and overrides it.
                    const double textHeight = item.lineHeight * item.lines.size();
                    const double free = r.height() - 2 * item.padding - textHeight;
                    if (free > 0)
                        style += QStringLiteral("padding-top:%1;")
                                     .arg(mm(item.padding
                                             + (item.vAlign == VAlign::Center ? free / 2 : free)));
                }
                style += borders(item.frame);
                out << "<div class=\"t\" style=\"" << style << "\">";
                // This markup is written without escaping, unlike the lines below, so any text in
                // it has to be escaped where it is built. The inner block switches off the kept
                // blanks of class "t", because the markup brings its own breaks.
                if (!item.html.isEmpty()) {
                    // Our own clean markup: b, i, u, br and coloured spans.
                    out << "<div style=\"white-space:normal\">" << item.html << "</div></div>\n";
                    break;
                }
                for (int l = 0; l < item.lines.size(); ++l) {
                    // A wrapped line of justified text is a block of its own, spread
                    // over the width; the others end with a break.
                    const bool spread = item.hAlign == HAlign::Justify && item.wrapped.value(l);
                    // The break comes before a line and not after it. It is left out when the line
                    // before was a spread block, since a block already ends its line and a break
                    // would add an empty one.
                    if (l > 0 && !(item.hAlign == HAlign::Justify && item.wrapped.value(l - 1)))
                        out << "<br>";
                    if (spread)
                        out << "<span class=\"j\">" << item.lines[l].toHtmlEscaped() << "</span>";
                    else
                        out << item.lines[l].toHtmlEscaped();
                }
                out << "</div>\n";
                break;
            }
            case PreparedItem::Kind::Rect:
                out << "<div class=\"r\" style=\"" << box
                    << (item.fill.isValid() && item.fill.alpha() > 0
                            ? QStringLiteral("background:") + cssColor(item.fill) + QLatin1Char(';')
                            : QString())
                    << borders(item.frame) << "\"></div>\n";
                break;
            case PreparedItem::Kind::Picture: {
                // A null image was given no class in the head, so there is nothing to show.
                if (item.image.isNull())
                    break;
                // Stretch fills the box, KeepAspect fits inside it, and the remaining modes show
                // the picture at its own size. Apart from Normal, which starts at the top left,
                // the picture is centred.
                const char *size = item.pictureMode == PictureMode::Stretch ? "100% 100%"
                    : item.pictureMode == PictureMode::KeepAspect           ? "contain"
                                                                            : "auto";
                const char *pos = item.pictureMode == PictureMode::Normal ? "left top" : "center";
                out << "<div class=\"p img" << imageIds.value(item.image.cacheKey())
                    << "\" style=\"" << box << "background-size:" << size
                    << ";background-position:" << pos << "\"></div>\n";
                break;
            }
            case PreparedItem::Kind::Path: {
                if (item.path.isEmpty())
                    break;
                // In the page's millimetres: the view box is the path's own bounding box.
                const double pad = item.lineStyle == Qt::NoPen ? 0 : item.lineWidth;
                // A stroke reaches half its width beyond the path, so the box is widened by the
                // full line width on each side to keep it from being cut.
                const QRectF b = item.path.boundingRect().adjusted(-pad, -pad, pad, pad);
                // A view box with no width or height switches the drawing off in SVG, which would
                // lose a path that is one straight line.
                const double w = qMax(b.width(), 0.01), h = qMax(b.height(), 0.01);
                out << "<svg class=\"l\" style=\"left:" << mm(b.left()) << ";top:" << mm(b.top())
                    << ";width:" << mm(w) << ";height:" << mm(h) << "\" viewBox=\"" << b.left()
                    << ' ' << b.top() << ' ' << w << ' ' << h << "\"><path d=\""
                    << svgPathData(item.path) << "\" fill=\""
                    << (item.fill.isValid() && item.fill.alpha() > 0 ? cssColor(item.fill)
                                                                     : QStringLiteral("none"))
                    << "\"";
                if (item.lineStyle != Qt::NoPen)
                    out << " stroke=\"" << cssColor(item.lineColor) << "\" stroke-width=\""
                        << item.lineWidth << "\"";
                out << "/></svg>\n";
                break;
            }
            case PreparedItem::Kind::Line: {
                const double x = qMin(item.p1.x(), item.p2.x());
                const double y = qMin(item.p1.y(), item.p2.y());
                // Keeps the box at least as thick as the line. From (10, 50) to (60, 50) at width
                // 0.2 it is 50 by 0.2.
                const double w = qMax(std::fabs(item.p2.x() - item.p1.x()), item.lineWidth);
                const double h = qMax(std::fabs(item.p2.y() - item.p1.y()), item.lineWidth);
                // The ends are written relative to the box corner, here 0,0 and 50,0, and one view
                // box unit is one millimetre. Half of the stroke lies outside the box, so overflow
                // has to be visible.
                out << "<svg class=\"l\" style=\"left:" << mm(x) << ";top:" << mm(y)
                    << ";width:" << mm(w) << ";height:" << mm(h)
                    << ";overflow:visible\" viewBox=\"0 0 " << w << ' ' << h << "\">"
                    << "<line x1=\"" << item.p1.x() - x << "\" y1=\"" << item.p1.y() - y
                    << "\" x2=\"" << item.p2.x() - x << "\" y2=\"" << item.p2.y() - y
                    << "\" stroke=\"" << cssColor(item.lineColor) << "\" stroke-width=\""
                    << item.lineWidth << "\"/></svg>\n";
                break;
            }
            }
        }
        out << "</div>\n";
        if (!pageDone(options, i - first + 1))
            return fail(error, cancelled(path));
    }
    out << "</body></html>\n";
    out.flush();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(error, QStringLiteral("%1: %2").arg(path, file.errorString()));
    // The write is not checked here because the save file remembers a write error and then fails
    // in commit().
    file.write(html.toUtf8());
    if (!file.commit())
        return fail(error, QStringLiteral("%1: %2").arg(path, file.errorString()));
    return true;
}

namespace {

// Edges closer than this (mm) share one grid line, so that objects that a clerk lined up
// by eye still land in the same column.
constexpr double GridSnap = 1.0;

std::vector<double> snapEdges(std::vector<double> edges)
{
    std::sort(edges.begin(), edges.end());
    std::vector<double> out;
    // Each edge is compared with the last one kept and not with its neighbour, so a chain of close
    // edges cannot merge without end: 0, 0.6, 1.2 gives 0 and 1.2. The result is ascending with
    // gaps of at least GridSnap.
    for (double e : edges)
        if (out.empty() || e - out.back() >= GridSnap)
            out.push_back(e);
    return out;
}

// Needs ascending, non-empty edges. With 0, 10, 20 the value 14 first finds 20, then steps back to
// 10 because 4 is less than 6, and gives 1. A value past the end gives the last edge.
int edgeIndex(const std::vector<double> &edges, double v)
{
    // The nearest edge.
    auto it = std::lower_bound(edges.begin(), edges.end(), v);
    if (it == edges.end())
        return int(edges.size()) - 1;
    if (it != edges.begin() && v - *(it - 1) < *it - v)
        --it;
    return int(it - edges.begin());
}

// Texts and pictures have cells; a page's watermark is no content of the sheet.
bool inSheet(const PreparedItem &item)
{
    // Rectangles and lines have no cell either and are left out of the sheet.
    return !item.watermark
        && (item.kind == PreparedItem::Kind::Text || item.kind == PreparedItem::Kind::Picture);
}

// The spreadsheet's text rotation for a turned text: up, down, or none.
int sheetRotation(double angle)
{
    // The remainder keeps the sign, so both signs are tested: 450 becomes 90, and -270 is the same
    // turn. Other angles give upright text.
    const int a = int(std::lround(angle)) % 360;
    return a == 90 || a == -270 ? 90 : a == 270 || a == -90 ? -90 : 0;
}

QString sheetName(const QString &title)
{
    // Spreadsheets allow no brackets, colon, asterisk, question mark or slashes in a sheet name
    // and at most 31 characters: "Sales 3/4" becomes "Sales 3_4".
    QString name = title.isEmpty() ? QStringLiteral("Report") : title;
    static const QRegularExpression bad(QStringLiteral("[\\[\\]:*?/\\\\]"));
    name.replace(bad, QStringLiteral("_"));
    return name.left(31);
}

} // namespace

// Puts all pages on one sheet, one below the other. Column widths hold for the whole sheet, so the
// column grid is made from the edges of all exported pages, while each page has its own row grid,
// moved down by rowBase.
bool exportXlsx(const PreparedDocument &original, const QString &path,
                const ExportOptions &options, QString *error)
{
    // Declared here because `doc` may refer to it until the end of the function.
    PreparedDocument flat;
    const PreparedDocument &doc = drawingsAsPictures(original, flat);
    const auto [first, last] = pageRange(doc, options);
    // Columns: the left and right edges of every text item of every page.
    std::vector<double> xs {0};
    for (int i = first; i <= last; ++i)
        for (const PreparedItem &item : doc.pages[size_t(i)].items)
            if (inSheet(item)) {
                xs.push_back(item.rect.left());
                xs.push_back(item.rect.right());
            }
    // The page widths close the last column at the right edge of the paper.
    for (int i = first; i <= last; ++i)
        xs.push_back(doc.pages[size_t(i)].size.width());
    const std::vector<double> cols = snapEdges(xs);
    // Stays a little below the 16384 columns that the file format allows.
    if (cols.size() > 16000)
        return fail(
            error,
            QCoreApplication::translate("report::Export", "%1: too many columns for a sheet")
                .arg(path));

    // The workbook is written under a temporary name and renamed when complete, so the file at
    // `path` is not touched by a failure before that.
    const QString tmpPath = path + QStringLiteral(".part");
    const QByteArray nativePath = QFile::encodeName(tmpPath);
    lxw_workbook *wb = workbook_new(nativePath.constData());
    if (!wb)
        return fail(error,
                    QCoreApplication::translate("report::Export", "%1: the file cannot be written")
                        .arg(path));
    const QByteArray sheetTitle = sheetName(options.title).toUtf8();
    lxw_worksheet *ws = workbook_add_worksheet(wb, sheetTitle.constData());
    // Each gap between neighbouring edges is a column, so n edges give n - 1 columns.
    for (size_t c = 0; c + 1 < cols.size(); ++c) {
        // Column width in characters of the default font (about 1.9 mm each).
        const double widthMm = cols[c + 1] - cols[c];
        // A gap of 19 mm becomes 10 characters.
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), qMax(0.1, widthMm / 1.9), nullptr);
    }

    // One format per distinct look, so that a long report does not add a new one to the workbook
    // for each cell.
    std::map<QString, lxw_format *> formats;
    auto formatFor = [&](const PreparedItem &item) {
        // The key has to hold everything the code below reads from the item. A property set on the
        // format but missing here would let two different items share the first one's look.
        QString key = item.font.family() + QLatin1Char('|')
            + QString::number(item.font.pointSizeF()) + QLatin1Char('|')
            + QString::number(item.font.bold()) + QString::number(item.font.italic())
            + QString::number(item.font.underline()) + QLatin1Char('|') + item.fontColor.name()
            + QLatin1Char('|')
            + (item.fill.isValid() && item.fill.alpha() ? item.fill.name() : QString())
            + QLatin1Char('|') + QString::number(int(item.hAlign))
            + QString::number(int(item.vAlign)) + QLatin1Char('|')
            + QString::number(item.frame.left) + QString::number(item.frame.top)
            + QString::number(item.frame.right) + QString::number(item.frame.bottom)
            + QString::number(item.lines.size() > 1) + QLatin1Char('|')
            + (item.numeric ? item.numberFormat : QString()) + QLatin1Char('|')
            + QString::number(sheetRotation(item.angle));
        auto it = formats.find(key);
        if (it != formats.end())
            return it->second;
        lxw_format *f = workbook_add_format(wb);
        const QByteArray family = item.font.family().toUtf8();
        format_set_font_name(f, family.constData());
        // A font sized in pixels reports a point size of -1, so 10 points are used.
        format_set_font_size(f, item.font.pointSizeF() > 0 ? item.font.pointSizeF() : 10);
        if (item.font.bold())
            format_set_bold(f);
        if (item.font.italic())
            format_set_italic(f);
        if (item.font.underline())
            format_set_underline(f, LXW_UNDERLINE_SINGLE);
        // The mask drops the alpha byte, since the library expects plain RGB: 0xFF336699 becomes
        // 0x336699.
        format_set_font_color(f, lxw_color_t(item.fontColor.rgb() & 0xFFFFFF));
        if (item.fill.isValid() && item.fill.alpha() > 0) {
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, lxw_color_t(item.fill.rgb() & 0xFFFFFF));
        }
        format_set_align(f,
                         item.hAlign == HAlign::Center        ? LXW_ALIGN_CENTER
                             : item.hAlign == HAlign::Right   ? LXW_ALIGN_RIGHT
                             : item.hAlign == HAlign::Justify ? LXW_ALIGN_JUSTIFY
                                                              : LXW_ALIGN_LEFT);
        // The library keeps horizontal and vertical alignment apart, so this second call does not
        // undo the first.
        format_set_align(f,
                         item.vAlign == VAlign::Center       ? LXW_ALIGN_VERTICAL_CENTER
                             : item.vAlign == VAlign::Bottom ? LXW_ALIGN_VERTICAL_BOTTOM
                                                             : LXW_ALIGN_VERTICAL_TOP);
        // Line ends inside a cell show as separate lines only when wrapping is on.
        if (item.lines.size() > 1)
            format_set_text_wrap(f);
        if (const int rotation = sheetRotation(item.angle))
            format_set_rotation(f, int16_t(rotation));
        if (item.numeric && !item.numberFormat.isEmpty()
            && item.numberFormat != QLatin1String("General")) {
            const QByteArray numberFormat = item.numberFormat.toUtf8();
            format_set_num_format(f, numberFormat.constData()); // the library copies it
        }
        // The sheet takes over which sides have a frame, drawn thin; the frame's own width, style
        // and colour are not carried over.
        if (item.frame.left)
            format_set_left(f, LXW_BORDER_THIN);
        if (item.frame.top)
            format_set_top(f, LXW_BORDER_THIN);
        if (item.frame.right)
            format_set_right(f, LXW_BORDER_THIN);
        if (item.frame.bottom)
            format_set_bottom(f, LXW_BORDER_THIN);
        formats.emplace(key, f);
        return f;
    };

    std::vector<QByteArray> keep; // buffers handed to the workbook live until it is closed
    // Sheet cells already in use, as row and column. Rows are counted over the whole sheet, so
    // pages do not get in each other's way.
    std::set<std::pair<int, int>> taken;
    lxw_error result = LXW_NO_ERROR;
    int rowBase = 0;
    for (int i = first; i <= last && result == LXW_NO_ERROR; ++i) {
        const PreparedPage &page = doc.pages[size_t(i)];
        // The grid starts at the top margin, or higher if an item lies there, so the empty strip
        // above it takes no row.
        std::vector<double> ys {page.margins.top()};
        for (const PreparedItem &item : page.items)
            if (inSheet(item)) {
                ys.push_back(item.rect.top());
                ys.push_back(item.rect.bottom());
            }
        const std::vector<double> rows = snapEdges(ys);
        // Checked before any row of this page is written. The library's own error code is used so
        // that the common error path below can word the message.
        if (rowBase + int(rows.size()) > 1000000) {
            result = LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE;
            break;
        }
        // Row heights are in points, 72 to the inch, so 25.4 mm become 72.
        for (size_t r = 0; r + 1 < rows.size(); ++r)
            worksheet_set_row(ws, lxw_row_t(rowBase + int(r)), (rows[r + 1] - rows[r]) * 72 / 25.4,
                              nullptr);
        for (const PreparedItem &item : page.items) {
            if (!inSheet(item))
                continue;
            const int c1 = edgeIndex(cols, item.rect.left());
            // The last column is the one before the right edge. With edges 0, 20, 50 an item from
            // 0 to 50 gets columns 0 and 1. An item so narrow that both edges snap together still
            // gets one cell; the rows work the same way.
            const int c2 = qMax(c1, edgeIndex(cols, item.rect.right()) - 1);
            const int r1 = rowBase + edgeIndex(rows, item.rect.top());
            const int r2 = qMax(r1, rowBase + edgeIndex(rows, item.rect.bottom()) - 1);
            if (item.kind == PreparedItem::Kind::Picture) {
                if (item.image.isNull())
                    continue;
                // The library gets a pointer into this buffer. When the vector grows, it moves the
                // QByteArray objects but not their data, so earlier pointers stay valid.
                keep.push_back(pngBytes(item.image));
                lxw_image_options io {};
                // The library measures pictures at 96 pixels per inch, so the box is converted to
                // those.
                const double widthPx = item.rect.width() / 25.4 * 96;
                const double heightPx = item.rect.height() / 25.4 * 96;
                QSizeF size = item.image.size().toSizeF();
                // An image of 200 by 100 in a box of 192 by 192 is fitted to 192 by 96, which
                // gives a factor of 0.96 both ways.
                size.scale(widthPx, heightPx, Qt::KeepAspectRatio);
                io.x_scale = size.width() / qMax(1, item.image.width());
                io.y_scale = size.height() / qMax(1, item.image.height());
                io.object_position = LXW_OBJECT_MOVE_AND_SIZE;
                result = worksheet_insert_image_buffer_opt(
                    ws, lxw_row_t(r1), lxw_col_t(c1),
                    reinterpret_cast<const unsigned char *>(keep.back().constData()),
                    size_t(keep.back().size()), &io);
                continue;
            }
            const QString text = item.text();
            bool free = true;
            for (int r = r1; r <= r2 && free; ++r)
                for (int c = c1; c <= c2 && free; ++c)
                    free = !taken.count({r, c});
            lxw_format *f = formatFor(item);
            const QByteArray utf8 = text.toUtf8();
            // A block is merged when it has more than one cell and all are free, because
            // overlapping merged ranges make an invalid sheet. If part of it is taken, the text
            // goes into its first cell alone, provided that one is free.
            if (free && (r2 > r1 || c2 > c1)) {
                for (int r = r1; r <= r2; ++r)
                    for (int c = c1; c <= c2; ++c)
                        taken.insert({r, c});
                // Merging writes an empty text in the format; the real value is written over the
                // first cell below, which also allows a number there.
                result = worksheet_merge_range(ws, lxw_row_t(r1), lxw_col_t(c1), lxw_row_t(r2),
                                               lxw_col_t(c2), "", f);
            } else if (taken.count({r1, c1})) {
                continue; // two texts on one cell: the first one keeps it
            } else {
                taken.insert({r1, c1});
            }
            if (result != LXW_NO_ERROR)
                break;
            // The value of a text that shows one number or date, as a number in its
            // format; any other text as it stands, so "007" keeps its zeros.
            if (item.numeric)
                result = worksheet_write_number(ws, lxw_row_t(r1), lxw_col_t(c1), item.number, f);
            else
                result
                    = worksheet_write_string(ws, lxw_row_t(r1), lxw_col_t(c1), utf8.constData(), f);
            if (result != LXW_NO_ERROR)
                break;
        }
        // A page with n edges fills n - 1 rows, so adding n leaves one spare row between pages: 5
        // edges use 4 rows and the next page starts at the sixth.
        rowBase += int(rows.size());
        if (result == LXW_NO_ERROR && !pageDone(options, i - first + 1)) {
            // Closing is what frees the workbook, and it also writes the temporary file, so the
            // removal has to come after it.
            workbook_close(wb);
            QFile::remove(tmpPath);
            return fail(error, cancelled(path));
        }
    }
    // Closed even after an error, to free the workbook. The earlier error is kept, and the result
    // of closing counts only if everything before it went well.
    const lxw_error closed = workbook_close(wb);
    if (result == LXW_NO_ERROR)
        result = closed;
    if (result != LXW_NO_ERROR) {
        QFile::remove(tmpPath);
        return fail(error,
                    QStringLiteral("%1: %2").arg(path, QString::fromUtf8(lxw_strerror(result))));
    }
    // QFile::rename() does not overwrite, so the old file has to go first. At this point the new
    // one is complete.
    QFile::remove(path);
    if (!QFile::rename(tmpPath, path)) {
        QFile::remove(tmpPath);
        return fail(error,
                    QCoreApplication::translate("report::Export", "%1: the file cannot be written")
                        .arg(path));
    }
    return true;
}

bool exportDocument(const PreparedDocument &doc, ExportFormat format, const QString &path,
                    const ExportOptions &options, QString *error)
{
    switch (format) {
    case ExportFormat::Pdf:
        return exportPdf(doc, path, options, error);
    case ExportFormat::Png:
        return exportPng(doc, path, options, error);
    case ExportFormat::Html:
        return exportHtml(doc, path, options, error);
    case ExportFormat::Xlsx:
        return exportXlsx(doc, path, options, error);
    }
    // Reached for a value that is none of the listed formats, such as a number cast to the enum.
    return fail(error, QCoreApplication::translate("report::Export", "unknown export format"));
}

bool printDocument(const PreparedDocument &doc, QPrinter &printer, QString *error)
{
    // An empty callback means the printing runs through without being asked to stop.
    return printDocument(doc, printer, error, {});
}

bool printDocument(const PreparedDocument &doc, QPrinter &printer, QString *error,
                   const std::function<bool(int pages)> &onPage)
{
    if (doc.isEmpty())
        return fail(error,
                    QCoreApplication::translate("report::Export", "there is nothing to print"));
    int first = 0;
    int last = doc.pageCount() - 1;
    // Printer pages count from 1 and 0 means not set, while the document counts from 0. Pages 3 to
    // 5 become 2 to 4, and a missing end means the last page.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = printer.fromPage() - 1;
        last = qMin(last, printer.toPage() > 0 ? printer.toPage() - 1 : last);
    }
    // Asking for pages 8 to 9 of a 5-page document gives first 7 and last 4, which is refused
    // before a job is begun.
    if (first > last)
        return fail(error,
                    QCoreApplication::translate("report::Export", "the page range holds no page"));
    // Full page mode puts the origin at the paper's corner instead of the printable area, matching
    // the item positions. Both this and the first layout have to be set before begin().
    printer.setFullPage(true);
    printer.setPageLayout(layoutFor(doc.pages[size_t(first)]));
    QPainter painter;
    if (!painter.begin(&printer))
        return fail(error,
                    QCoreApplication::translate("report::Export", "the printer cannot start"));
    for (int i = first; i <= last; ++i) {
        const PreparedPage &page = doc.pages[size_t(i)];
        if (i > first) {
            // As for the PDF, the layout has to be set before the page it is meant for is opened.
            printer.setPageLayout(layoutFor(page));
            printer.newPage();
        }
        // The full page in device pixels of the printer's resolution.
        const double s = printer.resolution() / 25.4;
        paintPage(painter, page, QRectF(0, 0, page.size.width() * s, page.size.height() * s));
        // Asked after the page is painted, with the number of pages done in this job and not the
        // page number.
        if (onPage && !onPage(i - first + 1)) {
            // Not every print engine can drop a job it has begun; one printing to a file
            // at least leaves no partial file behind.
            printer.abort();
            if (painter.isActive())
                painter.end();
            // Empty when the job goes to a real printer, so there is nothing to remove then.
            const QString file = printer.outputFileName();
            if (!file.isEmpty())
                QFile::remove(file);
            return fail(
                error, QCoreApplication::translate("report::Export", "the printing was cancelled"));
        }
    }
    // end() finishes the job, so an error at that late point still turns the printing into a
    // failure.
    if (!painter.end())
        return fail(error, QCoreApplication::translate("report::Export", "printing failed"));
    return true;
}

} // namespace report
