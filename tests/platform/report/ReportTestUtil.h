#pragma once

// Small builders for templates made in code, and readers of prepared pages.

#include "platform/report/Engine.h"
#include "platform/report/MemoryDataset.h"
#include "platform/report/Template.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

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

inline bool haveProgram(const QString &name)
{
    return !QStandardPaths::findExecutable(name).isEmpty();
}

} // namespace reporttest
