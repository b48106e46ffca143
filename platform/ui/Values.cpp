#include "platform/ui/Values.h"

#include <QCoreApplication>
#include <QDate>
#include <QLocale>
#include <cmath>

namespace ui {

namespace {

QLocale displayLocale()
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

} // namespace

bool isNumeric(db::FieldType type)
{
    return type == db::FieldType::Integer || type == db::FieldType::LargeInt
        || type == db::FieldType::Float;
}

QString displayText(const QVariant &value, db::FieldType type)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (type) {
    case db::FieldType::Integer:
    case db::FieldType::LargeInt:
        return QString::number(value.toLongLong());
    case db::FieldType::Float:
        return displayLocale().toString(value.toDouble(), 'g', 15);
    case db::FieldType::Date:
        return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case db::FieldType::Boolean:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case db::FieldType::Blob:
        return QStringLiteral("(BLOB)");
    case db::FieldType::Memo: {
        QString text = value.toString();
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        text.remove(QLatin1Char('\r'));
        return text;
    }
    case db::FieldType::String:
        break;
    }
    return value.toString();
}

QVariant parseInput(const QString &text, db::FieldType type)
{
    const QString t = text.trimmed();
    if (type != db::FieldType::String && type != db::FieldType::Memo && t.isEmpty())
        return QVariant();
    bool ok = false;
    switch (type) {
    case db::FieldType::Integer: {
        const int v = t.toInt(&ok);
        return ok ? QVariant(v) : QVariant(text);
    }
    case db::FieldType::LargeInt: {
        const qlonglong v = t.toLongLong(&ok);
        return ok ? QVariant(v) : QVariant(text);
    }
    case db::FieldType::Float: {
        // Amounts are typed with the decimal comma or the point, whatever the machine's
        // locale; neither is ever read as a thousands separator ("1,250" is 1.25).
        if (t.count(QLatin1Char(',')) + t.count(QLatin1Char('.')) > 1)
            return text;
        QString n = t;
        n.replace(QLatin1Char(','), QLatin1Char('.'));
        QLocale c = QLocale::c();
        c.setNumberOptions(QLocale::RejectGroupSeparator);
        const double v = c.toDouble(n, &ok);
        return ok && std::isfinite(v) ? QVariant(v) : QVariant(text);
    }
    case db::FieldType::Date: {
        for (const char *format : {"dd.MM.yyyy", "d.M.yyyy", "yyyy-MM-dd"}) {
            const QDate d = QDate::fromString(t, QLatin1String(format));
            if (d.isValid())
                return d;
        }
        return text;
    }
    case db::FieldType::Boolean:
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || t == QLatin1String("1"))
            return true;
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || t == QLatin1String("0"))
            return false;
        return text;
    case db::FieldType::String:
    case db::FieldType::Memo:
        return text.isEmpty() ? QVariant() : QVariant(text);
    case db::FieldType::Blob:
        break;
    }
    return text;
}

bool fitsType(const QString &text, db::FieldType type)
{
    if (type == db::FieldType::String || type == db::FieldType::Memo || type == db::FieldType::Blob
        || text.trimmed().isEmpty())
        return true;
    return parseInput(text, type).typeId() != QMetaType::QString;
}

QString misfitMessage(const QString &column, const QString &text, db::FieldType type)
{
    const char *const context = "ui::DBGrid";
    switch (type) {
    case db::FieldType::Integer:
    case db::FieldType::LargeInt:
        return QCoreApplication::translate(context,
                                           "The column \"%1\" takes a whole number; \"%2\" "
                                           "is not one. Correct it or press Esc.")
            .arg(column, text.trimmed());
    case db::FieldType::Float:
        return QCoreApplication::translate(context,
                                           "The column \"%1\" takes a number such as 12,5; "
                                           "\"%2\" is not one. Correct it or press Esc.")
            .arg(column, text.trimmed());
    case db::FieldType::Date:
        return QCoreApplication::translate(context,
                                           "The column \"%1\" takes a date such as 31.12.2024; "
                                           "\"%2\" is not one. Correct it or press Esc.")
            .arg(column, text.trimmed());
    case db::FieldType::Boolean:
        return QCoreApplication::translate(context,
                                           "The column \"%1\" takes True or False; \"%2\" is "
                                           "neither. Correct it or press Esc.")
            .arg(column, text.trimmed());
    default:
        return QString();
    }
}

bool sameValue(const QVariant &current, const QVariant &value, db::FieldType type)
{
    const bool currentNull = !current.isValid() || current.isNull();
    const bool valueNull = !value.isValid() || value.isNull();
    if (currentNull || valueNull)
        return currentNull && valueNull;
    QVariant a, b;
    if (!db::convertValue(current, type, &a) || !db::convertValue(value, type, &b))
        return false;
    return a == b;
}

} // namespace ui
