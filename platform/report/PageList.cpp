#include "platform/report/PageList.h"

#include "platform/report/PreparedDocument.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QTemporaryFile>
#include <cstring>
#include <string>
#include <stdexcept>
#include <type_traits>

namespace report {

namespace detail {

// Where the pages of a long document wait: a temporary file only ever appended to, with
// the fonts, pictures and object names its pages share kept once in memory beside it (a
// picture repeated on every page is one picture).
class SpillFile
{
public:
    SpillFile()
        : m_file(QDir::tempPath() + QStringLiteral("/korvana-pages-XXXXXX"))
    {
        if (!m_file.open())
            throw std::runtime_error(failure());
    }

    // Appends a page; where it went and how long it is.
    std::pair<qint64, qint64> write(const PreparedPage &page)
    {
        m_out.clear(); // keeps its room for the next page
        put(quint32(page.items.size()));
        for (const PreparedItem &item : page.items)
            writeItem(item);
        const qint64 at = m_end;
        const qint64 size = qint64(m_out.size());
        if (!m_file.seek(at) || m_file.write(m_out.data(), size) != size)
            throw std::runtime_error(failure());
        m_end += size;
        return {at, size};
    }

    void read(qint64 at, qint64 length, PreparedPage &page)
    {
        if (!m_file.seek(at))
            throw std::runtime_error(failure());
        m_buffer.resize(length);
        if (m_file.read(m_buffer.data(), length) != length)
            throw std::runtime_error(failure());
        m_in = m_buffer.constData();
        m_inEnd = m_in + length;
        const quint32 count = get<quint32>();
        page.items.clear();
        page.items.resize(count);
        for (PreparedItem &item : page.items)
            readItem(item);
    }

private:
    std::string failure() const
    {
        return QCoreApplication::translate("report::PageList",
                                           "the pages of the report cannot be kept in the "
                                           "temporary file %1: %2")
            .arg(QDir::toNativeSeparators(m_file.fileName()), m_file.errorString())
            .toStdString();
    }
    quint32 fontIndex(const QFont &font)
    {
        for (size_t i = m_fonts.size(); i-- > 0;)
            if (m_fonts[i] == font && m_fonts[i].resolveMask() == font.resolveMask())
                return quint32(i);
        m_fonts.push_back(font);
        return quint32(m_fonts.size() - 1);
    }
    quint32 imageIndex(const QImage &image)
    {
        const auto known = m_imageByKey.constFind(image.cacheKey());
        if (known != m_imageByKey.constEnd())
            return *known;
        m_images.push_back(image);
        const quint32 i = quint32(m_images.size() - 1);
        m_imageByKey.insert(image.cacheKey(), i);
        return i;
    }
    quint32 nameIndex(const QString &name)
    {
        const auto known = m_nameByText.constFind(name);
        if (known != m_nameByText.constEnd())
            return *known;
        m_names.push_back(name);
        const quint32 i = quint32(m_names.size() - 1);
        m_nameByText.insert(name, i);
        return i;
    }

    // The file is this process's own, read back by the same build of the program: values
    // go as their bytes, which is what keeps a long report's pages cheap to set aside.
    template<typename T> void put(const T &v)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        m_out.append(reinterpret_cast<const char *>(&v), sizeof(T));
    }
    template<typename T> T get()
    {
        static_assert(std::is_trivially_copyable_v<T>);
        T v;
        if (m_inEnd - m_in < qsizetype(sizeof(T)))
            throw std::runtime_error(failure());
        std::memcpy(&v, m_in, sizeof(T));
        m_in += sizeof(T);
        return v;
    }
    void putString(const QString &t)
    {
        put(quint32(t.size()));
        m_out.append(reinterpret_cast<const char *>(t.constData()), size_t(t.size()) * 2);
    }
    QString getString()
    {
        const quint32 n = get<quint32>();
        if (m_inEnd - m_in < qsizetype(n) * 2)
            throw std::runtime_error(failure());
        QString t(reinterpret_cast<const QChar *>(m_in), qsizetype(n));
        m_in += qsizetype(n) * 2;
        return t;
    }

    void writeItem(const PreparedItem &item)
    {
        put(qint8(item.kind));
        put(nameIndex(item.objectName));
        put(item.rect);
        switch (item.kind) {
        case PreparedItem::Kind::Text:
            put(quint32(item.lines.size()));
            for (const QString &line : item.lines)
                putString(line);
            put(item.lineHeight);
            put(fontIndex(item.font));
            put(item.fontColor);
            put(qint8(item.hAlign));
            put(qint8(item.vAlign));
            put(item.padding);
            put(item.fill);
            put(item.frame);
            put(quint32(item.wrapped.size()));
            for (bool w : item.wrapped)
                put(w);
            put(item.numeric);
            put(item.number);
            put(nameIndex(item.numberFormat));
            put(item.angle);
            put(item.opacity);
            put(item.watermark);
            putString(item.html);
            break;
        case PreparedItem::Kind::Rect:
            put(item.fill);
            put(item.frame);
            break;
        case PreparedItem::Kind::Picture:
            put(imageIndex(item.image));
            put(qint8(item.pictureMode));
            put(item.angle);
            put(item.opacity);
            put(item.watermark);
            break;
        case PreparedItem::Kind::Line:
            put(item.p1);
            put(item.p2);
            put(item.lineColor);
            put(item.lineWidth);
            put(qint8(item.lineStyle));
            break;
        case PreparedItem::Kind::Path:
            put(qint8(item.path.fillRule()));
            put(quint32(item.path.elementCount()));
            for (int i = 0; i < item.path.elementCount(); ++i) {
                const QPainterPath::Element e = item.path.elementAt(i);
                put(qint8(e.type));
                put(e.x);
                put(e.y);
            }
            put(item.fill);
            put(item.lineColor);
            put(item.lineWidth);
            put(qint8(item.lineStyle));
            break;
        }
    }

    void readItem(PreparedItem &item)
    {
        item.kind = PreparedItem::Kind(get<qint8>());
        item.objectName = m_names.at(get<quint32>());
        item.rect = get<QRectF>();
        switch (item.kind) {
        case PreparedItem::Kind::Text: {
            const quint32 lines = get<quint32>();
            item.lines.reserve(lines);
            for (quint32 i = 0; i < lines; ++i)
                item.lines.append(getString());
            item.lineHeight = get<double>();
            item.font = m_fonts.at(get<quint32>());
            item.fontColor = get<QColor>();
            item.hAlign = HAlign(get<qint8>());
            item.vAlign = VAlign(get<qint8>());
            item.padding = get<double>();
            item.fill = get<QColor>();
            item.frame = get<Frame>();
            const quint32 wrapped = get<quint32>();
            item.wrapped.reserve(wrapped);
            for (quint32 i = 0; i < wrapped; ++i)
                item.wrapped.append(get<bool>());
            item.numeric = get<bool>();
            item.number = get<double>();
            item.numberFormat = m_names.at(get<quint32>());
            item.angle = get<double>();
            item.opacity = get<double>();
            item.watermark = get<bool>();
            item.html = getString();
            break;
        }
        case PreparedItem::Kind::Rect:
            item.fill = get<QColor>();
            item.frame = get<Frame>();
            break;
        case PreparedItem::Kind::Picture:
            item.image = m_images.at(get<quint32>());
            item.pictureMode = PictureMode(get<qint8>());
            item.angle = get<double>();
            item.opacity = get<double>();
            item.watermark = get<bool>();
            break;
        case PreparedItem::Kind::Line:
            item.p1 = get<QPointF>();
            item.p2 = get<QPointF>();
            item.lineColor = get<QColor>();
            item.lineWidth = get<double>();
            item.lineStyle = Qt::PenStyle(get<qint8>());
            break;
        case PreparedItem::Kind::Path: {
            item.path = QPainterPath();
            item.path.setFillRule(Qt::FillRule(get<qint8>()));
            const quint32 n = get<quint32>();
            for (quint32 i = 0; i < n; ++i) {
                const auto type = QPainterPath::ElementType(get<qint8>());
                const double x = get<double>(), y = get<double>();
                if (type == QPainterPath::MoveToElement) {
                    item.path.moveTo(x, y);
                } else if (type == QPainterPath::LineToElement) {
                    item.path.lineTo(x, y);
                } else if (type == QPainterPath::CurveToElement && i + 2 < n) {
                    QPointF data[2];
                    for (QPointF &d : data) {
                        get<qint8>();
                        const double dx = get<double>(), dy = get<double>();
                        d = QPointF(dx, dy);
                    }
                    i += 2;
                    item.path.cubicTo(QPointF(x, y), data[0], data[1]);
                }
            }
            item.fill = get<QColor>();
            item.lineColor = get<QColor>();
            item.lineWidth = get<double>();
            item.lineStyle = Qt::PenStyle(get<qint8>());
            break;
        }
        }
    }

    QTemporaryFile m_file;
    qint64 m_end = 0;
    std::string m_out; // the page being written
    QByteArray m_buffer; // the page being read
    const char *m_in = nullptr;
    const char *m_inEnd = nullptr;
    std::vector<QFont> m_fonts;
    std::vector<QImage> m_images;
    QHash<qint64, quint32> m_imageByKey;
    std::vector<QString> m_names;
    QHash<QString, quint32> m_nameByText;
};

} // namespace detail

struct PageList::Slot
{
    std::unique_ptr<PreparedPage> page; // null while it waits in the file
    // Whether the page in memory may differ from its copy in the file (given out to be
    // changed, or never written): only then is it written again when it makes room.
    bool dirty = true;
    QSizeF size;
    QMarginsF margins;
    qint64 at = -1; // where it waits in the file
    qint64 length = 0;
    unsigned long long used = 0;
};

PageList::PageList() = default;
PageList::~PageList() = default;
PageList::PageList(PageList &&other) noexcept = default;
PageList &PageList::operator=(PageList &&other) noexcept = default;

PageList::PageList(const PageList &other)
{
    *this = other;
}

PageList &PageList::operator=(const PageList &other)
{
    if (this == &other)
        return *this;
    std::vector<std::unique_ptr<Slot>> copies;
    copies.reserve(other.m_slots.size());
    for (const auto &s : other.m_slots) {
        auto copy = std::make_unique<Slot>();
        copy->size = s->size;
        copy->margins = s->margins;
        copy->at = s->at;
        copy->length = s->length;
        copy->used = s->used;
        copy->dirty = s->dirty;
        if (s->page)
            copy->page = std::make_unique<PreparedPage>(*s->page);
        copies.push_back(std::move(copy));
    }
    m_slots = std::move(copies);
    m_file = other.m_file;
    m_clock = other.m_clock;
    m_inMemory = other.m_inMemory;
    return *this;
}

void PageList::clear()
{
    m_slots.clear();
    m_file.reset();
    m_inMemory = 0;
}

PreparedPage &PageList::load(size_t i, bool change) const
{
    Slot &s = *m_slots.at(i);
    s.used = ++m_clock;
    if (change)
        s.dirty = true;
    if (s.page)
        return *s.page;
    auto page = std::make_unique<PreparedPage>();
    page->size = s.size;
    page->margins = s.margins;
    m_file->read(s.at, s.length, *page);
    s.page = std::move(page);
    s.dirty = change;
    ++m_inMemory;
    makeRoom(i);
    return *s.page;
}

void PageList::makeRoom(size_t keep) const
{
    // Only a document longer than the pages kept in memory spills.
    if (m_inMemory <= MemoryPages)
        return;
    while (m_inMemory > MemoryPages) {
        // The page used longest ago, never the one just asked for nor the last one, which
        // a build is still filling.
        size_t oldest = m_slots.size();
        for (size_t j = 0; j < m_slots.size(); ++j) {
            const Slot &s = *m_slots[j];
            if (s.page && j != keep && j + 1 != m_slots.size()
                && (oldest == m_slots.size() || s.used < m_slots[oldest]->used))
                oldest = j;
        }
        if (oldest == m_slots.size())
            return;
        Slot &s = *m_slots[oldest];
        s.size = s.page->size;
        s.margins = s.page->margins;
        if (s.dirty || s.at < 0) {
            if (!m_file)
                m_file = std::make_shared<detail::SpillFile>();
            std::tie(s.at, s.length) = m_file->write(*s.page);
        }
        s.page.reset();
        s.dirty = false;
        --m_inMemory;
    }
}

PreparedPage &PageList::operator[](size_t i)
{
    return load(i, true);
}

const PreparedPage &PageList::operator[](size_t i) const
{
    return load(i, false);
}

QSizeF PageList::pageSize(size_t i) const
{
    const Slot &s = *m_slots.at(i);
    return s.page ? s.page->size : s.size;
}

QMarginsF PageList::pageMargins(size_t i) const
{
    const Slot &s = *m_slots.at(i);
    return s.page ? s.page->margins : s.margins;
}

void PageList::push_back(const PreparedPage &page)
{
    push_back(PreparedPage(page));
}

void PageList::push_back(PreparedPage &&page)
{
    auto slot = std::make_unique<Slot>();
    slot->size = page.size;
    slot->margins = page.margins;
    slot->page = std::make_unique<PreparedPage>(std::move(page));
    slot->used = ++m_clock;
    slot->dirty = true;
    m_slots.push_back(std::move(slot));
    ++m_inMemory;
    makeRoom(m_slots.size() - 1);
}

PreparedPage &PageList::emplace_back()
{
    push_back(PreparedPage());
    return back();
}

void PageList::pop_back()
{
    truncate(m_slots.size() - 1);
}

void PageList::truncate(size_t count)
{
    while (m_slots.size() > count) {
        if (m_slots.back()->page)
            --m_inMemory;
        m_slots.pop_back();
    }
}

bool PageList::anyOnDisk() const
{
    for (const auto &s : m_slots)
        if (!s->page)
            return true;
    return false;
}

} // namespace report
