#pragma once

// The objects a template's script sees. Internal to the engine.

#include "platform/report/ReportDataset.h"
#include "platform/report/Template.h"

#include <QColor>
#include <QCoreApplication>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <cmath>
#include <functional>

namespace report::detail {

class Builder;

// The engine's own entry points for rewritten expressions and user functions.
class HostBridge : public QObject
{
    Q_OBJECT
public:
    explicit HostBridge(Builder *builder)
        : m_builder(builder)
    {
    }

    // The value of field reference `index` of the expression being evaluated.
    Q_INVOKABLE QVariant f(int index);
    // The value of aggregate `index` of the expression being evaluated.
    Q_INVOKABLE QVariant agg(int index);
    // A user function call.
    Q_INVOKABLE QVariant call(const QString &name, const QVariantList &args);
    // A field by names, for scripts.
    Q_INVOKABLE QVariant field(const QString &dataset, const QString &field);

private:
    Builder *m_builder;
};

// A template object or band by its name. Properties carry both the script's usual
// capitalised names and lower-case ones.
class ObjectProxy : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Name READ name CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString Text READ text WRITE setText)
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(bool Visible READ visible WRITE setVisible)
    Q_PROPERTY(bool visible READ visible WRITE setVisible)
    Q_PROPERTY(double Left READ left WRITE setLeft)
    Q_PROPERTY(double left READ left WRITE setLeft)
    Q_PROPERTY(double Top READ top WRITE setTop)
    Q_PROPERTY(double top READ top WRITE setTop)
    Q_PROPERTY(double Width READ width WRITE setWidth)
    Q_PROPERTY(double width READ width WRITE setWidth)
    Q_PROPERTY(double Height READ height WRITE setHeight)
    Q_PROPERTY(double height READ height WRITE setHeight)
    Q_PROPERTY(QString Color READ color WRITE setColor)
    Q_PROPERTY(QString color READ color WRITE setColor)
    Q_PROPERTY(QString FontColor READ fontColor WRITE setFontColor)
    Q_PROPERTY(QString fontColor READ fontColor WRITE setFontColor)
    Q_PROPERTY(bool FontBold READ fontBold WRITE setFontBold)
    Q_PROPERTY(bool fontBold READ fontBold WRITE setFontBold)
    Q_PROPERTY(double FontSize READ fontSize WRITE setFontSize)
    Q_PROPERTY(double fontSize READ fontSize WRITE setFontSize)
public:
    // `refuse` is called with a message when the script sets a value the object cannot
    // take (a NaN or endless size, a text that is no colour); the value is not applied.
    ObjectProxy(ReportObject *object, Band *band, std::function<void(const QString &)> refuse)
        : m_object(object)
        , m_band(band)
        , m_refuse(std::move(refuse))
    {
    }

    QString name() const { return m_object ? m_object->name : m_band->name; }
    QString text() const { return m_object ? m_object->text : QString(); }
    void setText(const QString &t)
    {
        if (m_object)
            m_object->text = t;
    }
    bool visible() const { return m_object ? m_object->visible : m_band->visible; }
    void setVisible(bool v) { (m_object ? m_object->visible : m_band->visible) = v; }
    double left() const { return m_object ? m_object->geometry.left() : 0; }
    void setLeft(double v)
    {
        if (m_object && acceptLength("Left", v, true))
            m_object->geometry.moveLeft(v);
    }
    double top() const { return m_object ? m_object->geometry.top() : 0; }
    void setTop(double v)
    {
        if (m_object && acceptLength("Top", v, true))
            m_object->geometry.moveTop(v);
    }
    double width() const { return m_object ? m_object->geometry.width() : 0; }
    void setWidth(double v)
    {
        if (m_object && acceptLength("Width", v, false))
            m_object->geometry.setWidth(v);
    }
    double height() const { return m_object ? m_object->geometry.height() : m_band->height; }
    void setHeight(double v)
    {
        if (!acceptLength("Height", v, false))
            return;
        if (m_object)
            m_object->geometry.setHeight(v);
        else
            m_band->height = v;
    }
    QString color() const
    {
        return m_object && m_object->fill.isValid() ? m_object->fill.name() : QString();
    }
    void setColor(const QString &c)
    {
        // An empty text clears the fill, as the getter gives it for none.
        if (m_object && (c.isEmpty() || acceptColor("Color", c)))
            m_object->fill = QColor(c);
    }
    QString fontColor() const { return m_object ? m_object->fontColor.name() : QString(); }
    void setFontColor(const QString &c)
    {
        if (m_object && acceptColor("FontColor", c))
            m_object->fontColor = QColor(c);
    }
    bool fontBold() const { return m_object && m_object->font.bold(); }
    void setFontBold(bool b)
    {
        if (m_object)
            m_object->font.setBold(b);
    }
    double fontSize() const { return m_object ? m_object->font.pointSizeF() : 0; }
    void setFontSize(double v)
    {
        if (!m_object)
            return;
        if (std::isfinite(v) && v > 0 && v < 1000)
            m_object->font.setPointSizeF(v);
        else
            refuse("FontSize", number(v),
                   QCoreApplication::translate("report::Builder",
                                               "a size in points above 0 and below 1000"));
    }

private:
    // Millimetres: a hundred metres is beyond any paper.
    static constexpr double MaxLength = 100'000;

    static QString number(double v)
    {
        return std::isnan(v) ? QStringLiteral("NaN")
            : std::isinf(v)  ? (v > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity"))
                             : QString::number(v);
    }
    void refuse(const char *property, const QString &value, const QString &expected)
    {
        if (m_refuse)
            m_refuse(QCoreApplication::translate("report::Builder",
                                                 "\"%1\": %2 cannot be set to %3 (%4)")
                         .arg(name(), QLatin1String(property), value, expected));
    }
    bool acceptLength(const char *property, double v, bool allowNegative)
    {
        if (std::isfinite(v) && std::abs(v) <= MaxLength && (allowNegative || v >= 0))
            return true;
        refuse(property, number(v),
               allowNegative
                   ? QCoreApplication::translate("report::Builder", "a position in millimetres")
                   : QCoreApplication::translate("report::Builder",
                                                 "a size in millimetres, 0 or more"));
        return false;
    }
    bool acceptColor(const char *property, const QString &c)
    {
        if (QColor(c).isValid())
            return true;
        refuse(property, QLatin1Char('"') + c + QLatin1Char('"'),
               QCoreApplication::translate("report::Builder", "a colour name or #rrggbb"));
        return false;
    }

    ReportObject *m_object;
    Band *m_band;
    std::function<void(const QString &)> m_refuse;
};

// A report dataset by its name: the current row's values, never moving the cursor.
class DatasetProxy : public QObject
{
    Q_OBJECT
public:
    DatasetProxy(std::function<QVariant(const QString &)> value, ReportDataset *dataset)
        : m_value(std::move(value))
        , m_dataset(dataset)
    {
    }

    Q_INVOKABLE QVariant value(const QString &field) const { return m_value(field); }
    Q_INVOKABLE QVariant Value(const QString &field) const { return m_value(field); }
    Q_INVOKABLE bool eof() const { return m_dataset->eof(); }
    Q_INVOKABLE QStringList fieldNames() const { return m_dataset->fieldNames(); }

private:
    std::function<QVariant(const QString &)> m_value;
    ReportDataset *m_dataset;
};

} // namespace report::detail
