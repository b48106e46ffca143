// Reading and writing the template file (the format is described in FORMAT.md).

#include "platform/report/Template.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <cmath>

namespace report {

namespace {

// Larger files are refused before parsing: no template comes close, and it keeps a
// hostile file from exhausting memory.
constexpr qint64 MaxFileSize = 64 * 1024 * 1024;
// The bound applies to every attribute read through Reader::length(), so besides lengths in mm it
// also caps font sizes, the watermark angle and its opacity before their own narrower checks run.
constexpr double MaxLength = 100000; // mm; anything larger is a broken file

// Thrown by Reader::fail() and caught in Template::loadFromData(), which turns it into a
// LoadResult. It carries an error out of any depth of nested read calls without return codes in
// between.
struct ParseError
{
    QString message;
    // Counted from 1. The value 0 marks an error that concerns the report as a whole, and
    // loadFromData() then leaves out the "line N:" prefix.
    qint64 line;
};

// The strings are part of the file format, and both directions use them: toXml() writes them, and
// enumAttr() compares the attribute with them when reading. Changing one makes existing files
// unreadable. A new kind needs a case here and an entry in allBandKinds.
const char *bandKindName(BandKind kind)
{
    switch (kind) {
    case BandKind::ReportTitle:
        return "ReportTitle";
    case BandKind::ReportSummary:
        return "ReportSummary";
    case BandKind::PageHeader:
        return "PageHeader";
    case BandKind::PageFooter:
        return "PageFooter";
    case BandKind::ColumnHeader:
        return "ColumnHeader";
    case BandKind::MasterData:
        return "MasterData";
    case BandKind::DetailData:
        return "DetailData";
    case BandKind::SubdetailData:
        return "SubdetailData";
    case BandKind::GroupHeader:
        return "GroupHeader";
    case BandKind::GroupFooter:
        return "GroupFooter";
    case BandKind::DataHeader:
        return "DataHeader";
    case BandKind::DataFooter:
        return "DataFooter";
    }
    // Reached when a value has no case above. Such a band would be saved as MasterData and come
    // back as that kind.
    return "MasterData";
}

// The candidates enumAttr() tries when it reads a band's kind. A kind absent from this list can
// still be written, but reading it back ends in an invalid value error.
const BandKind allBandKinds[] = {
    BandKind::ReportTitle,  BandKind::ReportSummary, BandKind::PageHeader, BandKind::PageFooter,
    BandKind::ColumnHeader, BandKind::MasterData,    BandKind::DetailData, BandKind::SubdetailData,
    BandKind::GroupHeader,  BandKind::GroupFooter,   BandKind::DataHeader, BandKind::DataFooter};

// Used for writing and, through penAttr(), for reading. The default branch covers Qt::SolidLine
// and also styles with no name of their own, such as Qt::CustomDashLine, which are therefore saved
// as solid.
QString penStyleName(Qt::PenStyle s)
{
    switch (s) {
    case Qt::DashLine:
        return QStringLiteral("dash");
    case Qt::DotLine:
        return QStringLiteral("dot");
    case Qt::DashDotLine:
        return QStringLiteral("dashdot");
    case Qt::DashDotDotLine:
        return QStringLiteral("dashdotdot");
    case Qt::NoPen:
        return QStringLiteral("none");
    default:
        return QStringLiteral("solid");
    }
}

// An invalid QColor stands for "no colour" and becomes "none", which colorAttr() turns back into
// an invalid colour. Alpha is written only when it matters: opaque red gives #ff0000, red with
// alpha 128 gives #80ff0000, with the alpha digits first.
QString colorName(const QColor &c)
{
    if (!c.isValid())
        return QStringLiteral("none");
    return c.alpha() == 255 ? c.name(QColor::HexRgb) : c.name(QColor::HexArgb);
}

QString boolName(bool b)
{
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

QString num(double v)
{
    return QString::number(v, 'g', 10);
}

// As with the other name functions here, the default branch names the value that readObject()
// assumes when the attribute is missing. A value with no case is saved under that name.
const char *hAlignName(HAlign a)
{
    switch (a) {
    case HAlign::Center:
        return "center";
    case HAlign::Right:
        return "right";
    case HAlign::Justify:
        return "justify";
    default:
        return "left";
    }
}

const char *vAlignName(VAlign a)
{
    switch (a) {
    case VAlign::Center:
        return "center";
    case VAlign::Bottom:
        return "bottom";
    default:
        return "top";
    }
}

const char *pictureModeName(PictureMode m)
{
    switch (m) {
    case PictureMode::Stretch:
        return "stretch";
    case PictureMode::Center:
        return "center";
    case PictureMode::Normal:
        return "normal";
    default:
        return "keep-aspect";
    }
}

const char *formatKindName(DisplayFormat::Kind k)
{
    switch (k) {
    case DisplayFormat::Kind::Number:
        return "number";
    case DisplayFormat::Kind::Date:
        return "date";
    case DisplayFormat::Kind::Time:
        return "time";
    case DisplayFormat::Kind::DateTime:
        return "datetime";
    default:
        return "general";
    }
}

const char *shapeName(ShapeKind k)
{
    switch (k) {
    case ShapeKind::RoundedRectangle:
        return "rounded";
    case ShapeKind::Ellipse:
        return "ellipse";
    default:
        return "rectangle";
    }
}

const char *barcodeKindName(BarcodeKind k)
{
    switch (k) {
    case BarcodeKind::Ean13:
        return "ean13";
    case BarcodeKind::Qr:
        return "qr";
    default:
        return "code128";
    }
}

const char *qrLevelName(QrErrorLevel l)
{
    switch (l) {
    case QrErrorLevel::L:
        return "L";
    case QrErrorLevel::Q:
        return "Q";
    case QrErrorLevel::H:
        return "H";
    default:
        return "M";
    }
}

const char *chartKindName(ChartKind k)
{
    switch (k) {
    case ChartKind::Line:
        return "line";
    case ChartKind::Pie:
        return "pie";
    default:
        return "bar";
    }
}

// ---------------------------------------------------------------- writing

void writeFormat(QXmlStreamWriter &w, const DisplayFormat &f)
{
    // All attributes are written, even empty ones, because a missing one can mean something else:
    // without decimal-separator readFormat() assumes a point, while an empty attribute is read
    // back as an empty separator.
    w.writeStartElement("format");
    w.writeAttribute("kind", formatKindName(f.kind));
    w.writeAttribute("decimals", QString::number(f.decimals));
    w.writeAttribute("decimal-separator", f.decimalSeparator);
    w.writeAttribute("thousands-separator", f.thousandsSeparator);
    w.writeAttribute("pattern", f.pattern);
    w.writeEndElement();
}

// Adds attributes to the element the caller has just started. It has to run before any child
// element or text is written, since QXmlStreamWriter accepts attributes only directly after the
// start tag.
void writeFont(QXmlStreamWriter &w, const QFont &f, const QColor &color)
{
    w.writeAttribute("font-family", f.family());
    // pointSizeF() returns -1 for a font whose size was set in pixels. The fallback keeps that out
    // of the file, where readFont() would refuse a size that is not positive.
    w.writeAttribute("font-size", num(f.pointSizeF() > 0 ? f.pointSizeF() : 9.75));
    w.writeAttribute("bold", boolName(f.bold()));
    w.writeAttribute("italic", boolName(f.italic()));
    w.writeAttribute("underline", boolName(f.underline()));
    w.writeAttribute("strikeout", boolName(f.strikeOut()));
    w.writeAttribute("color", colorName(color));
}

// Encodes the image in memory. PNG is lossless, so repeated loading and saving does not degrade
// the pixels. Callers check for a null image first, as it would yield no bytes and the reader
// rejects an empty image element.
QByteArray pngOf(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// The text options that are off in most texts are written only when set.
void writeTextOptions(QXmlStreamWriter &w, const ReportObject &o)
{
    // Leaving an option out loses nothing, because readObject() takes a missing rotation as 0 and
    // the missing flags as false. If a default changes there, the condition here has to change
    // with it.
    if (o.rotation != 0)
        w.writeAttribute("rotation", QString::number(o.rotation));
    if (o.shrinkToFit)
        w.writeAttribute("shrink-to-fit", "true");
    if (o.autoWidth)
        w.writeAttribute("auto-width", "true");
    if (o.hideIfEmpty)
        w.writeAttribute("hide-if-empty", "true");
    if (o.richText)
        w.writeAttribute("rich", "true");
}

void writeBandOptions(QXmlStreamWriter &w, const Band &b)
{
    if (b.reprintOnNewPage)
        w.writeAttribute("reprint-on-new-page", "true");
    if (b.resetPageNumbers)
        w.writeAttribute("reset-page-numbers", "true");
    if (b.keepWithData)
        w.writeAttribute("keep-with-data", "true");
    // Level 0 is what readBand() assumes when the attribute is absent.
    if (b.level > 0)
        w.writeAttribute("level", QString::number(b.level));
    // The gap and the order go to the file only together with a column count above 1. A band with
    // one column therefore reads back with a gap of 0 and the order "across", whatever it held
    // before.
    if (b.columns > 1) {
        w.writeAttribute("columns", QString::number(b.columns));
        w.writeAttribute("column-gap", num(b.columnGap));
        w.writeAttribute("column-order", b.columnsDown ? "down" : "across");
    }
}

void writeWatermark(QXmlStreamWriter &w, const Watermark &m)
{
    // Without the element, readPage() leaves the page with the watermark a new TemplatePage has.
    if (!m.any())
        return;
    w.writeStartElement("watermark");
    w.writeAttribute("text", m.text);
    writeFont(w, m.font, m.color);
    w.writeAttribute("angle", num(m.angle));
    w.writeAttribute("opacity", num(m.opacity));
    if (!m.picture.isNull()) {
        w.writeStartElement("image");
        w.writeAttribute("format", "png");
        // Base64 consists of ASCII characters only, so the conversion through Latin-1 changes
        // nothing and no character needs escaping in XML.
        w.writeCharacters(QString::fromLatin1(pngOf(m.picture).toBase64()));
        w.writeEndElement();
    }
    w.writeEndElement();
}

void writeFrame(QXmlStreamWriter &w, const Frame &f)
{
    // Starting this child closes the attribute list of the surrounding element, so callers write
    // all their own attributes first.
    w.writeStartElement("frame");
    w.writeAttribute("left", boolName(f.left));
    w.writeAttribute("top", boolName(f.top));
    w.writeAttribute("right", boolName(f.right));
    w.writeAttribute("bottom", boolName(f.bottom));
    w.writeAttribute("width", num(f.width));
    w.writeAttribute("color", colorName(f.color));
    w.writeAttribute("style", penStyleName(f.style));
    w.writeEndElement();
}

void writeEvents(QXmlStreamWriter &w, const ScriptEvents &e)
{
    if (!e.beforePrint.isEmpty())
        w.writeAttribute("before-print", e.beforePrint);
    if (!e.afterPrint.isEmpty())
        w.writeAttribute("after-print", e.afterPrint);
}

// Works in two passes over the kind: the first switch picks the element name, then the attributes
// common to all kinds follow, and the second switch adds what belongs to one kind. Within each
// case attributes must precede child elements, as the writer cannot return to a start tag once a
// child is open.
void writeObject(QXmlStreamWriter &w, const ReportObject &o)
{
    switch (o.kind) {
    case ObjectKind::Text:
        w.writeStartElement("text");
        break;
    case ObjectKind::Picture:
        w.writeStartElement("picture");
        break;
    case ObjectKind::Line:
        w.writeStartElement("line");
        break;
    case ObjectKind::Rectangle:
        w.writeStartElement("rect");
        break;
    case ObjectKind::Barcode:
        w.writeStartElement("barcode");
        break;
    case ObjectKind::Chart:
        w.writeStartElement("chart");
        break;
    }
    w.writeAttribute("name", o.name);
    w.writeAttribute("left", num(o.geometry.left()));
    w.writeAttribute("top", num(o.geometry.top()));
    w.writeAttribute("width", num(o.geometry.width()));
    w.writeAttribute("height", num(o.geometry.height()));
    w.writeAttribute("visible", boolName(o.visible));
    // Flags that are usually off appear only when set; readObject() takes their absence as false.
    if (o.growToBottom)
        w.writeAttribute("grow-to-bottom", "true");
    if (o.locked)
        w.writeAttribute("locked", "true");
    if (o.designHidden)
        w.writeAttribute("design-hidden", "true");
    if (!o.style.isEmpty())
        w.writeAttribute("style", o.style);
    writeEvents(w, o.events);
    switch (o.kind) {
    case ObjectKind::Text:
        writeFont(w, o.font, o.fontColor);
        w.writeAttribute("halign", hAlignName(o.hAlign));
        w.writeAttribute("valign", vAlignName(o.vAlign));
        w.writeAttribute("word-wrap", boolName(o.wordWrap));
        w.writeAttribute("stretch", boolName(o.stretch));
        w.writeAttribute("allow-expressions", boolName(o.allowExpressions));
        w.writeAttribute("padding", num(o.padding));
        w.writeAttribute("fill", colorName(o.fill));
        writeTextOptions(w, o);
        // Written even when the text is empty, so that reading assigns the text explicitly instead
        // of keeping whatever Template::makeObject() starts with. Automatic indentation adds no
        // white space inside a text element, so leading and trailing blanks survive.
        w.writeTextElement("content", o.text);
        writeFrame(w, o.frame);
        writeFormat(w, o.format);
        break;
    case ObjectKind::Picture:
        w.writeAttribute("mode", pictureModeName(o.pictureMode));
        if (!o.pictureField.isEmpty())
            w.writeAttribute("field", o.pictureField);
        if (!o.picture.isNull()) {
            w.writeStartElement("image");
            w.writeAttribute("format", "png");
            w.writeCharacters(QString::fromLatin1(pngOf(o.picture).toBase64()));
            w.writeEndElement();
        }
        break;
    case ObjectKind::Line:
        w.writeAttribute("color", colorName(o.lineColor));
        w.writeAttribute("line-width", num(o.lineWidth));
        w.writeAttribute("line-style", penStyleName(o.lineStyle));
        w.writeAttribute("diagonal-up", boolName(o.diagonalUp));
        break;
    case ObjectKind::Rectangle:
        w.writeAttribute("fill", colorName(o.fill));
        // A plain rectangle is the default on reading and gets no shape attribute. The radius is
        // stored for the rounded shape alone, so an ellipse comes back with the radius
        // makeObject() supplies.
        if (o.shape != ShapeKind::Rectangle) {
            w.writeAttribute("shape", shapeName(o.shape));
            if (o.shape == ShapeKind::RoundedRectangle)
                w.writeAttribute("corner-radius", num(o.cornerRadius));
        }
        writeFrame(w, o.frame);
        break;
    case ObjectKind::Barcode:
        w.writeAttribute("kind", barcodeKindName(o.barcodeKind));
        // For other barcode kinds the level is not stored and reads back as M.
        if (o.barcodeKind == BarcodeKind::Qr)
            w.writeAttribute("error-level", qrLevelName(o.qrErrorLevel));
        w.writeAttribute("show-text", boolName(o.barcodeShowText));
        w.writeAttribute("allow-expressions", boolName(o.allowExpressions));
        writeFont(w, o.font, o.fontColor);
        w.writeAttribute("fill", colorName(o.fill));
        w.writeTextElement("content", o.text);
        writeFrame(w, o.frame);
        break;
    case ObjectKind::Chart:
        w.writeAttribute("kind", chartKindName(o.chartKind));
        if (!o.chartDataset.isEmpty())
            w.writeAttribute("dataset", o.chartDataset);
        if (!o.chartCategory.isEmpty())
            w.writeAttribute("category", o.chartCategory);
        if (!o.chartValue.isEmpty())
            w.writeAttribute("value", o.chartValue);
        if (!o.chartValues.isEmpty())
            w.writeAttribute("values", o.chartValues);
        // Not named "color", because writeFont() below puts the font colour under that name on the
        // same element, and XML forbids two attributes with one name.
        w.writeAttribute("series-color", colorName(o.chartColor));
        if (o.chartStacked)
            w.writeAttribute("stacked", "true");
        writeFont(w, o.font, o.fontColor);
        w.writeAttribute("fill", colorName(o.fill));
        writeFrame(w, o.frame);
        writeFormat(w, o.format);
        for (const ChartSeries &series : o.chartSeries) {
            w.writeStartElement("series");
            w.writeAttribute("name", series.name);
            if (!series.value.isEmpty())
                w.writeAttribute("value", series.value);
            // An invalid colour means the series has none of its own. Leaving the attribute out
            // gives the same invalid colour on reading.
            if (series.color.isValid())
                w.writeAttribute("color", colorName(series.color));
            w.writeEndElement();
        }
        break;
    }
    w.writeEndElement();
}

// ---------------------------------------------------------------- reading

class Reader
{
public:
    explicit Reader(const QByteArray &data)
        : r(data)
    {
    }

    Template read()
    {
        Template t;
        t.pages.clear();
        t.script.clear();
        nextElement();
        if (r.name() != QLatin1String("report"))
            fail(QCoreApplication::translate("report::Template",
                                             "the root element is <%1>, not <report>")
                     .arg(r.name()));
        const int version = intAttr("version", -1);
        if (version < 1)
            fail(QCoreApplication::translate("report::Template",
                                             "the version is missing or invalid"));
        if (version > Template::FormatVersion)
            fail(QCoreApplication::translate(
                     "report::Template", "format version %1 is newer than this program reads (%2)")
                     .arg(version)
                     .arg(Template::FormatVersion));
        while (nextChild()) {
            const auto name = r.name();
            if (name == QLatin1String("script")) {
                t.script = text();
            } else if (name == QLatin1String("datasets")) {
                while (nextChild()) {
                    expect("dataset");
                    t.datasets << requiredAttr("name");
                    skipRest();
                }
            } else if (name == QLatin1String("variables")) {
                while (nextChild()) {
                    expect("variable");
                    Variable v;
                    v.name = requiredAttr("name");
                    v.expression = attr("expression");
                    t.variables.push_back(v);
                    skipRest();
                }
            } else if (name == QLatin1String("styles")) {
                while (nextChild()) {
                    expect("style");
                    Style s;
                    s.name = requiredAttr("name");
                    readFont(s.font, s.fontColor);
                    s.fill = colorAttr("fill", QColor());
                    while (nextChild()) {
                        expect("frame");
                        s.frame = readFrame();
                    }
                    t.styles.push_back(s);
                }
            } else if (name == QLatin1String("page")) {
                t.pages.push_back(readPage());
            } else {
                unknown();
            }
        }
        attributesRead();
        // Anything after the root element is an error too.
        while (!r.atEnd()) {
            r.readNext();
            if (r.tokenType() == QXmlStreamReader::StartElement)
                fail(QCoreApplication::translate("report::Template",
                                                 "content after the end of <report>"));
            check();
        }
        check();
        if (t.pages.empty())
            fail(QCoreApplication::translate("report::Template", "the report has no page"), 0);
        const QStringList dups = t.duplicateNames();
        if (!dups.isEmpty())
            fail(QCoreApplication::translate("report::Template",
                                             "the name \"%1\" is used more than once")
                     .arg(dups.first()),
                 0);
        return t;
    }

    // What was read past, each naming its line.
    const QStringList &warnings() const { return m_warnings; }

private:
    // A negative line means the reader's present position. Callers that have already read past the
    // faulty element pass a line they saved earlier, and 0 stands for no position. Being
    // [[noreturn]], it allows functions with a return value to end in a call to it or to
    // badValue().
    [[noreturn]] void fail(const QString &message, qint64 line = -1)
    {
        throw ParseError {message, line < 0 ? r.lineNumber() : line};
    }

    // Has to follow each readNext(), because QXmlStreamReader reports malformed XML through its
    // error state and not by throwing. The premature end gets a message of its own: Qt treats it
    // as recoverable by adding data, but here the reader was given all its data at the start.
    void check()
    {
        if (r.hasError()) {
            if (r.error() == QXmlStreamReader::PrematureEndOfDocumentError)
                fail(QCoreApplication::translate("report::Template", "the file ends too early"));
            fail(r.errorString());
        }
    }

    // Run on the tokens up to the end of the root element, directly after check(). Start of
    // document, comments, text and elements pass through the default branch and are left to the
    // caller.
    void guardToken()
    {
        switch (r.tokenType()) {
        case QXmlStreamReader::DTD:
            // No document type declarations: they are how entity tricks get in.
            fail(QCoreApplication::translate("report::Template",
                                             "document type declarations are not allowed"));
        // Predefined references such as &amp; are resolved by the reader and arrive as ordinary
        // characters; this token appears for names it cannot resolve.
        case QXmlStreamReader::EntityReference:
            fail(QCoreApplication::translate("report::Template",
                                             "undeclared entity reference \"%1\"")
                     .arg(r.name()));
        case QXmlStreamReader::ProcessingInstruction:
            fail(QCoreApplication::translate("report::Template",
                                             "processing instructions are not allowed"));
        default:
            break;
        }
    }

    // Moves to the first element of the document.
    void nextElement()
    {
        while (!r.atEnd()) {
            attributesRead();
            r.readNext();
            check();
            guardToken();
            if (r.isStartElement()) {
                elementStarts();
                return;
            }
        }
        check();
        fail(QCoreApplication::translate("report::Template", "the file holds no element"));
    }

    // Moves to the next child element of the current one; false at its end.
    bool nextChild()
    {
        while (!r.atEnd()) {
            attributesRead();
            r.readNext();
            check();
            guardToken();
            if (r.isStartElement()) {
                elementStarts();
                return true;
            }
            if (r.isEndElement())
                return false;
            if (r.isCharacters() && !r.isWhitespace())
                fail(QCoreApplication::translate("report::Template", "unexpected text \"%1\"")
                         .arg(r.text().left(40)));
        }
        check();
        fail(QCoreApplication::translate("report::Template", "the file ends too early"));
    }

    QString text()
    {
        QString out;
        while (!r.atEnd()) {
            attributesRead();
            r.readNext();
            check();
            guardToken();
            if (r.isCharacters())
                out += r.text();
            else if (r.isStartElement())
                fail(QCoreApplication::translate("report::Template", "unexpected element <%1>")
                         .arg(r.name()));
            else if (r.isEndElement())
                return out;
        }
        check();
        fail(QCoreApplication::translate("report::Template", "the file ends too early"));
    }

    // Finishes an element that may have no children, leaving the reader on its end tag. For
    // <datasets><dataset name="a"/><dataset name="b"/></datasets> it consumes the end of "a", so
    // the next nextChild() finds "b" and the one after "b" returns false at the end of the list.
    void skipRest()
    {
        if (nextChild())
            unknown();
    }

    // An element that is not recognised stops the load. Attributes behave differently: they are
    // looked up by name, so an unrecognised one goes unnoticed.
    [[noreturn]] void unknown()
    {
        fail(QCoreApplication::translate("report::Template", "unknown element <%1>").arg(r.name()));
    }

    void expect(const char *name)
    {
        if (r.name() != QLatin1String(name))
            unknown();
    }

    QString attr(const char *name, const QString &def = {})
    {
        ask(name);
        const auto a = r.attributes();
        return a.hasAttribute(QLatin1String(name)) ? a.value(QLatin1String(name)).toString() : def;
    }

    QString requiredAttr(const char *name)
    {
        ask(name);
        const auto a = r.attributes();
        if (!a.hasAttribute(QLatin1String(name)))
            fail(QCoreApplication::translate("report::Template", "<%1> lacks the attribute %2")
                     .arg(r.name(), QLatin1String(name)));
        return a.value(QLatin1String(name)).toString();
    }

    bool has(const char *name)
    {
        ask(name);
        return r.attributes().hasAttribute(QLatin1String(name));
    }

    // Attributes the reader does not know are read past, and each one is named with its
    // line (a misspelt heigth= would otherwise leave its default without a word): every
    // attribute the reader asks for is noted while its element is current, and the rest
    // are told when the reader moves on.
    void ask(const char *name)
    {
        if (m_element.active)
            m_element.asked.insert(QLatin1String(name));
    }
    void elementStarts()
    {
        attributesRead();
        m_element.active = true;
        m_element.name = r.name().toString();
        m_element.line = r.lineNumber();
        m_element.attributes = r.attributes();
        m_element.asked.clear();
    }
    void attributesRead()
    {
        if (!m_element.active)
            return;
        m_element.active = false;
        constexpr qsizetype MostWarnings = 100;
        for (const QXmlStreamAttribute &a : m_element.attributes) {
            const QString name = a.qualifiedName().toString();
            if (m_element.asked.contains(name) || m_warnings.size() >= MostWarnings)
                continue;
            m_warnings << QCoreApplication::translate("report::Template",
                                                      "line %1: <%2> has an unknown attribute "
                                                      "\"%3\"; it is left out")
                              .arg(m_element.line)
                              .arg(m_element.name, name.left(40));
        }
    }

    // Fetches the offending text again from the current element, so it must be called while the
    // reader still stands on the start tag. The value is cut to 40 characters for the message.
    [[noreturn]] void badValue(const char *name)
    {
        fail(QCoreApplication::translate("report::Template", "invalid value \"%1\" of %2 in <%3>")
                 .arg(attr(name).left(40), QLatin1String(name), r.name()));
    }

    // Returns the default unchecked when the attribute is missing; otherwise the value must be a
    // finite number of at most MaxLength in magnitude. Negative values need allowNegative: "-5" is
    // accepted for an object's left edge but refused for its width.
    double length(const char *name, double def, bool allowNegative = false)
    {
        if (!has(name))
            return def;
        bool ok = false;
        const double v = attr(name).toDouble(&ok);
        if (!ok || !std::isfinite(v) || std::fabs(v) > MaxLength || (!allowNegative && v < 0))
            badValue(name);
        return v;
    }

    // toInt() also reports failure for fractions such as "2.5" and for numbers beyond the range of
    // int, so these end as invalid values and are not rounded or wrapped.
    int intAttr(const char *name, int def)
    {
        if (!has(name))
            return def;
        bool ok = false;
        const int v = attr(name).toInt(&ok);
        if (!ok)
            badValue(name);
        return v;
    }

    // The comparison is exact: "True", "yes" or an empty value is an error and does not count as
    // false.
    bool boolAttr(const char *name, bool def)
    {
        if (!has(name))
            return def;
        const QString v = attr(name);
        if (v == QLatin1String("true") || v == QLatin1String("1"))
            return true;
        if (v == QLatin1String("false") || v == QLatin1String("0"))
            return false;
        badValue(name);
    }

    QColor colorAttr(const char *name, const QColor &def)
    {
        if (!has(name))
            return def;
        const QString v = attr(name);
        // Yields an invalid colour, meaning none, which differs from a missing attribute: that
        // returns the caller's default, for example black for a font.
        if (v == QLatin1String("none") || v.isEmpty())
            return QColor();
        // Limits the input to the two forms colorName() writes, #rrggbb with 7 characters and
        // #aarrggbb with 9. QColor itself would also accept names such as "red" and the short form
        // "#fff". The isValid() test below then catches digits that are not hexadecimal.
        if (!v.startsWith(QLatin1Char('#')) || (v.size() != 7 && v.size() != 9))
            badValue(name);
        QColor c(v);
        if (!c.isValid())
            badValue(name);
        return c;
    }

    // Finds the style by asking penStyleName() for the name of each candidate, so the names are
    // spelled in one place. Every style with a name of its own has to be in this list to be
    // readable.
    Qt::PenStyle penAttr(const char *name, Qt::PenStyle def)
    {
        if (!has(name))
            return def;
        const QString v = attr(name);
        for (Qt::PenStyle s : {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                               Qt::DashDotDotLine, Qt::NoPen})
            if (penStyleName(s) == v)
                return s;
        badValue(name);
    }

    // Reverses a name function: it goes through the listed values and returns the first whose name
    // equals the attribute. For kind="qr" on a barcode it tries "code128", then "ean13", then
    // matches "qr". The size N comes from the array argument. A missing attribute gives the
    // default, while an unknown name is an error.
    template<typename E, size_t N>
    E enumAttr(const char *name, E def, const E (&values)[N], const char *(*nameOf)(E))
    {
        if (!has(name))
            return def;
        const QString v = attr(name);
        for (E e : values)
            if (v == QLatin1String(nameOf(e)))
                return e;
        badValue(name);
    }

    // The counterpart of writeFont(). Family and size fall back to Template::defaultFont(), but
    // the four style flags fall back to false and the colour to black, whatever the default font
    // says.
    void readFont(QFont &font, QColor &color)
    {
        font = Template::defaultFont();
        if (has("font-family"))
            font.setFamily(attr("font-family"));
        const double size = length("font-size", font.pointSizeF());
        // length() lets 0 through, which is no usable font size, so the lower limit is tested here
        // together with the upper one of 1000 points.
        if (size <= 0 || size > 1000)
            badValue("font-size");
        font.setPointSizeF(size);
        font.setBold(boolAttr("bold", false));
        font.setItalic(boolAttr("italic", false));
        font.setUnderline(boolAttr("underline", false));
        font.setStrikeOut(boolAttr("strikeout", false));
        color = colorAttr("color", Qt::black);
    }

    // Missing edges count as off, so an empty <frame/> draws none, while width, colour and style
    // keep the values of a new Frame. The element is consumed to its end tag, so callers can go
    // straight on with nextChild().
    Frame readFrame()
    {
        Frame f;
        f.left = boolAttr("left", false);
        f.top = boolAttr("top", false);
        f.right = boolAttr("right", false);
        f.bottom = boolAttr("bottom", false);
        f.width = length("width", f.width);
        f.color = colorAttr("color", f.color);
        f.style = penAttr("style", f.style);
        skipRest();
        return f;
    }

    // Filled by position, so the order here has to match the order of the members in ScriptEvents.
    ScriptEvents readEvents() { return {attr("before-print"), attr("after-print")}; }

    TemplatePage readPage()
    {
        TemplatePage p;
        p.name = attr("name", p.name);
        const double w = length("width", 210);
        const double h = length("height", 297);
        // Zero passes length() but leaves nothing to print on, so it is refused here.
        if (w <= 0 || h <= 0)
            fail(QCoreApplication::translate("report::Template",
                                             "the paper of page \"%1\" has no area")
                     .arg(p.name));
        p.paperSize = QSizeF(w, h);
        const QString orientation = attr("orientation", "portrait");
        if (orientation == QLatin1String("portrait"))
            p.orientation = Qt::Vertical;
        else if (orientation == QLatin1String("landscape"))
            p.orientation = Qt::Horizontal;
        else
            badValue("orientation");
        p.margins = QMarginsF(length("margin-left", 10), length("margin-top", 10),
                              length("margin-right", 10), length("margin-bottom", 10));
        // Asked for only after both the paper size and the orientation are set. The comparison
        // uses >=, so margins that exactly use up the page are refused as well: 105 and 105 on a
        // width of 210 leave 0.
        const QSizeF size = p.pageSize();
        if (p.margins.left() + p.margins.right() >= size.width()
            || p.margins.top() + p.margins.bottom() >= size.height())
            fail(QCoreApplication::translate("report::Template",
                                             "the margins of page \"%1\" leave no room")
                     .arg(p.name));
        p.titleBeforeHeader = boolAttr("title-before-header", true);
        // A watermark is accepted only as the first child of the page. One that follows a band, or
        // a second one, falls through to expect("band") and is reported as an unknown element.
        // writeWatermark() is therefore called before the bands are written.
        bool first = true;
        while (nextChild()) {
            if (first && r.name() == QLatin1String("watermark"))
                p.watermark = readWatermark();
            else {
                expect("band");
                p.bands.push_back(readBand());
            }
            first = false;
        }
        return p;
    }

    static const char *bandKindOf(BandKind k) { return bandKindName(k); }

    Watermark readWatermark()
    {
        Watermark m;
        m.text = attr("text");
        readFont(m.font, m.color);
        // readFont() has filled in the defaults for ordinary text. Where the file gives no colour,
        // size or weight, the watermark's own defaults are put back: the colour and size of a new
        // Watermark, and bold. These has() tests must come before the loop moves the reader.
        if (!has("color"))
            m.color = Watermark().color;
        if (!has("font-size"))
            m.font.setPointSizeF(Watermark().font.pointSizeF());
        if (!has("bold"))
            m.font.setBold(true);
        m.angle = length("angle", m.angle, true);
        // length() already refuses negative values, so together with the test below the opacity
        // lies between 0 and 1 inclusive. The angle above may be negative.
        m.opacity = length("opacity", m.opacity);
        if (m.opacity > 1)
            badValue("opacity");
        while (nextChild()) {
            expect("image");
            // Saved before text() runs, since that moves the reader to the end tag, which can be
            // many lines further down in wrapped Base64. The error should point to where the image
            // begins.
            const qint64 line = r.lineNumber();
            // fromBase64() by default skips characters outside its alphabet, so line breaks and
            // indentation within the data do no harm. An empty element gives no bytes, and
            // loadFromData() then fails. The image format is recognised from the bytes; the format
            // attribute is not consulted.
            const QByteArray data = QByteArray::fromBase64(text().trimmed().toLatin1());
            if (!m.picture.loadFromData(data))
                fail(QCoreApplication::translate("report::Template",
                                                 "the image of the watermark cannot be read"),
                     line);
        }
        return m;
    }

    // Both limits are inclusive, and the default is checked too, so it has to lie in the range
    // itself. For columns, 1 to 100 are accepted and 0 is an error.
    int boundedInt(const char *name, int def, int low, int high)
    {
        const int v = intAttr(name, def);
        if (v < low || v > high)
            badValue(name);
        return v;
    }

    Band readBand()
    {
        Band b;
        // enumAttr() would silently take a band without a kind for MasterData. The call to
        // requiredAttr() is made only for the error it raises; its result is not needed.
        if (!has("kind"))
            requiredAttr("kind");
        b.kind = enumAttr("kind", BandKind::MasterData, allBandKinds, &Reader::bandKindOf);
        b.name = requiredAttr("name");
        b.height = length("height", b.height);
        b.dataset = attr("dataset");
        b.condition = attr("condition");
        b.visible = boolAttr("visible", true);
        b.stretch = boolAttr("stretch", false);
        b.keepTogether = boolAttr("keep-together", false);
        b.allowSplit = boolAttr("allow-split", true);
        b.startNewPage = boolAttr("start-new-page", false);
        b.printOnFirstPage = boolAttr("print-on-first-page", true);
        b.printOnLastPage = boolAttr("print-on-last-page", true);
        b.printIfEmpty = boolAttr("print-if-empty", true);
        // These options default to false because writeBandOptions() leaves them out when they are
        // off. The flags above are always written by toXml(), so their defaults matter only for
        // files that omit them.
        b.reprintOnNewPage = boolAttr("reprint-on-new-page", false);
        b.resetPageNumbers = boolAttr("reset-page-numbers", false);
        b.keepWithData = boolAttr("keep-with-data", false);
        b.level = boundedInt("level", 0, 0, 100);
        b.columns = boundedInt("columns", 1, 1, 100);
        b.columnGap = length("column-gap", 0);
        const QString order = attr("column-order", "across");
        if (order != QLatin1String("across") && order != QLatin1String("down"))
            badValue("column-order");
        b.columnsDown = order == QLatin1String("down");
        b.events = readEvents();
        while (nextChild()) {
            const auto name = r.name();
            // Has no initial value: each branch below either sets it or ends in unknown(), which
            // does not return.
            ObjectKind kind;
            if (name == QLatin1String("text"))
                kind = ObjectKind::Text;
            else if (name == QLatin1String("picture"))
                kind = ObjectKind::Picture;
            else if (name == QLatin1String("line"))
                kind = ObjectKind::Line;
            else if (name == QLatin1String("rect"))
                kind = ObjectKind::Rectangle;
            else if (name == QLatin1String("barcode"))
                kind = ObjectKind::Barcode;
            else if (name == QLatin1String("chart"))
                kind = ObjectKind::Chart;
            else
                unknown();
            // Objects are kept in file order, and toXml() writes them in that same order.
            // readObject() consumes the element up to its end tag, so the loop can continue.
            b.objects.push_back(readObject(kind));
        }
        return b;
    }

    // Static members have no object parameter, so enumAttr() can take them as ordinary function
    // pointers. Forwarding to the writer's name functions keeps both directions on the same
    // strings.
    static const char *hAlignOf(HAlign a) { return hAlignName(a); }
    static const char *vAlignOf(VAlign a) { return vAlignName(a); }
    static const char *pictureModeOf(PictureMode m) { return pictureModeName(m); }
    static const char *formatKindOf(DisplayFormat::Kind k) { return formatKindName(k); }
    static const char *shapeOf(ShapeKind k) { return shapeName(k); }
    static const char *barcodeKindOf(BarcodeKind k) { return barcodeKindName(k); }
    static const char *qrLevelOf(QrErrorLevel l) { return qrLevelName(l); }
    static const char *chartKindOf(ChartKind k) { return chartKindName(k); }

    // Overwrites every field it handles, so nothing of the format that makeObject() supplied
    // remains once a format element is present.
    void readFormat(DisplayFormat &format)
    {
        static const DisplayFormat::Kind ks[]
            = {DisplayFormat::Kind::General, DisplayFormat::Kind::Number,
               DisplayFormat::Kind::Date, DisplayFormat::Kind::Time,
               DisplayFormat::Kind::DateTime};
        format.kind = enumAttr("kind", DisplayFormat::Kind::General, ks, &Reader::formatKindOf);
        format.decimals = intAttr("decimals", 2);
        // The accepted range is 0 to 15 inclusive.
        if (format.decimals < 0 || format.decimals > 15)
            badValue("decimals");
        format.decimalSeparator = attr("decimal-separator", ".");
        format.thousandsSeparator = attr("thousands-separator");
        format.pattern = attr("pattern");
        skipRest();
    }

    // Starts from what Template::makeObject() gives for the kind and lays the file's values over
    // it. Attributes are read first, common ones and then those of the kind, and the children
    // after them. Each case has to reach the object's end tag, or the loop in readBand() would end
    // too early or see a grandchild.
    ReportObject readObject(ObjectKind kind)
    {
        ReportObject o = Template::makeObject(kind, requiredAttr("name"), QRectF());
        // An object may start left of or above the origin, so left and top can be negative. Width
        // and height cannot, though 0 is accepted.
        o.geometry = QRectF(length("left", 0, true), length("top", 0, true), length("width", 0),
                            length("height", 0));
        o.visible = boolAttr("visible", true);
        o.growToBottom = boolAttr("grow-to-bottom", false);
        o.locked = boolAttr("locked", false);
        o.designHidden = boolAttr("design-hidden", false);
        o.style = attr("style");
        o.events = readEvents();
        switch (kind) {
        case ObjectKind::Text: {
            readFont(o.font, o.fontColor);
            static const HAlign hs[]
                = {HAlign::Left, HAlign::Center, HAlign::Right, HAlign::Justify};
            static const VAlign vs[] = {VAlign::Top, VAlign::Center, VAlign::Bottom};
            o.hAlign = enumAttr("halign", HAlign::Left, hs, &Reader::hAlignOf);
            o.vAlign = enumAttr("valign", VAlign::Top, vs, &Reader::vAlignOf);
            o.wordWrap = boolAttr("word-wrap", true);
            o.stretch = boolAttr("stretch", false);
            o.allowExpressions = boolAttr("allow-expressions", true);
            o.padding = length("padding", o.padding);
            o.fill = colorAttr("fill", QColor());
            o.rotation = intAttr("rotation", 0);
            // Only quarter turns are accepted. Other angles, including 45, -90 and 360, are errors
            // and are not rounded or normalised.
            if (o.rotation != 0 && o.rotation != 90 && o.rotation != 180 && o.rotation != 270)
                badValue("rotation");
            o.shrinkToFit = boolAttr("shrink-to-fit", false);
            o.autoWidth = boolAttr("auto-width", false);
            o.hideIfEmpty = boolAttr("hide-if-empty", false);
            o.richText = boolAttr("rich", false);
            // The children may come in any order and are all optional. A repeated one replaces the
            // earlier, and without a frame or format element the object keeps the one from
            // makeObject().
            while (nextChild()) {
                const auto name = r.name();
                if (name == QLatin1String("content")) {
                    o.text = text();
                } else if (name == QLatin1String("frame")) {
                    o.frame = readFrame();
                } else if (name == QLatin1String("format")) {
                    readFormat(o.format);
                } else {
                    unknown();
                }
            }
            break;
        }
        case ObjectKind::Picture: {
            static const PictureMode ms[] = {PictureMode::Stretch, PictureMode::KeepAspect,
                                             PictureMode::Center, PictureMode::Normal};
            o.pictureMode = enumAttr("mode", PictureMode::KeepAspect, ms, &Reader::pictureModeOf);
            o.pictureField = attr("field");
            while (nextChild()) {
                expect("image");
                // Taken before text() moves on, as for the watermark, so that the error names the
                // beginning of the image.
                const qint64 line = r.lineNumber();
                const QByteArray data = QByteArray::fromBase64(text().trimmed().toLatin1());
                if (!o.picture.loadFromData(data))
                    fail(QCoreApplication::translate("report::Template",
                                                     "the image of picture \"%1\" cannot be read")
                             .arg(o.name),
                         line);
            }
            break;
        }
        case ObjectKind::Line:
            o.lineColor = colorAttr("color", Qt::black);
            o.lineWidth = length("line-width", o.lineWidth);
            o.lineStyle = penAttr("line-style", Qt::SolidLine);
            o.diagonalUp = boolAttr("diagonal-up", false);
            skipRest();
            break;
        case ObjectKind::Rectangle: {
            o.fill = colorAttr("fill", QColor());
            static const ShapeKind shapes[]
                = {ShapeKind::Rectangle, ShapeKind::RoundedRectangle, ShapeKind::Ellipse};
            o.shape = enumAttr("shape", ShapeKind::Rectangle, shapes, &Reader::shapeOf);
            o.cornerRadius = length("corner-radius", o.cornerRadius);
            // A rectangle without a frame element gets no edges. The other kinds with a frame keep
            // the one makeObject() set up in that case.
            o.frame.setAll(false);
            while (nextChild()) {
                expect("frame");
                o.frame = readFrame();
            }
            break;
        }
        case ObjectKind::Barcode: {
            static const BarcodeKind kinds[]
                = {BarcodeKind::Code128, BarcodeKind::Ean13, BarcodeKind::Qr};
            static const QrErrorLevel levels[]
                = {QrErrorLevel::L, QrErrorLevel::M, QrErrorLevel::Q, QrErrorLevel::H};
            o.barcodeKind = enumAttr("kind", BarcodeKind::Code128, kinds, &Reader::barcodeKindOf);
            // Checked for all barcode kinds, so a wrong level is an error even where the kind does
            // not use it.
            o.qrErrorLevel = enumAttr("error-level", QrErrorLevel::M, levels, &Reader::qrLevelOf);
            o.barcodeShowText = boolAttr("show-text", true);
            o.allowExpressions = boolAttr("allow-expressions", true);
            readFont(o.font, o.fontColor);
            o.fill = colorAttr("fill", QColor());
            while (nextChild()) {
                if (r.name() == QLatin1String("content"))
                    o.text = text();
                else if (r.name() == QLatin1String("frame"))
                    o.frame = readFrame();
                else
                    unknown();
            }
            break;
        }
        case ObjectKind::Chart: {
            static const ChartKind kinds[] = {ChartKind::Bar, ChartKind::Line, ChartKind::Pie};
            o.chartKind = enumAttr("kind", ChartKind::Bar, kinds, &Reader::chartKindOf);
            o.chartDataset = attr("dataset");
            o.chartCategory = attr("category");
            o.chartValue = attr("value");
            o.chartValues = attr("values");
            o.chartColor = colorAttr("series-color", o.chartColor);
            o.chartStacked = boolAttr("stacked", false);
            readFont(o.font, o.fontColor);
            o.fill = colorAttr("fill", QColor());
            while (nextChild()) {
                if (r.name() == QLatin1String("frame")) {
                    o.frame = readFrame();
                } else if (r.name() == QLatin1String("format")) {
                    readFormat(o.format);
                } else if (r.name() == QLatin1String("series")) {
                    // Name, value and colour are all optional here. An absent colour stays
                    // invalid, the state in which writeObject() leaves the attribute out again.
                    // Series are kept in file order.
                    ChartSeries series;
                    series.name = attr("name");
                    series.value = attr("value");
                    series.color = colorAttr("color", QColor());
                    o.chartSeries.push_back(series);
                    skipRest();
                } else {
                    unknown();
                }
            }
            break;
        }
        }
        return o;
    }

    QXmlStreamReader r;
    // The element whose attributes are being read, and what its attributes told so far.
    struct Element
    {
        bool active = false;
        QString name;
        qint64 line = 0;
        QXmlStreamAttributes attributes;
        QSet<QString> asked;
    } m_element;
    QStringList m_warnings;
};

} // namespace

// Builds the document in memory in a fixed order: datasets, variables, styles, script, then pages.
// Whatever is written here must be known to Reader, which rejects elements it does not recognise.
QByteArray Template::toXml() const
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    // The line breaks and indentation this adds are white space between elements, which
    // Reader::nextChild() skips.
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(1);
    w.writeStartDocument();
    w.writeStartElement("report");
    // Always the current version, so a template loaded from an older file is saved in the present
    // format.
    w.writeAttribute("version", QString::number(FormatVersion));
    // Empty lists get no element; reading then simply leaves the list empty.
    if (!datasets.isEmpty()) {
        w.writeStartElement("datasets");
        for (const QString &name : datasets) {
            w.writeStartElement("dataset");
            w.writeAttribute("name", name);
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    if (!variables.empty()) {
        w.writeStartElement("variables");
        for (const Variable &v : variables) {
            w.writeStartElement("variable");
            w.writeAttribute("name", v.name);
            w.writeAttribute("expression", v.expression);
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    if (!styles.empty()) {
        w.writeStartElement("styles");
        for (const Style &s : styles) {
            w.writeStartElement("style");
            w.writeAttribute("name", s.name);
            writeFont(w, s.font, s.fontColor);
            w.writeAttribute("fill", colorName(s.fill));
            writeFrame(w, s.frame);
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeTextElement("script", script);
    for (const TemplatePage &p : pages) {
        w.writeStartElement("page");
        w.writeAttribute("name", p.name);
        w.writeAttribute("width", num(p.paperSize.width()));
        w.writeAttribute("height", num(p.paperSize.height()));
        w.writeAttribute("orientation", p.orientation == Qt::Horizontal ? "landscape" : "portrait");
        w.writeAttribute("margin-left", num(p.margins.left()));
        w.writeAttribute("margin-top", num(p.margins.top()));
        w.writeAttribute("margin-right", num(p.margins.right()));
        w.writeAttribute("margin-bottom", num(p.margins.bottom()));
        w.writeAttribute("title-before-header", boolName(p.titleBeforeHeader));
        // Must stay between the page's attributes and its bands, because readPage() accepts the
        // watermark only as the first child.
        writeWatermark(w, p.watermark);
        for (const Band &b : p.bands) {
            w.writeStartElement("band");
            w.writeAttribute("kind", bandKindName(b.kind));
            w.writeAttribute("name", b.name);
            w.writeAttribute("height", num(b.height));
            if (!b.dataset.isEmpty())
                w.writeAttribute("dataset", b.dataset);
            if (!b.condition.isEmpty())
                w.writeAttribute("condition", b.condition);
            w.writeAttribute("visible", boolName(b.visible));
            w.writeAttribute("stretch", boolName(b.stretch));
            w.writeAttribute("keep-together", boolName(b.keepTogether));
            w.writeAttribute("allow-split", boolName(b.allowSplit));
            w.writeAttribute("start-new-page", boolName(b.startNewPage));
            w.writeAttribute("print-on-first-page", boolName(b.printOnFirstPage));
            w.writeAttribute("print-on-last-page", boolName(b.printOnLastPage));
            w.writeAttribute("print-if-empty", boolName(b.printIfEmpty));
            // This call and the next still add attributes to the band element, so they have to
            // precede its objects.
            writeBandOptions(w, b);
            writeEvents(w, b.events);
            for (const ReportObject &o : b.objects)
                writeObject(w, o);
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

LoadResult Template::loadFromData(const QByteArray &xml)
{
    *this = empty();
    LoadResult result;
    if (xml.size() > MaxFileSize) {
        result.status = LoadResult::Status::Failed;
        result.message
            = QCoreApplication::translate("report::Template", "the file is larger than %1 MB")
                  .arg(MaxFileSize >> 20);
        return result;
    }
    try {
        Reader reader(xml);
        *this = reader.read();
        result.warnings = reader.warnings();
    } catch (const ParseError &e) {
        result.status = LoadResult::Status::Failed;
        result.line = int(e.line);
        result.message = e.line > 0 ? QCoreApplication::translate("report::Template", "line %1: %2")
                                          .arg(e.line)
                                          .arg(e.message)
                                    : e.message;
    }
    return result;
}

// Wraps loadFromData() with the file handling and puts the path in front of each message. The
// template is emptied first, so it does not keep its old content even when the file is missing.
LoadResult Template::load(const QString &path)
{
    *this = empty();
    LoadResult result;
    QFileInfo info(path);
    // A directory also counts as not found, since only a regular file can be read as a template.
    if (!info.exists() || !info.isFile()) {
        result.status = LoadResult::Status::NotFound;
        result.message = QCoreApplication::translate("report::Template", "%1: not found").arg(path);
        return result;
    }
    QFile file(path);
    // Refuses a large file by its reported size, before any of it is read into memory.
    if (info.size() > MaxFileSize) {
        result.status = LoadResult::Status::Failed;
        result.message
            = QCoreApplication::translate("report::Template", "%1: the file is larger than %2 MB")
                  .arg(path)
                  .arg(MaxFileSize >> 20);
        return result;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        result.status = LoadResult::Status::Failed;
        // Passing both arguments in one call replaces the placeholders in a single pass, so a path
        // that contains "%2" stays as it is.
        result.message = QStringLiteral("%1: %2").arg(path, file.errorString());
        return result;
    }
    // One byte more than the limit is enough for loadFromData() to recognise a file that grew
    // after the size check or reported too small a size, and memory use stays bounded. Such a file
    // fails as too large instead of being cut off and parsed.
    result = loadFromData(file.read(MaxFileSize + 1));
    if (!result.ok())
        result.message = QStringLiteral("%1: %2").arg(path, result.message);
    return result;
}

// Returns false on failure and describes the reason in *error, which may be null if the caller
// does not want it.
bool Template::save(const QString &path, QString *error) const
{
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // save leaves an existing template as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    file.write(toXml());
    // The result of write() need not be tested: QSaveFile remembers a write error, and commit()
    // then discards the temporary file and returns false.
    if (!file.commit()) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace report
