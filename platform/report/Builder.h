#pragma once

// One pass of building a template into prepared pages. Internal to the engine.

#include "platform/report/Chart.h"
#include "platform/report/Engine.h"
#include "platform/report/Expression.h"
#include "platform/report/PreparedDocument.h"
#include "platform/report/Template.h"
#include "platform/report/TextLayout.h"

#include <QElapsedTimer>
#include <QHash>
#include <QJSEngine>
#include <QJSValue>
#include <QSet>
#include <functional>
#include <memory>
#include <vector>

namespace report::detail {

class HostBridge;
class ScriptWatchdog;

// A failure that stops the build; the message is the one the user sees.
struct BuildError
{
    QString message;
};

struct BuildInput
{
    QString reportName; // for messages: the file's name or "report"
    QHash<QString, ReportDataset *> datasets; // keys lower-case
    QHash<QString, QString> datasetNames; // lower-case key to the name as registered
    QHash<QString, QVariant> variables;
    const std::vector<UserFunction> *functions = nullptr;
    Engine::FunctionHandler handler;
    const bool *cancelled = nullptr;
    std::function<void(int pages)> onPage;
    int totalPages = 0; // known from an earlier pass, 0 when not
    int scriptTimeLimitMs = 0; // longest run of one script call; 0 for no limit
    // The most one script call may make the program's memory grow; 0 for no limit.
    qint64 scriptMemoryLimitBytes = 0;
    // The longest the whole build (every pass, scripts and layout) may take, counted on
    // `buildClock` from its start; 0 for no limit.
    int buildTimeLimitMs = 0;
    QElapsedTimer buildClock;
    // Aggregates shown ahead of their rows: per aggregate (in the order they are made),
    // its value for each printing of the band that shows it. A first pass fills it in
    // (`valuesAheadKnown` false), the second one shows them.
    std::vector<std::vector<QVariant>> *valuesAhead = nullptr;
    bool valuesAheadKnown = false;
    // The pages of every group that numbers its own pages: filled by a first pass (while
    // `totalPages` is 0), read by the second one for TotalPages.
    std::vector<int> *groupPages = nullptr;
};

// Static text split once into literal runs and compiled expressions.
struct TextCompiled
{
    QString source;
    std::vector<TextPart> parts;
    std::vector<void *> exprs; // Builder::Compiled*, one per part (null for literals)
};

class Builder
{
public:
    Builder(Template templ, BuildInput input);
    ~Builder();

    // Builds into `out`; throws BuildError.
    void run(PreparedDocument &out);
    // Whether any text asks for the number of pages (then a second pass is needed).
    bool usesTotalPages() const { return m_usesTotalPages; }
    // Whether some aggregate stands ahead of its rows (then a second pass is needed).
    bool usesValuesAhead() const { return m_usesValuesAhead; }
    Template &currentTemplate() { return m_templ; }

    // For the script bridge.
    QVariant fieldValue(int index);
    QVariant aggregateValue(int index);
    QVariant fieldByName(const QString &dataset, const QString &field);
    QVariant callFunction(const QString &name, const QVariantList &args);

private:
    struct Aggregate;
    struct Compiled;
    struct Node;
    struct PageLayout;
    struct Laid;

    void setupScript();
    Compiled &compiled(const QString &source, const Band *owner, const QString &where);
    QVariant evaluate(Compiled &c, const QString &where);
    // With `single`, a text that is one expression gives its value there too; with
    // `compileOnly`, the text's expressions are compiled and nothing is returned; with
    // `escapeValues` the values are written as HTML text (for rich text).
    QString evaluateText(const ReportObject &o, const Band &band, QVariant *single = nullptr,
                         bool compileOnly = false, bool escapeValues = false);
    // Lays out the text of a text object into its item: rotation, rich text, shrinking,
    // auto width and stretching; `growth` gets how much taller it grew.
    void layoutText(const ReportObject &o, const Band &band, const QString &text,
                    PreparedItem &item, double &growth);
    // The data of a chart object: its script array, or one point per row of its dataset.
    std::vector<ChartPoint> chartPoints(ReportObject &o, const Band &band);
    // A barcode object's bars or modules and its human-readable line.
    void layoutBarcode(const ReportObject &o, const Band &band, const QFont &font,
                       const QColor &color, std::vector<PreparedItem> &out);
    QVariant readField(const FieldRef &ref, ReportDataset *resolved = nullptr);
    ReportDataset *datasetFor(const QString &name, const QString &where);
    void runEvent(const QString &handler, const QString &where);
    QString formatValue(const QVariant &v, const DisplayFormat &f) const;
    void checkScriptError(const QJSValue &v, const QString &where);
    // Runs script code under the watchdog.
    QJSValue callScript(QJSValue &fn, const QString &where);
    QJSValue evaluateScript(const QString &program, const QString &fileName, const QString &where);
    void checkTimeout(const QString &where);
    // Throws when the build was cancelled or ran past its time limit.
    void checkStop();

    void buildPage(TemplatePage &page);
    void structure(TemplatePage &page);
    void walk(Node &node);
    void printRow(Node &node);
    bool hasRows(Node &node);
    void startPage(bool first);
    void endPage(bool last);
    Laid layoutBand(Band &band);
    void printBand(Band &band, bool flow);
    // Places a laid-out band in the flow; true when it was split across pages.
    bool place(Laid &laid);
    void putAt(Laid &laid, double dx, double y);
    void placeInColumns(const Band &band, Laid &laid);
    void keepWithLastRow(const Laid &laid);
    // Page numbers as shown: within the group when groups number their own pages.
    int displayedPage() const;
    int displayedTotal() const;
    void startGroupPages();
    void finishGroupPages();
    // Where the numbering of groups stands, for a take-back of a group or row kept
    // together to put it back.
    struct GroupNumbering
    {
        int pageBase = 0;
        int groupIndex = -1;
        size_t groupsCounted = 0;
    };
    GroupNumbering groupNumbering() const;
    void restoreGroupNumbering(const GroupNumbering &n);
    void accumulate(const Band &dataBand);
    void resetAggregates(const Band &band);
    void showAggregatesAhead(const Band &band);
    void finishAggregatesAhead();
    double contentBottom() const;
    // Whether the page footer may read the current row of `dataset` (its texts name it, or
    // its scripts may read anything).
    bool footerReads(const QString &dataset) const;
    // Whether a band may read the current row of `dataset`, the same way.
    bool reads(const Band *band, const QString &dataset) const;
    // Adds a warning to the prepared document: something the build went past.
    void warn(const QString &message);

    Template m_templ;
    BuildInput m_in;
    std::unique_ptr<QJSEngine> m_js;
    std::unique_ptr<ScriptWatchdog> m_watchdog; // stopped before m_js goes
    QJSValue m_global; // kept: fetching the global object allocates every time
    int m_shownPage = -1;
    int m_shownLine = -1;
    std::unique_ptr<HostBridge> m_bridge;
    std::vector<std::unique_ptr<QObject>> m_proxies;
    std::vector<std::unique_ptr<Compiled>> m_compiled;
    QHash<QString, Compiled *> m_compiledBySource;
    std::vector<std::unique_ptr<Aggregate>> m_aggregates;
    Compiled *m_current = nullptr; // the expression being evaluated
    QHash<QString, QHash<QString, QVariant>> m_snapshots; // previous rows during group footers
    // Datasets a page footer reads, by lower-case name: the last row printed, and whether
    // the dataset has moved on to a row that has printed nothing yet. A page that ends
    // then (the next row starts a new page, or is taken back to one) is the last printed
    // row's page, and its footer shows that row, not the next one.
    struct FooterRow
    {
        QHash<QString, QVariant> fields;
        bool pending = false;
    };
    QHash<QString, FooterRow> m_footerRows;
    QHash<const ReportObject *, std::pair<QByteArray, QImage>> m_blobImages;
    QHash<const ReportObject *, TextCompiled> m_texts;
    QHash<const ReportObject *, std::pair<QFont, TextMeasure>> m_measures;
    QSet<QString> m_warned;
    int m_moreWarnings = 0;
    QSet<const ReportDataset *> m_walking; // datasets a band is walking now
    bool m_usesTotalPages = false;
    bool m_usesValuesAhead = false;

    // Layout state.
    PreparedDocument *m_out = nullptr;
    TemplatePage *m_page = nullptr;
    std::unique_ptr<PageLayout> m_layout;
    PreparedPage *m_current_page = nullptr;
    double m_y = 0;
    bool m_pageHasContent = false;
    bool m_firstPageOfReport = true;
    int m_pageNumber = 0;
    int m_line = 0;
    QString m_where;
    int m_shownTotal = -1;
    // Headers printed again at the top of a page their rows continue onto (null: none).
    std::vector<Band *> m_reprint;
    bool m_reprinting = false;
    // Groups that number their own pages: the page before the group's first, the group
    // under way (-1 before the first) and the pages each group took.
    int m_pageBase = 0;
    int m_groupIndex = -1;
    std::vector<int> m_groupPages;
    // Data bands in columns: where the rows under way stand.
    struct ColumnState
    {
        const Band *band = nullptr;
        int column = 0;
        double top = 0; // the top of the row of columns (across) or of every column (down)
        double y = 0; // down: the bottom of the current column
        double bottom = 0; // the lowest bottom of any column
        size_t page = 0; // pages in the document when they began
    };
    ColumnState m_columns;
    // The last data row placed whole: its page (count of pages then), first item and top.
    struct LastRow
    {
        size_t page = 0;
        size_t item = 0;
        double y = 0;
    };
    LastRow m_lastRow;
    QJSValue m_makeFunction; // makes a function of a body text (the Function constructor)
};

} // namespace report::detail
