#pragma once

#include "platform/report/PageList.h"
#include "platform/report/Template.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <vector>

class QIODevice;

namespace report {

// One positioned primitive of a prepared page. Coordinates in millimetres from the
// paper's top-left corner. Text is already broken into lines when the report was built,
// so every output shows the same lines.
struct PreparedItem
{
    enum class Kind { Text, Picture, Line, Rect, Path };
    Kind kind = Kind::Text;
    QString objectName; // the template object it came from
    QRectF rect; // mm on the page

    // Text: the lines as laid out, each drawn `lineHeight` mm below the previous one,
    // aligned in `rect` less `padding`.
    QStringList lines;
    double lineHeight = 0;
    QFont font;
    QColor fontColor = Qt::black;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    double padding = 0;
    // Justified text: whether line i was broken by word wrap, its paragraph going on in
    // the next line, so that it is spread over the whole width. The last line of a
    // paragraph keeps to the left. Empty for other alignments.
    QList<bool> wrapped;
    // Text that shows a single numeric expression: its value and the spreadsheet number
    // format its display format stands for ("General" when it has none), so that a
    // spreadsheet gets a number it can sum instead of the formatted text.
    bool numeric = false;
    double number = 0;
    QString numberFormat;

    // Text and Picture: turned counter-clockwise around the centre of `rect` by `angle`
    // degrees; at 90 and 270 the text's lines run along the rectangle's height (they were
    // laid out for it). Drawn at `opacity`.
    double angle = 0;
    double opacity = 1;
    // A page's watermark: drawn under everything, left out of spreadsheets.
    bool watermark = false;
    // Rich text: the lines' text as a sanitised HTML subset (see ReportObject::richText),
    // laid out again when drawn; `lines` keep the plain text for search and spreadsheets.
    QString html;

    // Text and Rect.
    QColor fill; // invalid or transparent: none
    Frame frame;

    // Picture.
    QImage image;
    PictureMode pictureMode = PictureMode::KeepAspect;

    // Line: from p1 to p2 (mm on the page).
    QPointF p1, p2;
    // Line and Path (its outline; Qt::NoPen for none).
    QColor lineColor = Qt::black;
    double lineWidth = 0.26;
    Qt::PenStyle lineStyle = Qt::SolidLine;

    // Path: a vector shape in mm on the page (winding fill) filled with `fill`: the bars
    // and modules of a barcode, an ellipse, a rounded rectangle, the parts of a chart.
    // `rect` is its bounding box.
    QPainterPath path;

    QString text() const { return lines.join(QLatin1Char('\n')); }
};

// One page of a prepared report.
struct PreparedPage
{
    QSizeF size {210, 297}; // mm, as laid out (landscape already swapped)
    QMarginsF margins {10, 10, 10, 10};
    std::vector<PreparedItem> items; // in painting order
};

// The output of a build: the pages of positioned items that the preview shows, the
// printer prints and the exporters write. A value type, independent of the template and
// of the datasets it was built from; its memory stays bounded however long it is.
class PreparedDocument
{
public:
    // A long document keeps only some dozens of its pages in memory (see PageList).
    PageList pages;
    // What the build noticed without stopping (a picture that could not be read...), one
    // message each, for the preview's status line and the headless tool.
    QStringList warnings;

    int pageCount() const { return int(pages.size()); }
    bool isEmpty() const { return pages.empty(); }
    void clear()
    {
        pages.clear();
        warnings.clear();
    }

    // Pages (0-based) and items whose text contains `needle` (case-insensitively), in
    // page order: what a search over the preview finds.
    struct Hit
    {
        int page = 0;
        int item = 0;
    };
    std::vector<Hit> find(const QString &needle,
                          Qt::CaseSensitivity cs = Qt::CaseInsensitive) const;

    // A prepared document file of our own (binary, versioned): the preview's load and
    // save. Loading a damaged file fails with a message and leaves the document empty.
    bool save(QIODevice &device, QString *error = nullptr) const;
    bool load(QIODevice &device, QString *error = nullptr);
    bool save(const QString &path, QString *error = nullptr) const;
    bool load(const QString &path, QString *error = nullptr);
};

} // namespace report
