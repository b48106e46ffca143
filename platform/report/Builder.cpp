#include "platform/report/Builder.h"

#include "platform/report/Barcode.h"
#include "platform/report/Chart.h"
#include "platform/report/Render.h"
#include "platform/report/RichText.h"
#include "platform/report/ScriptBridge.h"
#include "platform/report/TextLayout.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <thread>
#include <unistd.h>

namespace report::detail {

namespace {

// Slack for comparing heights and positions, so that rounding in a sum of heights does not push a
// band that just fits onto the next page.
constexpr double Eps = 1e-6;

// Moves the rectangle, both line ends and the path whatever the kind of item, so callers need not
// know which of them the item is drawn from.
void translateItem(PreparedItem &item, double dx, double dy)
{
    item.rect.translate(dx, dy);
    item.p1 += QPointF(dx, dy);
    item.p2 += QPointF(dx, dy);
    if (!item.path.isEmpty())
        item.path.translate(dx, dy);
}

// A build that runs past this many pages is a template or data fault (or a loop in a
// script), not a report anyone prints.
constexpr int MaxPages = 100000;

bool isNumeric(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

QString generalNumber(double d)
{
    if (!std::isfinite(d))
        return QString::number(d);
    // Whole numbers print without a decimal point or exponent, so 5.0 shows as 5. The bound keeps
    // the cast to qint64 within range.
    if (d == std::floor(d) && std::fabs(d) < 1e15)
        return QString::number(qint64(d));
    // Fifteen significant digits hide the binary rounding of doubles: 0.1 + 0.2 shows as 0.3.
    return QString::number(d, 'g', 15);
}

// Expects bare digits with no sign or decimals; formatValue takes those off first. A separator
// goes in wherever the number of digits still to come is a multiple of three: in "1234567" before
// indexes 1 and 4, giving 1,234,567.
QString groupThousands(const QString &digits, const QString &sep)
{
    if (sep.isEmpty() || digits.size() <= 3)
        return digits;
    QString out;
    const int n = digits.size();
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += sep;
        out += digits[i];
    }
    return out;
}

// A Qt date or time pattern as a spreadsheet number format: the same letters where both
// mean the same, the 24-hour H as h, AP as AM/PM, anything else quoted.
QString spreadsheetDatePattern(const QString &qt)
{
    QString out;
    QString literal;
    // Literal text is collected until a pattern letter or a sign follows, then written as one
    // quoted piece. The pattern dd 'de' MMMM becomes dd "de" mmmm.
    auto flush = [&] {
        if (!literal.isEmpty())
            out += QLatin1Char('"') + literal + QLatin1Char('"');
        literal.clear();
    };
    for (qsizetype i = 0; i < qt.size();) {
        const QChar c = qt[i];
        if (c == QLatin1Char('\'')) {
            // Two quotes in a row stand for an apostrophe, and a quote that is never closed takes
            // the rest of the pattern as literal text.
            const qsizetype end = qt.indexOf(QLatin1Char('\''), i + 1);
            const QString quoted = qt.mid(i + 1, end < 0 ? -1 : end - i - 1);
            literal += quoted.isEmpty() && end == i + 1 ? QStringLiteral("'") : quoted;
            i = end < 0 ? qt.size() : end + 1;
            continue;
        }
        // A run of the same letter is handled as a unit, because its length carries the meaning:
        // dd and dddd are different things in both notations.
        qsizetype run = 1;
        while (i + run < qt.size() && qt[i + run] == c)
            ++run;
        const QString letters = qt.mid(i, run);
        i += run;
        switch (c.unicode()) {
        case 'd':
        case 'y':
        case 'h':
        case 'm':
        case 's':
            flush();
            out += letters;
            break;
        case 'M':
            flush();
            out += letters.toLower();
            break;
        case 'H':
            flush();
            out += QString(letters).replace(QLatin1Char('H'), QLatin1Char('h'));
            break;
        case 'A':
        case 'a':
            flush();
            out += QStringLiteral("AM/PM");
            break;
        case 'P':
        case 'p':
            break; // the second letter of AP
        default:
            if (c.isLetterOrNumber() || c == QLatin1Char('"') || c == QLatin1Char('\\'))
                literal += letters;
            else {
                flush();
                out += letters;
            }
        }
    }
    flush();
    return out;
}

// Lets a spreadsheet hold the value of a text that shows one expression: a number with
// its decimals and grouping, a date or time as the spreadsheet's own date number. Other
// values (strings, booleans) stay text, so "007" keeps its zeros.
void setSpreadsheetValue(PreparedItem &item, const QVariant &v, const DisplayFormat &f)
{
    using Kind = DisplayFormat::Kind;
    if (isNumeric(v)) {
        const double d = v.toDouble();
        // Infinity and NaN have no spreadsheet number, so the item keeps just its text.
        if (!std::isfinite(d))
            return;
        item.numeric = true;
        item.number = d;
        // Two decimals with a thousands separator give #,##0.00, and without one 0.00. Which
        // separator characters the template uses does not matter here, since the spreadsheet puts
        // in its own.
        if (f.kind == Kind::Number) {
            QString fmt = f.thousandsSeparator.isEmpty() ? QStringLiteral("0")
                                                         : QStringLiteral("#,##0");
            if (f.decimals > 0)
                fmt += QLatin1Char('.') + QString(qMin(f.decimals, 30), QLatin1Char('0'));
            item.numberFormat = fmt;
        } else {
            item.numberFormat = QStringLiteral("General");
        }
        return;
    }
    const bool date = v.typeId() == QMetaType::QDate;
    const bool time = v.typeId() == QMetaType::QTime;
    const bool dateTime = v.typeId() == QMetaType::QDateTime;
    if (!date && !time && !dateTime)
        return;
    // Days since 30 December 1899, the day before the spreadsheet's first day.
    static const QDate epoch(1899, 12, 30);
    // Whole days before the point, the part of the day after it: noon on 1 January 2000 is
    // 36526.5, and a bare time of 06:00 is 0.25. An invalid date or time leaves the item as text.
    double serial = 0;
    if (date && v.toDate().isValid())
        serial = double(epoch.daysTo(v.toDate()));
    else if (time && v.toTime().isValid())
        serial = v.toTime().msecsSinceStartOfDay() / 86'400'000.0;
    else if (dateTime && v.toDateTime().isValid())
        serial = double(epoch.daysTo(v.toDateTime().date()))
            + v.toDateTime().time().msecsSinceStartOfDay() / 86'400'000.0;
    else
        return;
    Kind kind = f.kind;
    // A number or general format says nothing about dates, so the type of the value picks the
    // default pattern, and a pattern given with such a format is ignored.
    if (kind == Kind::General || kind == Kind::Number)
        kind = date ? Kind::Date : time ? Kind::Time : Kind::DateTime;
    QString pattern = f.pattern;
    if (pattern.isEmpty() || f.kind == Kind::General || f.kind == Kind::Number)
        pattern = kind == Kind::Date       ? QStringLiteral("dd.MM.yyyy")
            : kind == Kind::Time           ? QStringLiteral("HH:mm")
                                           : QStringLiteral("dd.MM.yyyy HH:mm");
    item.numeric = true;
    item.number = serial;
    item.numberFormat = spreadsheetDatePattern(pattern);
}

// The stamp of a page: a text as one line (or lines) centred on the page, or a picture as
// large as fits inside the margins, turned by its angle.
PreparedItem watermarkItem(const Watermark &mark, const QSizeF &pageSize, const QMarginsF &margins)
{
    PreparedItem item;
    item.watermark = true;
    item.angle = mark.angle;
    item.opacity = std::clamp(mark.opacity, 0.0, 1.0);
    const QRectF content(margins.left(), margins.top(),
                         pageSize.width() - margins.left() - margins.right(),
                         pageSize.height() - margins.top() - margins.bottom());
    // A picture wins over a text when the watermark has both.
    if (!mark.picture.isNull()) {
        item.kind = PreparedItem::Kind::Picture;
        item.image = mark.picture;
        item.pictureMode = PictureMode::KeepAspect;
        item.rect = content;
        return item;
    }
    item.kind = PreparedItem::Kind::Text;
    item.font = mark.font;
    item.fontColor = mark.color;
    item.hAlign = HAlign::Center;
    item.vAlign = VAlign::Center;
    item.padding = 1;
    const TextMeasure m(mark.font);
    item.lineHeight = m.lineHeight();
    item.lines = mark.text.split(QLatin1Char('\n'));
    double widest = 0;
    for (const QString &line : item.lines)
        widest = std::max(widest, m.width(line));
    // The hundredth added to the measured width keeps the longest line from being cut by rounding.
    const QSizeF size(widest + 2 * item.padding + 0.01,
                      item.lines.size() * item.lineHeight + 2 * item.padding);
    // The centre is that of the area inside the margins, so uneven margins move the stamp away
    // from the middle of the sheet.
    item.rect = QRectF(content.center().x() - size.width() / 2,
                       content.center().y() - size.height() / 2, size.width(), size.height());
    return item;
}

} // namespace

// ---------------------------------------------------------------- internal structures

struct Builder::Compiled
{
    Expression expr;
    std::vector<ReportDataset *> datasets; // resolved once, one per field reference
    // Set only for expressions that need the script engine; evaluate answers the simple ones
    // without it.
    QJSValue fn;
    // Pointers to entries owned by m_aggregates, in the order of the calls in the expression. The
    // index a script passes to __agg is a position in this list.
    std::vector<Aggregate *> aggregates;
    // Set by the first successful check in evaluate, so later rows skip the lookup of datasets and
    // fields.
    bool fieldsChecked = false;
};

// The running state of one aggregate call in one compiled expression. accumulate feeds it for each
// printed row of `dataBand`, and resetAggregates empties it once `owner` has printed. Taking back
// a group or row works by copying whole Aggregates and writing them back, so the state has to stay
// plain copyable values.
struct Builder::Aggregate
{
    AggregateCall::Kind kind = AggregateCall::Kind::Sum;
    Compiled *expr = nullptr; // nullptr for COUNT
    const Band *dataBand = nullptr;
    const Band *owner = nullptr;
    double sum = 0;
    int count = 0;
    double min = 0;
    double max = 0;
    // Shown by a band printed before the rows it counts (a title, a header).
    bool ahead = false;
    int shown = 0; // printings of the owner so far
    std::vector<QVariant> seen; // first pass: the value for each printing of the owner
    QVariant preset; // second pass: the value while the owner prints
    bool hasPreset = false;

    // Leaves `shown` and `seen` alone, as they follow the owner's printings through the whole
    // report and not the rows since the last one.
    void reset()
    {
        sum = 0;
        count = 0;
        min = max = 0;
        hasPreset = false;
    }
    QVariant value() const
    {
        // A value known from the first pass goes before the running totals, which have not seen
        // the rows below yet.
        if (hasPreset)
            return preset;
        // With no rows counted, the sum, count and average are 0, but the minimum and maximum are
        // null and print as an empty text.
        switch (kind) {
        case AggregateCall::Kind::Sum:
            return sum;
        case AggregateCall::Kind::Count:
            return count;
        case AggregateCall::Kind::Avg:
            return count ? sum / count : 0.0;
        case AggregateCall::Kind::Min:
            return count ? QVariant(min) : QVariant();
        case AggregateCall::Kind::Max:
            return count ? QVariant(max) : QVariant();
        }
        return {};
    }
};

// One data band with the groups, header and footer around it and the data bands nested under it.
// The band pointers point into the template page, so its band list must not change while the tree
// is in use.
struct Builder::Node
{
    Band *band = nullptr;
    std::vector<Band *> groupHeaders; // outermost first
    std::vector<Band *> groupFooters; // same index as the header they close; may be null
    Band *header = nullptr;
    Band *footer = nullptr;
    std::vector<Node> children;
};

// The bands of one template page sorted by role, rebuilt by structure for each page. Bands that
// are missing stay null.
struct Builder::PageLayout
{
    Band *title = nullptr;
    Band *summary = nullptr;
    Band *pageHeader = nullptr;
    Band *pageFooter = nullptr;
    Band *columnHeader = nullptr;
    std::vector<Node> masters;
    QHash<const Band *, const Band *> defaultDataBand; // for aggregates without a band
    double footerHeight = 0;
};

// A band after layout and before placing. layoutBand fills it, and place may cut it and carry the
// rest from page to page.
struct Builder::Laid
{
    std::vector<PreparedItem> items; // relative to the band's top-left corner
    double height = 0;
    bool splittable = true;
    std::vector<const ReportObject *> unreadable; // pictures whose data is no image
};

// ---------------------------------------------------------------- watchdog

// The resident memory of this process in bytes, 0 when it cannot be read.
qint64 residentBytes()
{
    // The second number in /proc/self/statm counts resident memory pages: 1200 of them at 4096
    // bytes are 4,915,200 bytes. Each failure gives 0, and the watchdog's constructor takes a 0 as
    // a sign that memory cannot be watched.
    static const long pageSize = sysconf(_SC_PAGESIZE);
    const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    char buffer[128];
    const ssize_t n = ::read(fd, buffer, sizeof buffer - 1);
    ::close(fd);
    if (n <= 0)
        return 0;
    // One byte of the buffer was held back in the read for this terminator, which sscanf needs.
    buffer[n] = 0;
    unsigned long long size = 0, resident = 0;
    if (std::sscanf(buffer, "%llu %llu", &size, &resident) != 2)
        return 0;
    return qint64(resident) * pageSize;
}

// Interrupts a script call that runs longer than the time limit or makes the program's
// memory grow by more than the memory limit: an endless loop in a template would
// otherwise hang the program, and a string doubled in a loop exhaust the machine, since
// scripts run on the UI thread. A thread of its own looks at the call under way often;
// QJSEngine::setInterrupted is the one call of the script engine that may come from
// another thread.
class ScriptWatchdog
{
public:
    enum class Fired { No, Time, Memory };

    // A limit of zero or less switches that check off, and so does memory that cannot be read.
    // Without a memory limit the thread looks 20 times per time limit, held between 1 and 250 ms:
    // a limit of 1000 ms gives 50 ms, one of 10 s gives 250 ms.
    ScriptWatchdog(QJSEngine *js, int limitMs, qint64 memoryLimitBytes)
        : m_js(js)
        , m_limit(std::chrono::milliseconds(limitMs > 0 ? limitMs : 0))
        , m_memoryLimit(memoryLimitBytes > 0 && residentBytes() > 0 ? memoryLimitBytes : 0)
        // Memory can grow by hundreds of megabytes a second, so it is looked at every few
        // milliseconds; time a few times per limit.
        , m_period(m_memoryLimit > 0 ? std::chrono::milliseconds(2)
                                     : std::clamp<std::chrono::milliseconds>(
                                           std::chrono::milliseconds(limitMs / 20),
                                           std::chrono::milliseconds(1),
                                           std::chrono::milliseconds(250)))
        , m_thread([this] { watch(); })
    {
    }
    ~ScriptWatchdog()
    {
        {
            // Setting the flag under the mutex means the thread either sees it before it waits or
            // is waiting already and gets the wake-up. The join then makes sure that it no longer
            // touches the engine or these members.
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }

    // Around every call into the script; nested calls count as the outermost one.
    void enter()
    {
        // The start time and the memory baseline are stored before the call is marked active;
        // otherwise the thread could measure a new call against the values of the one before and
        // stop it at once.
        if (m_depth++ == 0) {
            m_start.store(now());
            if (m_memoryLimit > 0)
                m_baseline.store(residentBytes());
            m_active.store(true);
        }
    }
    void leave()
    {
        if (--m_depth == 0)
            m_active.store(false);
    }
    Fired fired() const { return m_fired.load(); }

    // Ties enter and leave to a scope, so the depth stays balanced when an exception leaves the
    // call. It cannot be copied, since a copy would call leave twice.
    struct Call
    {
        explicit Call(ScriptWatchdog &w)
            : watchdog(w)
        {
            watchdog.enter();
        }
        ~Call() { watchdog.leave(); }
        Call(const Call &) = delete;
        Call &operator=(const Call &) = delete;
        ScriptWatchdog &watchdog;
    };
    int limitMs() const { return int(m_limit.count()); }
    qint64 memoryLimit() const { return m_memoryLimit; }

private:
    static qint64 now()
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    void watch()
    {
        // The mutex is held except while waiting, which is why m_stop can be read here without
        // being atomic.
        std::unique_lock lock(m_mutex);
        while (!m_stop) {
            m_wake.wait_for(lock, m_period);
            // Nothing to do between calls, nor after a limit was hit: m_fired is not set back, and
            // the interrupt is asked for once.
            if (m_stop || !m_active.load() || m_fired.load() != Fired::No)
                continue;
            Fired why = Fired::No;
            // Both limits are measured from the outermost call, and time is tested first, so a
            // call over both limits is reported as too slow.
            if (m_limit.count() > 0
                && now() - m_start.load() > std::chrono::nanoseconds(m_limit).count())
                why = Fired::Time;
            else if (m_memoryLimit > 0 && residentBytes() - m_baseline.load() > m_memoryLimit)
                why = Fired::Memory;
            if (why != Fired::No) {
                // The reason is stored before the engine is interrupted, so checkTimeout finds it
                // as soon as the stopped call returns.
                m_fired.store(why);
                m_js->setInterrupted(true);
            }
        }
    }

    QJSEngine *m_js;
    const std::chrono::milliseconds m_limit; // 0: none
    const qint64 m_memoryLimit; // bytes; 0: none
    const std::chrono::milliseconds m_period;
    int m_depth = 0; // UI thread only
    std::atomic<bool> m_active {false};
    std::atomic<qint64> m_start {0};
    std::atomic<qint64> m_baseline {0};
    std::atomic<Fired> m_fired {Fired::No};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false; // under m_mutex
    std::thread m_thread; // last: starts once everything above is set
};

// ---------------------------------------------------------------- bridge

QVariant HostBridge::f(int index)
{
    // The index counts within the expression being evaluated, which m_current points to; outside
    // of an evaluation the result is null.
    return m_builder->fieldValue(index);
}

QVariant HostBridge::agg(int index)
{
    return m_builder->aggregateValue(index);
}

QVariant HostBridge::call(const QString &name, const QVariantList &args)
{
    return m_builder->callFunction(name, args);
}

QVariant HostBridge::field(const QString &dataset, const QString &field)
{
    return m_builder->fieldByName(dataset, field);
}

// ---------------------------------------------------------------- set-up

Builder::Builder(Template templ, BuildInput input)
    : m_templ(std::move(templ))
    , m_in(std::move(input))
{
}

Builder::~Builder()
{
    // The watchdog goes before the script engine it watches, and the script engine
    // before the proxies it still refers to.
    m_watchdog.reset();
    releaseRichTextCut();
    m_global = QJSValue();
    m_makeFunction = QJSValue();
    m_js.reset();
}

// Looks the name up in lower case, so the keys of m_in.datasets have to be lower case. An unknown
// name and a null entry end the build with the same message, in which `where` names the object
// that asked.
ReportDataset *Builder::datasetFor(const QString &name, const QString &where)
{
    auto it = m_in.datasets.constFind(name.toLower());
    if (it == m_in.datasets.constEnd() || !it.value())
        throw BuildError {
            QCoreApplication::translate("report::Builder",
                                        "%1: %2: the report dataset \"%3\" is not available")
                .arg(m_in.reportName, where, name)};
    return it.value();
}

// Turns a value into the text that is printed. Null gives an empty text whatever the format, and a
// value that does not suit a number or date format is shown as it stands instead of failing.
QString Builder::formatValue(const QVariant &v, const DisplayFormat &f) const
{
    if (!v.isValid() || v.isNull())
        return {};
    switch (f.kind) {
    case DisplayFormat::Kind::Number: {
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok)
            return v.toString();
        // The absolute value is formatted and the sign put back at the end, so that grouping works
        // on digits alone. With two decimals, a space between thousands and a point, -1234.5 goes
        // through "1234.50" to "-1 234.50".
        QString s = QString::number(std::fabs(d), 'f', f.decimals);
        QString intPart = s, frac;
        const int dot = s.indexOf(QLatin1Char('.'));
        if (dot >= 0) {
            intPart = s.left(dot);
            frac = s.mid(dot + 1);
        }
        QString out = groupThousands(intPart, f.thousandsSeparator);
        if (!frac.isEmpty())
            out += f.decimalSeparator + frac;
        // The minus is added only when a digit other than zero is left after rounding: -0.004 with
        // two decimals shows as 0.00, not -0.00.
        const bool negative = d < 0 && out.contains(QRegularExpression(QStringLiteral("[1-9]")));
        return negative ? QLatin1Char('-') + out : out;
    }
    case DisplayFormat::Kind::Date:
    case DisplayFormat::Kind::Time:
    case DisplayFormat::Kind::DateTime: {
        // Dates, times and ISO texts are first brought to one QDateTime. A bare time gets an
        // arbitrary day, which does not show because the Time format prints the time part alone.
        QDateTime dt;
        if (v.typeId() == QMetaType::QDate)
            dt = QDateTime(v.toDate(), QTime(0, 0));
        else if (v.typeId() == QMetaType::QTime)
            dt = QDateTime(QDate(2000, 1, 1), v.toTime());
        else if (v.typeId() == QMetaType::QDateTime)
            dt = v.toDateTime();
        else if (v.typeId() == QMetaType::QString) {
            dt = QDateTime::fromString(v.toString(), Qt::ISODate);
            if (!dt.isValid()) {
                // A text that is not a full date and time gets a second chance as a plain date,
                // taken at midnight.
                const QDate d = QDate::fromString(v.toString(), Qt::ISODate);
                if (d.isValid())
                    dt = QDateTime(d, QTime(0, 0));
            }
        }
        if (!dt.isValid())
            return v.toString();
        const QString pattern = f.pattern.isEmpty()
            ? (f.kind == DisplayFormat::Kind::Date       ? QStringLiteral("dd.MM.yyyy")
                   : f.kind == DisplayFormat::Kind::Time ? QStringLiteral("HH:mm")
                                                         : QStringLiteral("dd.MM.yyyy HH:mm"))
            : f.pattern;
        if (f.kind == DisplayFormat::Kind::Date)
            return dt.date().toString(pattern);
        if (f.kind == DisplayFormat::Kind::Time)
            return dt.time().toString(pattern);
        return dt.toString(pattern);
    }
    case DisplayFormat::Kind::General:
        break;
    }
    // Integers go through toString and not through a double, so large 64-bit values keep their
    // last digits.
    if (isNumeric(v))
        return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float
            ? generalNumber(v.toDouble())
            : v.toString();
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate:
        return QLocale().toString(v.toDate(), QLocale::ShortFormat);
    case QMetaType::QDateTime:
        return QLocale().toString(v.toDateTime(), QLocale::ShortFormat);
    case QMetaType::QTime:
        return QLocale().toString(v.toTime(), QLocale::ShortFormat);
    case QMetaType::QByteArray:
        return {};
    default:
        return v.toString();
    }
}

// Turns a limit that the watchdog found exceeded into a BuildError. It has to run after each
// watched call, because the interrupt by itself only makes the script call return.
void Builder::checkTimeout(const QString &where)
{
    if (!m_watchdog)
        return;
    switch (m_watchdog->fired()) {
    case ScriptWatchdog::Fired::No:
        return;
    case ScriptWatchdog::Fired::Time:
        throw BuildError {
            QCoreApplication::translate("report::Builder",
                                        "%1: %2: the script ran longer than %3 s and was stopped")
                .arg(m_in.reportName, where)
                .arg(m_watchdog->limitMs() / 1000.0)};
    case ScriptWatchdog::Fired::Memory:
        throw BuildError {
            QCoreApplication::translate("report::Builder",
                                        "%1: %2: the script took more than %3 MB of memory "
                                        "and was stopped")
                .arg(m_in.reportName, where)
                .arg(m_watchdog->memoryLimit() / (1024 * 1024))};
    }
}

// The points where a build can be stopped from outside; called for bands, rows, pages, chart
// points and text layouts, so none of the long loops runs on unasked. The time limit counts from
// buildClock, and a clock that was not started means no limit.
void Builder::checkStop()
{
    if (m_in.cancelled && *m_in.cancelled)
        throw BuildError {
            QCoreApplication::translate("report::Builder", "%1: the build was cancelled")
                .arg(m_in.reportName)};
    if (m_in.buildTimeLimitMs > 0 && m_in.buildClock.isValid()
        && m_in.buildClock.hasExpired(m_in.buildTimeLimitMs))
        throw BuildError {
            QCoreApplication::translate("report::Builder",
                                        "%1: the build took longer than %2 s and was stopped")
                .arg(m_in.reportName)
                .arg(m_in.buildTimeLimitMs / 1000.0)};
}

// Calls a script function under the watchdog. The inner block ends the watched time before
// checkTimeout may throw. The timeout is tested before any caller looks at the result, since an
// interrupted call also returns an error and its text would hide the real reason.
QJSValue Builder::callScript(QJSValue &fn, const QString &where)
{
    if (!m_watchdog)
        return fn.call();
    QJSValue result;
    {
        ScriptWatchdog::Call call(*m_watchdog);
        result = fn.call();
    }
    checkTimeout(where);
    return result;
}

// Like callScript, but for program text. Lines are counted from 1, so the line in an error message
// is the line in the template's script.
QJSValue Builder::evaluateScript(const QString &program, const QString &fileName,
                                 const QString &where)
{
    if (!m_watchdog)
        return m_js->evaluate(program, fileName, 1);
    QJSValue result;
    {
        ScriptWatchdog::Call call(*m_watchdog);
        result = m_js->evaluate(program, fileName, 1);
    }
    checkTimeout(where);
    return result;
}

void Builder::checkScriptError(const QJSValue &v, const QString &where)
{
    if (!v.isError())
        return;
    // An error raised on the C++ side during the call left its full message in m_where, and that
    // goes before the engine's wording. It is cleared first, so that it cannot turn up with a
    // later, unrelated error.
    if (!m_where.isEmpty()) {
        const QString pending = m_where;
        m_where.clear();
        throw BuildError {pending};
    }
    // The line is 0 when the error carries none, and the message then leaves it out.
    const int line = v.property(QStringLiteral("lineNumber")).toInt();
    throw BuildError {line > 0
                          ? QCoreApplication::translate("report::Builder", "%1: %2: line %3: %4")
                                .arg(m_in.reportName, where)
                                .arg(line)
                                .arg(v.toString())
                          : QStringLiteral("%1: %2: %3").arg(m_in.reportName, where, v.toString())};
}

Builder::Compiled &Builder::compiled(const QString &source, const Band *owner, const QString &where)
{
    const QString key = (owner ? owner->name : QString()) + QChar(0x1f) + source;
    if (Compiled *c = m_compiledBySource.value(key))
        return *c;
    auto c = std::make_unique<Compiled>();
    QString error;
    if (!compileExpression(source, &c->expr, &error))
        throw BuildError {QStringLiteral("%1: %2: %3").arg(m_in.reportName, where, error)};
    if (c->expr.usesTotalPages)
        m_usesTotalPages = true;
    if (c->expr.simple == Expression::Simple::None) {
        // The text becomes the body of a function made by the Function constructor, which
        // parses it as a body of its own: a text that closes the body early is a syntax
        // error instead of code run while compiling. The call is watched all the same.
        const QJSValueList body {
            QJSValue(QStringLiteral("return (") + c->expr.javascript + QStringLiteral("\n);"))};
        if (m_watchdog) {
            ScriptWatchdog::Call call(*m_watchdog);
            c->fn = m_makeFunction.call(body);
        } else {
            c->fn = m_makeFunction.call(body);
        }
        checkTimeout(where);
        if (c->fn.isError() || !c->fn.isCallable()) {
            throw BuildError {
                QCoreApplication::translate("report::Builder", "%1: %2: expression [%3]: %4")
                    .arg(m_in.reportName, where, quoted(source), c->fn.toString())};
        }
    }
    for (const AggregateCall &call : c->expr.aggregates) {
        auto a = std::make_unique<Aggregate>();
        a->kind = call.kind;
        a->owner = owner;
        if (owner) {
            switch (owner->kind) {
            case BandKind::ReportTitle:
            case BandKind::PageHeader:
            case BandKind::ColumnHeader:
            case BandKind::GroupHeader:
            case BandKind::DataHeader:
                a->ahead = true;
                m_usesValuesAhead = true;
                break;
            default:
                break;
            }
        }
        if (!call.band.isEmpty()) {
            const Band *band = m_templ.findBand(call.band);
            if (!band || !band->isData())
                throw BuildError {QCoreApplication::translate("report::Builder",
                                                              "%1: %2: \"%3\" is not a data band")
                                      .arg(m_in.reportName, where, call.band)};
            a->dataBand = band;
        } else {
            a->dataBand = m_layout ? m_layout->defaultDataBand.value(owner) : nullptr;
            if (!a->dataBand)
                throw BuildError {
                    QCoreApplication::translate(
                        "report::Builder", "%1: %2: name the data band of the aggregate in [%3]")
                        .arg(m_in.reportName, where, quoted(source))};
        }
        if (call.kind != AggregateCall::Kind::Count)
            a->expr = &compiled(call.expression, nullptr, where);
        c->aggregates.push_back(a.get());
        m_aggregates.push_back(std::move(a));
    }
    Compiled *raw = c.get();
    m_compiled.push_back(std::move(c));
    m_compiledBySource.insert(key, raw);
    return *raw;
}

QVariant Builder::readField(const FieldRef &ref, ReportDataset *resolved)
{
    if (!m_snapshots.isEmpty()) {
        // While the footers of an ended group print, the dataset already stands on the next
        // group's first row. The snapshot holds the last row of the ended group and is asked
        // first; a field it lacks is read from the dataset.
        auto snap = m_snapshots.constFind(ref.dataset.toLower());
        if (snap != m_snapshots.constEnd()) {
            for (auto it = snap->constBegin(); it != snap->constEnd(); ++it)
                if (it.key().compare(ref.field, Qt::CaseInsensitive) == 0)
                    return it.value();
        }
    }
    return (resolved ? resolved : datasetFor(ref.dataset, ref.dataset))->value(ref.field);
}

QVariant Builder::evaluate(Compiled &c, const QString &where)
{
    if (!c.fieldsChecked) {
        c.datasets.clear();
        for (const FieldRef &ref : c.expr.fields) {
            ReportDataset *ds = datasetFor(ref.dataset, where);
            c.datasets.push_back(ds);
            if (!ds->hasField(ref.field))
                throw BuildError {
                    QCoreApplication::translate(
                        "report::Builder", "%1: %2: the report dataset \"%3\" has no field \"%4\"")
                        .arg(m_in.reportName, where, ref.dataset, ref.field)};
        }
        c.fieldsChecked = true;
    }
    switch (c.expr.simple) {
    case Expression::Simple::Field:
        return readField(c.expr.fields.front(), c.datasets.front());
    case Expression::Simple::Page:
        return displayedPage();
    case Expression::Simple::TotalPages:
        return displayedTotal();
    case Expression::Simple::Line:
        return m_line;
    case Expression::Simple::Date:
        return QDate::currentDate();
    case Expression::Simple::Time:
        return QTime::currentTime();
    case Expression::Simple::None:
        break;
    }
    Compiled *saved = m_current;
    m_current = &c;
    const QString place = QCoreApplication::translate("report::Builder", "%1: expression [%2]")
                              .arg(where, quoted(c.expr.source));
    const QJSValue result = callScript(c.fn, place);
    m_current = saved;
    if (result.isError())
        checkScriptError(result, place);
    return result.toVariant();
}

QVariant Builder::fieldValue(int index)
{
    if (!m_current || index < 0 || index >= int(m_current->expr.fields.size()))
        return {};
    // A C++ exception must not pass through the script engine. The message is parked in m_where
    // and a script error raised instead; checkScriptError turns it back into a BuildError when the
    // call has returned.
    try {
        return readField(m_current->expr.fields[size_t(index)], m_current->datasets[size_t(index)]);
    } catch (const BuildError &e) {
        m_where = e.message;
        m_js->throwError(e.message);
        return {};
    }
}

QVariant Builder::aggregateValue(int index)
{
    if (!m_current || index < 0 || index >= int(m_current->aggregates.size()))
        return {};
    return m_current->aggregates[size_t(index)]->value();
}

// Serves field reads that the script makes by name. There is no dataset resolved beforehand here,
// so readField looks it up at each read; snapshots apply as for expressions.
QVariant Builder::fieldByName(const QString &dataset, const QString &field)
{
    try {
        return readField({dataset, field});
    } catch (const BuildError &e) {
        m_where = e.message;
        m_js->throwError(e.message);
        return {};
    }
}

// Runs a host function for the script. Whatever the handler throws is caught and raised as a
// script error with the function's name, for the same reason as in fieldValue. Without a handler
// the script gets an empty value.
QVariant Builder::callFunction(const QString &name, const QVariantList &args)
{
    if (!m_in.handler)
        return {};
    try {
        return m_in.handler(name, args);
    } catch (const std::exception &e) {
        m_where
            = QStringLiteral("%1: %2: %3").arg(m_in.reportName, name, QString::fromUtf8(e.what()));
    } catch (...) {
        m_where = QCoreApplication::translate("report::Builder", "%1: %2: the function failed")
                      .arg(m_in.reportName, name);
    }
    m_js->throwError(m_where);
    return {};
}

// Runs an event function of the template by its name, without arguments. An empty name means no
// event, but a name the script does not define ends the build, so that a misspelt handler is
// noticed.
void Builder::runEvent(const QString &handler, const QString &where)
{
    if (handler.isEmpty())
        return;
    QJSValue fn = m_global.property(handler);
    if (!fn.isCallable())
        throw BuildError {QCoreApplication::translate("report::Builder",
                                                      "%1: %2: the script has no function \"%3\"")
                              .arg(m_in.reportName, where, handler)};
    checkScriptError(callScript(fn, where), where);
}

// Prepares the engine in an order that matters: the function maker before anything from the
// template, then the bridge helpers, host functions, proxies and variables as globals, and the
// template's script at the end, so that its top-level code finds them in place.
void Builder::setupScript()
{
    m_js = std::make_unique<QJSEngine>();
    if (m_in.scriptTimeLimitMs > 0 || m_in.scriptMemoryLimitBytes > 0)
        m_watchdog = std::make_unique<ScriptWatchdog>(m_js.get(), m_in.scriptTimeLimitMs,
                                                      m_in.scriptMemoryLimitBytes);
    m_bridge = std::make_unique<HostBridge>(this);
    m_global = m_js->globalObject();
    QJSValue &global = m_global;
    auto expose = [&](QObject *object, const QString &name) {
        // Without this the engine's garbage collector could delete objects that unique_ptrs here
        // own.
        QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
        global.setProperty(name, m_js->newQObject(object));
    };
    expose(m_bridge.get(), QStringLiteral("__host"));
    // Held here, made before any template code runs, so no script can replace it.
    m_makeFunction = m_js->evaluate(QStringLiteral(
        "(function(F) { return function(body) { return new F(body); }; })(Function)"));
    // The short names that compiled expressions use to read field or aggregate number i.
    m_js->evaluate(QStringLiteral("var __f = function(i) { return __host.f(i); };\n"
                                  "var __agg = function(i) { return __host.agg(i); };\n"));

    if (m_in.functions) {
        // Each declared function becomes a script function that passes its name and its arguments,
        // copied into a true array, to callFunction.
        for (const UserFunction &uf : *m_in.functions) {
            // The name was checked to be an identifier when it was declared.
            const QString code = QStringLiteral("this[\"%1\"] = function() { return "
                                                "__host.call(\"%1\", "
                                                "Array.prototype.slice.call(arguments)); };")
                                     .arg(uf.name);
            m_js->evaluate(code);
        }
    }
    // A value a script may not set ends the script call with an error, reported as such
    // when the call returns.
    auto refuse = [this](const QString &why) {
        m_where = QStringLiteral("%1: %2").arg(m_in.reportName, why);
        m_js->throwError(m_where);
    };
    // Bands and objects become globals under their names, through which the script can change
    // them. The proxies keep addresses into m_templ, so its lists must not grow or move from here
    // on. Where two share a name, the later one takes the global.
    for (auto &page : m_templ.pages)
        for (auto &band : page.bands) {
            m_proxies.push_back(std::make_unique<ObjectProxy>(nullptr, &band, refuse));
            expose(m_proxies.back().get(), band.name);
            for (auto &object : band.objects) {
                m_proxies.push_back(std::make_unique<ObjectProxy>(&object, nullptr, refuse));
                expose(m_proxies.back().get(), object.name);
            }
        }
    for (auto it = m_in.datasets.constBegin(); it != m_in.datasets.constEnd(); ++it) {
        // A missing dataset is no error yet; the build fails when an expression asks for it.
        if (!it.value())
            continue;
        const QString name = it.key();
        // The key in lower case is used for reading, while the script sees the name as spelt in
        // datasetNames, if it is listed there.
        auto proxy = std::make_unique<DatasetProxy>(
            [this, name](const QString &field) { return fieldByName(name, field); }, it.value());
        expose(proxy.get(), m_in.datasetNames.value(name, name));
        m_proxies.push_back(std::move(proxy));
    }
    global.setProperty(QStringLiteral("Page"), 0);
    global.setProperty(QStringLiteral("TotalPages"), m_in.totalPages);
    global.setProperty(QStringLiteral("Line"), 0);
    // Each variable is set as a global before the next one is evaluated, so the order in the
    // template counts.
    for (const Variable &v : m_templ.variables) {
        const QString where
            = QCoreApplication::translate("report::Builder", "variable %1").arg(v.name);
        QVariant value;
        if (!v.expression.trimmed().isEmpty())
            value = evaluate(compiled(v.expression, nullptr, where), where);
        global.setProperty(v.name, m_js->toScriptValue(value));
    }
    // Set after the template's own variables, so a value from the caller replaces a template
    // default of the same name.
    for (auto it = m_in.variables.constBegin(); it != m_in.variables.constEnd(); ++it)
        global.setProperty(it.key(), m_js->toScriptValue(it.value()));

    const QString where = QCoreApplication::translate("report::Builder", "script");
    const QJSValue result = evaluateScript(m_templ.script, m_in.reportName, where);
    checkScriptError(result, where);
}

// ---------------------------------------------------------------- structure

void Builder::structure(TemplatePage &page)
{
    // Goes through the bands once, in template order, and builds m_layout. Group headers and data
    // headers wait until the next data band takes them; footers look back for the band or group
    // they close. An order that makes no sense ends the build with the name of the band.
    m_layout = std::make_unique<PageLayout>();
    PageLayout &L = *m_layout;
    std::vector<Band *> pendingGroups;
    Band *pendingHeader = nullptr;
    // The last data band of each level, outermost first: a band of level n goes under
    // the one of level n - 1. Nodes are kept in vectors that grow; a push invalidates only
    // pointers to the nodes of the levels below it, which are dropped from the path.
    std::vector<Node *> path;
    auto fail = [&](const Band &b, const QString &why) {
        throw BuildError {QCoreApplication::translate("report::Builder", "%1: band \"%2\": %3")
                              .arg(m_in.reportName, b.name, why)};
    };
    for (Band &b : page.bands) {
        switch (b.kind) {
        case BandKind::ReportTitle:
            // For the bands a page has one of, the first counts and later ones are passed over.
            if (!L.title)
                L.title = &b;
            break;
        case BandKind::ReportSummary:
            if (!L.summary)
                L.summary = &b;
            break;
        case BandKind::PageHeader:
            if (!L.pageHeader)
                L.pageHeader = &b;
            break;
        case BandKind::PageFooter:
            if (!L.pageFooter)
                L.pageFooter = &b;
            break;
        case BandKind::ColumnHeader:
            if (!L.columnHeader)
                L.columnHeader = &b;
            break;
        case BandKind::GroupHeader:
            if (b.condition.trimmed().isEmpty())
                fail(b,
                     QCoreApplication::translate("report::Builder",
                                                 "a group header needs a condition"));
            pendingGroups.push_back(&b);
            break;
        case BandKind::DataHeader:
            pendingHeader = &b;
            break;
        case BandKind::MasterData:
        case BandKind::DetailData:
        case BandKind::SubdetailData: {
            Node node;
            node.band = &b;
            // The data band takes the waiting group headers in their order, outermost first, with
            // an empty footer slot for each, and the lists are emptied for the next band.
            node.groupHeaders = pendingGroups;
            node.groupFooters.assign(pendingGroups.size(), nullptr);
            node.header = pendingHeader;
            pendingGroups.clear();
            pendingHeader = nullptr;
            const int level = b.dataLevel();
            if (level == 1) {
                L.masters.push_back(std::move(node));
                path.assign(1, &L.masters.back());
            } else {
                if (int(path.size()) < level - 1)
                    fail(b,
                         level == 2 ? QCoreApplication::translate(
                                          "report::Builder", "a detail band needs a master band above it")
                         : level == 3
                             ? QCoreApplication::translate(
                                   "report::Builder", "a sub-detail band needs a detail band above it")
                             : QCoreApplication::translate(
                                   "report::Builder",
                                   "a data band of level %1 needs one of level %2 above it")
                                   .arg(level)
                                   .arg(level - 1));
                // With a master and a detail on the path, another level 2 band finds its parent at
                // path[0]; the path is cut to the master and the new band put on it, which makes
                // the two details siblings.
                Node *parent = path[size_t(level - 2)];
                parent->children.push_back(std::move(node));
                path.resize(size_t(level - 1));
                path.push_back(&parent->children.back());
            }
            break;
        }
        case BandKind::GroupFooter: {
            bool placed = false;
            // A footer closes the innermost group that has none yet, searched from the deepest
            // data band outwards. After headers A and B the first footer closes B and the second
            // A, so footers mirror the headers.
            for (auto it = path.rbegin(); it != path.rend(); ++it) {
                Node *n = *it;
                for (int g = int(n->groupHeaders.size()) - 1; g >= 0 && !placed; --g)
                    if (!n->groupFooters[size_t(g)]) {
                        n->groupFooters[size_t(g)] = &b;
                        placed = true;
                    }
                if (placed)
                    break;
            }
            if (!placed)
                fail(b,
                     QCoreApplication::translate("report::Builder",
                                                 "a group footer needs a group header above it"));
            break;
        }
        case BandKind::DataFooter:
            // The footer goes to the last data band placed, and a second footer for the same band
            // is refused.
            if (path.empty() || path.back()->footer)
                fail(b,
                     QCoreApplication::translate("report::Builder",
                                                 "a data footer needs a data band above it"));
            path.back()->footer = &b;
            break;
        }
    }
    if (!pendingGroups.empty())
        fail(*pendingGroups.front(),
             QCoreApplication::translate("report::Builder",
                                         "a group header needs a data band below it"));

    // The data band an aggregate without a named band counts over.
    const Band *firstMaster = L.masters.empty() ? nullptr : L.masters.front().band;
    // Start with the first master for each band, then let mark put in the closer answer. A SUM in
    // the report title counts the first master's rows, while one in a group header or detail
    // footer counts the data band it belongs to.
    for (Band &b : page.bands)
        L.defaultDataBand.insert(&b, firstMaster);
    std::function<void(const Node &)> mark = [&](const Node &n) {
        for (const Band *g : n.groupHeaders)
            L.defaultDataBand.insert(g, n.band);
        for (const Band *g : n.groupFooters)
            if (g)
                L.defaultDataBand.insert(g, n.band);
        if (n.header)
            L.defaultDataBand.insert(n.header, n.band);
        if (n.footer)
            L.defaultDataBand.insert(n.footer, n.band);
        L.defaultDataBand.insert(n.band, n.band);
        for (const Node &c : n.children)
            mark(c);
    };
    for (const Node &n : L.masters)
        mark(n);
    // The room kept free at the bottom of pages comes from the template height, once for the whole
    // template page; a footer that the script makes taller later does not change it.
    L.footerHeight = L.pageFooter && L.pageFooter->visible ? L.pageFooter->height : 0;

    // Compile every expression of the page now: aggregates must count from the first row,
    // and a broken expression is reported before anything is printed.
    for (Band &b : page.bands) {
        // Compiled with the same owner and text as in walk, so that walk finds it in the cache.
        if (b.kind == BandKind::GroupHeader)
            compiled(b.condition, &b, b.name + QStringLiteral(".condition"));
        for (ReportObject &o : b.objects) {
            if (o.kind == ObjectKind::Text && o.allowExpressions) {
                TextCompiled &tc = m_texts[&o];
                tc.source = o.text;
                tc.parts = splitText(o.text);
                tc.exprs.clear();
                // One entry per part, null for plain text, so that the two lists can be read by
                // the same index.
                for (const TextPart &part : tc.parts)
                    tc.exprs.push_back(part.isExpression ? &compiled(part.text, &b, o.name)
                                                         : nullptr);
            } else if (o.kind == ObjectKind::Picture && !o.pictureField.trimmed().isEmpty()) {
                compiled(o.pictureField, &b, o.name);
            } else if (o.kind == ObjectKind::Barcode && o.allowExpressions) {
                // Only compiles the parts here; the values are read when the barcode is laid out.
                evaluateText(o, b, nullptr, /*compileOnly=*/true);
            } else if (o.kind == ObjectKind::Chart) {
                for (const QString *e : {&o.chartValues, &o.chartCategory, &o.chartValue})
                    if (!e->trimmed().isEmpty())
                        compiled(*e, &b, o.name);
                for (const ChartSeries &series : o.chartSeries)
                    if (!series.value.trimmed().isEmpty())
                        compiled(series.value, &b, o.name);
            }
        }
    }
}

// ---------------------------------------------------------------- evaluation of objects

QString Builder::evaluateText(const ReportObject &o, const Band &band, QVariant *single,
                              bool compileOnly, bool escapeValues)
{
    // The parts are cached per object. A script may assign a new text, so a changed source is
    // split and compiled again before use.
    TextCompiled &tc = m_texts[&o];
    if (tc.source != o.text || tc.parts.size() != tc.exprs.size() || compileOnly) {
        tc.source = o.text;
        tc.parts = splitText(o.text);
        tc.exprs.clear();
        for (const TextPart &part : tc.parts)
            tc.exprs.push_back(part.isExpression ? &compiled(part.text, &band, o.name) : nullptr);
    }
    if (compileOnly)
        return {};
    if (tc.parts.size() == 1 && !tc.parts.front().isExpression)
        return tc.parts.front().text;
    // A text that is one single expression also hands out its raw value, from which layoutBand
    // makes a spreadsheet number. Mixed text such as "Total: [x]" has no single value and falls
    // through to the loop below.
    if (tc.parts.size() == 1 && single) {
        *single = evaluate(*static_cast<Compiled *>(tc.exprs.front()), o.name);
        const QString value = formatValue(*single, o.format);
        return escapeValues ? value.toHtmlEscaped() : value;
    }
    QString out;
    for (size_t i = 0; i < tc.parts.size(); ++i) {
        if (!tc.parts[i].isExpression) {
            out += tc.parts[i].text;
            continue;
        }
        Compiled &c = *static_cast<Compiled *>(tc.exprs[i]);
        const QString value = formatValue(evaluate(c, o.name), o.format);
        // Values of rich text are text: markup in the data shows as it stands.
        out += escapeValues ? value.toHtmlEscaped() : value;
    }
    return out;
}

namespace {

// The most points a chart takes: more could not be told apart on any paper.
constexpr int MaxChartPoints = 10000;
// The most series a chart takes: beyond that no legend or colour tells them apart.
constexpr int MaxChartSeries = 100;

QString chartTr(const char *text)
{
    return QCoreApplication::translate("report::Chart", text);
}

} // namespace

// Collects the chart's points from one of two sources: an array expression, which goes first, or a
// walk through a dataset. With neither the chart is empty. Each point gets as many values as there
// are series, and a value that is not a finite number ends the build.
std::vector<ChartPoint> Builder::chartPoints(ReportObject &o, const Band &band)
{
    std::vector<ChartPoint> points;
    auto refuse = [&](const QString &why) {
        throw BuildError {QStringLiteral("%1: %2: %3").arg(m_in.reportName, o.name, why)};
    };
    auto number = [&](const QVariant &v, int index) {
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            refuse(chartTr("value %1 of the chart is not a number: \"%2\"")
                       .arg(index + 1)
                       .arg(v.toString().left(40)));
        return d;
    };
    if (o.chartSeries.size() > size_t(MaxChartSeries))
        refuse(chartTr("the chart has more than %1 series").arg(MaxChartSeries));
    // A chart without declared series counts as one series, whose value comes from chartValue.
    const int series = std::max(1, int(o.chartSeries.size()));
    if (!o.chartValues.trimmed().isEmpty()) {
        const QVariant v = evaluate(compiled(o.chartValues, &band, o.name), o.name);
        if (v.typeId() != QMetaType::QVariantList && v.typeId() != QMetaType::QStringList)
            refuse(chartTr("the chart's values are not an array"));
        const QVariantList list = v.toList();
        if (list.size() > MaxChartPoints)
            refuse(chartTr("the chart has more than %1 values").arg(MaxChartPoints));
        // A point of several series: [label, v1, v2, ...] or {label, values: [v1, v2, ...]}.
        auto several = [&](const QVariantList &values, qsizetype from, int i) {
            // For two series, ["Jan", 3, 5] is read from index 1 and gives 3 and 5. Too few values
            // are refused; surplus ones are left out.
            if (values.size() - from < series)
                refuse(chartTr("value %1 of the chart has fewer than %2 values, one per series")
                           .arg(i + 1)
                           .arg(series));
            std::vector<double> out;
            for (int s = 0; s < series; ++s)
                out.push_back(number(values[from + s], i));
            return out;
        };
        for (int i = 0; i < list.size(); ++i) {
            const QVariant &e = list[i];
            ChartPoint p;
            // An element may be a list, an object with label and values, or a bare number. The
            // bare number fits one series only and is labelled with its position, counted from 1.
            if (e.typeId() == QMetaType::QVariantList) {
                const QVariantList pair = e.toList();
                if (pair.size() < 2)
                    refuse(chartTr("value %1 of the chart is not a [label, value] pair").arg(i + 1));
                p.label = pair[0].toString();
                p.values = several(pair, 1, i);
            } else if (e.typeId() == QMetaType::QVariantMap) {
                const QVariantMap m = e.toMap();
                p.label = m.value(QStringLiteral("label")).toString();
                if (m.contains(QStringLiteral("values")))
                    p.values = several(m.value(QStringLiteral("values")).toList(), 0, i);
                else if (series == 1)
                    p.values = {number(m.value(QStringLiteral("value")), i)};
                else
                    refuse(chartTr("value %1 of the chart has no values, one per series").arg(i + 1));
            } else {
                if (series > 1)
                    refuse(chartTr("value %1 of the chart has fewer than %2 values, one per series")
                               .arg(i + 1)
                               .arg(series));
                p.label = QString::number(i + 1);
                p.values = {number(e, i)};
            }
            points.push_back(p);
        }
        return points;
    }
    if (o.chartDataset.trimmed().isEmpty())
        return points;
    ReportDataset *ds = datasetFor(o.chartDataset, o.name);
    // The chart moves the dataset's cursor to the end. Under a band that walks the same dataset,
    // this would end the band's loop after the current row.
    if (m_walking.contains(ds))
        refuse(chartTr("the chart cannot walk the dataset \"%1\" while a band walks it; "
                       "place the chart outside that band or give it an array of values")
                   .arg(o.chartDataset));
    if (!ds->isOpen())
        ds->open();
    // The pointers stay good while further expressions are compiled, since compiled keeps its
    // entries at fixed addresses.
    Compiled *category = o.chartCategory.trimmed().isEmpty()
        ? nullptr
        : &compiled(o.chartCategory, &band, o.name);
    std::vector<Compiled *> values;
    if (o.chartSeries.empty()) {
        if (o.chartValue.trimmed().isEmpty())
            refuse(chartTr("the chart has a dataset but no value expression"));
        values.push_back(&compiled(o.chartValue, &band, o.name));
    }
    for (size_t s = 0; s < o.chartSeries.size(); ++s) {
        if (o.chartSeries[s].value.trimmed().isEmpty())
            refuse(chartTr("series %1 of the chart has no value expression").arg(s + 1));
        values.push_back(&compiled(o.chartSeries[s].value, &band, o.name));
    }
    // Goes through the whole dataset for each printing of the chart and leaves it at its end; walk
    // and hasRows go back to the first row before they use a dataset.
    for (ds->first(); !ds->eof(); ds->next()) {
        checkStop();
        if (int(points.size()) >= MaxChartPoints)
            refuse(chartTr("the chart has more than %1 values").arg(MaxChartPoints));
        ChartPoint p;
        const int index = int(points.size());
        p.label = category ? formatValue(evaluate(*category, o.name), o.format)
                           : QString::number(index + 1);
        for (Compiled *value : values)
            p.values.push_back(number(evaluate(*value, o.name), index));
        points.push_back(p);
    }
    return points;
}

void Builder::layoutBarcode(const ReportObject &o, const Band &band, const QFont &font,
                            const QColor &color, std::vector<PreparedItem> &out)
{
    // Data the symbology cannot hold ends the build with the object's name, while empty data adds
    // no items, so just the background that layoutBand makes is left.
    const QString data = o.allowExpressions ? evaluateText(o, band) : o.text;
    QString why;
    const BarcodeSymbol symbol = encodeBarcode(o.barcodeKind, o.qrErrorLevel, data, &why);
    if (!why.isEmpty())
        throw BuildError {QStringLiteral("%1: %2: %3").arg(m_in.reportName, o.name, why)};
    if (symbol.isEmpty())
        return;
    barcodeItems(symbol, o.geometry, font, color, o.barcodeShowText, o.name, out);
}

// ---------------------------------------------------------------- bands and pages

double Builder::contentBottom() const
{
    // The lowest point rows may reach. On a page 297 mm high with a 10 mm margin and a 15 mm
    // footer this is 272; on a first page that leaves the footer out, 287. Which page will be the
    // last is not known yet, so a footer that skips the last page still has its room kept there.
    const double pageHeight = m_page->pageSize().height();
    const bool footerHere = m_layout->pageFooter && m_layout->pageFooter->visible
        && (m_pageNumber != 1 || m_layout->pageFooter->printOnFirstPage);
    return pageHeight - m_page->margins.bottom() - (footerHere ? m_layout->footerHeight : 0);
}

void Builder::layoutText(const ReportObject &o, const Band &band, const QString &text,
                         PreparedItem &item, double &growth)
{
    // At 90 and 270 degrees the lines run along the rectangle's height.
    const bool turned = o.rotation == 90 || o.rotation == 270;
    item.angle = o.rotation;
    const double boxWidth
        = std::max(0.0, (turned ? o.geometry.height() : o.geometry.width()) - 2 * o.padding);
    const double boxHeight
        = std::max(0.0, (turned ? o.geometry.width() : o.geometry.height()) - 2 * o.padding);
    QString plain = text;
    if (o.richText) {
        bool tooDeep = false;
        item.html = sanitizeRichText(text, &plain, &tooDeep);
        if (tooDeep)
            throw BuildError {QCoreApplication::translate(
                                  "report::Builder",
                                  "%1: %2: the rich text nests its tags deeper than %3 levels")
                                  .arg(m_in.reportName, o.name)
                                  .arg(MaxRichTextDepth)};
    }
    auto measure = m_measures.find(&o);
    if (measure == m_measures.end() || measure->first != item.font)
        measure = m_measures.insert(&o, {item.font, TextMeasure(item.font)});
    const bool autoWidth = o.autoWidth && !turned && !o.richText;
    // A turned text that stretches grows along its lines instead of wrapping them.
    const bool growsAlong = turned && o.stretch && band.stretch;
    auto lay = [&](const TextMeasure &m) {
        item.lineHeight = m.lineHeight();
        item.lines = m.layout(plain, boxWidth, o.wordWrap && !autoWidth && !growsAlong,
                              o.hAlign == HAlign::Justify ? &item.wrapped : nullptr);
        checkStop();
    };
    auto textHeight = [&] {
        return o.richText ? richTextHeight(item.html, item.font, o.hAlign, boxWidth)
                          : item.lines.size() * item.lineHeight;
    };
    lay(measure->second);
    if (o.shrinkToFit) {
        // Smaller by a tenth at a time until the text fits, but not below 4 points.
        auto fits = [&](const TextMeasure &m) {
            if (textHeight() > boxHeight + Eps)
                return false;
            if (!o.richText && (!o.wordWrap || autoWidth))
                for (const QString &line : item.lines)
                    if (m.width(line) > boxWidth + Eps)
                        return false;
            return true;
        };
        double pt = item.font.pointSizeF() > 0 ? item.font.pointSizeF() : 9.75;
        QFont font = item.font;
        for (TextMeasure m(font); !fits(m) && pt > 4;) {
            pt = std::max(4.0, pt * 0.9);
            font.setPointSizeF(pt);
            m = TextMeasure(font);
            item.font = font;
            lay(m);
        }
    }
    if (autoWidth) {
        // As wide as the longest line, kept at the edge (or centre) it is aligned to.
        const TextMeasure m(item.font);
        double widest = 0;
        for (const QString &line : item.lines)
            widest = std::max(widest, m.width(line));
        const double width = widest + 2 * o.padding + 0.01;
        const QRectF r = item.rect;
        if (o.hAlign == HAlign::Right)
            item.rect.setLeft(r.right() - width);
        else if (o.hAlign == HAlign::Center)
            item.rect = QRectF(r.center().x() - width / 2, r.top(), width, r.height());
        else
            item.rect.setWidth(width);
    }
    if (o.stretch && band.stretch) {
        // Upright, as tall as its lines; turned, as tall as its longest line is long.
        double need = 0;
        if (!turned) {
            need = textHeight();
        } else if (o.richText) {
            need = richTextWidth(item.html, item.font);
        } else {
            const TextMeasure m(item.font);
            for (const QString &line : item.lines)
                need = std::max(need, m.width(line));
        }
        // (A hair more than measured, so that the line is not cut where it ends.)
        need += 2 * o.padding + (turned ? 0.01 : 0);
        if (need > item.rect.height() + Eps) {
            growth = need - item.rect.height();
            item.rect.setHeight(need);
        }
    }
}

// Runs the objects' events, evaluates them and turns them into items relative to the band's
// corner, in template order. Then it settles growth: what lies under a grown object moves down,
// the band takes its new height, and objects marked to grow to the bottom are drawn out to it.
// Nothing is put on a page here; place does that.
Builder::Laid Builder::layoutBand(Band &band)
{
    Laid laid;
    laid.items.reserve(band.objects.size());
    laid.height = band.height;
    // Only a stretching band splits; a fixed one moves to the next page whole.
    laid.splittable = band.allowSplit && !band.keepTogether && band.stretch;
    struct Grow
    {
        // The rectangle from the template, before any growth, so that "below" and "beside" are
        // judged by the design and not by the grown sizes.
        QRectF original;
        double growth = 0;
        int item = -1;
        int count = 1; // items the object was laid out as, from `item` on
        bool growToBottom = false;
    };
    std::vector<Grow> grows;
    for (ReportObject &o : band.objects) {
        // The event runs before `visible` and the other properties are read, so the script can
        // hide or change the object for this row.
        if (!o.events.beforePrint.isEmpty())
            runEvent(o.events.beforePrint, o.name + QStringLiteral(".OnBeforePrint"));
        if (!o.visible)
            continue;
        PreparedItem item;
        item.objectName = o.name;
        item.rect = o.geometry;
        Grow g;
        g.original = o.geometry;
        g.growToBottom = o.growToBottom;
        const Style *style = o.style.isEmpty() ? nullptr : m_templ.findStyle(o.style);
        // Objects drawn as several items: the first one is `item`, the rest follow.
        std::vector<PreparedItem> extra;
        bool hidden = false; // a text that hides when empty and is
        switch (o.kind) {
        case ObjectKind::Text: {
            item.kind = PreparedItem::Kind::Text;
            item.font = style ? style->font : o.font;
            item.fontColor = style ? style->fontColor : o.fontColor;
            item.fill = style ? style->fill : o.fill;
            item.frame = style ? style->frame : o.frame;
            item.hAlign = o.hAlign;
            item.vAlign = o.vAlign;
            item.padding = o.padding;
            QVariant single;
            QString text = o.allowExpressions ? evaluateText(o, band, &single, false, o.richText) : o.text;
            QString shown = text;
            // Markup without any text in it counts as empty, so the test is made on the plain
            // form.
            if (o.hideIfEmpty && o.richText)
                sanitizeRichText(text, &shown);
            if (o.hideIfEmpty && shown.trimmed().isEmpty()) {
                hidden = true;
                break;
            }
            if (single.isValid())
                setSpreadsheetValue(item, single, o.format);
            layoutText(o, band, text, item, g.growth);
            break;
        }
        case ObjectKind::Picture: {
            item.kind = PreparedItem::Kind::Picture;
            item.pictureMode = o.pictureMode;
            item.image = o.picture;
            if (!o.pictureField.trimmed().isEmpty()) {
                const QVariant v = evaluate(compiled(o.pictureField, &band, o.name), o.name);
                if (v.typeId() == QMetaType::QImage) {
                    item.image = v.value<QImage>();
                } else {
                    const QByteArray bytes = v.toByteArray();
                    // Rows that repeat the same bytes, a logo for instance, are not decoded again.
                    // Bytes that gave no image are tried again each time.
                    auto &cached = m_blobImages[&o];
                    if (cached.first != bytes || cached.second.isNull()) {
                        cached.first = bytes;
                        cached.second = QImage::fromData(bytes);
                    }
                    item.image = cached.second;
                    // A blob that is no image leaves the picture blank; the report goes
                    // on, but says so.
                    if (item.image.isNull() && !bytes.isEmpty())
                        laid.unreadable.push_back(&o);
                }
            }
            break;
        }
        case ObjectKind::Line:
            item.kind = PreparedItem::Kind::Line;
            item.lineColor = o.lineColor;
            item.lineWidth = o.lineWidth;
            item.lineStyle = o.lineStyle;
            // A line is drawn along a diagonal of its rectangle; one with no height or no width is
            // level or upright.
            item.p1 = o.diagonalUp ? o.geometry.bottomLeft() : o.geometry.topLeft();
            item.p2 = o.diagonalUp ? o.geometry.topRight() : o.geometry.bottomRight();
            break;
        case ObjectKind::Rectangle:
            item.kind = PreparedItem::Kind::Rect;
            item.fill = style ? style->fill : o.fill;
            item.frame = style ? style->frame : o.frame;
            if (o.shape != ShapeKind::Rectangle)
                shapeItem(item, o.shape, o.cornerRadius);
            break;
        case ObjectKind::Barcode:
        case ObjectKind::Chart: {
            // The background and frame, then what is drawn on them.
            item.kind = PreparedItem::Kind::Rect;
            item.fill = style ? style->fill : o.fill;
            item.frame = style ? style->frame : o.frame;
            const QFont font = style ? style->font : o.font;
            const QColor color = style ? style->fontColor : o.fontColor;
            if (o.kind == ObjectKind::Barcode)
                layoutBarcode(o, band, font, color, extra);
            else
                layoutChart(chartPoints(o, band), chartStyleOf(o, font, color), o.geometry,
                            o.name, extra);
            checkStop();
            break;
        }
        }
        // A hidden text adds no item, takes no part in the growth below, and its OnAfterPrint does
        // not run.
        if (hidden)
            continue;
        g.item = int(laid.items.size());
        // An object made of several items, such as a barcode with its text, has to move as one.
        g.count = 1 + int(extra.size());
        laid.items.push_back(std::move(item));
        for (PreparedItem &e : extra)
            laid.items.push_back(std::move(e));
        grows.push_back(g);
        if (!o.events.afterPrint.isEmpty())
            runEvent(o.events.afterPrint, o.name + QStringLiteral(".OnAfterPrint"));
    }

    // Objects under a grown object move down with it (chained, top to bottom).
    const bool anyGrowth
        = std::any_of(grows.begin(), grows.end(), [](const Grow &g) { return g.growth > 0; });
    if (anyGrowth) {
        std::vector<size_t> order(grows.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        // Sorted by top edge, so that the shift of whatever lies above an object is final before
        // it is used. The sort works on indexes, and the drawing order of the items stays as it
        // was.
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return grows[a].original.top() < grows[b].original.top();
        });
        std::vector<double> shift(grows.size(), 0);
        for (size_t oi = 0; oi < order.size(); ++oi) {
            const size_t j = order[oi];
            const QRectF &rj = grows[j].original;
            // Take A at 0 to 5 growing by 3, B under it growing by 2, and C under B. B moves by 3
            // and C by 3 + 2 = 5. Objects side by side do not add up: above a common neighbour,
            // growths of 3 and 4 move it by 4.
            for (size_t pi = 0; pi < oi; ++pi) {
                const size_t i = order[pi];
                const QRectF &ri = grows[i].original;
                const bool below = rj.top() >= ri.bottom() - Eps;
                const bool overlaps = rj.left() < ri.right() - Eps && ri.left() < rj.right() - Eps;
                if (below && overlaps)
                    shift[j] = std::max(shift[j], shift[i] + grows[i].growth);
            }
        }
        // Only objects that moved or grew can raise the height, so one that stuck out of the band
        // in the template does not.
        double bottom = band.height;
        for (size_t i = 0; i < grows.size(); ++i) {
            for (int k = 0; k < grows[i].count; ++k) {
                PreparedItem &item = laid.items[size_t(grows[i].item + k)];
                if (shift[i] > 0)
                    translateItem(item, 0, shift[i]);
                if (shift[i] > 0 || grows[i].growth > 0)
                    bottom = std::max(bottom, item.rect.bottom());
            }
        }
        // A band that does not stretch keeps its height, though the objects in it have moved.
        if (band.stretch)
            laid.height = bottom;
    }
    if (laid.height > band.height + Eps) {
        for (size_t i = 0; i < grows.size(); ++i) {
            // This comes last because it needs the band's final height. For an object of several
            // items it draws out the first, which is its background.
            PreparedItem &item = laid.items[size_t(grows[i].item)];
            if (!grows[i].growToBottom || item.rect.bottom() >= laid.height)
                continue;
            if (item.kind == PreparedItem::Kind::Line) {
                // A vertical rule of a table row runs to the row's new bottom.
                (item.p1.y() > item.p2.y() ? item.p1 : item.p2).ry() = laid.height;
            }
            item.rect.setBottom(laid.height);
        }
    }
    return laid;
}

namespace {

// Cuts laid-out band items at height `h`: what lies above goes to `first`, the rest moves
// up into `rest`. Text is cut between lines; a vertical or slanted line and a rectangle
// are cut in two; pictures that cross the cut go whole to the next part, unless `fresh`
// (the part starts a page) when they stay so that the cut always makes progress.
void splitItems(const std::vector<PreparedItem> &items, double h, bool fresh,
                std::vector<PreparedItem> &first, std::vector<PreparedItem> &rest)
{
    for (const PreparedItem &src : items) {
        PreparedItem item = src;
        const double top = item.kind == PreparedItem::Kind::Line
            ? std::min(item.p1.y(), item.p2.y())
            : item.rect.top();
        const double bottom = item.kind == PreparedItem::Kind::Line
            ? std::max(item.p1.y(), item.p2.y())
            : item.rect.bottom();
        if (bottom <= h + Eps) {
            first.push_back(std::move(item));
            continue;
        }
        if (top >= h - Eps) {
            translateItem(item, 0, -h);
            rest.push_back(std::move(item));
            continue;
        }
        // A turned text runs across the cut: it moves whole, as a picture does.
        const bool turned = item.kind == PreparedItem::Kind::Text
            && (item.angle == 90 || item.angle == 270);
        if (item.kind == PreparedItem::Kind::Text && !item.html.isEmpty() && !turned) {
            // Rich text is cut between the lines of its own layout, each part keeping the
            // formatting of its words.
            const double width = std::max(0.0, item.rect.width() - 2 * item.padding);
            const RichTextCut cut = cutRichText(item.html, item.font, item.hAlign, width,
                                                h - top - item.padding, fresh);
            PreparedItem a = item;
            a.html = cut.head;
            a.lines = cut.plainHead.split(QLatin1Char('\n'));
            a.rect.setBottom(h);
            PreparedItem b = item;
            b.html = cut.tail; // the rest's stand-in, written out once it stays on a page
            b.lines.clear();
            b.rect = QRectF(item.rect.left(), 0, item.rect.width(),
                            std::max(bottom - h, cut.tailHeight + 2 * item.padding));
            if (!cut.head.isEmpty())
                first.push_back(std::move(a));
            if (!cut.tail.isEmpty() || cut.head.isEmpty())
                rest.push_back(std::move(b));
            continue;
        }
        switch (turned ? PreparedItem::Kind::Picture : item.kind) {
        case PreparedItem::Kind::Text: {
            const double lh = item.lineHeight > 0 ? item.lineHeight : 1;
            int k = int(std::floor((h - top - item.padding) / lh + Eps));
            k = std::clamp(k, 0, int(item.lines.size()));
            if (k == 0 && fresh)
                k = std::min<int>(1, int(item.lines.size()));
            PreparedItem a = item;
            a.lines = item.lines.mid(0, k);
            a.wrapped = item.wrapped.mid(0, k);
            a.rect.setBottom(h);
            PreparedItem b = item;
            b.lines = item.lines.mid(k);
            b.wrapped = item.wrapped.mid(k);
            b.rect = QRectF(item.rect.left(), 0, item.rect.width(),
                            std::max(bottom - h, b.lines.size() * lh + 2 * item.padding));
            if (k > 0)
                first.push_back(std::move(a));
            if (!b.lines.isEmpty())
                rest.push_back(std::move(b));
            else if (k == 0)
                rest.push_back(std::move(b));
            break;
        }
        case PreparedItem::Kind::Rect: {
            PreparedItem a = item;
            a.rect.setBottom(h);
            PreparedItem b = item;
            b.rect = QRectF(item.rect.left(), 0, item.rect.width(), bottom - h);
            first.push_back(std::move(a));
            rest.push_back(std::move(b));
            break;
        }
        case PreparedItem::Kind::Line: {
            // The point where the line crosses the cut.
            QPointF p = item.p1, q = item.p2;
            if (p.y() > q.y())
                std::swap(p, q);
            const double t = (h - p.y()) / (q.y() - p.y());
            const QPointF m(p.x() + (q.x() - p.x()) * t, h);
            PreparedItem a = item;
            a.p1 = p;
            a.p2 = m;
            PreparedItem b = item;
            b.p1 = QPointF(m.x(), 0);
            b.p2 = QPointF(q.x(), q.y() - h);
            first.push_back(std::move(a));
            rest.push_back(std::move(b));
            break;
        }
        case PreparedItem::Kind::Picture:
        case PreparedItem::Kind::Path:
            if (fresh) {
                first.push_back(std::move(item));
            } else {
                translateItem(item, 0, -top);
                rest.push_back(std::move(item));
            }
            break;
        }
    }
}

// The rest of a rich text cut at a page break, once it stays on a page: its markup and
// lines written out.
void settleRichTail(PreparedItem &item)
{
    if (item.kind != PreparedItem::Kind::Text || !isRichTextTail(item.html))
        return;
    QString plain;
    resolveRichTextTail(&item.html, &plain);
    item.lines = plain.split(QLatin1Char('\n'));
}

} // namespace

bool Builder::place(Laid &laid)
{
    bool split = false;
    for (int guard = 0;; ++guard) {
        if (guard > MaxPages)
            throw BuildError {
                QCoreApplication::translate("report::Builder", "%1: a band cannot be placed")
                    .arg(m_in.reportName)};
        const double avail = contentBottom() - m_y;
        if (laid.height <= avail + Eps) {
            PreparedPage &page = m_out->pages.back();
            for (PreparedItem &item : laid.items) {
                translateItem(item, m_page->margins.left(), m_y);
                settleRichTail(item);
                page.items.push_back(std::move(item));
            }
            m_y += laid.height;
            m_pageHasContent = true;
            return split;
        }
        const bool fresh = !m_pageHasContent;
        if (!fresh && !laid.splittable) {
            endPage(false);
            startPage(false);
            continue;
        }
        if (!fresh) {
            // A band that would fit a page of its own does not split: it moves on.
            const double fullPage = contentBottom() - m_page->margins.top();
            if (laid.height <= fullPage + Eps && !laid.splittable) {
                endPage(false);
                startPage(false);
                continue;
            }
        }
        Laid first, rest;
        splitItems(laid.items, avail, fresh, first.items, rest.items);
        if (first.items.empty() && !fresh) {
            endPage(false);
            startPage(false);
            continue;
        }
        PreparedPage &page = m_out->pages.back();
        for (PreparedItem &item : first.items) {
            translateItem(item, m_page->margins.left(), m_y);
            settleRichTail(item);
            page.items.push_back(std::move(item));
        }
        m_y += std::max(0.0, avail);
        m_pageHasContent = true;
        rest.height = laid.height - avail;
        for (const PreparedItem &item : rest.items)
            rest.height = std::max(rest.height,
                                   item.kind == PreparedItem::Kind::Line
                                       ? std::max(item.p1.y(), item.p2.y())
                                       : item.rect.bottom());
        rest.splittable = true;
        laid = std::move(rest);
        split = true;
        endPage(false);
        startPage(false);
    }
}

void Builder::printBand(Band &band, bool flow)
{
    checkStop();
    const int page = displayedPage();
    if (m_shownPage != page) {
        m_global.setProperty(QStringLiteral("Page"), page);
        m_shownPage = page;
    }
    const int total = displayedTotal();
    if (m_shownTotal != total) {
        m_global.setProperty(QStringLiteral("TotalPages"), total);
        m_shownTotal = total;
    }
    if (m_shownLine != m_line) {
        m_global.setProperty(QStringLiteral("Line"), m_line);
        m_shownLine = m_line;
    }
    if (!band.events.beforePrint.isEmpty())
        runEvent(band.events.beforePrint, band.name + QStringLiteral(".OnBeforePrint"));
    // The row has printed (or chosen not to): a page ending from now on is its page.
    auto printed = [&] {
        if (flow && band.isData() && !m_footerRows.isEmpty()) {
            auto it = m_footerRows.find(band.dataset.toLower());
            if (it != m_footerRows.end())
                it->pending = false;
        }
    };
    if (!band.visible) {
        printed();
        return;
    }
    if (band.isData())
        accumulate(band);
    // A header printed again on a new page shows what it showed the first time.
    if (m_usesValuesAhead && !m_reprinting)
        showAggregatesAhead(band);
    if (flow && band.startNewPage && m_pageHasContent) {
        endPage(false);
        startPage(false);
    }
    Laid laid = layoutBand(band);
    const std::vector<const ReportObject *> unreadable = laid.unreadable;
    const bool inColumns = flow && band.isData() && band.columns > 1;
    if (flow && !inColumns)
        m_columns.band = nullptr;
    if (flow && band.keepWithData)
        keepWithLastRow(laid);
    if (inColumns) {
        placeInColumns(band, laid);
        printed();
    } else if (flow) {
        const size_t count = laid.items.size();
        const double height = laid.height;
        const bool split = place(laid);
        // Where the row lies, for a footer that must not be parted from it.
        if (band.isData())
            m_lastRow = split ? LastRow {}
                              : LastRow {m_out->pages.size(),
                                         m_out->pages.back().items.size() - count, m_y - height};
        printed();
    } else {
        PreparedPage &page = m_out->pages.back();
        for (PreparedItem &item : laid.items) {
            translateItem(item, m_page->margins.left(), m_y);
            page.items.push_back(std::move(item));
        }
        m_y += laid.height;
    }
    // Named with the page they ended up on.
    for (const ReportObject *o : unreadable)
        warn(QCoreApplication::translate("report::Builder",
                                         "%1: %2: the picture of %3 on page %4 cannot be read")
                 .arg(m_in.reportName, o->name, o->pictureField.trimmed())
                 .arg(m_pageNumber));
    if (!band.events.afterPrint.isEmpty())
        runEvent(band.events.afterPrint, band.name + QStringLiteral(".OnAfterPrint"));
    if (!band.isData() && !m_reprinting)
        resetAggregates(band);
}

// Called before a footer is placed. If the footer does not fit under the last row, that row moves
// to a new page first, so the two stay together. Nothing happens when the footer fits, when the
// row is on another page, or when the row already stands at the top margin, where moving it would
// gain nothing.
void Builder::keepWithLastRow(const Laid &laid)
{
    if (laid.height <= contentBottom() - m_y + Eps || m_lastRow.page != m_out->pages.size()
        || m_lastRow.y <= m_page->margins.top() + Eps)
        return;
    // The last row goes to the next page, and the footer after it.
    std::vector<PreparedItem> &items = m_out->pages.back().items;
    if (m_lastRow.item > items.size())
        return;
    std::vector<PreparedItem> row(std::make_move_iterator(items.begin() + std::ptrdiff_t(m_lastRow.item)),
                                  std::make_move_iterator(items.end()));
    // Everything from the row's first item to the end of the page goes along. The page's own
    // footer is not among it, as endPage prints that afterwards.
    items.erase(items.begin() + std::ptrdiff_t(m_lastRow.item), items.end());
    const double height = m_y - m_lastRow.y;
    const double from = m_lastRow.y;
    m_y = from;
    endPage(false);
    startPage(false);
    PreparedPage &page = m_out->pages.back();
    for (PreparedItem &item : row) {
        // The items already have page positions, so they move by the difference of the tops: a row
        // from y = 260 to a page that starts at 30 moves by -230.
        translateItem(item, 0, m_y - from);
        page.items.push_back(std::move(item));
    }
    // The remembered position is void now, and clearing it keeps the next footer from moving the
    // row again.
    m_lastRow = {};
    m_y += height;
    m_pageHasContent = true;
}

// Puts the items at a given place without asking whether they fit; placeInColumns has settled that
// before.
void Builder::putAt(Laid &laid, double dx, double y)
{
    PreparedPage &page = m_out->pages.back();
    for (PreparedItem &item : laid.items) {
        translateItem(item, m_page->margins.left() + dx, y);
        page.items.push_back(std::move(item));
    }
    m_pageHasContent = true;
}

void Builder::placeInColumns(const Band &band, Laid &laid)
{
    const int n = band.columns;
    // The distance from one column's left edge to the next. For 190 mm, 3 columns and a gap of 5,
    // a column is (190 - 10) / 3 = 60 wide and the step 65, so columns start at 0, 65 and 130.
    const double step = (m_page->contentWidth() - band.columnGap * (n - 1)) / n + band.columnGap;
    ColumnState &c = m_columns;
    // The columns go on only for the same band on the same page; after a page break or another
    // band they begin anew.
    const bool going = c.band == &band && c.page == m_out->pages.size();
    const double h = laid.height;
    if (!band.columnsDown) {
        // Across, then down: the next row beside the last one while a column is free.
        if (going && c.column + 1 < n && c.top + h <= contentBottom() + Eps) {
            ++c.column;
            putAt(laid, c.column * step, c.top);
            // The row of columns is as tall as its tallest cell, and the next one starts below
            // that.
            c.bottom = std::max(c.bottom, c.top + h);
            m_y = c.bottom;
            return;
        }
        if (going)
            m_y = c.bottom;
        // A cell that starts a row of columns moves to the next page whole if it can. place may
        // have changed the page, so the top is worked back from the new write position.
        laid.splittable = false;
        place(laid);
        c = {&band, 0, m_y - h, m_y, m_y, m_out->pages.size()};
        return;
    }
    // Down, then across: a column fills to the bottom of the page, then the next one
    // starts at the top of the first.
    if (!going)
        c = {&band, 0, m_y, m_y, m_y, m_out->pages.size()};
    // A cell too tall for the page is put at the top of a column regardless; without the second
    // test it would wander from page to page.
    if (c.y + h > contentBottom() + Eps && c.y > c.top + Eps) {
        if (c.column + 1 < n) {
            ++c.column;
            c.y = c.top;
        } else {
            endPage(false);
            startPage(false);
            c = {&band, 0, m_y, m_y, m_y, m_out->pages.size()};
        }
    }
    putAt(laid, c.column * step, c.y);
    c.y += h;
    c.bottom = std::max(c.bottom, c.y);
    // The write position follows the lowest column, so the band after the columns starts beneath
    // them all.
    m_y = c.bottom;
}

// The number shown on the page, counted from the start of the group that numbers its own pages:
// page 7 with a base of 4 shows as 3.
int Builder::displayedPage() const
{
    return m_pageNumber - m_pageBase;
}

// Inside a group with its own numbering, the total is the group's page count from an earlier pass,
// if there was one; otherwise it is the report's. In a first pass totalPages is 0, and so is the
// result.
int Builder::displayedTotal() const
{
    if (m_groupIndex >= 0 && m_in.groupPages && m_in.totalPages > 0
        && size_t(m_groupIndex) < m_in.groupPages->size())
        return (*m_in.groupPages)[size_t(m_groupIndex)];
    return m_in.totalPages;
}

void Builder::startGroupPages()
{
    finishGroupPages();
    if (m_pageHasContent) {
        // The old page is closed while the old base still holds, so its footer shows the numbers
        // of the group that ends. The base moves before the new page starts, so that page shows as
        // 1.
        endPage(false);
        m_pageBase = m_pageNumber;
        ++m_groupIndex;
        startPage(false);
        return;
    }
    // The group starts on the page just begun: begun again, so its header shows the
    // group's numbers.
    m_out->pages.pop_back();
    --m_pageNumber;
    m_pageBase = m_pageNumber;
    ++m_groupIndex;
    // The discarded page may have left its numbers in the script's globals, and they have to be
    // written again for the headers.
    m_shownPage = m_shownTotal = -1;
    startPage(m_pageNumber == 0);
}

// What has to be put back about group numbering when printed output is taken back;
// restoreGroupNumbering is its counterpart.
Builder::GroupNumbering Builder::groupNumbering() const
{
    return {m_pageBase, m_groupIndex, m_groupPages.size()};
}

void Builder::restoreGroupNumbering(const GroupNumbering &n)
{
    m_pageBase = n.pageBase;
    m_groupIndex = n.groupIndex;
    // The groups begun in what was taken back are counted again when they print again.
    if (m_groupPages.size() > n.groupsCounted)
        m_groupPages.resize(n.groupsCounted);
}

// Records how many pages the current group took. It writes by the group's index, so a repeated
// call replaces the figure instead of adding one. An index of -1 means that no group numbers its
// pages.
void Builder::finishGroupPages()
{
    if (m_groupIndex < 0)
        return;
    if (m_groupPages.size() <= size_t(m_groupIndex))
        m_groupPages.resize(size_t(m_groupIndex) + 1, 0);
    m_groupPages[size_t(m_groupIndex)] = m_pageNumber - m_pageBase;
}

// Adds the current row of a data band to the aggregates that count over it. COUNT counts rows; the
// others skip values that are not numbers, so an average over 4, nothing and 8 is 12 / 2 = 6. The
// first number sets both minimum and maximum.
void Builder::accumulate(const Band &dataBand)
{
    for (auto &a : m_aggregates) {
        if (a->dataBand != &dataBand)
            continue;
        if (a->kind == AggregateCall::Kind::Count) {
            ++a->count;
            continue;
        }
        bool ok = false;
        const double v = evaluate(*a->expr, dataBand.name).toDouble(&ok);
        if (!ok)
            continue;
        a->sum += v;
        a->min = a->count ? std::min(a->min, v) : v;
        a->max = a->count ? std::max(a->max, v) : v;
        ++a->count;
    }
}

// Gives aggregates in titles and headers the totals of rows that are yet to print. A first pass
// saves at each printing what was counted since the one before. With groups summing to 10 and 25,
// the second printing saves 10 and the end of the report 25; the second pass then shows 10 in the
// first header and 25 in the second.
void Builder::showAggregatesAhead(const Band &band)
{
    for (size_t i = 0; i < m_aggregates.size(); ++i) {
        Aggregate &a = *m_aggregates[i];
        if (!a.ahead || a.owner != &band)
            continue;
        if (m_in.valuesAheadKnown) {
            // What the first pass counted from this printing of the band to its next one.
            const std::vector<QVariant> *known = m_in.valuesAhead && i < m_in.valuesAhead->size()
                ? &(*m_in.valuesAhead)[i]
                : nullptr;
            // The n-th printing takes the n-th saved value, so both passes must print the band
            // equally often. Past the end of the list the running total shows.
            if (known && size_t(a.shown) < known->size()) {
                a.preset = (*known)[size_t(a.shown)];
                a.hasPreset = true;
            }
        } else if (a.shown > 0) {
            a.seen.push_back(a.value());
        }
        ++a.shown;
    }
}

void Builder::finishAggregatesAhead()
{
    if (!m_usesValuesAhead || m_in.valuesAheadKnown || !m_in.valuesAhead)
        return;
    // The list has one entry per aggregate, also for those not ahead, so that its positions match
    // m_aggregates in the next pass. The last printing of a band has no next one to save its
    // total, so that is done here.
    m_in.valuesAhead->assign(m_aggregates.size(), {});
    for (size_t i = 0; i < m_aggregates.size(); ++i) {
        Aggregate &a = *m_aggregates[i];
        if (!a.ahead)
            continue;
        if (a.shown > 0)
            a.seen.push_back(a.value());
        (*m_in.valuesAhead)[i] = std::move(a.seen);
    }
}

void Builder::resetAggregates(const Band &band)
{
    for (auto &a : m_aggregates)
        if (a->owner == &band)
            a->reset();
}

// Opens a page and prints what belongs at its top: the title on a first page, before or after the
// page header as the template says, then the column header and the headers of the rows that
// continue. The caller closes the page before with endPage.
void Builder::startPage(bool first)
{
    checkStop();
    if (m_pageNumber >= MaxPages)
        throw BuildError {
            QCoreApplication::translate("report::Builder", "%1: the report has more than %2 pages")
                .arg(m_in.reportName)
                .arg(MaxPages)};
    PreparedPage page;
    page.size = m_page->pageSize();
    page.margins = m_page->margins;
    // Pages of a report mostly hold as many items as the one before: room made at once
    // instead of the items moved again each time the page's list grows.
    if (!m_out->pages.empty())
        page.items.reserve(std::min<size_t>(m_out->pages.back().items.size(), 4096));
    // The watermark is the page's first item, ahead of what the bands add.
    if (m_page->watermark.any())
        page.items.push_back(watermarkItem(m_page->watermark, page.size, page.margins));
    m_out->pages.push_back(std::move(page));
    ++m_pageNumber;
    m_y = m_page->margins.top();
    // Headers printed below without flow leave this false, so a page with nothing else on it still
    // counts as fresh.
    m_pageHasContent = false;
    if (m_in.onPage)
        m_in.onPage(m_pageNumber);
    PageLayout &L = *m_layout;
    if (first && L.title && m_page->titleBeforeHeader)
        printBand(*L.title, true);
    if (L.pageHeader && (m_pageNumber != 1 || L.pageHeader->printOnFirstPage))
        printBand(*L.pageHeader, false);
    if (first && L.title && !m_page->titleBeforeHeader)
        printBand(*L.title, true);
    if (L.columnHeader)
        printBand(*L.columnHeader, false);
    // The data and group headers of the rows that continue here.
    if (!first && !m_reprinting) {
        // While this is set, printBand neither saves nor resets aggregates, so a repeated header
        // shows its first values again and the group's count goes on.
        m_reprinting = true;
        const std::vector<Band *> again = m_reprint;
        for (Band *b : again)
            if (b)
                printBand(*b, false);
        m_reprinting = false;
    }
    // Without room for rows, place would start page after page; the build stops here with the name
    // of the page instead.
    if (contentBottom() - m_y <= Eps)
        throw BuildError {
            QCoreApplication::translate("report::Builder",
                                        "%1: page \"%2\": the page header and footer leave no "
                                        "room for the other bands")
                .arg(m_in.reportName, m_page->name)};
}

void Builder::endPage(bool last)
{
    Band *footer = m_layout->pageFooter;
    if (!footer || !footer->visible)
        return;
    if (m_pageNumber == 1 && !footer->printOnFirstPage)
        return;
    if (last && !footer->printOnLastPage)
        return;
    const double saved = m_y;
    m_y = m_page->pageSize().height() - m_page->margins.bottom() - m_layout->footerHeight;
    // The rows the page ends with, where the data has already moved on past them.
    QStringList shown;
    for (auto it = m_footerRows.constBegin(); it != m_footerRows.constEnd(); ++it)
        if (it->pending && !m_snapshots.contains(it.key())) {
            m_snapshots.insert(it.key(), it->fields);
            shown << it.key();
        }
    printBand(*footer, false);
    for (const QString &key : shown)
        m_snapshots.remove(key);
    m_y = saved;
}

bool Builder::footerReads(const QString &dataset) const
{
    return m_layout && reads(m_layout->pageFooter, dataset);
}

bool Builder::reads(const Band *band, const QString &dataset) const
{
    if (!band || !band->visible || dataset.isEmpty())
        return false;
    if (!band->events.beforePrint.isEmpty() || !band->events.afterPrint.isEmpty())
        return true;
    for (const ReportObject &o : band->objects)
        if (!o.events.beforePrint.isEmpty() || !o.events.afterPrint.isEmpty()
            || o.text.contains(dataset, Qt::CaseInsensitive)
            || o.pictureField.contains(dataset, Qt::CaseInsensitive)
            || o.chartValues.contains(dataset, Qt::CaseInsensitive))
            return true;
    return false;
}

// Tells whether a child band would print anything for the current row. A band without a dataset
// prints once, so it counts as having rows. The dataset is left at its first row, which is where
// walk starts it too.
bool Builder::hasRows(Node &node)
{
    if (node.band->dataset.isEmpty())
        return true;
    ReportDataset *ds = datasetFor(node.band->dataset, node.band->name);
    if (!ds->isOpen())
        ds->open();
    ds->first();
    return !ds->eof();
}

void Builder::walk(Node &node)
{
    Band &band = *node.band;
    ReportDataset *ds = band.dataset.isEmpty() ? nullptr : datasetFor(band.dataset, band.name);
    // A chart must not walk a dataset under a band that is walking it.
    const QString dsKey = band.dataset.toLower();
    const bool footerRow = ds && footerReads(band.dataset);
    struct Walking
    {
        QSet<const ReportDataset *> &set;
        const ReportDataset *ds;
        QHash<QString, FooterRow> &footerRows;
        QString key;
        ~Walking()
        {
            set.remove(ds);
            if (!key.isEmpty())
                footerRows.remove(key);
        }
    } walking {m_walking, ds, m_footerRows, footerRow ? dsKey : QString()};
    if (ds)
        m_walking.insert(ds);
    if (ds) {
        if (!ds->isOpen())
            ds->open();
        ds->first();
        if (ds->eof())
            return;
    }
    // Slots of the headers printed again on every page the rows continue onto: the data
    // header, then one per group level.
    const size_t reprintAt = m_reprint.size();
    const size_t groups = node.groupHeaders.size();
    m_reprint.resize(reprintAt + 1 + groups, nullptr);
    if (node.header) {
        printBand(*node.header, true);
        if (node.header->reprintOnNewPage)
            m_reprint[reprintAt] = node.header;
    }
    std::vector<QVariant> previous(groups);
    QHash<QString, QVariant> lastRow;
    bool started = false;
    int line = 0;
    // The outermost group kept together: where its current group began, so that a group
    // that runs onto another page is taken back and begun again on a new one (once: a
    // group longer than a page flows on from there).
    size_t keepLevel = groups;
    for (size_t g = 0; g < groups && keepLevel == groups; ++g)
        if (node.groupHeaders[g]->keepTogether)
            keepLevel = g;
    struct KeptGroup
    {
        bool open = false;
        bool retried = false;
        int row = 0;
        int line = 0;
        size_t pages = 0;
        size_t items = 0;
        double y = 0;
        int pageNumber = 0;
        GroupNumbering numbering;
        std::vector<Aggregate> aggregates;
        FooterRow footerRow; // the row the page before the group ends with
    } kept;
    int row = 0; // rows of the dataset passed
    size_t forceFrom = groups; // after a take-back: the headers to print again
    auto takeBack = [&] {
        if (!kept.open || kept.retried || m_out->pages.size() == kept.pages)
            return false;
        m_out->pages.truncate(kept.pages);
        std::vector<PreparedItem> &onPage = m_out->pages.back().items;
        onPage.erase(onPage.begin() + std::ptrdiff_t(kept.items), onPage.end());
        m_y = kept.y;
        m_pageHasContent = true;
        m_pageNumber = kept.pageNumber;
        // Groups numbered from 1 inside what is taken back begin again with it.
        restoreGroupNumbering(kept.numbering);
        m_shownPage = m_shownLine = m_shownTotal = -1;
        m_lastRow = {};
        m_columns.band = nullptr;
        if (footerRow)
            m_footerRows[dsKey] = kept.footerRow;
        // The headers of the group taken back print with it on the new page, from its
        // first row: not again at the top of that page, where the data stands at the row
        // after the group.
        for (size_t g = keepLevel; g < groups; ++g)
            m_reprint[reprintAt + 1 + g] = nullptr;
        for (size_t i = 0; i < m_aggregates.size(); ++i) {
            if (i < kept.aggregates.size())
                *m_aggregates[i] = kept.aggregates[i];
            else
                m_aggregates[i]->reset();
        }
        endPage(false);
        startPage(false);
        ds->first();
        for (int i = 0; i < kept.row && !ds->eof(); ++i)
            ds->next();
        row = kept.row;
        line = kept.line;
        forceFrom = keepLevel;
        kept.retried = true;
        return true;
    };
    for (;;) {
        while (!ds || !ds->eof()) {
            checkStop();
            bool pagesBegun = false; // a group began numbering its pages at this row
            if (groups) {
                std::vector<QVariant> values(groups);
                for (size_t g = 0; g < groups; ++g) {
                    Band *h = node.groupHeaders[g];
                    values[g] = evaluate(
                        compiled(h->condition, h, h->name + QStringLiteral(".condition")), h->name);
                }
                size_t from = groups;
                if (forceFrom < groups) {
                    from = forceFrom;
                    forceFrom = groups;
                } else if (!started) {
                    from = 0;
                    started = true;
                } else {
                    for (size_t g = 0; g < groups && from == groups; ++g)
                        if (values[g] != previous[g])
                            from = g;
                    if (from < groups) {
                        // Footers of the groups that end show the rows they close.
                        if (ds)
                            m_snapshots.insert(dsKey, lastRow);
                        for (size_t g = groups; g-- > from;)
                            if (node.groupFooters[g]) {
                                m_line = line;
                                printBand(*node.groupFooters[g], true);
                            }
                        m_snapshots.remove(dsKey);
                        if (from <= keepLevel && ds && takeBack())
                            continue;
                        if (from <= keepLevel) {
                            kept.open = false;
                            kept.retried = false;
                        }
                    }
                }
                for (size_t g = from; g < groups; ++g)
                    m_reprint[reprintAt + 1 + g] = nullptr;
                // A group that numbers its pages begins on a new page with the headers of
                // the outer groups that begin with it, not after them.
                for (size_t g = from; g < groups; ++g)
                    if (node.groupHeaders[g]->resetPageNumbers) {
                        m_line = line + 1;
                        startGroupPages();
                        pagesBegun = true;
                        break;
                    }
                for (size_t g = from; g < groups; ++g) {
                    m_line = line + 1;
                    Band &h = *node.groupHeaders[g];
                    if (g == keepLevel && !kept.open && m_pageHasContent) {
                        kept.open = true;
                        kept.row = row;
                        kept.line = line;
                        kept.pages = m_out->pages.size();
                        kept.items = m_out->pages.back().items.size();
                        kept.y = m_y;
                        kept.pageNumber = m_pageNumber;
                        kept.numbering = groupNumbering();
                        kept.aggregates.clear();
                        for (const auto &a : m_aggregates)
                            kept.aggregates.push_back(*a);
                        kept.footerRow = m_footerRows.value(dsKey);
                    }
                    printBand(h, true);
                    if (h.reprintOnNewPage)
                        m_reprint[reprintAt + 1 + g] = &h;
                }
                previous = values;
            }
            ++line;
            m_line = line;
            bool print = true;
            if (!band.printIfEmpty && !node.children.empty()) {
                print = false;
                for (Node &child : node.children)
                    if (hasRows(child))
                        print = true;
            }
            // A row that numbers its pages (one contract's sheets) begins on a new page,
            // with the headers of the groups that begin with it.
            if (print && band.resetPageNumbers && !pagesBegun)
                startGroupPages();
            if (print)
                printRow(node);
            if ((groups || footerRow) && ds) {
                lastRow.clear();
                for (const QString &f : ds->fieldNames())
                    lastRow.insert(f, ds->value(f));
            }
            if (!ds)
                break;
            ds->next();
            ++row;
            if (footerRow)
                m_footerRows[dsKey] = {lastRow, !ds->eof()};
        }
        m_line = line;
        if (started)
            for (size_t g = groups; g-- > 0;)
                if (node.groupFooters[g])
                    printBand(*node.groupFooters[g], true);
        if (!(ds && keepLevel < groups && takeBack()))
            break;
    }
    if (node.footer)
        printBand(*node.footer, true);
    m_reprint.resize(reprintAt);
}

void Builder::printRow(Node &node)
{
    auto print = [&] {
        printBand(*node.band, true);
        for (Node &child : node.children)
            walk(child);
    };
    // A row kept together with its details: when they run onto another page, what was
    // printed of them is taken back and the row starts again on a new page. A row that
    // does not fit a page of its own flows on from there.
    if (!node.band->keepTogether || node.children.empty() || !m_pageHasContent) {
        print();
        return;
    }
    const size_t pages = m_out->pages.size();
    const size_t items = m_out->pages.back().items.size();
    const double y = m_y;
    const int pageNumber = m_pageNumber;
    const GroupNumbering numbering = groupNumbering();
    const int line = m_line;
    const QString key = node.band->dataset.toLower();
    const auto footerRow = m_footerRows.constFind(key);
    const std::optional<FooterRow> footerRowBefore = footerRow != m_footerRows.constEnd()
        ? std::optional<FooterRow>(*footerRow)
        : std::nullopt;
    std::vector<Aggregate> aggregates;
    aggregates.reserve(m_aggregates.size());
    for (const auto &a : m_aggregates)
        aggregates.push_back(*a);
    print();
    if (m_out->pages.size() == pages)
        return;
    m_out->pages.truncate(pages);
    std::vector<PreparedItem> &onPage = m_out->pages.back().items;
    onPage.erase(onPage.begin() + std::ptrdiff_t(items), onPage.end());
    m_y = y;
    m_pageHasContent = true;
    m_pageNumber = pageNumber;
    restoreGroupNumbering(numbering);
    m_line = line;
    m_shownPage = m_shownLine = m_shownTotal = -1;
    for (size_t i = 0; i < m_aggregates.size(); ++i) {
        if (i < aggregates.size())
            *m_aggregates[i] = aggregates[i];
        else
            m_aggregates[i]->reset();
    }
    // The page now ends with the row before this one.
    if (footerRowBefore)
        m_footerRows[key] = *footerRowBefore;
    endPage(false);
    startPage(false);
    print();
}

void Builder::buildPage(TemplatePage &page)
{
    m_page = &page;
    structure(page);
    // The first page's header shows the first row, as every later page's shows the row it
    // begins with, not where an earlier pass left the data.
    for (Node &node : m_layout->masters)
        if (reads(m_layout->pageHeader, node.band->dataset)
            || reads(m_layout->columnHeader, node.band->dataset)) {
            ReportDataset *ds = datasetFor(node.band->dataset, node.band->name);
            if (!ds->isOpen())
                ds->open();
            ds->first();
        }
    startPage(true);
    for (Node &node : m_layout->masters)
        walk(node);
    if (m_layout->summary)
        printBand(*m_layout->summary, true);
    endPage(true);
}

void Builder::warn(const QString &message)
{
    // A row printed again (kept together with its details) says the same once; a bad
    // column of pictures does not bury the preview's status line in thousands of lines.
    constexpr int MaxWarnings = 100;
    if (m_warned.contains(message))
        return;
    // Messages beyond the limit are remembered too, so each different one is counted once in the
    // closing line.
    m_warned.insert(message);
    if (m_out->warnings.size() < MaxWarnings)
        m_out->warnings << message;
    else
        ++m_moreWarnings;
}

// Runs the whole build into `out`, which is emptied first and has to outlive the run. The saved
// totals and the page count of the last group are finished when the pages are done. Group page
// counts are handed out only while the total is unknown, which marks a first pass; a later pass
// reads them in displayedTotal.
void Builder::run(PreparedDocument &out)
{
    m_out = &out;
    out.clear();
    setupScript();
    for (TemplatePage &page : m_templ.pages)
        buildPage(page);
    finishAggregatesAhead();
    finishGroupPages();
    if (m_in.groupPages && m_in.totalPages == 0)
        *m_in.groupPages = m_groupPages;
    if (m_moreWarnings > 0)
        out.warnings << QCoreApplication::translate("report::Builder", "%1: %2 more warnings")
                            .arg(m_in.reportName)
                            .arg(m_moreWarnings);
}

} // namespace report::detail
