#pragma once

#include "platform/report/Export.h"
#include "platform/report/PreparedDocument.h"
#include "platform/report/ReportDataset.h"
#include "platform/report/Template.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class QPrinter;

namespace report {

// A function the host adds to the report's scripts and expressions, declared by its
// declaration text: "procedure NAME;", "procedure NAME();",
// "function NAME(A: Integer; B: String): String;".
struct UserFunction
{
    QString declaration;
    QString category;
    QString description;
    QString name; // as declared
    QStringList parameters; // names in order
    QStringList parameterTypes;
    QString resultType; // empty for a procedure

    // Parses a declaration; false (and `error` set) when it is not one.
    static bool parse(const QString &declaration, UserFunction *out, QString *error = nullptr);
};

// The report engine: holds one template, a set of report datasets by name, variables and
// user functions; builds the template into a prepared document; prints and exports it.
// Everything runs on the calling (UI) thread.
//
// Progress: progressStarted and progressStopped are emitted around every build, print and
// export (stopped also when the step fails), so the host can narrow its data for the step
// and restore it afterwards. Windows that print or export must go through the engine for
// this reason.
class Engine : public QObject
{
    Q_OBJECT
public:
    enum class Progress { Building, Printing, Exporting };
    Q_ENUM(Progress)

    // The host's callback for user functions: the name as declared and the arguments.
    using FunctionHandler = std::function<QVariant(const QString &name, const QVariantList &args)>;

    explicit Engine(QObject *parent = nullptr);
    ~Engine() override;

    // ---- the template
    // Discards the held template, then loads the file. A missing file leaves the empty
    // template and gives NotFound (no error); a malformed one leaves the empty template
    // and gives Failed with a message naming the line.
    LoadResult loadFromFile(const QString &path);
    bool saveToFile(const QString &path, QString *error = nullptr);
    // The file last loaded or saved; empty for a template made in code or the designer.
    QString fileName() const;
    void setFileName(const QString &path);
    Template &reportTemplate();
    const Template &reportTemplate() const;
    void setTemplate(const Template &templ);
    void clearTemplate(); // the empty template

    // An object of the current template by name: while a build runs, the object of the
    // template being built (so changes show in the pages built from then on), otherwise
    // the held template's. nullptr when absent.
    ReportObject *findObject(const QString &name);
    // Replace a picture object's picture with a copy of `image`, or a text object's text
    // with `text` (carriage returns end lines, the final one adding no empty line; the
    // text is written as it stands). False when there is no such object of that kind.
    bool setObjectPicture(const QString &name, const QImage &image);
    bool setObjectText(const QString &name, const QString &text);

    // ---- data
    // Registers a report dataset under a name (the host keeps ownership); nullptr removes.
    void setDataset(const QString &name, ReportDataset *dataset);
    ReportDataset *dataset(const QString &name) const;
    QStringList datasetNames() const;
    void clearDatasets();

    // Host variables, visible to expressions and the script by name; they override
    // template variables of the same name.
    void setVariable(const QString &name, const QVariant &value);
    QVariant variable(const QString &name) const;
    void clearVariables();

    // ---- user functions
    // Declares a function; false (and errorString()) when the declaration does not parse.
    // Declaring a name again replaces it.
    bool addFunction(const QString &declaration, const QString &category = {},
                     const QString &description = {});
    const std::vector<UserFunction> &functions() const;
    void setFunctionHandler(FunctionHandler handler);

    // ---- building
    // Discards the earlier pages and builds the template. False on a failure (a script
    // error, an unknown dataset, a bad expression, a cancel): errorString() says what and
    // where, the pages built so far are dropped and the engine stays usable.
    bool prepare();
    const PreparedDocument &document() const;
    PreparedDocument &document();
    void clearDocument();
    // Stops a running build, print or export at the next page (from a progress slot).
    void cancel();
    bool isRunning() const;
    // The longest a single script call (the script itself, an event handler, an
    // expression, with the host functions it calls) may run before the build stops with
    // a message naming the report and the event: a template stuck in a loop must not
    // hang the program. 30 s unless set; 0 for no limit.
    void setScriptTimeLimit(int ms);
    int scriptTimeLimit() const;
    // The most a single script call may make the program's memory grow (in megabytes)
    // before the build stops with a message naming the report and the event: a script
    // that doubles a string or fills an array in a loop must not exhaust the machine.
    // 256 MB unless set; 0 for no limit.
    void setScriptMemoryLimit(int megabytes);
    int scriptMemoryLimit() const;
    // The longest a whole build may take (both passes, scripts, layout of the texts)
    // before it stops with a message naming the report: no template or data value may
    // hang the program. 10 minutes unless set; 0 for no limit.
    void setBuildTimeLimit(int ms);
    int buildTimeLimit() const;
    // Whether the last build, print or export was stopped by cancel(): it then failed,
    // left no output (an export removes what it had written) and errorString() says so.
    bool wasCancelled() const;

    // ---- output of the prepared document (raise the progress events)
    bool print(QPrinter &printer);
    bool exportTo(ExportFormat format, const QString &path, const ExportOptions &options = {});
    // Format taken from the extension.
    bool exportTo(const QString &path, const ExportOptions &options = {});

    QString errorString() const;

signals:
    void progressStarted(report::Engine::Progress kind);
    void progressStopped(report::Engine::Progress kind);
    // During a step: pages done so far.
    void progress(report::Engine::Progress kind, int pages);

private:
    friend class Builder;
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace report
