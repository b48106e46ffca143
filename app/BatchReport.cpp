/*
 * Prints one catalog report to a file without a window. run checks the arguments first, then
 * connects, finds and loads the template, opens the contracts for the dates or numbers asked for,
 * builds the report and exports it. A step that cannot go on throws Stop with a message and an
 * exit code, which runBatchReport turns into error output and the return value. The order matters:
 * wrong arguments are refused before any connection is tried, and the catalog is searched after
 * the reference data is open.
 */
#include "app/BatchReport.h"

#include "app/Translations.h"
#include "data/ProgramFolders.h"
#include "data/uDBCustom.h"
#include "data/uDBData.h"
#include "platform/report/Engine.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace {

// What stops the batch: its message and the exit code.
struct Stop
{
    // 2 is a wrong argument, 3 the connection or reference data, 4 the report or its template, 5
    // the contracts, 6 building and 7 writing. 1 is left for other exceptions, see runBatchReport.
    int code;
    QString message;
};

void say(FILE *to, const QString &text)
{
    std::fputs((text + QLatin1Char('\n')).toUtf8().constData(), to);
}

QDate parseDate(const QString &text)
{
    // The formats are tried in turn: 31.05.2024 fits the first, 2024-05-31 falls through to the
    // second, and 31.02.2024 is no valid date in either, so it ends in the Stop below.
    for (const char *format : {"dd.MM.yyyy", "yyyy-MM-dd"}) {
        const QDate d = QDate::fromString(text.trimmed(), QLatin1String(format));
        if (d.isValid())
            return d;
    }
    throw Stop {2, QStringLiteral("Неверная дата «%1»: нужна дата вида 31.05.2024").arg(text)};
}

// The catalog row of the report named `name`, made current; its template's path.
QString templateOf(TfDBData &data, const QString &name)
{
    db::Dataset &catalog = *data.qReport;
    QStringList names;
    for (catalog.first(); !catalog.eof(); catalog.next()) {
        const QString listed = catalog.fieldByName(QStringLiteral("Name")).asString();
        // The match is exact, including case, and the first matching row wins. Returning from
        // inside the loop is what leaves the catalog standing on that row.
        if (listed == name) {
            // Only the last part of the stored path counts: "old/act.fr3" is looked for as
            // "act.fr3" in the reports folder. An empty FileName is treated as a missing file.
            const QString file = QFileInfo(
                catalog.fieldByName(QStringLiteral("FileName")).asString()).fileName();
            const QString path = QDir(programReportsFolder()).filePath(file);
            if (file.isEmpty() || !QFileInfo(path).isFile())
                throw Stop {4, QStringLiteral("Файл отчета не найден: %1").arg(path)};
            return path;
        }
        // The names passed over are collected so that the message for an unknown report can list
        // what the catalog offers.
        names << QStringLiteral("«%1»").arg(listed);
    }
    throw Stop {4, QStringLiteral("Отчета «%1» нет в справочнике отчетов%2")
                       .arg(name, names.isEmpty() ? QStringLiteral(" (справочник пуст)")
                                                  : QStringLiteral("; есть: ") + names.join(QStringLiteral(", ")))};
}

int run(QApplication &app)
{
    QCommandLineParser parser;
    const QCommandLineOption reportOpt(QStringLiteral("report"), QString(), QStringLiteral("name"));
    const QCommandLineOption fromOpt(QStringLiteral("from"), QString(), QStringLiteral("date"));
    const QCommandLineOption toOpt(QStringLiteral("to"), QString(), QStringLiteral("date"));
    const QCommandLineOption numbersOpt(QStringLiteral("numbers"), QString(), QStringLiteral("list"));
    const QCommandLineOption outputOpt(QStringLiteral("output"), QString(), QStringLiteral("file"));
    const QCommandLineOption pageOpt(QStringLiteral("page"), QString(), QStringLiteral("n"));
    const QCommandLineOption serverOpt(QStringLiteral("server"), QString(), QStringLiteral("host"));
    const QCommandLineOption portOpt(QStringLiteral("port"), QString(), QStringLiteral("port"));
    const QCommandLineOption userOpt(QStringLiteral("user"), QString(), QStringLiteral("user"));
    const QCommandLineOption databaseOpt(QStringLiteral("database"), QString(), QStringLiteral("name"));
    parser.addOptions({reportOpt, fromOpt, toOpt, numbersOpt, outputOpt, pageOpt, serverOpt,
                       portOpt, userOpt, databaseOpt});
    // parse() returns false on an error where process() would end the program itself, so the
    // failure can leave through Stop like the others.
    if (!parser.parse(app.arguments()))
        throw Stop {2, QStringLiteral("Неверные параметры: %1 (см. korvana --help)").arg(parser.errorText())};

    const QString name = parser.value(reportOpt).trimmed();
    if (name.isEmpty())
        throw Stop {2, QStringLiteral("Укажите отчет: --report НАЗВАНИЕ")};
    const QString output = parser.value(outputOpt);
    if (output.isEmpty())
        throw Stop {2, QStringLiteral("Укажите файл результата: --output ФАЙЛ.pdf")};
    report::ExportFormat format;
    if (!report::formatFromFileName(output, &format))
        throw Stop {2, QStringLiteral("Неизвестный вид файла «%1»: pdf, png, html или xlsx").arg(output)};
    QStringList numbers;
    // Blanks, empty parts and repeats are dropped while the order is kept: "12, 15,,12" gives 12
    // and 15.
    for (const QString &n : parser.value(numbersOpt).split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!n.trimmed().isEmpty() && !numbers.contains(n.trimmed()))
            numbers << n.trimmed();
    // One bound is enough to count as a period here; the check further down demands both unless
    // numbers are given.
    const bool period = parser.isSet(fromOpt) || parser.isSet(toOpt);
    if (numbers.isEmpty() && !period)
        throw Stop {2, QStringLiteral("Укажите договоры: период (--from ДАТА --to ДАТА) или номера "
                                      "(--numbers Н1,Н2)")};
    // With numbers a single bound is allowed, and the missing one takes its far default: --numbers
    // 7 --from 01.05.2024 searches from that day to the end of 2999.
    if (parser.isSet(fromOpt) != parser.isSet(toOpt) && numbers.isEmpty())
        throw Stop {2, QStringLiteral("Укажите обе границы периода: --from ДАТА --to ДАТА")};
    // Numbers alone are looked for in every date.
    const QDate first = parser.isSet(fromOpt) ? parseDate(parser.value(fromOpt)) : QDate(1900, 1, 1);
    const QDate last = parser.isSet(toOpt) ? parseDate(parser.value(toOpt)) : QDate(2999, 12, 31);
    // Equal dates pass and give a period of one day.
    if (first > last)
        throw Stop {2, QStringLiteral("Начало периода позже его конца")};
    report::ExportOptions options;
    if (parser.isSet(pageOpt)) {
        bool ok = false;
        const int page = parser.value(pageOpt).toInt(&ok);
        if (!ok || page < 1)
            throw Stop {2, QStringLiteral("Номер страницы — целое число от 1")};
        // Users count pages from 1 and the export options from 0, so --page 3 sets both ends to 2
        // and exports that single page. Whether the page exists is known only after the report is
        // built.
        options.firstPage = options.lastPage = page - 1;
    }

    TfDBCustom custom;
    custom.LoginPrompt = false;
    // The remembered login comes first so that the options below can override single values of it.
    // s refers to the live settings, so all changes must be made before DataModuleCreate connects
    // with them.
    custom.ApplyRememberedLogin();
    db::ConnectionSettings &s = custom.MyConnect.settings();
    if (parser.isSet(serverOpt))
        s.host = parser.value(serverOpt);
    if (parser.isSet(portOpt)) {
        bool ok = false;
        s.port = parser.value(portOpt).toUInt(&ok);
        if (!ok || s.port == 0 || s.port > 65535)
            throw Stop {2, QStringLiteral("Неверный порт «%1»").arg(parser.value(portOpt))};
    }
    if (parser.isSet(userOpt))
        s.user = parser.value(userOpt);
    if (parser.isSet(databaseOpt))
        s.database = parser.value(databaseOpt);
    // This replaces whatever password the settings held; an unset variable gives an empty one.
    s.password = qEnvironmentVariable("KORVANA_PASSWORD");
    try {
        custom.DataModuleCreate();
    } catch (const std::exception &e) {
        throw Stop {3, QStringLiteral("Нет соединения с сервером %1:%2, база %3: %4")
                           .arg(s.host).arg(s.port).arg(s.database, QString::fromUtf8(e.what()))};
    }
    // Declared after custom, so it is destroyed first, while the connection it uses still exists.
    TfDBData data(&custom.MyConnect);
    data.ReportNarrowsToTicked = false;
    if (!data.OpenReferenceData())
        throw Stop {3, QStringLiteral("Справочники не открылись")};
    const QString path = templateOf(data, name);

    report::Engine &engine = *data.frxMainReport;
    const report::LoadResult loaded = engine.loadFromFile(path);
    if (!loaded.ok())
        throw Stop {4, QStringLiteral("Шаблон %1 не прочитан: %2").arg(path, loaded.message)};

    // The pay summary and the advertising money of the period, for the lists over them.
    if (period) {
        data.qWorkmanSalary->close();
        data.qWorkmanSalary->setParam(QStringLiteral("BeginDate"), first);
        data.qWorkmanSalary->setParam(QStringLiteral("EndDate"), last);
        data.qWorkmanSalary->open();
        data.OpenAdvertismentMoney(first, last, QVariant());
    }
    db::Dataset &list = *data.qAgreement;
    list.setParam(QStringLiteral("BeginDate"), first);
    list.setParam(QStringLiteral("EndDate"), last);
    list.open();
    if (!numbers.isEmpty()) {
        QStringList missing;
        // The whole list is checked before stopping, so one message names all the missing numbers.
        // A single missing number stops the run rather than giving a report that lacks a contract.
        for (const QString &n : numbers)
            if (list.findRow(QStringLiteral("Number"), n) < 0)
                missing << n;
        if (!missing.isEmpty())
            throw Stop {5, QStringLiteral("Договоры не найдены: %1").arg(missing.join(QStringLiteral(", ")))};
        const QSet<QString> wanted(numbers.cbegin(), numbers.cend());
        const int number = list.fieldIndex(QStringLiteral("Number"));
        // The set and the column index are captured by value because the dataset keeps the filter
        // after this block has ended. Rows sharing a wanted number all pass.
        list.setFilterRecord([wanted, number](const db::Dataset &ds, int raw) {
            return wanted.contains(ds.rowValue(raw, number).toString());
        });
        list.setFiltered(true);
    }
    // Only a template that uses the contract dataset needs contracts. Other reports may run with
    // an empty list, and their closing message leaves the contract count out.
    const bool overContracts
        = engine.reportTemplate().datasets.contains(QStringLiteral("frxAgreement"), Qt::CaseInsensitive);
    if (overContracts && list.isEmpty())
        throw Stop {5, QStringLiteral("Нет договоров за период %1 – %2")
                           .arg(first.toString(QStringLiteral("dd.MM.yyyy")),
                                last.toString(QStringLiteral("dd.MM.yyyy")))};

    if (!engine.prepare())
        throw Stop {6, QStringLiteral("Отчет не построен: %1").arg(engine.errorString())};
    // firstPage counts from 0: in a report of 5 pages --page 5 gives 4 and passes, while --page 6
    // gives 5 and stops here, before a file is written.
    if (options.firstPage >= engine.document().pageCount())
        throw Stop {2, QStringLiteral("В отчете %1 стр.").arg(engine.document().pageCount())};
    options.title = name;
    if (!engine.exportTo(format, output, options))
        throw Stop {7, QStringLiteral("Файл не записан: %1").arg(engine.errorString())};
    const QString contracts = overContracts
        ? QStringLiteral("договоров %1, ").arg(list.recordCount())
        : QString();
    say(stdout, QStringLiteral("Отчет «%1»: %2страниц %3, записан в %4")
                    .arg(name, contracts, QString::number(engine.document().pageCount()), output));
    return 0;
}

} // namespace

bool asksForBatchReport(int argc, char **argv)
{
    // Both spellings are accepted, "--report NAME" and "--report=NAME"; 9 is the length of
    // "--report=", so "--reports" does not match. The scan starts at 1 to skip the program's own
    // name.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--report") == 0 || std::strncmp(argv[i], "--report=", 9) == 0)
            return true;
    return false;
}

int runBatchReport(QApplication &app)
{
    loadTranslations(app); // the engine's own messages in Russian
    try {
        return run(app);
    } catch (const Stop &stop) {
        say(stderr, QStringLiteral("korvana --report: ") + stop.message);
        return stop.code;
    } catch (const std::exception &e) {
        say(stderr, QStringLiteral("korvana --report: ") + QString::fromUtf8(e.what()));
        return 1;
    }
}
