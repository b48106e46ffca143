/*
 * Implements the in-memory side of the report template: page measurements, defaults for new
 * templates and objects, and name handling. The model is a tree of pages, bands and objects held
 * by value in vectors, and lookups are plain linear walks that return pointers into those vectors.
 * uniqueName and duplicateNames collect names over the same tree, since nothing here stops two
 * items from sharing one.
 */
#include "platform/report/Template.h"

#include <QGuiApplication>
#include <QHash>
#include <QPalette>

namespace report {

void ReportObject::setPlainText(const QString &value)
{
    QString t = value;
    // The pair goes first: replacing lone '\r' earlier would turn "\r\n" into "\n\n" and add an
    // empty line.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // One newline at most is dropped: "a\r\n\r\n" becomes "a\n", which keeps its empty last line.
    if (t.endsWith(QLatin1Char('\n')))
        t.chop(1);
    text = t;
    allowExpressions = false;
}

QSizeF TemplatePage::pageSize() const
{
    // Taking the larger and smaller side makes the result independent of how paperSize is stored:
    // 297 x 210 set to portrait still gives 210 x 297.
    if (orientation == Qt::Horizontal)
        return {qMax(paperSize.width(), paperSize.height()),
                qMin(paperSize.width(), paperSize.height())};
    return {qMin(paperSize.width(), paperSize.height()),
            qMax(paperSize.width(), paperSize.height())};
}

double TemplatePage::contentWidth() const
{
    return pageSize().width() - margins.left() - margins.right();
}

QString Template::defaultScript()
{
    // An empty block: the place where the template's functions and event handlers go.
    return QStringLiteral("{\n\n}");
}

QFont Template::defaultFont()
{
    QFont f(QStringLiteral("Arial"));
    // 13 pixels at 96 dpi; kept in points so it scales to every device.
    f.setPointSizeF(13.0 * 72.0 / 96.0);
    return f;
}

QColor Template::defaultFontColor()
{
    // The cast gives null for a plain QCoreApplication and for no application at all, so the
    // palette is read only when a GUI application exists.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return QGuiApplication::palette().color(QPalette::WindowText);
    return QColor(Qt::black);
}

Template Template::empty()
{
    Template t;
    t.script = defaultScript();
    t.pages.emplace_back();
    return t;
}

ReportObject Template::makeObject(ObjectKind kind, const QString &name, const QRectF &geometry)
{
    ReportObject o;
    o.kind = kind;
    o.name = name;
    o.geometry = geometry;
    o.font = defaultFont();
    o.fontColor = defaultFontColor();
    if (kind == ObjectKind::Rectangle)
        o.frame.setAll(true);
    return o;
}

// With duplicate names the first match in page, band and object order wins. Callers spell out both
// types because Obj cannot be deduced from the arguments.
template<typename T, typename Obj> static Obj *findObjectIn(T &pages, const QString &name)
{
    for (auto &page : pages)
        for (auto &band : page.bands)
            for (auto &object : band.objects)
                if (object.name == name)
                    return &object;
    return nullptr;
}

ReportObject *Template::findObject(const QString &name)
{
    return findObjectIn<std::vector<TemplatePage>, ReportObject>(pages, name);
}

const ReportObject *Template::findObject(const QString &name) const
{
    return findObjectIn<const std::vector<TemplatePage>, const ReportObject>(pages, name);
}

Band *Template::findBand(const QString &name)
{
    for (auto &page : pages)
        for (auto &band : page.bands)
            if (band.name == name)
                return &band;
    return nullptr;
}

const Band *Template::findBand(const QString &name) const
{
    return const_cast<Template *>(this)->findBand(name);
}

const Style *Template::findStyle(const QString &name) const
{
    for (const auto &style : styles)
        if (style.name == name)
            return &style;
    return nullptr;
}

QString Template::uniqueName(const QString &prefix) const
{
    // Page names count as taken here, while duplicateNames leaves them out.
    QSet<QString> taken;
    for (const auto &page : pages) {
        taken.insert(page.name);
        for (const auto &band : page.bands) {
            taken.insert(band.name);
            for (const auto &object : band.objects)
                taken.insert(object.name);
        }
    }
    // Gaps are filled: with "Memo1" and "Memo3" taken, "Memo" gives "Memo2".
    for (int i = 1;; ++i) {
        const QString name = prefix + QString::number(i);
        if (!taken.contains(name))
            return name;
    }
}

QStringList Template::duplicateNames() const
{
    QHash<QString, int> seen;
    for (const auto &page : pages)
        for (const auto &band : page.bands) {
            ++seen[band.name];
            for (const auto &object : band.objects)
                ++seen[object.name];
        }
    QStringList out;
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        if (it.value() > 1)
            out << it.key();
    // QHash iterates in no defined order, so sorting keeps the list stable between runs.
    out.sort();
    return out;
}

} // namespace report
