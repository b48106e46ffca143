#include "prices/PriceTableFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <cmath>
#include <set>
#include <unzip.h>

namespace {

// The spreadsheet's name of a column counted from 1: A, B, ..., Z, AA.
QString columnName(int column)
{
    QString name;
    for (int n = column; n > 0; n = (n - 1) / 26)
        name.prepend(QChar(u'A' + (n - 1) % 26));
    return name;
}

QString at(int row, int column)
{
    return QStringLiteral("Строка %1, столбец %2").arg(row).arg(columnName(column));
}

std::optional<double> numberOf(QString text)
{
    text.remove(QChar(u' ')).remove(QChar(0x00A0)).remove(QChar(0x202F));
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    static const QRegularExpression shape(QStringLiteral("^[0-9]+([.][0-9]+)?([eE][+-]?[0-9]+)?$"));
    if (!shape.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

// A size in whole millimetres, 1 to 100 000.
std::optional<int> sizeOf(const QString &text)
{
    const std::optional<double> v = numberOf(text);
    if (!v || *v < 1 || *v > 100000 || *v != std::floor(*v))
        return std::nullopt;
    return int(*v);
}

// The 0-based column of a cell reference ("BC12" -> 54).
int columnOfReference(QStringView ref)
{
    int column = 0;
    for (QChar c : ref) {
        if (c < u'A' || c > u'Z')
            break;
        column = column * 26 + (c.unicode() - u'A' + 1);
    }
    return column - 1;
}

int rowOfReference(QStringView ref)
{
    qsizetype i = 0;
    while (i < ref.size() && ref[i] >= u'A' && ref[i] <= u'Z')
        ++i;
    return ref.mid(i).toInt() - 1;
}

// One member of the zip file, whole; nothing when it is missing or unreadable.
std::optional<QByteArray> member(unzFile zip, const char *name)
{
    if (unzLocateFile(zip, name, 2) != UNZ_OK) // 2: names compare case-insensitively
        return std::nullopt;
    unz_file_info info {};
    if (unzGetCurrentFileInfo(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return std::nullopt;
    // A sheet of prices is small; a member claiming more is not one.
    constexpr uLong Limit = 64u << 20;
    if (info.uncompressed_size > Limit || unzOpenCurrentFile(zip) != UNZ_OK)
        return std::nullopt;
    QByteArray out;
    out.reserve(qsizetype(info.uncompressed_size));
    char buffer[65536];
    int got = 0;
    while ((got = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0) {
        out.append(buffer, got);
        if (uLong(out.size()) > Limit)
            break;
    }
    const bool ok = got == 0 && unzCloseCurrentFile(zip) == UNZ_OK && uLong(out.size()) <= Limit;
    if (got != 0)
        unzCloseCurrentFile(zip);
    return ok ? std::optional<QByteArray>(out) : std::nullopt;
}

QStringList sharedStrings(const QByteArray &xml)
{
    QStringList out;
    QXmlStreamReader r(xml);
    QString current;
    bool inItem = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == u"si") {
            inItem = true;
            current.clear();
        } else if (r.isStartElement() && r.name() == u"t" && inItem) {
            current += r.readElementText();
        } else if (r.isEndElement() && r.name() == u"si") {
            out << current;
            inItem = false;
        }
    }
    return out;
}

// The path of the workbook's first sheet, from the workbook and its relations.
QString firstSheetPath(unzFile zip)
{
    const std::optional<QByteArray> workbook = member(zip, "xl/workbook.xml");
    const std::optional<QByteArray> rels = member(zip, "xl/_rels/workbook.xml.rels");
    if (!workbook || !rels)
        return QStringLiteral("xl/worksheets/sheet1.xml");
    QString relation;
    QXmlStreamReader w(*workbook);
    while (!w.atEnd() && relation.isEmpty()) {
        w.readNext();
        if (w.isStartElement() && w.name() == u"sheet")
            for (const QXmlStreamAttribute &a : w.attributes())
                if (a.name() == u"id")
                    relation = a.value().toString();
    }
    QXmlStreamReader r(*rels);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == u"Relationship"
            && r.attributes().value(QLatin1String("Id")) == relation) {
            QString target = r.attributes().value(QLatin1String("Target")).toString();
            if (target.startsWith(QLatin1Char('/')))
                return target.mid(1);
            return QStringLiteral("xl/") + target;
        }
    }
    return QStringLiteral("xl/worksheets/sheet1.xml");
}

} // namespace

QList<QStringList> csvCells(const QString &text)
{
    const QString firstLine = text.section(QLatin1Char('\n'), 0, 0);
    const QChar separator = firstLine.contains(QLatin1Char(';'))    ? QLatin1Char(';')
                            : firstLine.contains(QLatin1Char('\t')) ? QLatin1Char('\t')
                                                                    : QLatin1Char(',');
    QList<QStringList> rows;
    QStringList row;
    QString cell;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                cell += c;
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == separator) {
            row << cell;
            cell.clear();
        } else if (c == u'\n' || c == u'\r') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            row << cell;
            rows << row;
            row.clear();
            cell.clear();
        } else {
            cell += c;
        }
    }
    if (!cell.isEmpty() || !row.isEmpty()) {
        row << cell;
        rows << row;
    }
    return rows;
}

QList<QStringList> xlsxCells(const QString &path, QString *error)
{
    unzFile zip = unzOpen64(QFile::encodeName(path).constData());
    if (!zip) {
        *error = QStringLiteral("Файл «%1» не книга XLSX").arg(QFileInfo(path).fileName());
        return {};
    }
    const QString sheetPath = firstSheetPath(zip);
    const std::optional<QByteArray> strings = member(zip, "xl/sharedStrings.xml");
    const std::optional<QByteArray> sheet = member(zip, sheetPath.toUtf8().constData());
    unzClose(zip);
    if (!sheet) {
        *error = QStringLiteral("В файле «%1» нет листа с таблицей").arg(QFileInfo(path).fileName());
        return {};
    }
    const QStringList shared = strings ? sharedStrings(*strings) : QStringList();

    QList<QStringList> rows;
    QXmlStreamReader r(*sheet);
    int row = -1, column = -1;
    QString type, value;
    bool inCell = false;
    constexpr int MaxCells = 2000; // a price table is far smaller; a bigger one is refused below
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == u"c") {
            const QStringView ref = r.attributes().value(QLatin1String("r"));
            row = rowOfReference(ref);
            column = columnOfReference(ref);
            type = r.attributes().value(QLatin1String("t")).toString();
            value.clear();
            inCell = true;
        } else if (inCell && r.isStartElement() && (r.name() == u"v" || r.name() == u"t")) {
            value += r.readElementText();
        } else if (r.isEndElement() && r.name() == u"c") {
            inCell = false;
            if (row < 0 || column < 0 || row >= MaxCells || column >= MaxCells) {
                *error = QStringLiteral("Таблица в файле «%1» слишком велика")
                             .arg(QFileInfo(path).fileName());
                return {};
            }
            if (type == u"s") {
                const int index = value.toInt();
                value = index >= 0 && index < shared.size() ? shared[index] : QString();
            }
            while (rows.size() <= row)
                rows << QStringList();
            QStringList &cells = rows[row];
            while (cells.size() <= column)
                cells << QString();
            cells[column] = value;
        }
    }
    if (r.hasError()) {
        *error = QStringLiteral("Лист книги «%1» не читается: %2")
                     .arg(QFileInfo(path).fileName(), r.errorString());
        return {};
    }
    return rows;
}

PriceTableRead priceTableFromCells(const QList<QStringList> &input)
{
    // Empty rows and trailing empty cells are no part of the table.
    QList<QStringList> rows = input;
    for (QStringList &row : rows)
        while (!row.isEmpty() && row.back().trimmed().isEmpty())
            row.removeLast();
    while (!rows.isEmpty() && rows.back().isEmpty())
        rows.removeLast();
    if (rows.size() < 2 || rows.front().size() < 2)
        return {std::nullopt, QStringLiteral("В файле нет таблицы: в первой строке нужны "
                                             "ширины, в первом столбце высоты")};

    PriceData::Table t;
    std::set<int> seen;
    const QStringList &head = rows.front();
    for (qsizetype c = 1; c < head.size(); ++c) {
        const std::optional<int> w = sizeOf(head[c]);
        if (!w)
            return {std::nullopt, QStringLiteral("%1: ширина «%2» не число миллиметров")
                                      .arg(at(1, int(c) + 1), head[c].trimmed())};
        if (!seen.insert(*w).second || (!t.widths.empty() && *w < t.widths.back()))
            return {std::nullopt, QStringLiteral("%1: ширины должны идти по возрастанию без "
                                                 "повторов (%2)")
                                      .arg(at(1, int(c) + 1))
                                      .arg(*w)};
        t.widths.push_back(*w);
    }
    seen.clear();
    for (qsizetype r = 1; r < rows.size(); ++r) {
        const QStringList &row = rows[r];
        if (row.isEmpty())
            return {std::nullopt, QStringLiteral("Строка %1 пуста").arg(r + 1)};
        const std::optional<int> h = sizeOf(row.front());
        if (!h)
            return {std::nullopt, QStringLiteral("%1: высота «%2» не число миллиметров")
                                      .arg(at(int(r) + 1, 1), row.front().trimmed())};
        if (!seen.insert(*h).second || (!t.heights.empty() && *h < t.heights.back()))
            return {std::nullopt, QStringLiteral("%1: высоты должны идти по возрастанию без "
                                                 "повторов (%2)")
                                      .arg(at(int(r) + 1, 1))
                                      .arg(*h)};
        if (row.size() > head.size())
            return {std::nullopt,
                    QStringLiteral("%1: цена за пределами ширин таблицы").arg(at(int(r) + 1, int(head.size()) + 1))};
        t.heights.push_back(*h);
        std::vector<std::optional<double>> prices(t.widths.size());
        for (qsizetype c = 1; c < row.size(); ++c) {
            if (row[c].trimmed().isEmpty())
                continue; // no price at this node
            const std::optional<double> p = numberOf(row[c].trimmed());
            if (!p || *p > 1e9)
                return {std::nullopt, QStringLiteral("%1: цена «%2» не число")
                                          .arg(at(int(r) + 1, int(c) + 1), row[c].trimmed())};
            prices[std::size_t(c - 1)] = *p;
        }
        t.prices.push_back(std::move(prices));
    }
    return {std::move(t), {}};
}

PriceTableRead readPriceTableFile(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    if (path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive)) {
        QString error;
        const QList<QStringList> cells = xlsxCells(path, &error);
        if (!error.isEmpty())
            return {std::nullopt, error};
        return priceTableFromCells(cells);
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {std::nullopt, QStringLiteral("Файл «%1» не открывается: %2").arg(name, f.errorString())};
    if (f.size() > (8 << 20))
        return {std::nullopt, QStringLiteral("Файл «%1» слишком велик для таблицы цен").arg(name)};
    const QByteArray bytes = f.readAll();
    // UTF-8 (with or without its mark), else the Windows Cyrillic a spreadsheet saves.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) {
        QStringDecoder cp1251("windows-1251");
        text = cp1251.isValid() ? cp1251.decode(bytes) : QString::fromLatin1(bytes);
    }
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return priceTableFromCells(csvCells(text));
}
