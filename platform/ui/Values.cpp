#include "platform/ui/Values.h"

#include <QDate>
#include <QLocale>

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
        double v = QLocale().toDouble(t, &ok);
        if (!ok)
            v = QLocale::c().toDouble(t, &ok);
        if (!ok) {
            QString swapped = t;
            swapped.replace(QLatin1Char(','), QLatin1Char('.'));
            v = QLocale::c().toDouble(swapped, &ok);
        }
        return ok ? QVariant(v) : QVariant(text);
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
