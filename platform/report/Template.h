#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <vector>

namespace report {

// Units of the template model: lengths in millimetres (positions, sizes, margins, line and
// frame widths), font sizes in points. Object positions are relative to their band's
// top-left corner; a band's horizontal origin is the page's left margin.

// Names of a band's or an object's script event handlers: the names of functions of the
// template's script. Empty means no handler.
struct ScriptEvents
{
    QString beforePrint;
    QString afterPrint;

    bool operator==(const ScriptEvents &) const = default;
};

// The lines drawn around an object. Width in millimetres.
struct Frame
{
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;
    double width = 0.26; // one screen pixel at 96 dpi
    QColor color = Qt::black;
    Qt::PenStyle style = Qt::SolidLine;

    bool any() const { return left || top || right || bottom; }
    void setAll(bool on) { left = top = right = bottom = on; }
    bool operator==(const Frame &) const = default;
};

// How a text object writes the value of an expression placeholder.
struct DisplayFormat
{
    enum class Kind {
        General, // numbers with up to 15 significant digits, dates as the locale's short date
        Number, // fixed decimals, optional thousands separator
        Date, // `pattern` as a QDate format, e.g. "dd.MM.yyyy"
        Time, // `pattern` as a QTime format, e.g. "HH:mm"
        DateTime // `pattern` as a QDateTime format
    };
    Kind kind = Kind::General;
    int decimals = 2; // Number
    QString decimalSeparator = "."; // Number
    QString thousandsSeparator; // Number; empty for none
    QString pattern; // Date, Time, DateTime

    bool operator==(const DisplayFormat &) const = default;
};

enum class ObjectKind { Text, Picture, Line, Rectangle, Barcode, Chart };

// The outline of a rectangle object.
enum class ShapeKind { Rectangle, RoundedRectangle, Ellipse };

// What a barcode object encodes its data as.
enum class BarcodeKind {
    Code128, // any text of Latin-1 characters
    Ean13, // 12 digits (the check digit is added) or 13 with a correct check digit
    Qr // any text, written as UTF-8 (as payment QR codes are)
};

// How much of a QR code may be damaged and still read: about 7, 15, 25, 30 %.
enum class QrErrorLevel { L, M, Q, H };

enum class ChartKind { Bar, Line, Pie };

// One series of a chart with several: its name (in the legend), the expression of its
// value on each row of the chart's dataset, and its colour (invalid: one spread from the
// chart's series colour).
struct ChartSeries
{
    QString name;
    QString value;
    QColor color;

    bool operator==(const ChartSeries &) const = default;
};

enum class HAlign { Left, Center, Right, Justify };
enum class VAlign { Top, Center, Bottom };

// How a picture fills its object's rectangle.
enum class PictureMode {
    Stretch, // to the whole rectangle
    KeepAspect, // as large as fits, aspect kept, centred
    Center, // natural size (at 96 dpi), centred, clipped
    Normal // natural size (at 96 dpi), top-left, clipped
};

// One object on a band. A single value type for every kind keeps the designer's property
// editor and the file format simple: each kind uses its own group of members and ignores
// the rest.
struct ReportObject
{
    ObjectKind kind = ObjectKind::Text;
    QString name; // unique within the template
    QRectF geometry; // mm, relative to the band
    bool visible = true;
    QString style; // name of a template style applied over the own settings; empty: none
    ScriptEvents events;
    // The designer neither moves, resizes nor deletes it (a frame under other objects).
    bool locked = false;
    // The designer does not show it, to reach what lies under it: kept with the template so
    // that a crowded one opens as it was left. The report prints it all the same.
    bool designHidden = false;

    // Text. `text` is the static text with placeholders: [expression], where a field of a
    // report dataset is written dataset."field" (or <dataset."field">), and Page, Page#,
    // TotalPages, TotalPages#, Line, Line#, Date, Time name the page number, the number of
    // pages, the row number in the current data band and today. Lines are separated by
    // '\n'. With allowExpressions off the text is written as it stands.
    QString text;
    bool allowExpressions = true;
    QFont font; // family, point size, bold, italic, underline, strike-out
    QColor fontColor = Qt::black;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wordWrap = true;
    bool stretch = false; // grows downwards to fit its text (needs a stretching band)
    // Reaches down to the bottom of its band when the band stretches: the other cells of
    // a table row whose one cell grew.
    bool growToBottom = false;
    double padding = 0.5; // mm between the rectangle and the text on each side
    DisplayFormat format;
    // Turned counter-clockwise by 0, 90, 180 or 270 degrees inside its rectangle: at 90
    // and 270 the lines run along the rectangle's height.
    int rotation = 0;
    bool shrinkToFit = false; // a smaller font, down to 4 pt, until the text fits the rectangle
    bool autoWidth = false; // as wide as its longest line (kept at its aligned edge)
    bool hideIfEmpty = false; // not printed at all (no frame, no fill) when its text is empty
    // The text is a small HTML subset: <b>, <i>, <u>, <font color="...">, <br>, and the
    // entities &lt; &gt; &amp; &quot; &#n;. Values of expressions are shown as text.
    bool richText = false;

    // Text and rectangle.
    Frame frame;
    QColor fill; // invalid or transparent: no fill

    // Picture: its own image, or one read from a field (dataset."field", a blob holding an
    // image file), or one set by the host through the engine.
    QImage picture;
    QString pictureField;
    PictureMode pictureMode = PictureMode::KeepAspect;

    // Line: from the rectangle's top-left corner to its bottom-right corner, so a zero
    // height is horizontal and a zero width vertical; `diagonalUp` draws from bottom-left
    // to top-right instead.
    QColor lineColor = Qt::black;
    double lineWidth = 0.26;
    Qt::PenStyle lineStyle = Qt::SolidLine;
    bool diagonalUp = false;

    // Rectangle: plain, with rounded corners of `cornerRadius` mm, or an ellipse in the
    // rectangle. A rounded rectangle or an ellipse draws its whole outline when any side
    // of its frame is on.
    ShapeKind shape = ShapeKind::Rectangle;
    double cornerRadius = 2;

    // Barcode: `text` (with placeholders, as a text object's) is the data; bars and the
    // human-readable line below a linear code in `fontColor` and `font`, on `fill`; the
    // quiet zones the symbology needs lie inside the object's rectangle.
    BarcodeKind barcodeKind = BarcodeKind::Code128;
    QrErrorLevel qrErrorLevel = QrErrorLevel::M;
    bool barcodeShowText = true; // linear codes: the data written under the bars

    // Chart: one series of labelled values, either one per row of the report dataset
    // `chartDataset` (the expressions `chartCategory` and `chartValue` evaluated on each
    // row) or, when `chartValues` is set, the array that expression gives: numbers, or
    // [label, value] pairs, or objects {label, value}. Labels in `font` and `fontColor`,
    // bars and the line in `chartColor`, pie slices in a palette starting with it.
    ChartKind chartKind = ChartKind::Bar;
    QString chartDataset;
    QString chartCategory;
    QString chartValue;
    QString chartValues;
    QColor chartColor = QColor(0x44, 0x72, 0xc4);
    // Several series instead of the one above: each its own value on each row of the
    // dataset (or the n-th value of each point of the array: [label, v1, v2, ...] or
    // {label, values: [...]}), colour and name, with a legend. A pie draws the first.
    std::vector<ChartSeries> chartSeries;
    bool chartStacked = false; // bars of several series on top of each other, not side by side

    // Sets `text` from a text whose lines end in carriage returns (or CR LF, or LF): each
    // one ends a line and the final one adds no empty line. Expressions are switched off,
    // so text that came from data is never read as an expression.
    void setPlainText(const QString &text);
};

enum class BandKind {
    ReportTitle, // once, at the top of the first page
    ReportSummary, // once, after the last data
    PageHeader, // top of every page
    PageFooter, // bottom of every page
    ColumnHeader, // under the page header on every page
    MasterData, // once per row of its dataset (or once without a dataset)
    DetailData, // once per row of its dataset, for every row of the master above it
    SubdetailData, // once per row of its dataset, for every row of the detail above it
    GroupHeader, // when `condition` changes over the rows of the next data band
    GroupFooter, // closes the innermost open group header above it
    DataHeader, // before the rows of the data band below it (only when it has rows)
    DataFooter // after the rows of the data band above it (only when it had rows)
};

// A band: a horizontal strip of the page's width holding objects. The order of the bands
// of a page defines the structure: a detail belongs to the master above it, a sub-detail
// to the detail above it, a group header to the next data band, a group footer to the
// innermost open group, a data header to the next data band and a data footer to the
// data band above it.
struct Band
{
    BandKind kind = BandKind::MasterData;
    QString name; // unique within the template
    double height = 10; // mm
    QString dataset; // data bands: the report dataset walked
    QString condition; // group header: the expression whose change starts a group
    bool visible = true;
    bool stretch = false; // the height follows stretching objects
    // Never split across pages; a group header keeps its whole group on one page.
    bool keepTogether = false;
    bool allowSplit = true; // a stretched band that does not fit may continue on the next page
    bool startNewPage = false; // starts on a new page (not before the first content of a page)
    bool printOnFirstPage = true; // page header and footer
    bool printOnLastPage = true; // page footer
    bool printIfEmpty = true; // master/detail: print even when its detail bands have no rows
    // Data and group headers: printed again at the top of every page their rows continue
    // onto.
    bool reprintOnNewPage = false;
    // Group header: every group starts on a new page and its pages are numbered from 1,
    // TotalPages counting the group's pages.
    bool resetPageNumbers = false;
    // Data and group footers: when the footer does not fit under the last row, that row
    // moves with it to the next page.
    bool keepWithData = false;
    // Data bands: the nesting level, 1 for a master, 2 for a detail, 3 for a sub-detail and
    // on to any depth; 0 takes the level of the kind. A data band belongs to the nearest
    // data band of the level above it.
    int level = 0;
    // Data bands: rows side by side in this many columns of equal width (the objects are
    // placed for the first column), across then down or down then across.
    int columns = 1;
    double columnGap = 0; // mm between columns
    bool columnsDown = false; // down then across (newspaper columns); false: across then down
    ScriptEvents events;
    std::vector<ReportObject> objects;

    bool isData() const
    {
        return kind == BandKind::MasterData || kind == BandKind::DetailData
            || kind == BandKind::SubdetailData;
    }
    // The nesting level of a data band (see `level`).
    int dataLevel() const
    {
        if (level > 0)
            return level;
        return kind == BandKind::MasterData ? 1 : kind == BandKind::DetailData ? 2 : 3;
    }
};

// A stamp drawn under the content of every page of a template page: a text ("КОПИЯ")
// or a picture, turned by an angle, at an opacity. No text and no picture: none.
struct Watermark
{
    QString text;
    QFont font {QStringLiteral("Arial"), 72, QFont::Bold};
    QColor color {192, 0, 0};
    QImage picture; // drawn instead of the text when set, as large as fits the page
    double angle = 45; // degrees counter-clockwise
    double opacity = 0.25; // 0 transparent to 1 opaque

    bool any() const { return !text.isEmpty() || !picture.isNull(); }
};

// One report page of the template: paper, margins and the bands in order.
struct TemplatePage
{
    QString name = "Page1";
    QSizeF paperSize {210, 297}; // mm, portrait width x height
    Qt::Orientation orientation = Qt::Vertical; // Qt::Vertical portrait, Qt::Horizontal landscape
    QMarginsF margins {10, 10, 10, 10}; // mm: left, top, right, bottom
    bool titleBeforeHeader = true; // report title above the first page header
    Watermark watermark;
    std::vector<Band> bands;

    // The paper as laid out: width and height swapped in landscape.
    QSizeF pageSize() const;
    // The printable width between the left and right margins.
    double contentWidth() const;
};

// A template variable: a name visible to expressions and the script, with the expression
// that gives its value when the build starts (a literal like 5 or "text" is an expression).
struct Variable
{
    QString name;
    QString expression;
};

// A named set of text and rectangle settings that objects can refer to.
struct Style
{
    QString name;
    QFont font;
    QColor fontColor = Qt::black;
    QColor fill;
    Frame frame;
};

// The result of loading a template file.
struct LoadResult
{
    enum class Status { Loaded, NotFound, Failed };
    Status status = Status::Loaded;
    QString message; // for Failed: what went wrong, naming the line
    int line = 0; // for Failed: the line of the file, 0 when not tied to a line
    // For Loaded: what the reader went past (an attribute it does not know), each message
    // naming the line; the engine adds them to the warnings of the reports it builds.
    QStringList warnings;

    bool ok() const { return status == Status::Loaded; }
};

// A report template: pages of bands, the script, variables and styles. A value type;
// copying copies everything (pictures are implicitly shared).
struct Template
{
    static constexpr int FormatVersion = 1;

    QString script; // JavaScript, run once when a build starts
    QStringList datasets; // the report datasets the template uses
    std::vector<Variable> variables;
    std::vector<Style> styles;
    std::vector<TemplatePage> pages;

    // The template a new report starts from: one page "Page1", A4 portrait, 10 mm margins,
    // the default script, no datasets, variables or styles.
    static Template empty();
    static QString defaultScript();
    // Arial, 13 pixels high at 96 dpi.
    static QFont defaultFont();
    static QColor defaultFontColor();
    // An object of the kind with the designer's defaults (font, colours, frame).
    static ReportObject makeObject(ObjectKind kind, const QString &name, const QRectF &geometry);

    // Lookups by name over every page, band and object; nullptr when absent. Pointers
    // stay valid until bands or objects are added or removed.
    ReportObject *findObject(const QString &name);
    const ReportObject *findObject(const QString &name) const;
    Band *findBand(const QString &name);
    const Band *findBand(const QString &name) const;
    const Style *findStyle(const QString &name) const;
    // A name not yet taken by any band or object: the prefix followed by the lowest free
    // number ("Memo" gives "Memo1", then "Memo2").
    QString uniqueName(const QString &prefix) const;
    // Every band and object name that occurs more than once; empty for a sound template.
    QStringList duplicateNames() const;

    // XML file format, see FORMAT.md. Loading replaces this template: on success with the
    // file's, otherwise with the empty template. A missing file gives NotFound.
    LoadResult load(const QString &path);
    LoadResult loadFromData(const QByteArray &xml);
    bool save(const QString &path, QString *error = nullptr) const;
    QByteArray toXml() const;
};

} // namespace report
