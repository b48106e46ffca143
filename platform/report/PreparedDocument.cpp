#include "platform/report/PreparedDocument.h"

#include "platform/report/RichText.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QFile>
#include <QSaveFile>
#include <climits>
#include <cmath>

namespace report {

namespace {

constexpr quint32 Magic = 0x4b525044; // "KRPD"
// 2: wrapped lines of justified text; 3: numbers, warnings; 4: vector paths; 5: turned,
// faded and rich items
constexpr quint32 Version = 5;
// A bound on counts read from a file, so that a damaged one cannot make us allocate
// without end before the stream notices it ran dry.
constexpr quint32 MaxCount = 10'000'000;
constexpr quint32 MaxFontFamilies = 64;

// Qt writes a font by its first family name, and has none to take from a font without
// one: such a font is written as the default family.
void writeFont(QDataStream &s, const QFont &font)
{
    if (!font.families().isEmpty()) {
        s << font;
        return;
    }
    QFont named = font;
    named.setFamilies({Template::defaultFont().family()});
    s << named;
}

void writeFrame(QDataStream &s, const Frame &f)
{
    s << f.left << f.top << f.right << f.bottom << f.width << f.color << qint32(f.style);
}

// A path as its elements (kind, x, y), so that the reader can check each one.
void writePath(QDataStream &s, const QPainterPath &path)
{
    s << quint32(path.elementCount());
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        s << qint32(e.type) << e.x << e.y;
    }
}

// Reads the values of a prepared document and checks each one as it comes, so that a
// damaged or hostile file fails with a message saying what was wrong instead of handing
// Qt a value it does not define (an unknown kind of colour, a NaN size) or allocating what
// a claimed count asks before the stream notices it ran dry.
class Reader
{
public:
    explicit Reader(QDataStream &s)
        : m_s(s)
    {
    }

    // The first fault found, empty while everything read is sound.
    const QString &fault() const { return m_fault; }
    bool ok() const { return m_fault.isEmpty() && m_s.status() == QDataStream::Ok; }
    void fail(const QString &why)
    {
        if (m_fault.isEmpty())
            m_fault = why;
    }

    template<typename T> T raw()
    {
        T v {};
        m_s >> v;
        return v;
    }

    // A length or position in millimetres: finite and within a sheet no printer has.
    double length(const char *what, bool allowNegative = false)
    {
        const double v = raw<double>();
        if (!std::isfinite(v) || std::abs(v) > MaxLength || (!allowNegative && v < 0))
            fail(QCoreApplication::translate("report::PreparedDocument", "invalid %1")
                     .arg(QCoreApplication::translate("report::PreparedDocument", what)));
        return v;
    }
    QRectF rect(const char *what)
    {
        const double x = length(what, true), y = length(what, true);
        const double w = length(what, true), h = length(what, true);
        return QRectF(x, y, w, h);
    }
    QPointF point(const char *what)
    {
        const double x = length(what, true), y = length(what, true);
        return QPointF(x, y);
    }

    // An enumeration stored as a number: it must be one of [0, last].
    int choice(const char *what, int last)
    {
        const qint32 v = raw<qint32>();
        if (v < 0 || v > last)
            fail(QCoreApplication::translate("report::PreparedDocument", "invalid %1 %2")
                     .arg(QCoreApplication::translate("report::PreparedDocument", what))
                     .arg(v));
        return qBound(0, int(v), last);
    }

    // A count of elements to follow, bounded so a claimed size cannot allocate anything.
    quint32 count(const char *what)
    {
        const quint32 n = raw<quint32>();
        if (n > MaxCount)
            fail(
                QCoreApplication::translate("report::PreparedDocument", "invalid number of %1 (%2)")
                    .arg(QCoreApplication::translate("report::PreparedDocument", what))
                    .arg(n));
        return ok() ? n : 0;
    }

    // A colour in the layout QColor streams (its kind, alpha, three channels, a fourth one),
    // taken only when the kind is one Qt defines and the channels fit it.
    QColor color(const char *what)
    {
        const qint8 colourKind = raw<qint8>();
        quint16 c[5] = {};
        for (quint16 &v : c)
            v = raw<quint16>();
        if (!ok())
            return {};
        bool sound = false;
        switch (colourKind) {
        case QColor::Invalid:
        case QColor::Rgb:
        case QColor::Cmyk:
            sound = true;
            break;
        case QColor::Hsv:
        case QColor::Hsl:
            // The hue in hundredths of a degree, or the "achromatic" mark.
            sound = c[1] < 36000 || c[1] == USHRT_MAX;
            break;
        case QColor::ExtendedRgb:
            // Half floats for alpha (the first channel) and red, green, blue, finite (an
            // exponent of all ones is an infinity or a NaN).
            sound = true;
            for (int i = 0; i < 4; ++i)
                sound = sound && (c[i] & 0x7c00) != 0x7c00;
            break;
        default:
            break;
        }
        if (!sound) {
            fail(QCoreApplication::translate("report::PreparedDocument",
                                             "invalid %1 (colour kind %2)")
                     .arg(QCoreApplication::translate("report::PreparedDocument", what))
                     .arg(int(colourKind)));
            return {};
        }
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(m_s.version());
        out << colourKind;
        for (quint16 v : c)
            out << v;
        QDataStream in(bytes);
        in.setVersion(m_s.version());
        QColor color;
        in >> color;
        return color;
    }

    QString string() { return raw<QString>(); }

    QStringList strings(const char *what)
    {
        QStringList out;
        const quint32 n = count(what);
        for (quint32 i = 0; i < n && ok(); ++i)
            out << string();
        return out;
    }

    QList<bool> flags(const char *what)
    {
        QList<bool> out;
        const quint32 n = count(what);
        for (quint32 i = 0; i < n && ok(); ++i)
            out << raw<bool>();
        return out;
    }

    QFont font()
    {
        // After a fault nothing more is read: the stream may stand anywhere.
        if (!ok())
            return {};
        if (!fontFamiliesSound()) {
            fail(QCoreApplication::translate("report::PreparedDocument", "invalid %1")
                     .arg(QCoreApplication::translate("report::PreparedDocument", "font")));
            return {};
        }
        QFont f = raw<QFont>();
        // Qt writes a font by its first family name: a font of none could not be written
        // back.
        if (ok() && f.families().isEmpty()) {
            fail(QCoreApplication::translate("report::PreparedDocument", "invalid %1")
                     .arg(QCoreApplication::translate("report::PreparedDocument", "font")));
            return {};
        }
        const double points = f.pointSizeF();
        const int pixels = f.pixelSize();
        const bool sound = (std::isfinite(points) && points > 0 && points <= MaxFontSize)
            || (points < 0 && pixels > 0 && pixels <= MaxFontSize * 4);
        if (ok() && !sound)
            fail(QCoreApplication::translate("report::PreparedDocument", "invalid font size"));
        return f;
    }

    // Qt makes room for as many family names as a streamed font claims before it reads
    // them, so the claim is read ahead (the two names, the fixed fields, then the count)
    // and checked first: a damaged count must not ask for gigabytes.
    bool fontFamiliesSound()
    {
        QIODevice *d = m_s.device();
        if (!d || d->isSequential())
            return true;
        const qint64 at = d->pos();
        QDataStream ahead(d);
        ahead.setVersion(m_s.version());
        QString family, style;
        ahead >> family >> style;
        // Point and pixel size, style hint and strategy, weight, bits, stretch, more bits,
        // letter and word spacing, hinting, capitalisation.
        ahead.skipRawData(8 + 4 + 1 + 2 + 2 + 1 + 2 + 1 + 4 + 4 + 1 + 1);
        quint32 families = 0;
        ahead >> families;
        // Qt's own read goes on past a damaged name just as this one did, to the same count;
        // one that runs dry reads a count of 0.
        const bool sound = families <= MaxFontFamilies;
        d->seek(at);
        return sound;
    }

    // A path of moves, lines and cubic curves (a curve element and its two data points).
    QPainterPath path()
    {
        QPainterPath out;
        out.setFillRule(Qt::WindingFill);
        const quint32 n = count("path elements");
        for (quint32 i = 0; i < n && ok(); ++i) {
            const auto type = QPainterPath::ElementType(
                choice("path element", int(QPainterPath::CurveToDataElement)));
            const QPointF at = point("path point");
            if (!ok())
                break;
            switch (type) {
            case QPainterPath::MoveToElement:
                out.moveTo(at);
                break;
            case QPainterPath::LineToElement:
                out.lineTo(at);
                break;
            case QPainterPath::CurveToElement: {
                QPointF data[2];
                for (QPointF &d : data) {
                    if (++i >= n || choice("path element", int(QPainterPath::CurveToDataElement))
                            != int(QPainterPath::CurveToDataElement)) {
                        fail(QCoreApplication::translate("report::PreparedDocument",
                                                         "invalid path curve"));
                        return {};
                    }
                    d = point("path point");
                }
                if (ok())
                    out.cubicTo(at, data[0], data[1]);
                break;
            }
            case QPainterPath::CurveToDataElement:
                fail(QCoreApplication::translate("report::PreparedDocument", "invalid path curve"));
                return {};
            }
        }
        return out;
    }

    // The angle, opacity and watermark mark of a text or picture.
    void turn(PreparedItem &item)
    {
        item.angle = raw<double>();
        item.opacity = raw<double>();
        item.watermark = raw<bool>();
        if (ok() && (!std::isfinite(item.angle) || std::abs(item.angle) > 360))
            fail(QCoreApplication::translate("report::PreparedDocument", "invalid angle"));
        if (ok() && !(item.opacity >= 0 && item.opacity <= 1))
            fail(QCoreApplication::translate("report::PreparedDocument", "invalid opacity"));
    }

    void frame(Frame &f)
    {
        f.left = raw<bool>();
        f.top = raw<bool>();
        f.right = raw<bool>();
        f.bottom = raw<bool>();
        f.width = length("frame width");
        f.color = color("frame colour");
        f.style = Qt::PenStyle(choice("frame style", int(Qt::DashDotDotLine)));
    }

private:
    static constexpr double MaxLength = 100'000; // mm: a hundred metres
    static constexpr double MaxFontSize = 10'000; // points
    QDataStream &m_s;
    QString m_fault;
};

} // namespace

std::vector<PreparedDocument::Hit> PreparedDocument::find(const QString &needle,
                                                          Qt::CaseSensitivity cs) const
{
    std::vector<Hit> hits;
    if (needle.isEmpty())
        return hits;
    for (int p = 0; p < pageCount(); ++p) {
        const auto &items = pages[size_t(p)].items;
        for (int i = 0; i < int(items.size()); ++i) {
            const PreparedItem &item = items[size_t(i)];
            if (item.kind == PreparedItem::Kind::Text && item.text().contains(needle, cs))
                hits.push_back({p, i});
        }
    }
    return hits;
}

bool PreparedDocument::save(QIODevice &device, QString *error) const
{
    QDataStream s(&device);
    s.setVersion(QDataStream::Qt_6_4);
    s << Magic << Version << quint32(pages.size());
    for (const PreparedPage &page : pages) {
        s << page.size << page.margins << quint32(page.items.size());
        for (const PreparedItem &item : page.items) {
            s << qint32(item.kind) << item.objectName << item.rect;
            switch (item.kind) {
            case PreparedItem::Kind::Text:
                s << item.lines << item.lineHeight;
                writeFont(s, item.font);
                s << item.fontColor
                  << qint32(item.hAlign) << qint32(item.vAlign) << item.padding << item.fill;
                writeFrame(s, item.frame);
                s << item.wrapped << item.numeric << item.number << item.numberFormat;
                s << item.angle << item.opacity << item.watermark << item.html;
                break;
            case PreparedItem::Kind::Rect:
                s << item.fill;
                writeFrame(s, item.frame);
                break;
            case PreparedItem::Kind::Picture:
                s << item.image << qint32(item.pictureMode);
                s << item.angle << item.opacity << item.watermark;
                break;
            case PreparedItem::Kind::Line:
                s << item.p1 << item.p2 << item.lineColor << item.lineWidth
                  << qint32(item.lineStyle);
                break;
            case PreparedItem::Kind::Path:
                writePath(s, item.path);
                s << item.fill << item.lineColor << item.lineWidth << qint32(item.lineStyle);
                break;
            }
        }
    }
    s << warnings;
    if (s.status() != QDataStream::Ok) {
        if (error)
            *error = QCoreApplication::translate("report::PreparedDocument",
                                                 "the document could not be written");
        return false;
    }
    return true;
}

bool PreparedDocument::load(QIODevice &device, QString *error)
{
    clear();
    QDataStream s(&device);
    s.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0, version = 0, pageCount = 0;
    s >> magic >> version >> pageCount;
    auto failed = [&](const QString &why) {
        clear();
        if (error)
            *error = why;
        return false;
    };
    if (s.status() != QDataStream::Ok || magic != Magic)
        return failed(
            QCoreApplication::translate("report::PreparedDocument", "not a prepared report"));
    if (version > Version)
        return failed(QCoreApplication::translate(
                          "report::PreparedDocument",
                          "prepared report version %1 is newer than this program reads")
                          .arg(version));
    if (pageCount > MaxCount)
        return failed(QCoreApplication::translate(
            "report::PreparedDocument",
            "the prepared report is damaged (invalid number of pages)"));
    Reader r(s);
    for (quint32 p = 0; p < pageCount; ++p) {
        PreparedPage page;
        const double width = r.length("page width"), height = r.length("page height");
        page.size = QSizeF(width, height);
        const double ml = r.length("page margin"), mt = r.length("page margin");
        const double mr = r.length("page margin"), mb = r.length("page margin");
        page.margins = QMarginsF(ml, mt, mr, mb);
        const quint32 itemCount = r.count("items");
        for (quint32 i = 0; i < itemCount && r.ok(); ++i) {
            PreparedItem item;
            item.kind = PreparedItem::Kind(r.choice(
                "item kind", int(version >= 4 ? PreparedItem::Kind::Path : PreparedItem::Kind::Rect)));
            item.objectName = r.string();
            item.rect = r.rect("item position");
            if (!r.ok())
                break;
            switch (item.kind) {
            case PreparedItem::Kind::Text:
                item.lines = r.strings("text lines");
                item.lineHeight = r.length("line height");
                item.font = r.font();
                item.fontColor = r.color("text colour");
                item.hAlign = HAlign(r.choice("alignment", int(HAlign::Justify)));
                item.vAlign = VAlign(r.choice("alignment", int(VAlign::Bottom)));
                item.padding = r.length("padding");
                item.fill = r.color("fill colour");
                r.frame(item.frame);
                if (version >= 2)
                    item.wrapped = r.flags("text lines");
                if (version >= 3) {
                    item.numeric = r.raw<bool>();
                    item.number = r.raw<double>();
                    item.numberFormat = r.string();
                    if (r.ok() && (!std::isfinite(item.number) || item.numberFormat.size() > 255))
                        r.fail(QCoreApplication::translate("report::PreparedDocument",
                                                           "invalid number of a text"));
                }
                if (version >= 5) {
                    r.turn(item);
                    item.html = r.string();
                    // Drawn again by Qt's text document: only our own markup, so that no
                    // file can make it load a resource.
                    if (r.ok() && !detail::isCleanRichText(item.html))
                        r.fail(QCoreApplication::translate("report::PreparedDocument",
                                                           "invalid rich text"));
                }
                break;
            case PreparedItem::Kind::Rect:
                item.fill = r.color("fill colour");
                r.frame(item.frame);
                break;
            case PreparedItem::Kind::Picture:
                item.image = r.raw<QImage>();
                item.pictureMode = PictureMode(r.choice("picture mode", int(PictureMode::Normal)));
                if (version >= 5)
                    r.turn(item);
                break;
            case PreparedItem::Kind::Line:
                item.p1 = r.point("line end");
                item.p2 = r.point("line end");
                item.lineColor = r.color("line colour");
                item.lineWidth = r.length("line width");
                item.lineStyle = Qt::PenStyle(r.choice("line style", int(Qt::DashDotDotLine)));
                break;
            case PreparedItem::Kind::Path:
                item.path = r.path();
                item.fill = r.color("fill colour");
                item.lineColor = r.color("line colour");
                item.lineWidth = r.length("line width");
                item.lineStyle = Qt::PenStyle(r.choice("line style", int(Qt::DashDotDotLine)));
                break;
            }
            if (r.ok())
                page.items.push_back(std::move(item));
        }
        if (!r.ok())
            return failed(r.fault().isEmpty() ? QCoreApplication::translate(
                              "report::PreparedDocument", "the prepared report is damaged")
                                              : QCoreApplication::translate(
                                                    "report::PreparedDocument",
                                                    "the prepared report is damaged: page %1, %2")
                                                    .arg(p + 1)
                                                    .arg(r.fault()));
        pages.push_back(std::move(page));
    }
    if (version >= 3) {
        Reader r(s);
        warnings = r.strings("warnings");
        if (!r.ok())
            return failed(QCoreApplication::translate("report::PreparedDocument",
                                                      "the prepared report is damaged (%1)")
                              .arg(r.fault().isEmpty() ? QCoreApplication::translate(
                                                             "report::PreparedDocument", "warnings")
                                                       : r.fault()));
    }
    return true;
}

bool PreparedDocument::save(const QString &path, QString *error) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    if (!save(file, error))
        return false;
    if (!file.commit()) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

bool PreparedDocument::load(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        clear();
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    if (!load(file, error)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, *error);
        return false;
    }
    return true;
}

} // namespace report
