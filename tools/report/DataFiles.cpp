/*
 * Turns the bytes of a data file into the field names and rows of a MemoryDataset. loadDataset
 * reads the whole file, picks a parser by the file's suffix and puts the path in front of any
 * message the parser returns. Both parsers collect all their rows in local lists first and touch
 * the dataset only when the input has proved good, so a failed load leaves it as it was. JSON
 * values keep their kind, while CSV values stay text.
 */
#include "tools/report/DataFiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace reporttool {

namespace {

// Missing keys arrive here as Undefined and come out as the same invalid QVariant as an explicit
// null, so a report cannot tell the two apart.
QVariant fromJson(const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::Bool:
        return v.toBool();
    case QJsonValue::Double: {
        const double d = v.toDouble();
        // Whole numbers within the exact range of a double become integers; the range is
        // checked first, as converting a larger one to an integer is undefined.
        if (qAbs(d) < 9e15 && d == std::trunc(d))
            return qint64(d);
        // Fractions such as 2.5 and large values such as 1e16 stay doubles.
        return d;
    }
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return {};
    default:
        // A nested array or object has no column type of its own and is kept as compact JSON text:
        // [1, 2] becomes "[1,2]".
        return QString::fromUtf8(
            QJsonDocument(v.isArray() ? QJsonDocument(v.toArray()) : QJsonDocument(v.toObject()))
                .toJson(QJsonDocument::Compact));
    }
}

} // namespace

// `error` is written without a null check, so callers must pass a string; on success it is left
// alone.
bool parseJson(const QByteArray &data, report::MemoryDataset &out, QString *error)
{
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(data, &pe);
    if (pe.error != QJsonParseError::NoError) {
        // Name the line, counted up to the offset of the error.
        const int line = int(data.left(pe.offset).count('\n')) + 1;
        *error = QCoreApplication::translate("korvana-report", "line %1: %2")
                     .arg(line)
                     .arg(pe.errorString());
        return false;
    }
    QStringList fields;
    std::vector<QVariantList> rows;
    if (doc.isArray()) {
        const QJsonArray array = doc.array();
        // This first pass only gathers the fields, in the order they are first met. QJsonObject
        // hands out its keys sorted, so {"b":1,"a":2} followed by {"c":3} gives a, b, c. It has to
        // end before any values are taken, because a late row can add a field that earlier rows
        // need a null for.
        for (const QJsonValue &row : array) {
            if (!row.isObject()) {
                *error
                    = QCoreApplication::translate("korvana-report", "every row must be an object");
                return false;
            }
            for (const QString &key : row.toObject().keys())
                if (!fields.contains(key))
                    fields << key;
        }
        for (const QJsonValue &row : array) {
            const QJsonObject o = row.toObject();
            QVariantList values;
            for (const QString &f : fields)
                values << fromJson(o.value(f));
            rows.push_back(values);
        }
    } else if (doc.isObject() && doc.object().value("fields").isArray()) {
        for (const QJsonValue &f : doc.object().value("fields").toArray())
            fields << f.toString();
        // A missing "rows" reads as an empty array, which gives a dataset with fields and no rows,
        // not an error.
        for (const QJsonValue &row : doc.object().value("rows").toArray()) {
            if (!row.isArray()) {
                *error = QCoreApplication::translate("korvana-report",
                                                     "every row must be an array of values");
                return false;
            }
            QVariantList values;
            for (const QJsonValue &v : row.toArray())
                values << fromJson(v);
            // Values go to fields by position, so a short row is filled up with nulls.
            while (values.size() < fields.size())
                values << QVariant();
            rows.push_back(values);
        }
    } else {
        *error = QCoreApplication::translate(
            "korvana-report",
            "expected an array of objects, or an object with \"fields\" and "
            "\"rows\"");
        return false;
    }
    out.setFields(fields);
    out.clearRows();
    for (const QVariantList &row : rows)
        out.addRow(row);
    return true;
}

// Walks the text one character at a time, building field, then record, then records. Quoted text
// may hold commas and line breaks, so the input can't simply be split into lines first.
bool parseCsv(const QByteArray &data, report::MemoryDataset &out, QString *error)
{
    QString text = QString::fromUtf8(data);
    if (text.startsWith(QChar(0xfeff)))
        text.remove(0, 1);
    std::vector<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    // Tells a field not yet begun from one that is begun but empty, such as "". It decides whether
    // a quote may open a quoted value and whether the end of the text still owes a field.
    bool fieldStarted = false;
    int line = 1;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // Two quotes inside a quoted value stand for one, so "a""b" yields a"b; the second
                // is skipped lest it close the value.
                if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (c == QLatin1Char('\n'))
                    ++line;
                field += c;
            }
            continue;
        }
        // Only a quote that begins a field opens quoting; in 5"x it is an ordinary character.
        if (c == QLatin1Char('"') && !fieldStarted) {
            quoted = true;
            fieldStarted = true;
        } else if (c == QLatin1Char(',')) {
            record << field;
            field.clear();
            fieldStarted = false;
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            // CR LF is taken as one line break, so that it ends one record and counts as one line.
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            record << field;
            field.clear();
            fieldStarted = false;
            // A blank line shows up as a record with a single empty field and is dropped, though
            // it still counts as a line.
            if (!(record.size() == 1 && record.front().isEmpty()))
                records.push_back(record);
            record.clear();
            ++line;
        } else {
            field += c;
            fieldStarted = true;
        }
    }
    // The line named is the one where the text ran out, which can be well below the quote that was
    // left open.
    if (quoted) {
        *error
            = QCoreApplication::translate("korvana-report", "line %1: a quoted value is not closed")
                  .arg(line);
        return false;
    }
    // Stores a last line that has no line break. After a final line break both tests are false and
    // no extra record appears; text ending in "a," still gets its empty second field.
    if (fieldStarted || !record.isEmpty()) {
        record << field;
        records.push_back(record);
    }
    if (records.empty()) {
        *error = QCoreApplication::translate("korvana-report", "no header line");
        return false;
    }
    const QStringList fields = records.front();
    out.setFields(fields);
    out.clearRows();
    // Every row is brought to the width of the header. With the header a,b the row 1,2,3 loses its
    // 3, and the row 1 gets a null for b.
    for (size_t r = 1; r < records.size(); ++r) {
        QVariantList values;
        for (int i = 0; i < fields.size(); ++i)
            values << (i < records[r].size() ? QVariant(records[r][i]) : QVariant());
        out.addRow(values);
    }
    return true;
}

bool loadDataset(const QString &path, report::MemoryDataset &out, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: %2").arg(path, f.errorString());
        return false;
    }
    const QByteArray data = f.readAll();
    // Lower-casing lets DATA.JSON load too. The file is opened before its suffix is judged, so an
    // unreadable file is reported as such even when its format is unknown.
    const QString ext = QFileInfo(path).suffix().toLower();
    QString why;
    bool ok;
    if (ext == QLatin1String("json"))
        ok = parseJson(data, out, &why);
    else if (ext == QLatin1String("csv"))
        ok = parseCsv(data, out, &why);
    else {
        ok = false;
        why = QCoreApplication::translate("korvana-report",
                                          "unknown data format (use .json or .csv)");
    }
    if (!ok)
        *error = QStringLiteral("%1: %2").arg(path, why);
    return ok;
}

} // namespace reporttool
