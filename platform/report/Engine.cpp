#include "platform/report/Engine.h"

#include "platform/report/Builder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>

namespace report {

// ---------------------------------------------------------------- user functions

bool UserFunction::parse(const QString &declaration, UserFunction *out, QString *error)
{
    // The captures are 1 the keyword, 2 the name, 3 the text between the brackets and 4 the result
    // type. "function Sum(A, B: Integer): Integer;" gives "function", "Sum", "A, B: Integer" and
    // "Integer". Brackets cannot nest, and both they and the final semicolon may be missing.
    static const QRegularExpression re(
        QStringLiteral("^\\s*(procedure|function)\\s+([A-Za-z_][A-Za-z0-9_]*)\\s*"
                       "(?:\\(([^()]*)\\))?\\s*(?::\\s*([A-Za-z_][A-Za-z0-9_]*))?\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    // Both texts go in through one arg() call, so a "%1" or "%2" inside the declaration is not
    // taken for a placeholder.
    auto fail = [&](const QString &why) {
        if (error)
            *error = QStringLiteral("\"%1\": %2").arg(declaration, why);
        return false;
    };
    const QRegularExpressionMatch m = re.match(declaration);
    if (!m.hasMatch())
        return fail(QCoreApplication::translate("report::Engine",
                                                "not a procedure or function declaration"));
    // The result is collected in a local, so a declaration that fails halfway leaves the caller's
    // `out` untouched.
    UserFunction f;
    f.declaration = declaration;
    f.name = m.captured(2);
    f.resultType = m.captured(4);
    const bool isFunction
        = m.captured(1).compare(QLatin1String("function"), Qt::CaseInsensitive) == 0;
    // A group that took no part in the match is captured as an empty string, which is how a
    // missing result type shows here.
    if (isFunction && f.resultType.isEmpty())
        return fail(
            QCoreApplication::translate("report::Engine", "a function needs a result type"));
    if (!isFunction && !f.resultType.isEmpty())
        return fail(
            QCoreApplication::translate("report::Engine", "a procedure has no result type"));
    static const QRegularExpression ident(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    const QString params = m.captured(3).trimmed();
    if (!params.isEmpty()) {
        for (const QString &group : params.split(QLatin1Char(';'))) {
            QString g = group.trimmed();
            // An empty piece between semicolons is refused, so "(A: Integer;)" fails on its last
            // piece, while "()" has no parameters and skips this block.
            if (g.isEmpty())
                return fail(QCoreApplication::translate("report::Engine", "an empty parameter"));
            // The blank at the end of each prefix keeps a name such as "variable" or "constant"
            // whole.
            for (const char *prefix : {"const ", "var ", "out "})
                if (g.startsWith(QLatin1String(prefix), Qt::CaseInsensitive))
                    g = g.mid(int(qstrlen(prefix))).trimmed();
            QString type;
            // The type is optional: without a colon the names of this group get an empty type.
            const int colon = g.indexOf(QLatin1Char(':'));
            if (colon >= 0) {
                type = g.mid(colon + 1).trimmed();
                g = g.left(colon).trimmed();
                if (!ident.match(type).hasMatch())
                    return fail(QCoreApplication::translate(
                                    "report::Engine", "the parameter type \"%1\" is not a name")
                                    .arg(type));
            }
            // Names that share a type are split here, and each adds one entry to both lists. "A,
            // B: Integer" gives parameters A, B and types Integer, Integer, so the same index fits
            // both lists.
            for (const QString &name : g.split(QLatin1Char(','))) {
                const QString n = name.trimmed();
                if (!ident.match(n).hasMatch())
                    return fail(QCoreApplication::translate("report::Engine",
                                                            "the parameter \"%1\" is not a name")
                                    .arg(n));
                f.parameters << n;
                f.parameterTypes << type;
            }
        }
    }
    if (out)
        *out = f;
    return true;
}

// ---------------------------------------------------------------- engine

struct Engine::Private
{
    Template templ = Template::empty();
    QString fileName;
    QHash<QString, ReportDataset *> datasets; // lower-case keys
    QHash<QString, QString> datasetNames; // lower-case key to the registered name
    QHash<QString, QVariant> variables;
    std::vector<UserFunction> functions;
    FunctionHandler handler;
    PreparedDocument doc;
    // What loading the template read past, for the warnings of every report built from it.
    QStringList loadWarnings;
    QString error;
    bool cancelled = false;
    bool stoppedByCancel = false; // the last step failed because it was cancelled
    bool running = false;
    int scriptTimeLimitMs = 30000;
    int scriptMemoryLimitMb = 256;
    int buildTimeLimitMs = 600000;
    detail::Builder *builder = nullptr; // the build under way
};

Engine::Engine(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
}

// Defined here because unique_ptr needs the complete Private type to delete it, and the header has
// just the forward declaration.
Engine::~Engine() = default;

LoadResult Engine::loadFromFile(const QString &path)
{
    d->fileName = path;
    const LoadResult result = d->templ.load(path);
    d->error = result.ok() ? QString() : result.message;
    d->loadWarnings.clear();
    for (const QString &w : result.warnings)
        d->loadWarnings << QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), w);
    return result;
}

bool Engine::saveToFile(const QString &path, QString *error)
{
    QString message;
    if (!d->templ.save(path, &message)) {
        d->error = message;
        if (error)
            *error = message;
        return false;
    }
    // Reached after a successful save alone; a failed one keeps the earlier file name.
    d->fileName = path;
    return true;
}

QString Engine::fileName() const
{
    return d->fileName;
}

void Engine::setFileName(const QString &path)
{
    d->fileName = path;
}

Template &Engine::reportTemplate()
{
    return d->templ;
}

const Template &Engine::reportTemplate() const
{
    return d->templ;
}

void Engine::setTemplate(const Template &templ)
{
    d->templ = templ;
    d->loadWarnings.clear();
}

void Engine::clearTemplate()
{
    d->templ = Template::empty();
    d->fileName.clear();
    d->loadWarnings.clear();
}

ReportObject *Engine::findObject(const QString &name)
{
    // During a build the change has to reach the template the Builder is working on; the held
    // template stays as it was.
    if (d->builder)
        return d->builder->currentTemplate().findObject(name);
    return d->templ.findObject(name);
}

bool Engine::setObjectPicture(const QString &name, const QImage &image)
{
    ReportObject *o = findObject(name);
    if (!o || o->kind != ObjectKind::Picture)
        return false;
    // QImage shares its pixels until either side writes: a copy in every sense that
    // matters, and the caller may free or change its bitmap at once.
    o->picture = image;
    // The object is left with the given image and no field name beside it.
    o->pictureField.clear();
    return true;
}

bool Engine::setObjectText(const QString &name, const QString &text)
{
    ReportObject *o = findObject(name);
    if (!o || o->kind != ObjectKind::Text)
        return false;
    o->setPlainText(text);
    return true;
}

void Engine::setDataset(const QString &name, ReportDataset *dataset)
{
    // The lower-case key makes lookups ignore case, while the second map keeps the spelling for
    // datasetNames(). Both maps must change together.
    const QString key = name.toLower();
    if (dataset) {
        d->datasets.insert(key, dataset);
        d->datasetNames.insert(key, name);
    } else {
        d->datasets.remove(key);
        d->datasetNames.remove(key);
    }
}

ReportDataset *Engine::dataset(const QString &name) const
{
    return d->datasets.value(name.toLower());
}

QStringList Engine::datasetNames() const
{
    QStringList names = d->datasetNames.values();
    // A hash has no fixed order, so the names are sorted to give callers a stable list.
    names.sort(Qt::CaseInsensitive);
    return names;
}

void Engine::clearDatasets()
{
    d->datasets.clear();
    d->datasetNames.clear();
}

void Engine::setVariable(const QString &name, const QVariant &value)
{
    // Unlike dataset names, the key is the exact spelling.
    d->variables.insert(name, value);
}

QVariant Engine::variable(const QString &name) const
{
    return d->variables.value(name);
}

void Engine::clearVariables()
{
    d->variables.clear();
}

bool Engine::addFunction(const QString &declaration, const QString &category,
                         const QString &description)
{
    UserFunction f;
    QString error;
    if (!UserFunction::parse(declaration, &f, &error)) {
        d->error = error;
        return false;
    }
    f.category = category;
    f.description = description;
    // A function declared again is replaced in its old place, so the order of the list does not
    // change.
    for (UserFunction &existing : d->functions)
        if (existing.name == f.name) {
            existing = f;
            return true;
        }
    d->functions.push_back(f);
    return true;
}

const std::vector<UserFunction> &Engine::functions() const
{
    return d->functions;
}

void Engine::setFunctionHandler(FunctionHandler handler)
{
    d->handler = std::move(handler);
}

namespace {

// Runs `body` between the progress events; the stop event comes even when the step or
// the host's start handler fails, so the host always gets to restore its data.
template<typename Body>
bool withProgress(Engine &engine, Engine::Progress kind, QString &error, Body body)
{
    // Stays false when a start handler throws; the body is then skipped, but the stop signal is
    // still sent below.
    bool ok = false;
    try {
        emit engine.progressStarted(kind);
        ok = body();
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
        ok = false;
    }
    try {
        emit engine.progressStopped(kind);
    } catch (const std::exception &e) {
        // An error from a stop handler is recorded only if the step itself succeeded, so the first
        // failure keeps its message.
        if (ok)
            error = QString::fromUtf8(e.what());
        ok = false;
    }
    return ok;
}

} // namespace

bool Engine::prepare()
{
    if (d->running) {
        d->error = tr("a report is already being built");
        return false;
    }
    d->doc.clear();
    d->error.clear();
    d->cancelled = false;
    d->running = true;
    const QString reportName
        = d->fileName.isEmpty() ? tr("report") : QFileInfo(d->fileName).fileName();
    const bool ok = withProgress(*this, Progress::Building, d->error, [&] {
        int totalPages = 0;
        std::vector<std::vector<QVariant>> valuesAhead;
        std::vector<int> groupPages;
        QElapsedTimer clock;
        clock.start();
        for (int pass = 0; pass < 2; ++pass) {
            detail::BuildInput input;
            input.reportName = reportName;
            input.datasets = d->datasets;
            input.datasetNames = d->datasetNames;
            input.variables = d->variables;
            input.functions = &d->functions;
            input.handler = d->handler;
            input.cancelled = &d->cancelled;
            input.totalPages = totalPages;
            input.scriptTimeLimitMs = d->scriptTimeLimitMs;
            input.scriptMemoryLimitBytes = qint64(d->scriptMemoryLimitMb) * 1024 * 1024;
            input.buildTimeLimitMs = d->buildTimeLimitMs;
            input.buildClock = clock;
            input.valuesAhead = &valuesAhead;
            input.groupPages = &groupPages;
            input.valuesAheadKnown = pass > 0;
            input.onPage = [this](int pages) { emit progress(Progress::Building, pages); };
            detail::Builder builder(d->templ, std::move(input));
            d->builder = &builder;
            try {
                builder.run(d->doc);
            } catch (const detail::BuildError &e) {
                d->builder = nullptr;
                d->error = e.message;
                d->doc.clear();
                return false;
            } catch (...) {
                d->builder = nullptr;
                d->doc.clear();
                throw;
            }
            d->builder = nullptr;
            // The number of pages, and the totals of a title or a header, are known
            // only now; texts that show them need a second pass.
            if (!builder.usesTotalPages() && !builder.usesValuesAhead())
                break;
            totalPages = d->doc.pageCount();
        }
        return true;
    });
    d->running = false;
    d->stoppedByCancel = !ok && d->cancelled;
    if (!ok)
        d->doc.clear();
    else
        d->doc.warnings = d->loadWarnings + d->doc.warnings;
    return ok;
}

const PreparedDocument &Engine::document() const
{
    return d->doc;
}

PreparedDocument &Engine::document()
{
    return d->doc;
}

void Engine::clearDocument()
{
    d->doc.clear();
}

void Engine::cancel()
{
    // Ignored when idle; each step resets the flag as it starts.
    if (d->running)
        d->cancelled = true;
}

bool Engine::isRunning() const
{
    return d->running;
}

void Engine::setScriptTimeLimit(int ms)
{
    // Negative values become 0, which stands for no limit.
    d->scriptTimeLimitMs = qMax(0, ms);
}

int Engine::scriptTimeLimit() const
{
    return d->scriptTimeLimitMs;
}

void Engine::setScriptMemoryLimit(int megabytes)
{
    d->scriptMemoryLimitMb = qMax(0, megabytes);
}

int Engine::scriptMemoryLimit() const
{
    return d->scriptMemoryLimitMb;
}

void Engine::setBuildTimeLimit(int ms)
{
    d->buildTimeLimitMs = qMax(0, ms);
}

int Engine::buildTimeLimit() const
{
    return d->buildTimeLimitMs;
}

bool Engine::wasCancelled() const
{
    return d->stoppedByCancel;
}

bool Engine::print(QPrinter &printer)
{
    if (d->running) {
        d->error = tr("a report is already being built");
        return false;
    }
    d->running = true;
    d->cancelled = false;
    d->error.clear();
    const bool ok = withProgress(*this, Progress::Printing, d->error, [&] {
        return printDocument(d->doc, printer, &d->error, [this](int pages) {
            // The signal goes out before the flag is read, so a directly connected slot that calls
            // cancel() stops the printing at this same page.
            emit progress(Progress::Printing, pages);
            return !d->cancelled;
        });
    });
    d->running = false;
    d->stoppedByCancel = !ok && d->cancelled;
    return ok;
}

bool Engine::exportTo(ExportFormat format, const QString &path, const ExportOptions &options)
{
    if (d->running) {
        d->error = tr("a report is already being built");
        return false;
    }
    d->running = true;
    d->cancelled = false;
    d->error.clear();
    // A copy, because the page callback is replaced. The wrapper holds the caller's options by
    // reference, which is valid since the export ends before this call returns.
    ExportOptions steps = options;
    steps.onPage = [this, &options](int pages) {
        emit progress(Progress::Exporting, pages);
        // A false from the caller's own callback is turned into the cancel flag, so wasCancelled()
        // reports that stop as well.
        if (options.onPage && !options.onPage(pages))
            d->cancelled = true;
        return !d->cancelled;
    };
    const bool ok = withProgress(*this, Progress::Exporting, d->error, [&] {
        return exportDocument(d->doc, format, path, steps, &d->error);
    });
    d->running = false;
    d->stoppedByCancel = !ok && d->cancelled;
    return ok;
}

bool Engine::exportTo(const QString &path, const ExportOptions &options)
{
    ExportFormat format;
    // `format` has no value when this fails, so the return below must come before its use.
    if (!formatFromFileName(path, &format)) {
        d->error = tr("%1: unknown export format").arg(path);
        return false;
    }
    return exportTo(format, path, options);
}

QString Engine::errorString() const
{
    return d->error;
}

} // namespace report
