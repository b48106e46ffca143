#include "platform/report/PreparedDocument.h"

#include <QDataStream>
#include <QFile>
#include <QSaveFile>

namespace report {

namespace {

constexpr quint32 Magic = 0x4b525044; // "KRPD"
constexpr quint32 Version = 2; // 2: wrapped lines of justified text
// A bound on counts read from a file, so that a damaged one cannot make us allocate
// without end before the stream notices it ran dry.
constexpr quint32 MaxCount = 10'000'000;

void writeFrame(QDataStream &s, const Frame &f)
{
    s << f.left << f.top << f.right << f.bottom << f.width << f.color << qint32(f.style);
}

void readFrame(QDataStream &s, Frame &f)
{
    qint32 style = 0;
    s >> f.left >> f.top >> f.right >> f.bottom >> f.width >> f.color >> style;
    f.style = Qt::PenStyle(qBound(0, int(style), int(Qt::DashDotDotLine)));
}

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
                s << item.lines << item.lineHeight << item.font << item.fontColor
                  << qint32(item.hAlign) << qint32(item.vAlign) << item.padding << item.fill;
                writeFrame(s, item.frame);
                s << item.wrapped;
                break;
            case PreparedItem::Kind::Rect:
                s << item.fill;
                writeFrame(s, item.frame);
                break;
            case PreparedItem::Kind::Picture:
                s << item.image << qint32(item.pictureMode);
                break;
            case PreparedItem::Kind::Line:
                s << item.p1 << item.p2 << item.lineColor << item.lineWidth
                  << qint32(item.lineStyle);
                break;
            }
        }
    }
    if (s.status() != QDataStream::Ok) {
        if (error)
            *error = QStringLiteral("the document could not be written");
        return false;
    }
    return true;
}

bool PreparedDocument::load(QIODevice &device, QString *error)
{
    pages.clear();
    QDataStream s(&device);
    s.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0, version = 0, pageCount = 0;
    s >> magic >> version >> pageCount;
    auto failed = [&](const QString &why) {
        pages.clear();
        if (error)
            *error = why;
        return false;
    };
    if (s.status() != QDataStream::Ok || magic != Magic)
        return failed(QStringLiteral("not a prepared report"));
    if (version > Version)
        return failed(QStringLiteral("prepared report version %1 is newer than this program reads")
                          .arg(version));
    if (pageCount > MaxCount)
        return failed(QStringLiteral("the prepared report is damaged"));
    for (quint32 p = 0; p < pageCount; ++p) {
        PreparedPage page;
        quint32 itemCount = 0;
        s >> page.size >> page.margins >> itemCount;
        if (s.status() != QDataStream::Ok || itemCount > MaxCount)
            return failed(QStringLiteral("the prepared report is damaged"));
        for (quint32 i = 0; i < itemCount; ++i) {
            PreparedItem item;
            qint32 kind = 0;
            s >> kind >> item.objectName >> item.rect;
            if (kind < 0 || kind > qint32(PreparedItem::Kind::Rect))
                return failed(QStringLiteral("the prepared report is damaged"));
            item.kind = PreparedItem::Kind(kind);
            qint32 a = 0, b = 0;
            switch (item.kind) {
            case PreparedItem::Kind::Text:
                s >> item.lines >> item.lineHeight >> item.font >> item.fontColor >> a >> b
                    >> item.padding >> item.fill;
                item.hAlign = HAlign(qBound(0, int(a), int(HAlign::Justify)));
                item.vAlign = VAlign(qBound(0, int(b), int(VAlign::Bottom)));
                readFrame(s, item.frame);
                if (version >= 2)
                    s >> item.wrapped;
                break;
            case PreparedItem::Kind::Rect:
                s >> item.fill;
                readFrame(s, item.frame);
                break;
            case PreparedItem::Kind::Picture:
                s >> item.image >> a;
                item.pictureMode = PictureMode(qBound(0, int(a), int(PictureMode::Normal)));
                break;
            case PreparedItem::Kind::Line:
                s >> item.p1 >> item.p2 >> item.lineColor >> item.lineWidth >> a;
                item.lineStyle = Qt::PenStyle(qBound(0, int(a), int(Qt::DashDotDotLine)));
                break;
            }
            if (s.status() != QDataStream::Ok)
                return failed(QStringLiteral("the prepared report is damaged"));
            page.items.push_back(std::move(item));
        }
        pages.push_back(std::move(page));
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
        pages.clear();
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
