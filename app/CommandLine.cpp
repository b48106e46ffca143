/*
 * Answers the command-line requests that need no window: version, help and the installation check.
 * The first two are found by a plain scan of argv, so they work without an application object. The
 * check parses its options with Qt, then goes through the data folder, templates, translations and
 * server script and, when a user is given, the server and its report catalog. One flag gathers the
 * results, and a failed item does not end the check, so a single run shows everything that is
 * wrong.
 */
#include "app/CommandLine.h"

#include "app/Translations.h"
#include "data/ProgramFolders.h"
#include "data/uDBCustom.h"
#include "data/uDBData.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>
#include <cstring>

#ifndef KORVANA_VERSION
// Used when the build does not define the version itself.
#define KORVANA_VERSION "0.0.0"
#endif

namespace {

void print(const QString &text)
{
    // Written as UTF-8 whatever the locale, and without a line end, so callers supply their own.
    std::fputs(text.toUtf8().constData(), stdout);
}

QString usage()
{
    return QStringLiteral(
        "Корвана %1: договора, окна, исполнители, платежи и отчеты оконной фирмы.\n"
        "\n"
        "Запуск: korvana [параметры Qt]\n"
        "  --version   версия программы\n"
        "  --help      эта справка\n"
        "  --check [--server АДРЕС] [--port ПОРТ] [--user ИМЯ] [--database БАЗА]\n"
        "              проверка установки: папка данных, шаблоны отчетов, переводы и\n"
        "              соединение с сервером; пароль берется из переменной KORVANA_PASSWORD\n"
        "  --report НАЗВАНИЕ --output ФАЙЛ.pdf (--from ДАТА --to ДАТА | --numbers Н1,Н2)\n"
        "              [--page N] [--server АДРЕС] [--port ПОРТ] [--user ИМЯ] [--database БАЗА]\n"
        "              печать отчета из справочника без окна: договоры периода или по номерам;\n"
        "              сервер и пользователь, как при последнем входе, пароль из KORVANA_PASSWORD\n"
        "\n"
        "Папка данных (шаблоны, переводы, сценарий сервера): share/korvana рядом с bin/\n"
        "программы; переменная KORVANA_DATA_DIR задает другую.\n")
        .arg(QStringLiteral(KORVANA_VERSION));
}

bool has(int argc, char **argv, const char *option)
{
    // The whole argument must match, so "--check=1" is not taken for "--check". Index 0 is the
    // program's name and is skipped.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], option) == 0)
            return true;
    return false;
}

} // namespace

std::optional<int> answerWithoutWindow(int argc, char **argv)
{
    // Tested before help, so the version wins when both are asked for.
    if (has(argc, argv, "--version") || has(argc, argv, "-v")) {
        print(QStringLiteral("Корвана %1\n").arg(QStringLiteral(KORVANA_VERSION)));
        return 0;
    }
    if (has(argc, argv, "--help") || has(argc, argv, "-h")) {
        print(usage());
        return 0;
    }
    return std::nullopt;
}

bool asksForCheck(int argc, char **argv)
{
    return has(argc, argv, "--check");
}

int runInstallCheck(QApplication &app)
{
    QCommandLineParser parser;
    // Its value is never read, but the parser must know the option or it would reject the very
    // argument that led here.
    parser.addOption({QStringLiteral("check"), QString()});
    const QCommandLineOption server(QStringLiteral("server"), QString(), QStringLiteral("host"),
                                    QStringLiteral("127.0.0.1"));
    const QCommandLineOption port(QStringLiteral("port"), QString(), QStringLiteral("port"),
                                  QStringLiteral("3306"));
    const QCommandLineOption user(QStringLiteral("user"), QString(), QStringLiteral("user"));
    const QCommandLineOption database(QStringLiteral("database"), QString(),
                                      QStringLiteral("database"), QStringLiteral("Korvana"));
    parser.addOptions({server, port, user, database});
    if (!parser.parse(app.arguments())) {
        print(parser.errorText() + QLatin1Char('\n'));
        // 2 marks unusable arguments, as opposed to 1 for an installation found incomplete.
        return 2;
    }

    bool ok = true;
    const QString data = programDataFolder();
    const bool dataThere = QFileInfo(data).isDir();
    // From here on ok can only turn from true to false, so a later success never hides an earlier
    // failure.
    ok = ok && dataThere;
    print(QStringLiteral("Папка данных: %1%2\n").arg(data, dataThere ? QString() : QStringLiteral(" (нет)")));

    const QDir reports(programReportsFolder());
    const QStringList templates = reports.entryList(QDir::Files, QDir::Name);
    // The count is for information: a missing or empty folder prints 0 and does not fail the check
    // by itself. Missing templates count against the installation in the catalog comparison below.
    print(QStringLiteral("Шаблоны отчетов: %1 в %2\n").arg(templates.size()).arg(reports.path()));

    const LoadedTranslations translations = loadTranslations(app);
    // Both translations are required; an empty name means that one was not found.
    ok = ok && !translations.program.isEmpty() && !translations.qt.isEmpty();
    print(QStringLiteral("Перевод программы: %1\n")
              .arg(translations.program.isEmpty() ? QStringLiteral("не найден") : translations.program));
    print(QStringLiteral("Перевод Qt: %1\n")
              .arg(translations.qt.isEmpty() ? QStringLiteral("не найден") : translations.qt));

    const QFileInfo script(programServerScript());
    ok = ok && script.isFile();
    print(QStringLiteral("Сценарий сервера: %1%2\n")
              .arg(script.filePath(), script.isFile() ? QString() : QStringLiteral(" (нет)")));

    // The user name is the switch for the server part, since it has no default while host, port
    // and database do. Without it the verdict rests on the local files alone, even if --server was
    // given.
    if (parser.isSet(user)) {
        TfDBCustom custom;
        custom.LoginPrompt = false;
        db::ConnectionSettings &s = custom.MyConnect.settings();
        s.host = parser.value(server);
        s.port = parser.value(port).toUInt();
        s.user = parser.value(user);
        s.database = parser.value(database);
        s.password = qEnvironmentVariable("KORVANA_PASSWORD");
        try {
            // The settings above must be complete by now, because this call connects with them.
            custom.DataModuleCreate();
            TfDBData data(&custom.MyConnect);
            // Thrown so that the handler below reports it and clears ok, just as for a failed
            // connection.
            if (!data.OpenReferenceData())
                throw std::runtime_error("справочники не открылись");
            QStringList missing;
            int listed = 0;
            db::Dataset &catalog = *data.qReport;
            for (catalog.first(); !catalog.eof(); catalog.next()) {
                ++listed;
                const QString file = catalog.fieldByName(QStringLiteral("FileName")).asString();
                // Only the file's own name is compared: "old/act.fr3" needs "act.fr3" in the
                // reports folder. A row with an empty FileName is counted as listed but not as
                // missing.
                if (!file.isEmpty() && !reports.exists(QFileInfo(file).fileName()))
                    missing << file;
            }
            print(QStringLiteral("Сервер %1:%2, база %3: соединение установлено, справочники открыты\n")
                      .arg(s.host).arg(s.port).arg(s.database));
            print(QStringLiteral("Отчетов в справочнике: %1, без файла шаблона: %2%3\n")
                      .arg(listed)
                      .arg(missing.size())
                      .arg(missing.isEmpty() ? QString() : QStringLiteral(" (") + missing.join(QStringLiteral(", ")) + QLatin1Char(')')));
            // One catalog report without its template is enough to make the installation
            // incomplete.
            ok = ok && missing.isEmpty();
        } catch (const std::exception &e) {
            print(QStringLiteral("Сервер %1:%2: нет соединения: %3\n")
                      .arg(s.host).arg(s.port).arg(QString::fromUtf8(e.what())));
            ok = false;
        }
    }
    print(ok ? QStringLiteral("Установка в порядке.\n") : QStringLiteral("Установка неполна.\n"));
    return ok ? 0 : 1;
}
