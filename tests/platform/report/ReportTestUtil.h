#pragma once

// Small builders for templates made in code, and readers of prepared pages.

#include "platform/report/Engine.h"
#include "platform/report/MemoryDataset.h"
#include "platform/report/Template.h"

#include <QBuffer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QtEndian>
#include <zlib.h>

namespace reporttest {

inline report::Band band(report::BandKind kind, const QString &name, double height,
                         const QString &dataset = {})
{
    report::Band b;
    b.kind = kind;
    b.name = name;
    b.height = height;
    b.dataset = dataset;
    return b;
}

inline report::ReportObject text(const QString &name, const QRectF &rect, const QString &content)
{
    report::ReportObject o = report::Template::makeObject(report::ObjectKind::Text, name, rect);
    o.text = content;
    o.wordWrap = false;
    return o;
}

// A template of one A4 page with the given bands.
inline report::Template withBands(std::vector<report::Band> bands)
{
    report::Template t = report::Template::empty();
    t.pages.front().bands = std::move(bands);
    return t;
}

// The template as its file gives it back.
inline report::Template throughFile(const report::Template &t)
{
    report::Template back;
    const report::LoadResult r = back.loadFromData(t.toXml());
    if (!r.ok())
        qWarning("%s", qPrintable(r.message));
    return back;
}

// The document saved to a stream and loaded back into `back`; false (and `error`) when
// either step fails.
inline bool throughStream(const report::PreparedDocument &doc, report::PreparedDocument *back,
                          QString *error)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!doc.save(buffer, error))
        return false;
    buffer.close();
    buffer.open(QIODevice::ReadOnly);
    return back->load(buffer, error);
}

// The texts of a prepared page in painting order.
inline QStringList texts(const report::PreparedPage &page)
{
    QStringList out;
    for (const auto &item : page.items)
        if (item.kind == report::PreparedItem::Kind::Text)
            out << item.text();
    return out;
}

inline QStringList allTexts(const report::PreparedDocument &doc)
{
    QStringList out;
    for (const auto &page : doc.pages)
        out << texts(page);
    return out;
}

// The item of an object on a page (the first one), or nullptr.
inline const report::PreparedItem *item(const report::PreparedPage &page, const QString &object,
                                        int nth = 0)
{
    for (const auto &it : page.items)
        if (it.objectName == object && nth-- == 0)
            return &it;
    return nullptr;
}

// Runs a program and returns its standard output; empty when it is missing or fails.
inline QString run(const QString &program, const QStringList &args, int *exitCode = nullptr)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(10000)) {
        if (exitCode)
            *exitCode = -1;
        return {};
    }
    p.waitForFinished(120000);
    if (exitCode)
        *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The entries of a zip archive, read from its central directory, with their contents.
inline QMap<QString, QByteArray> readZip(const QString &path)
{
    QMap<QString, QByteArray> out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    const QByteArray z = f.readAll();
    // Reads past the end give 0, so a damaged archive ends the walk instead of the test.
    auto u16 = [&](qsizetype at) -> quint16 {
        return at >= 0 && at + 2 <= z.size() ? qFromLittleEndian<quint16>(z.constData() + at) : 0;
    };
    auto u32 = [&](qsizetype at) -> quint32 {
        return at >= 0 && at + 4 <= z.size() ? qFromLittleEndian<quint32>(z.constData() + at) : 0;
    };
    qsizetype eocd = -1;
    for (qsizetype i = z.size() - 22; i >= 0 && i >= z.size() - 22 - 65535; --i)
        if (u32(i) == 0x06054b50) {
            eocd = i;
            break;
        }
    if (eocd < 0)
        return out;
    const int count = u16(eocd + 10);
    qsizetype at = u32(eocd + 16);
    for (int e = 0; e < count && at + 46 <= z.size(); ++e) {
        if (u32(at) != 0x02014b50)
            break;
        const int method = u16(at + 10);
        const quint32 compressed = u32(at + 20);
        const quint32 size = u32(at + 24);
        const int nameLen = u16(at + 28), extraLen = u16(at + 30), commentLen = u16(at + 32);
        const quint32 local = u32(at + 42);
        const QString name = QString::fromUtf8(z.mid(at + 46, nameLen));
        at += 46 + nameLen + extraLen + commentLen;
        const qsizetype data = local + 30 + u16(local + 26) + u16(local + 28);
        QByteArray content;
        if (method == 0) {
            content = z.mid(data, compressed);
        } else if (method == 8) {
            content.resize(qsizetype(size));
            z_stream s {};
            inflateInit2(&s, -MAX_WBITS);
            s.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(z.constData() + data));
            s.avail_in = compressed;
            s.next_out = reinterpret_cast<Bytef *>(content.data());
            s.avail_out = size;
            inflate(&s, Z_FINISH);
            inflateEnd(&s);
        }
        out.insert(name, content);
    }
    return out;
}

inline bool haveProgram(const QString &name)
{
    return !QStandardPaths::findExecutable(name).isEmpty();
}

} // namespace reporttest
