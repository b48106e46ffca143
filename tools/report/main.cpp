// korvana-report: builds a report template against data files and writes PDF, PNG, HTML
// or XLSX, for batch use, tests and the benchmark.
//
//   korvana-report --template contract.xml --data frxAgreement=agreements.json
//                  --data frxAgreementWindow=windows.csv
//                  --link frxAgreementWindow.AgreementId=frxAgreement.AgreementId
//                  --output contract.pdf
//
// Exit codes: 0 done, 1 bad arguments, 2 template not loaded, 3 data not loaded,
// 4 build failed, 5 writing failed.

#include "app/Translations.h"
#include "platform/report/Engine.h"
#include "platform/report/MemoryDataset.h"
#include "tools/report/DataFiles.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QTextStream>
#include <map>
#include <memory>

namespace {

// Looks the text up under the context that the data file parsers also use. The lookup happens at
// the call, so this has to be called after loadTranslations().
QString text(const char *source)
{
    return QCoreApplication::translate("korvana-report", source);
}

// Hands the code back so that main can print the message and leave in one return statement.
int failWith(int code, const QString &message)
{
    QTextStream(stderr) << "korvana-report: " << message << '\n';
    return code;
}

} // namespace

int main(int argc, char *argv[])
{
    // Headless by default: fonts and painting need a GUI application, not a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform plugin is chosen while this object is built, so the variable must be set before
    // it. A value already in the environment is kept.
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName("korvana-report");
    // Its own texts, the engine's messages and the parser's read Russian, as in the program.
    loadTranslations(app);

    QCommandLineParser parser;
    parser.setApplicationDescription(text("Builds a report template against data files."));
    parser.addHelpOption();
    const QCommandLineOption templateOpt({"t", "template"}, text("The report template."),
                                         text("file"));
    const QCommandLineOption dataOpt({"d", "data"},
                                     text("A report dataset from a JSON or CSV file (repeatable)."),
                                     text("name=file"));
    const QCommandLineOption linkOpt(
        {"l", "link"}, text("Shows a detail's rows of the master's current row (repeatable)."),
        text("detail.field=master.field"));
    const QCommandLineOption varOpt({"V", "var"}, text("A variable for the report (repeatable)."),
                                    text("name=value"));
    const QCommandLineOption outputOpt({"o", "output"}, text("The file to write."), text("file"));
    const QCommandLineOption formatOpt(
        {"f", "format"}, text("pdf, png, html or xlsx (default: from the extension)."),
        text("format"));
    const QCommandLineOption dpiOpt("dpi", text("PNG resolution (default 150)."), text("dpi"),
                                    "150");
    const QCommandLineOption titleOpt("title", text("Document title."), text("text"));
    parser.addOptions(
        {templateOpt, dataOpt, linkOpt, varOpt, outputOpt, formatOpt, dpiOpt, titleOpt});
    // Ends the program itself for --help and for options it doesn't know; code below runs only
    // when parsing succeeded.
    parser.process(app);

    if (!parser.isSet(templateOpt) || !parser.isSet(outputOpt))
        return failWith(1, text("--template and --output are needed (see --help)"));

    report::Engine engine;
    const report::LoadResult loaded = engine.loadFromFile(parser.value(templateOpt));
    if (!loaded.ok())
        return failWith(2, loaded.message);

    // Owns the datasets, while the engine and the links between datasets get bare pointers, so the
    // map must live until the export is done. Its keys are lower case, which lets --link name a
    // dataset in another case than --data did.
    std::map<QString, std::unique_ptr<report::MemoryDataset>> datasets;
    for (const QString &given : parser.values(dataOpt)) {
        // The first '=' splits name from file, so a=b=c.csv means dataset a from the file b=c.csv.
        // The test refuses both a missing '=' and an empty name.
        const int eq = given.indexOf('=');
        if (eq <= 0)
            return failWith(1, text("--data %1: expected name=file").arg(given));
        auto ds = std::make_unique<report::MemoryDataset>();
        QString error;
        if (!reporttool::loadDataset(given.mid(eq + 1), *ds, &error))
            return failWith(3, error);
        // The pointer is taken before the move below, which empties `ds` but leaves the dataset at
        // its address.
        engine.setDataset(given.left(eq), ds.get());
        datasets[given.left(eq).toLower()] = std::move(ds);
    }
    // Links are handled after all the data is loaded, so the order of --link and --data on the
    // command line doesn't matter.
    for (const QString &given : parser.values(linkOpt)) {
        const int eq = given.indexOf('=');
        const QString left = given.left(eq), right = given.mid(eq + 1);
        const int d1 = left.indexOf('.'), d2 = right.indexOf('.');
        // The pieces are cut before this test, but none is used until all three separators are
        // known to be there with a name before each.
        if (eq <= 0 || d1 <= 0 || d2 <= 0)
            return failWith(1, text("--link %1: expected detail.field=master.field").arg(given));
        auto detail = datasets.find(left.left(d1).toLower());
        auto master = datasets.find(right.left(d2).toLower());
        if (detail == datasets.end() || master == datasets.end())
            return failWith(1,
                            text("--link %1: both datasets must be given with --data").arg(given));
        // The master's field goes before the detail's, the reverse of the option's order:
        // w.AgreementId=a.Id calls setMaster(a, "Id", "AgreementId") on w.
        detail->second->setMaster(master->second.get(), right.mid(d2 + 1), left.mid(d1 + 1));
    }
    for (const QString &given : parser.values(varOpt)) {
        // Only the name must be non-empty: note= passes an empty value, and a value may itself
        // contain '='. The engine gets the value as text.
        const int eq = given.indexOf('=');
        if (eq <= 0)
            return failWith(1, text("--var %1: expected name=value").arg(given));
        engine.setVariable(given.left(eq), given.mid(eq + 1));
    }

    const QString output = parser.value(outputOpt);
    report::ExportFormat format;
    // An explicit --format wins over the extension of the output file.
    if (parser.isSet(formatOpt)) {
        const QString f = parser.value(formatOpt).toLower();
        // Dressing the format up as a file name lets one function judge both cases: "pdf" is
        // tested as "x.pdf".
        if (!report::formatFromFileName("x." + f, &format))
            return failWith(1, text("unknown format \"%1\"").arg(f));
    } else if (!report::formatFromFileName(output, &format)) {
        return failWith(1, text("%1: cannot tell the format; use --format").arg(output));
    }
    report::ExportOptions options;
    bool ok = false;
    // `ok` catches text that is no number. The value is checked whatever the format, and before
    // prepare(), so that a bad argument doesn't cost a whole build.
    options.dpi = parser.value(dpiOpt).toDouble(&ok);
    if (!ok || options.dpi <= 0 || options.dpi > 2400)
        return failWith(1, text("--dpi must be between 1 and 2400"));
    options.title = parser.value(titleOpt);

    // The document read below, for its warnings and its page count, is the one this call builds,
    // so it comes before them and before the export.
    if (!engine.prepare())
        return failWith(4, engine.errorString());
    // What the build went past (an unreadable picture...) is said, but does not fail it.
    for (const QString &warning : engine.document().warnings)
        QTextStream(stderr) << "korvana-report: " << text("warning: %1").arg(warning) << '\n';
    if (!engine.exportTo(format, output, options))
        return failWith(5, engine.errorString());
    // The result goes to standard output, while errors and warnings go to standard error, so a
    // batch script can separate them.
    QTextStream(stdout)
        << text("%1 pages written to %2").arg(engine.document().pageCount()).arg(output) << '\n';
    return 0;
}
