// The annotated drawings of contract windows and drip edges: the catalog picture, the
// measured values written at their positions, and the option pictures placed by mouse.
//
// Grids paint these while dialogs keep filters on the same catalogs and while routines walk
// the contract's datasets, so painting only ever reads: catalog rows are found through the
// datasets' key indexes, detail rows are read by index, and the values of windows other
// than the current one come from the server once and are kept here.

#include "data/uDBData.h"

#include "drawings/ImageTools/ImageTools.h"
#include "platform/db/Connection.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <algorithm>
#include <optional>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

// Width of the picture column of the contract drip-edge grid; a drip edge is drawn to it.
constexpr int OtlivDrawingWidth = 215;

struct SizeValue
{
    QVariant sizePositionId;
    QString value;
};

struct PlacedOption
{
    QVariant windowOptionId;
    int x = 0;
    int y = 0;
};

struct WindowValues
{
    std::vector<SizeValue> sizes;
    std::vector<PlacedOption> options;
};

qlonglong keyOf(const QVariant &v)
{
    return v.toLongLong();
}

// A detail dataset holds the rows of `masterKey` when it is open for that key.
bool detailsBelongTo(const db::Dataset &detail, const QString &param, const QVariant &masterKey)
{
    return detail.isActive() && db::sameKey(detail.param(param), masterKey);
}

// The value of `field` in a visible row of `ds`, the pending edit included; null when the
// row does not exist.
QVariant visibleValue(const db::Dataset &ds, int row, const QString &field)
{
    return ds.valueAt(row, ds.fieldByName(field).index());
}

int columnOf(const db::Result &r, const QString &name)
{
    const int c = r.columnIndex(name);
    if (c < 0)
        throw db::Error(u"Field '%1' not found"_s.arg(name));
    return c;
}

} // namespace

// What the server says about windows and drip edges that are not current, kept until the
// contract changes or one of its dimension values, options or drip edges is posted or
// deleted. A window's entry is also dropped whenever its detail datasets are reopened, so
// that what changed while it was current is read again once it is not.
class DrawingValueCache : public QObject
{
public:
    explicit DrawingValueCache(TfDBData &module)
        : QObject(&module)
        , m(module)
    {
        connect(m.qAgreementWindow, &db::Dataset::reset, this, [this] { windowsReset(); });
        connect(m.qAgreementWindow, &db::Dataset::rowRemoved, this, [this] { clear(); });

        for (db::Dataset *detail : {m.qAgreementWindowSizePosition, m.qAgreementWindowOption})
            watchDetail(detail, u"IDAgreementWindow"_s, m_windows);
        watchDetail(m.qAgreementWindowOtlivSizePosition, u"IDAgreementWindowOtliv"_s, m_otlivs);
        watchChanges(m.qAgreementWindowOtliv);
    }

    WindowValues window(const QVariant &agreementWindowId)
    {
        const qlonglong key = keyOf(agreementWindowId);
        auto it = m_windows.find(key);
        if (it != m_windows.end())
            return *it;
        WindowValues v;
        const QList<db::Param> params {{u"IDAgreementWindow"_s, agreementWindowId}};

        const db::Result sizes
            = m.connection()->execute(m.qAgreementWindowSizePosition->readSql(), params);
        const int sizeId = columnOf(sizes, u"SizePositionId"_s);
        const int value = columnOf(sizes, u"value"_s);
        for (const auto &row : sizes.rows)
            v.sizes.push_back({row[size_t(sizeId)], row[size_t(value)].toString()});

        const db::Result options
            = m.connection()->execute(m.qAgreementWindowOption->readSql(), params);
        const int optionId = columnOf(options, u"WindowOptionId"_s);
        const int x = columnOf(options, u"xpos"_s);
        const int y = columnOf(options, u"ypos"_s);
        for (const auto &row : options.rows)
            v.options.push_back(
                {row[size_t(optionId)], row[size_t(x)].toInt(), row[size_t(y)].toInt()});

        m_windows.insert(key, v);
        return v;
    }

    // The first dimension value of a drip edge, as its dimension values stand after a
    // reopen; nothing when it has none.
    std::optional<QString> otlivValue(const QVariant &agreementWindowOtlivId)
    {
        const qlonglong key = keyOf(agreementWindowOtlivId);
        auto it = m_otlivs.find(key);
        if (it != m_otlivs.end())
            return *it;
        const db::Result r
            = m.connection()->execute(m.qAgreementWindowOtlivSizePosition->readSql(),
                                      {{u"IDAgreementWindowOtliv"_s, agreementWindowOtlivId}});
        std::optional<QString> first;
        if (!r.rows.empty())
            first = r.rows.front()[size_t(columnOf(r, u"value"_s))].toString();
        m_otlivs.insert(key, first);
        return first;
    }

    // What the move to a contract read for its windows and drip edges (the rows of
    // GetAgreementDrawingValues); it becomes the cache when the contract's window list opens
    // in the same move, so painting the other rows asks the server nothing.
    void takeAhead(const db::Result &r)
    {
        Ahead a;
        const int agreement = columnOf(r, u"AgreementId"_s);
        const int window = columnOf(r, u"AgreementWindowId"_s);
        const int kind = columnOf(r, u"Kind"_s);
        const int id = columnOf(r, u"Id"_s);
        const int value = columnOf(r, u"value"_s);
        const int x = columnOf(r, u"xpos"_s);
        const int y = columnOf(r, u"ypos"_s);
        for (const auto &row : r.rows) {
            a.agreement = row[size_t(agreement)];
            WindowValues &v = a.windows[keyOf(row[size_t(window)])];
            switch (row[size_t(kind)].toInt()) {
            case 1:
                v.sizes.push_back({row[size_t(id)], row[size_t(value)].toString()});
                break;
            case 2:
                v.options.push_back(
                    {row[size_t(id)], row[size_t(x)].toInt(), row[size_t(y)].toInt()});
                break;
            case 3:
                a.otlivs.insert(keyOf(row[size_t(id)]),
                                row[size_t(x)].toInt()
                                    ? std::optional(row[size_t(value)].toString())
                                    : std::nullopt);
                break;
            default:
                break;
            }
        }
        m_ahead = std::move(a);
    }

private:
    struct Ahead
    {
        QVariant agreement;
        QHash<qlonglong, WindowValues> windows;
        QHash<qlonglong, std::optional<QString>> otlivs;
    };

    void clear()
    {
        m_windows.clear();
        m_otlivs.clear();
        m_ahead.reset();
    }

    // The contract's window list closed or opened: what was kept belongs to another
    // contract, unless the move that opened it read this one's values.
    void windowsReset()
    {
        m_windows.clear();
        m_otlivs.clear();
        const db::Dataset &windows = *m.qAgreementWindow;
        if (m_ahead && windows.isActive() && !m_ahead->agreement.isNull()
            && db::sameKey(windows.param(u"IDAgreement"_s), m_ahead->agreement)) {
            m_windows = std::move(m_ahead->windows);
            m_otlivs = std::move(m_ahead->otlivs);
            m_ahead.reset();
        }
    }

    // A post or a delete clears everything; a reopen drops the entry of the master the
    // dataset was or is now open for.
    template<typename Map> void watchDetail(db::Dataset *detail, const QString &param, Map &entries)
    {
        connect(detail, &db::Dataset::reset, this, [detail, param, &entries] {
            const QVariant master = detail->param(param);
            if (!master.isNull())
                entries.remove(keyOf(master));
        });
        watchChanges(detail);
    }

    void watchChanges(db::Dataset *ds)
    {
        connect(ds, &db::Dataset::rowRemoved, this, [this] { clear(); });
        connect(ds, &db::Dataset::stateChanged, this,
                [this, last = ds->state()](db::Dataset::State now) mutable {
                    const bool editEnded
                        = (last == db::Dataset::State::Edit || last == db::Dataset::State::Insert)
                        && now != db::Dataset::State::Edit && now != db::Dataset::State::Insert;
                    last = now;
                    if (editEnded)
                        clear();
                });
    }

    TfDBData &m;
    QHash<qlonglong, WindowValues> m_windows; // by AgreementWindowId
    QHash<qlonglong, std::optional<QString>> m_otlivs; // by AgreementWindowOtlivId
    std::optional<Ahead> m_ahead;
};

DrawingValueCache &TfDBData::drawingValues()
{
    if (!m_drawingValues)
        m_drawingValues = new DrawingValueCache(*this); // child of the module
    return *m_drawingValues;
}

void TfDBData::TakeDrawingValues(db::Result &&values)
{
    drawingValues().takeAhead(values);
}

namespace {

// A position's value in the catalog as it stands, what is being typed into it included.
QVariant positionValue(const db::Dataset &positions, int rawRow, const QString &field)
{
    const int index = positions.fieldByName(field).index();
    const int shown = positions.visibleRowOfRaw(rawRow);
    return shown >= 0 ? positions.valueAt(shown, index) : positions.rowValue(rawRow, index);
}

// The place and turn of a position's label; a position that is gone gives (0, 0),
// unturned.
TWindowSize positionLabel(const db::Dataset &positions, const QVariant &sizePositionId)
{
    TWindowSize label;
    const int row = positions.findRow(u"SizePositionId"_s, sizePositionId);
    if (row >= 0) {
        label.XPos = positionValue(positions, row, u"xpos"_s).toInt();
        label.OX = positionValue(positions, row, u"ox"_s).toBool();
        label.YPos = positionValue(positions, row, u"ypos"_s).toInt();
        label.OY = positionValue(positions, row, u"oy"_s).toBool();
        label.Angle = positionValue(positions, row, u"angle"_s).toInt();
    }
    return label;
}

// The picture with its labels and options, as one window's drawing.
Bitmap composeWindow(TfDBData &m, const QString &windowId, const WindowValues &values)
{
    const Bitmap picture
        = PictureFromRowByKey(*m.dWindow, u"WindowId"_s, windowId, u"WindowImage"_s);

    QList<TWindowSize> labels;
    labels.reserve(qsizetype(values.sizes.size()));
    for (const SizeValue &size : values.sizes) {
        TWindowSize label = positionLabel(*m.qSizePosition, size.sizePositionId);
        label.Value = size.value;
        labels << label;
    }

    // The point of an option was clicked on the bare picture, which labels move by their
    // margin: the option goes where it was clicked on the picture.
    const int shift = labels.isEmpty() ? 0 : ImageToolsConst::Margin;
    Bitmap drawing;
    DrawSizeLabels(picture, drawing, std::move(labels));

    // Options go over the labels, each centred on its point; the drawing is not enlarged
    // for them.
    for (const PlacedOption &option : values.options) {
        Bitmap o = PictureFromRowByKey(*m.dWindowOption, u"WindowOptionId"_s,
                                       option.windowOptionId.toString(), u"OptionImage"_s);
        o.setTransparent(true);
        drawing.draw(shift + option.x - HalfToEven(o.width()),
                     shift + option.y - HalfToEven(o.height()), o);
    }
    return EnsureBitmapNotEmpty(std::move(drawing));
}

// The values the detail datasets hold now for the current window.
WindowValues currentWindowValues(TfDBData &m)
{
    WindowValues v;
    const db::Dataset &sizes = *m.qAgreementWindowSizePosition;
    const int sizeId = sizes.fieldByName(u"SizePositionId"_s).index();
    const int value = sizes.fieldByName(u"value"_s).index();
    v.sizes.reserve(size_t(sizes.recordCount()));
    for (int row = 0; row < sizes.recordCount(); ++row)
        v.sizes.push_back({sizes.valueAt(row, sizeId), sizes.valueAt(row, value).toString()});

    const db::Dataset &options = *m.qAgreementWindowOption;
    const int optionId = options.fieldByName(u"WindowOptionId"_s).index();
    const int x = options.fieldByName(u"xpos"_s).index();
    const int y = options.fieldByName(u"ypos"_s).index();
    for (int row = 0; row < options.recordCount(); ++row)
        v.options.push_back({options.valueAt(row, optionId), options.valueAt(row, x).toInt(),
                             options.valueAt(row, y).toInt()});
    return v;
}

// The current window's picture and the values its drawing shows: from its detail lists
// when they hold its rows, otherwise (closed, or still showing another window: a contract
// without windows keeps its predecessor's) from the server through `fromServer`.
template<typename FromServer>
WindowValues currentWindowOwnValues(TfDBData &m, QVariant &windowId, FromServer fromServer)
{
    const db::Dataset &windows = *m.qAgreementWindow;
    const int row = windows.isActive() ? windows.recNo() : -1;
    windowId = visibleValue(windows, row, u"WindowId"_s);
    const QVariant key = visibleValue(windows, row, u"AgreementWindowId"_s);
    const QString param = u"IDAgreementWindow"_s;
    if (detailsBelongTo(*m.qAgreementWindowSizePosition, param, key)
        && detailsBelongTo(*m.qAgreementWindowOption, param, key))
        return currentWindowValues(m);
    if (!key.isNull())
        return fromServer(key);
    return {};
}

// One drip edge: its picture with its one value at the top-left corner, on white, widened
// to the grid column's width; a wider one keeps its whole width, so nothing of it is lost.
Bitmap composeOtliv(TfDBData &m, const QString &otlivId, const std::optional<QString> &value)
{
    Bitmap picture = PictureFromRowByKey(*m.dOtliv, u"OtlivId"_s, otlivId, u"OtlivImage"_s);
    picture.setTransparent(true);

    QList<TWindowSize> labels;
    if (value) {
        TWindowSize label; // the kind's positions are not used: the value goes top-left
        label.Value = *value;
        labels << label;
    }

    Bitmap annotated;
    DrawSizeLabels(picture, annotated, std::move(labels));

    Bitmap drawing;
    drawing.setWidth(std::max(OtlivDrawingWidth, annotated.width()));
    drawing.setHeight(drawing.height() + annotated.height());
    drawing.draw(0, drawing.height() - annotated.height(), annotated);
    return EnsureBitmapNotEmpty(std::move(drawing));
}

} // namespace

Bitmap TfDBData::ComposeWindowDrawing()
{
    QVariant windowId;
    const WindowValues values = currentWindowOwnValues(*this, windowId, [this](const QVariant &key) {
        return drawingValues().window(key);
    });
    return composeWindow(*this, windowId.toString(), values);
}

Bitmap TfDBData::WindowDrawingForRow(int visibleRow)
{
    const db::Dataset &windows = *qAgreementWindow;
    if (!windows.isActive() || visibleRow < 0 || visibleRow >= windows.recordCount())
        return EnsureBitmapNotEmpty(Bitmap());
    if (visibleRow == windows.recNo())
        return ComposeWindowDrawing();
    const QVariant windowId = visibleValue(windows, visibleRow, u"WindowId"_s);
    const QVariant key = visibleValue(windows, visibleRow, u"AgreementWindowId"_s);
    return composeWindow(*this, windowId.toString(),
                         key.isNull() ? WindowValues() : drawingValues().window(key));
}

namespace {

// The current drip edge with the value of `valueRow` of its dimension values.
Bitmap composeCurrentOtliv(TfDBData &m, int valueRow)
{
    const db::Dataset &otlivs = *m.qAgreementWindowOtliv;
    if (!otlivs.isActive() || otlivs.isEmpty())
        return EnsureBitmapNotEmpty(Bitmap());
    const QVariant otlivId = visibleValue(otlivs, otlivs.recNo(), u"OtlivId"_s);

    std::optional<QString> value;
    const db::Dataset &sizes = *m.qAgreementWindowOtlivSizePosition;
    if (sizes.isActive() && !sizes.isEmpty())
        value = visibleValue(sizes, valueRow, u"value"_s).toString();
    return composeOtliv(m, otlivId.toString(), value);
}

} // namespace

Bitmap TfDBData::ComposeOtlivDrawing()
{
    // Its first value, as every other drip edge shows: where the clerk stands in the
    // dimension panel changes nothing of the drawing.
    return composeCurrentOtliv(*this, 0);
}

Bitmap TfDBData::OtlivDrawingForRow(int visibleRow)
{
    const db::Dataset &otlivs = *qAgreementWindowOtliv;
    if (!otlivs.isActive() || visibleRow < 0 || visibleRow >= otlivs.recordCount())
        return EnsureBitmapNotEmpty(Bitmap());
    if (visibleRow == otlivs.recNo())
        return ComposeOtlivDrawing();
    const QVariant otlivId = visibleValue(otlivs, visibleRow, u"OtlivId"_s);
    const QVariant key = visibleValue(otlivs, visibleRow, u"AgreementWindowOtlivId"_s);
    std::optional<QString> value;
    if (!key.isNull())
        value = drawingValues().otlivValue(key);
    return composeOtliv(*this, otlivId.toString(), value);
}

Bitmap TfDBData::ComposeAllWindowDrawings()
{
    Bitmap windows;
    WalkContractWindows(&windows, nullptr, {});
    return windows;
}

Bitmap TfDBData::ComposeAllOtlivDrawings()
{
    Bitmap otlivs;
    WalkContractWindows(nullptr, &otlivs, {});
    return otlivs;
}

void TfDBData::WalkContractWindows(Bitmap *windowDrawings, Bitmap *otlivDrawings,
                                   const std::function<void()> &eachWindow)
{
    Bitmap windowsAll, otlivsAll;
    db::Dataset &windows = *qAgreementWindow;
    db::Dataset &otlivs = *qAgreementWindowOtliv;
    if (windows.isActive() && !windows.isEmpty()) {
        // Each step reopens the window's details, so every drawing is of the current window.
        for (windows.first(); !windows.eof(); windows.next()) {
            if (windowDrawings)
                AppendBitmapRight(ComposeWindowDrawing(), windowsAll);
            if (otlivDrawings && otlivs.isActive() && !otlivs.isEmpty()) {
                // The first value of each drip edge, as a reopen leaves it: moving to a row
                // that is already current reopens nothing, so the cursor the user left in
                // the values of the current drip edge must not decide what the report shows.
                for (otlivs.first(); !otlivs.eof(); otlivs.next())
                    AppendBitmapBelow(composeCurrentOtliv(*this, 0), otlivsAll);
            }
            if (eachWindow)
                eachWindow();
        }
    }
    if (windowDrawings)
        *windowDrawings = EnsureBitmapNotEmpty(std::move(windowsAll));
    if (otlivDrawings)
        *otlivDrawings = EnsureBitmapNotEmpty(std::move(otlivsAll));
}

namespace {

// The labels for paper: the screen's face, smoothed, `enlarge` times as tall.
QFont printLabelFont(double enlarge)
{
    QFont font(QStringList {QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(qRound(ImageToolsConst::LabelHeight * 0.95 * enlarge));
    return font;
}

// Draws a label whose box (as the screen's drawing lays it: its text's top at the box's
// top, turned clockwise by its angle) starts at (x, y).
void drawPrintLabel(QPainter &p, const TWindowSize &label, const QFont &font, double enlarge)
{
    const double w = ImageToolsConst::CharWidth * enlarge * label.Value.size();
    const double h = ImageToolsConst::LabelHeight * enlarge;
    p.save();
    p.translate(label.XPos, label.YPos);
    // In the same box as on the screen, but every figure of a drawing reads one way: an
    // upright one from the bottom up, as dimensions are written, none upside down.
    switch (label.Angle) {
    case 0:
    case 180:
        break;
    case 90:
    case 270:
        p.translate(0, w);
        p.rotate(-90);
        break;
    default:
        p.restore();
        return; // nothing to paint, as on the screen
    }
    p.setFont(font);
    p.setPen(Qt::black);
    // A white ground keeps the figure readable over the picture's lines.
    const QFontMetricsF metrics(font);
    const QRectF box(0, 0, metrics.horizontalAdvance(label.Value), h);
    p.fillRect(box, Qt::white);
    p.drawText(QPointF(0, metrics.ascent()), label.Value);
    p.restore();
}

// Paper is printed at about 300 dots an inch: a drawing is made up to four times larger
// than the screen's, so its lines and figures stay sharp, but not enlarged past 3000
// pixels on its longer side (a catalog picture may be 4000 wide; four times that would
// take a gigabyte, and the sheet prints it a few centimetres wide).
double printScale(double width, double height)
{
    return std::clamp(3000.0 / std::max({width, height, 1.0}), 1.0, 4.0);
}

} // namespace

QImage TfDBData::PrintedWindowDrawing()
{
    const db::Dataset &windows = *qAgreementWindow;
    if (!windows.isActive() || windows.isEmpty())
        return {};
    QVariant windowId;
    const WindowValues values = currentWindowOwnValues(*this, windowId, [this](const QVariant &key) {
        return drawingValues().window(key);
    });

    // The screen's geometry: the picture inside margins when it has labels, a label of
    // angle 0 widening the drawing; figures half as large again as on the screen, so that
    // a tall balcony door's still read at 7 points.
    constexpr double Enlarge = 1.5;
    const Bitmap picture
        = PictureFromRowByKey(*dWindow, u"WindowId"_s, windowId.toString(), u"WindowImage"_s);
    const int margin = values.sizes.empty() ? 0 : ImageToolsConst::Margin;
    const QFont font = printLabelFont(Enlarge);
    const QFontMetricsF metrics(font);
    QList<TWindowSize> labels;
    double width = picture.width() + 2 * margin, height = picture.height() + 2 * margin;
    for (const SizeValue &size : values.sizes) {
        TWindowSize label = positionLabel(*qSizePosition, size.sizePositionId);
        label.Value = size.value;
        // The drawing grows to hold every figure whole: on paper they are larger than on
        // the screen and would be cut at its edge.
        const double along = std::max(metrics.horizontalAdvance(label.Value),
                                      ImageToolsConst::CharWidth * Enlarge * label.Value.size());
        const double across = ImageToolsConst::LabelHeight * Enlarge;
        const bool upright = label.Angle == 90 || label.Angle == 270;
        width = std::max(width, label.XPos + (upright ? across : along));
        height = std::max(height, label.YPos + (upright ? along : across));
        labels << label;
    }
    const double scale = printScale(width, height);
    QImage out(qRound(width * scale), qRound(height * scale), QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform
                     | QPainter::TextAntialiasing);
    p.scale(scale, scale);
    p.drawImage(QRectF(margin, margin, picture.width(), picture.height()),
                picture.image());
    // The options first: on paper a figure is never hidden under an option's picture.
    for (const PlacedOption &option : values.options) {
        const Bitmap o = PictureFromRowByKey(*dWindowOption, u"WindowOptionId"_s,
                                             option.windowOptionId.toString(), u"OptionImage"_s);
        p.drawImage(QRectF(option.x - HalfToEven(o.width()), option.y - HalfToEven(o.height()),
                           o.width(), o.height()),
                    KeyedImage(o));
    }
    for (const TWindowSize &label : std::as_const(labels))
        drawPrintLabel(p, label, font, Enlarge);
    return out;
}

QImage TfDBData::PrintedOtlivDrawings()
{
    db::Dataset &otlivs = *qAgreementWindowOtliv;
    if (!otlivs.isActive() || otlivs.isEmpty())
        return {};
    // Each drip edge with its first value, as the sheet's lists have them, one under the
    // other; the value twice the screen's size, so that at the sheet's 60 mm it reads
    // as print does.
    constexpr double Enlarge = 2.0;
    const QFont font = printLabelFont(Enlarge);
    struct Part
    {
        QImage picture;
        QString value;
    };
    std::vector<Part> parts;
    double width = 0, height = 0;
    const double labelHeight = ImageToolsConst::LabelHeight * Enlarge;
    for (otlivs.first(); !otlivs.eof(); otlivs.next()) {
        const QString otlivId = visibleValue(otlivs, otlivs.recNo(), u"OtlivId"_s).toString();
        const Bitmap picture = PictureFromRowByKey(*dOtliv, u"OtlivId"_s, otlivId, u"OtlivImage"_s);
        const db::Dataset &sizes = *qAgreementWindowOtlivSizePosition;
        const QString value = sizes.isActive() && !sizes.isEmpty()
            ? visibleValue(sizes, 0, u"value"_s).toString()
            : QString();
        parts.push_back({KeyedImage(picture), value});
        width = std::max(width, double(picture.width()) + 2 * ImageToolsConst::Margin);
        height += picture.height() + labelHeight + ImageToolsConst::Margin;
    }
    const double scale = printScale(width, height);
    QImage out(qRound(width * scale), qRound(height * scale), QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform
                     | QPainter::TextAntialiasing);
    p.scale(scale, scale);
    double y = 0;
    for (const Part &part : parts) {
        TWindowSize label;
        label.Value = part.value;
        label.YPos = int(y);
        drawPrintLabel(p, label, font, Enlarge);
        p.drawImage(QRectF(ImageToolsConst::Margin, y + labelHeight, part.picture.width(),
                           part.picture.height()),
                    part.picture);
        y += part.picture.height() + labelHeight + ImageToolsConst::Margin;
    }
    return out;
}

namespace {

// The current row's key of a kind catalog; null without one.
QVariant currentKind(const db::Dataset &kinds, const QString &keyField)
{
    if (!kinds.isActive() || kinds.isEmpty())
        return {};
    return kinds.valueAt(kinds.recNo(), kinds.fieldByName(keyField).index());
}

// The key of the first picture of a kind in a picture catalog; empty when it has none.
QString firstPictureOf(const db::Dataset &catalog, const QString &keyField,
                       const QString &kindField, const QVariant &kind)
{
    if (!catalog.isActive() || kind.isNull())
        return {};
    const int key = catalog.fieldByName(keyField).index();
    const int kindIndex = catalog.fieldByName(kindField).index();
    for (int row = 0; row < catalog.rawRowCount(); ++row)
        if (db::sameKey(catalog.rowValue(row, kindIndex), kind))
            return catalog.rowValue(row, key).toString();
    return {};
}

// The assigned positions of the kind, in their order, each with its name as the value:
// the ones without a position (a row still being entered, a position gone) are left out.
std::vector<SizeValue> assignedPositions(const db::Dataset &assignments, const QString &param,
                                         const QVariant &kind, const db::Dataset &positions)
{
    std::vector<SizeValue> sizes;
    if (!detailsBelongTo(assignments, param, kind))
        return sizes;
    const int id = assignments.fieldByName(u"SizePositionId"_s).index();
    for (int row = 0; row < assignments.recordCount(); ++row) {
        const QVariant position = assignments.valueAt(row, id);
        const int found = position.isNull() ? -1 : positions.findRow(u"SizePositionId"_s, position);
        if (found >= 0)
            sizes.push_back({position, positionValue(positions, found, u"name"_s).toString()});
    }
    return sizes;
}

} // namespace

Bitmap TfDBData::ComposeWindowGroupLayout()
{
    const QVariant kind = currentKind(*qWindowGroup, u"WindowGroupId"_s);
    WindowValues values;
    values.sizes
        = assignedPositions(*qWindowGroupSizePosition, u"IDWindowGroup"_s, kind, *qSizePosition);
    return composeWindow(*this, firstPictureOf(*qWindow, u"WindowId"_s, u"WindowGroupId"_s, kind),
                         values);
}

Bitmap TfDBData::ComposeOtlivGroupLayout()
{
    const QVariant kind = currentKind(*qOtlivGroup, u"OtlivGroupId"_s);
    const std::vector<SizeValue> sizes
        = assignedPositions(*qOtlivGroupSizePosition, u"IDOtlivGroup"_s, kind, *qSizePosition);
    std::optional<QString> value;
    if (!sizes.empty())
        value = sizes.front().value;
    return composeOtliv(*this, firstPictureOf(*qOtliv, u"OtlivId"_s, u"OtlivGroupId"_s, kind),
                        value);
}
