#pragma once

#include "drawings/ImageTools/Bitmap.h"
#include "platform/db/Connection.h"
#include "platform/db/BatchRead.h"
#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/db/Error.h"

#include <QDate>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace db {
class Connection;
}
namespace report {
class Engine;
struct DesignerSettings;
}
class DrawingValueCache;
class TComputedReportDataset;
class TReportDatasetAdapter;
class TfDBCommand;
struct TSummaryFigures;

// What the option placement asks of the dialog that shows a contract window's picture
// (TfWindowImage installs itself): take the picture, then wait for one press on it.
class TOptionPlacer
{
public:
    virtual ~TOptionPlacer() = default;
    virtual void SetPicture(const Bitmap &picture) = 0;
    // Shows the picture modally; the pressed point in picture pixels, or nothing when the
    // dialog was closed without a press.
    virtual std::optional<QPoint> ChoosePoint() = 0;
};

// The dataset module: every dataset of the program with its data source, the shared row
// operations and the rules that keep details in step with their masters.
//
// The datasets and data sources are children of the module (Qt parent ownership); the
// members below are non-owning handles to them. Their definitions (statements, parameters,
// fields, bound rules) are kept as one table in uDBDataDefinitions.cpp.
namespace dbdata {
struct DatasetDefinition;
}

class TfDBData : public QObject
{
    Q_OBJECT
public:
    // Runs every dataset over `connection`; without one, over fDBCustom->MyConnect.
    explicit TfDBData(db::Connection *connection = nullptr, QObject *parent = nullptr);
    ~TfDBData() override;

    // ---- reference datasets
    db::Dataset *qWindowGroup = nullptr;
    db::Dataset *qWindow = nullptr;
    db::Dataset *qWindowType = nullptr;
    db::Dataset *qWindowProfile = nullptr;
    db::Dataset *qSizePosition = nullptr;
    db::Dataset *qWindowGroupSizePosition = nullptr;
    db::Dataset *qMaterial = nullptr;
    db::Dataset *qWindowOption = nullptr;
    db::Dataset *qOtlivGroup = nullptr;
    db::Dataset *qOtliv = nullptr;
    db::Dataset *qOtlivGroupSizePosition = nullptr;
    db::Dataset *qOffice = nullptr;
    db::Dataset *qApartmentPlanning = nullptr;
    db::Dataset *qClient = nullptr;
    db::Dataset *qWorkmanGroup = nullptr;
    db::Dataset *qWorkman = nullptr;
    db::Dataset *qMoneyOperation = nullptr;
    db::Dataset *qReport = nullptr;
    db::Dataset *qOperationParamColor = nullptr;
    db::Dataset *qAdvertChannel = nullptr; // ours: advertising channels

    // ---- contracts and their details
    db::Dataset *qAgreement = nullptr;
    db::Dataset *qAgreementPayment = nullptr;
    db::Dataset *qAgreementWindow = nullptr;
    db::Dataset *qAgreementWindowSizePosition = nullptr;
    db::Dataset *qAgreementWindowMaterial = nullptr;
    db::Dataset *qAgreementWorkman = nullptr;
    db::Dataset *qAgreementWindowOption = nullptr;
    db::Dataset *qAgreementWindowOtliv = nullptr;
    db::Dataset *qAgreementWindowOtlivSizePosition = nullptr;
    db::Dataset *qAgreementOperationParamColor = nullptr;
    db::Dataset *qAgreementWindowOperationParamColor = nullptr;

    // ---- staff, norms and money
    db::Dataset *qApartmentWindowMaterial = nullptr;
    db::Dataset *qApartmentWindowWorkmanSalary = nullptr;
    db::Dataset *qWorkmanSalary = nullptr;
    db::Dataset *qWorkmanSalaryDetail = nullptr;
    db::Dataset *qWorkmanConsuption = nullptr;
    db::Dataset *qAdvertismentMoney = nullptr;

    // ---- one data source per dataset
    db::DataSource *dWindowGroup = nullptr;
    db::DataSource *dWindow = nullptr;
    db::DataSource *dWindowType = nullptr;
    db::DataSource *dWindowProfile = nullptr;
    db::DataSource *dSizePosition = nullptr;
    db::DataSource *dWindowGroupSizePosition = nullptr;
    db::DataSource *dMaterial = nullptr;
    db::DataSource *dWindowOption = nullptr;
    db::DataSource *dOtlivGroup = nullptr;
    db::DataSource *dOtliv = nullptr;
    db::DataSource *dOtlivGroupSizePosition = nullptr;
    db::DataSource *dOffice = nullptr;
    db::DataSource *dApartmentPlanning = nullptr;
    db::DataSource *dClient = nullptr;
    db::DataSource *dWorkmanGroup = nullptr;
    db::DataSource *dWorkman = nullptr;
    db::DataSource *dMoneyOperation = nullptr;
    db::DataSource *dReport = nullptr;
    db::DataSource *dOperationParamColor = nullptr;
    db::DataSource *dAdvertChannel = nullptr;
    db::DataSource *dAgreement = nullptr;
    db::DataSource *dAgreementPayment = nullptr;
    db::DataSource *dAgreementWindow = nullptr;
    db::DataSource *dAgreementWindowSizePosition = nullptr;
    db::DataSource *dAgreementWindowMaterial = nullptr;
    db::DataSource *dAgreementWorkman = nullptr;
    db::DataSource *dAgreementWindowOption = nullptr;
    db::DataSource *dAgreementWindowOtliv = nullptr;
    db::DataSource *dAgreementWindowOtlivSizePosition = nullptr;
    db::DataSource *dAgreementOperationParamColor = nullptr;
    db::DataSource *dAgreementWindowOperationParamColor = nullptr;
    db::DataSource *dApartmentWindowMaterial = nullptr;
    db::DataSource *dApartmentWindowWorkmanSalary = nullptr;
    db::DataSource *dWorkmanSalary = nullptr;
    db::DataSource *dWorkmanSalaryDetail = nullptr;
    db::DataSource *dWorkmanConsuption = nullptr;
    db::DataSource *dAdvertismentMoney = nullptr;

    // ---- the contract register's payment choice
    // While On, the switched-on filter of qAgreement keeps only the contracts on which
    // nothing is owed (Paid) or something is (not Paid), after the amount owed the server
    // computed at the last reopen.
    struct TPaymentSelection
    {
        bool On = false;
        bool Paid = false;
        // Ours: the contracts behind a bar of the summary, of one office and of one
        // advertising channel (a null channel: none recorded). Any choice of the register
        // sets the selection anew, and so drops these.
        bool ByOffice = false;
        QVariant Office {};
        bool ByChannel = false;
        QVariant Channel {};
    };
    TPaymentSelection PaymentSelection;

    // ---- operations
    // Opens the catalogs when the connection stands; whether it stands.
    bool OpenReferenceData();
    // Reads in one call what start-up opens for the period from `begin` to `end`: the
    // catalogs, the contract list with its first contract's details, the salary summary with
    // its first workman's details, and what was paid. The opens that follow with those
    // parameters take their rows from it; what none took goes with the returned holder.
    // Nothing (nullptr) without a connection or on a server without the call.
    std::shared_ptr<void> ReadStartupData(const QDate &begin, const QDate &end);
    // Appends an empty row to the dataset behind `source` when it is open.
    void AddRecord(db::DataSource *source);
    // Deletes the current row of the dataset behind `source` (a never-posted row is only
    // discarded); a closed or empty dataset is left alone.
    void DelRecord(db::DataSource *source);
    // Keeps both norm lists on the current planning, window kind and trade.
    void ReopenNorms();
    // Reopens the advertising money on the rows dated from `firstDay` to `lastDay` (a null
    // day leaves that end open) that belong to contracts of the office `officeId` (null:
    // every row). The server restricts the rows; a pending edit is ended first, as a move
    // would end it. The dataset's own read, without parameters, stays for reports.
    void OpenAdvertismentMoney(const QDate &firstDay, const QDate &lastDay,
                               const QVariant &officeId);
    // Posts a norm row (material or pay) that is being typed, before its masters move on.
    void PostPendingNorms();
    // Posts the row being typed in `rows`, if it has changes. A refusal goes to
    // PendingRowRefused, which may give the row up (the caller goes on) or stop the caller
    // quietly (ui::Answered) after taking the clerk back to the row; otherwise it is thrown.
    void PostPendingRow(db::Dataset &rows);
    // What becomes of a row refused while a move posts it: the move stops with the refusal
    // (the row's own window), the row is given up and the move goes on, or the move stops
    // and the clerk is back at the row. The shell installs the question; without it every
    // refusal stops the move.
    enum class TPendingRefusal { Stop, Drop, GoBack };
    std::function<TPendingRefusal(db::Dataset &rows, const db::Error &refusal)> PendingRowRefused;
    // A norm value as a new window's material receives it, and the sentence that refuses
    // it when it does not fit there (empty when it fits).
    static QString NormValueText(const QVariant &value);
    QString NormValueTooLong(const QString &text) const;
    // Posts the rows typed into the details of `master` (and into their details), while
    // the master row they were typed under is still current: a move or a reopen of the
    // master closes them. An untouched new row is left for the reopen to drop; a refused
    // post throws and leaves every row where it was.
    void PostPendingDetails(const db::Dataset &master);
    // What the firm paid its workmen from `begin` to `end` (both days included), every
    // money operation counted; 0 when nothing was paid.
    double WorkmanPaidInPeriod(const QDate &begin, const QDate &end);
    // The firm's figures from `begin` to `end` (both days included) for the office
    // `officeId` (null: every office), read in one call (uDBDataSummary.cpp). Throws with
    // the reason on a period that ends before it begins.
    TSummaryFigures ReadSummary(const QDate &begin, const QDate &end, const QVariant &officeId);
    // Keeps what a move to a contract read for the drawings of its windows and drip edges
    // (GetAgreementDrawingValues) for the painting that follows.
    void TakeDrawingValues(db::Result &&values);
    // Reads the current contract again as the contract list reads it, so what a post does
    // not write (the customer's columns, what is still owed) shows the contract as stored:
    // after the contract is entered or changed, and after each of its payments.
    void RereadCurrentAgreement();
    // Ends every pending edit before the program closes: a row with typed values is
    // posted (a refused post throws and leaves the row pending), an untouched one is
    // cancelled, so nothing typed is dropped on the way out.
    void PostPendingEdits();

    // ---- master/detail links, as the dataset definitions declare them
    // A detail to be read again, with the values of its parameters in the order of its links.
    struct DetailRead
    {
        db::Dataset *detail;
        QList<db::Param> params;
    };
    // What the masters' current rows make of `details`: the ones to close, in order, and of
    // those the ones to read again, in order. Reads the masters only; moves nothing.
    struct DetailPlan
    {
        std::vector<db::Dataset *> closing;
        std::vector<DetailRead> reading;
    };
    DetailPlan PlanDetails(const std::vector<db::Dataset *> &details) const;
    // The details a move of `master` reopens, in order (empty for a dataset without any).
    const std::vector<db::Dataset *> &DetailsOf(const db::Dataset &master) const;
    // After scroll of a master: closes its details, then reads again those its current row
    // allows. A detail that opens with rows runs its own rule, so deeper levels follow
    // before the next detail opens.
    void ReopenDetails(db::Dataset &master);
    // The master has no current row: its details close, and theirs below them.
    void CloseDetailsOf(db::Dataset &master);
    // Before post: the row receives the keys of its masters' current rows. A master without
    // a current row, or on a row not stored yet, has no key to give: the post is refused
    // with that master's sentence ("Сначала выберите профессию") before anything is copied.
    void CopyMasterKeys(db::Dataset &row);
    // What a new contract and a new payment are dated with.
    std::function<QDate()> Today = [] { return QDate::currentDate(); };
    // Why the contract row of `DataSet` may not be stored (its number, date or customer
    // missing), in the staff's words; empty when nothing is missing.
    static QString AgreementMisses(const db::Dataset &DataSet);

    // ---- a connection that comes and goes (uDBDataLink.cpp)
    // The rows typed and not yet saved, each named in the staff's words.
    QStringList PendingEdits() const;
    // Gives up every pending row (the program closes without a server).
    void DropPendingEdits();
    // The connection was made anew: once the running action is over, the catalogs and the
    // contract register are read again, keeping their current rows.
    void ConnectionRestored();
    void RereadAfterReconnect();
    // The catalogs OpenReferenceData opens, in its order.
    std::vector<db::Dataset *> ReferenceDatasets() const;

    // ---- annotated drawings (uDBDataDrawings.cpp); none of them moves or filters a catalog
    // The drawing of the current contract window, and of the current drip edge (215 wide).
    Bitmap ComposeWindowDrawing();
    Bitmap ComposeOtlivDrawing();
    // For reports: every window of the current contract left to right, every drip edge of
    // its windows top to bottom. They walk qAgreementWindow (and qAgreementWindowOtliv) and
    // leave them on their last rows.
    Bitmap ComposeAllWindowDrawings();
    Bitmap ComposeAllOtlivDrawings();
    // For paper: the current window's drawing, and its drip edges one under the other with
    // their values, drawn up to four times the screen's resolution with smoothed figures
    // (a sheet at about 300 dots an inch; not enlarged past 3000 pixels). They read the current rows and move nothing but
    // the drip edges of the current window. Null when there is nothing to draw.
    QImage PrintedWindowDrawing();
    QImage PrintedOtlivDrawings();
    // What a grid row paints: the drawing of that visible row of qAgreementWindow or
    // qAgreementWindowOtliv with its own values; no cursor moves.
    Bitmap WindowDrawingForRow(int visibleRow);
    Bitmap OtlivDrawingForRow(int visibleRow);
    // The layouts of the current window kind and drip-edge kind: the kind's first picture
    // drawn as a contract window (or drip edge) would be, with the names of the kind's
    // positions where their values will go, the coordinates as they are being typed.
    Bitmap ComposeWindowGroupLayout();
    Bitmap ComposeOtlivGroupLayout();

    // ---- rules bound to the datasets
    void qWindowGroupBeforeScroll(db::Dataset &DataSet);
    void qApartmentPlanningBeforeScroll(db::Dataset &DataSet);
    void qWorkmanGroupBeforeScroll(db::Dataset &DataSet);
    void DetailMasterBeforeScroll(db::Dataset &DataSet);
    void qAgreementAfterScroll(db::Dataset &DataSet);
    void qAgreementWindowAfterScroll(db::Dataset &DataSet);
    void qAgreementWindowOtlivAfterScroll(db::Dataset &DataSet);
    void qWindowGroupAfterScroll(db::Dataset &DataSet);
    void qApartmentPlanningAfterScroll(db::Dataset &DataSet);
    void qWorkmanGroupAfterScroll(db::Dataset &DataSet);
    void qOtlivGroupAfterScroll(db::Dataset &DataSet);
    void qWorkmanSalaryAfterScroll(db::Dataset &DataSet);

    void qAgreementBeforePost(db::Dataset &DataSet);
    void qAgreementPaymentBeforePost(db::Dataset &DataSet);
    void qAgreementWorkmanBeforePost(db::Dataset &DataSet);
    void qAgreementOperationParamColorBeforePost(db::Dataset &DataSet);
    void qAgreementWindowSizePositionBeforePost(db::Dataset &DataSet);
    void qAgreementWindowMaterialBeforePost(db::Dataset &DataSet);
    void qAgreementWindowOperationParamColorBeforePost(db::Dataset &DataSet);
    void qAgreementWindowOtlivSizePositionBeforePost(db::Dataset &DataSet);
    void qWindowGroupSizePositionBeforePost(db::Dataset &DataSet);
    void qOtlivGroupSizePositionBeforePost(db::Dataset &DataSet);
    void qApartmentWindowMaterialBeforePost(db::Dataset &DataSet);
    void qApartmentWindowWorkmanSalaryBeforePost(db::Dataset &DataSet);
    void qWorkmanConsuptionBeforePost(db::Dataset &DataSet);
    void qAdvertismentMoneyBeforePost(db::Dataset &DataSet);
    void qWorkmanBeforePost(db::Dataset &DataSet);

    void qAgreementPaymentAfterPost(db::Dataset &DataSet);
    void qAgreementWindowMaterialAfterEdit(db::Dataset &DataSet);
    void qAgreementWindowMaterialAfterPost(db::Dataset &DataSet);

    // Set by the option placement; run by qAgreementWindowMaterialAfterPost after every
    // post of a contract window's material row.
    std::function<void(db::Dataset &)> qAgreementWindowMaterialAfterPostHook;

    // The dialog and the commands the option placement works with; until both are set a
    // posted material places nothing. Null clears.
    void SetOptionPlacement(TOptionPlacer *placer, TfDBCommand *commands);
    // Offers every option of the catalog whose material is that of the posted material row
    // and that is not placed for that row yet, one press each (uDBDataOptionPlacement.cpp).
    // A placement of an option of another material (the row's material was changed) is
    // deleted first.
    void PlaceOptions(db::Dataset &material);
    // A material row of a window is gone: its placed options, which the server's delete
    // took with it, leave the window's placed options too.
    void MaterialRowRemoved();

    // ---- enumeration (report datasets, catalogs, tests)
    struct DatasetEntry
    {
        QString name; // "qAgreement"
        db::Dataset *dataset;
        db::DataSource *source; // dAgreement
        QString reportName; // "frxAgreement"; empty for datasets offered to no report
    };
    // Every dataset of the module in declaration order.
    const std::vector<DatasetEntry> &Datasets() const { return m_entries; }
    // nullptr when the module has no dataset of that name.
    db::Dataset *DatasetByName(const QString &name) const;
    // The datasets offered to reports, by report name ("frxAgreement").
    db::Dataset *DatasetByReportName(const QString &reportName) const;

    db::Connection *connection() const { return m_connection; }

    // ---- reports
    // The program's one report engine: it holds one template at a time (the empty A4 one
    // until a report is run) and sees every dataset that has a report name under that
    // name, walking the dataset itself so the details follow as they do in the windows.
    report::Engine *frxMainReport = nullptr;
    // Where the designer opens and saves templates and what a new template starts with.
    std::unique_ptr<report::DesignerSettings> frxMainDesigner;

    // What a report about to run prints, as its exported files are named: the report's
    // name, the numbers of the ticked contracts when it walks the contract list ("Договор
    // № 117, 118, 04.01.2027"), and the day.
    QString PrintedDocumentName(const QString &reportName, const QDate &day) const;

    // ---- report functions (uDBDataReportFunctions.cpp)
    // The declaration texts of the functions templates may call, in declaration order.
    static QStringList ReportFunctionDeclarations();
    // Fills the template's object of the function `name` with the current contract's data;
    // a template without that object, or with one of another kind, stops the build with a
    // message naming both (thrown).
    void frxMainReportUserFunction(const QString &name);
    // While the engine builds, prints or exports, the contract list shows only the ticked
    // contracts; afterwards it is as the user left it: filter, contract and window.
    void frxMainReportProgressStart();
    void frxMainReportProgressStop();
    // Off: the progress handlers leave the contract list as it is (batch printing chooses
    // its contracts itself and never touches the ticks the staff set).
    bool ReportNarrowsToTicked = true;
    // The lists of the current contract's windows: window sills, drip edges, materials
    // (merged by name; all entries or only those of IsMaterial materials), each line ending
    // in a carriage return. They walk the windows and their materials and leave them on
    // their last rows.
    QString ComposePodokonnikList();
    QString ComposeOtlivList();
    QString ComposeMaterialList(bool all);
    // What is still owed on the current contract: its sum less its payments. Leaves the
    // payments on their last row.
    double AgreementBalance();
    // The number a text holds when it is a whole number above 0; otherwise 0.
    static int StrToPositiveInt(const QString &text);
    // A balance as the report writes it: up to 15 digits, the locale's decimal separator.
    static QString BalanceText(double balance);
    // A quantity in Russian figures: "1,5", "16", "1 500".
    static QString QuantityText(double quantity);
    // The contract's materials summed over its windows, for the sheet's list.
    struct TMaterialTotal
    {
        QString fullName; // as the catalog names it
        QString name; // without the unit
        QString unit; // what the catalog writes after the last comma, when it is a unit
        bool numeric = false;
        double quantity = 0;
        QString written; // a quantity that is no number, as written
    };
    std::vector<TMaterialTotal> ContractMaterialTotals();
    // What the sheet writes beside the current window's drawing.
    struct TWindowDetails
    {
        QString kind;
        QString size; // "1420 × 1270 мм"
        QString options;
        QString podokonnik; // a line per sill
        QString otliv; // a line per drip edge
    };
    TWindowDetails CurrentWindowDetails();
    // A material row of a contract window with what the catalog says of its material.
    struct TMaterialRow
    {
        QString name;
        QString value;
        bool isMaterial = false;
        bool isPodokonnik = false;
        bool isOtliv = false;
    };

Q_SIGNALS:
    // What the window and drip-edge drawings show has changed (dimension values, placed
    // options, drip edges): grids that paint drawings repaint.
    void DrawingsChanged();

private:
    db::Connection *m_connection;
    std::vector<DatasetEntry> m_entries;
    struct Links;
    std::unique_ptr<Links> m_links;
    void applyPlan(const DetailPlan &plan);
    // Lets an open of `ds` read it with its details in one call (its openSql).
    void readOpenTogether(db::Dataset &ds, const dbdata::DatasetDefinition &def,
                          const std::vector<db::BatchRead::Target> &details);
    // The sets of the reference data call, each with the dataset it fills.
    std::vector<db::BatchRead::Target> referenceTargets() const;
    struct StartupRead;
    StartupRead *m_startupRead = nullptr;
    struct PaidAhead
    {
        QDate begin, end;
        double paid;
    };
    std::optional<PaidAhead> m_paidAhead;
    static double paidOf(const db::Result &r);
    // Values of windows other than the current one; a child made by the first drawing.
    DrawingValueCache *m_drawingValues = nullptr;
    DrawingValueCache &drawingValues();
    TOptionPlacer *m_optionPlacer = nullptr;
    std::vector<std::unique_ptr<TReportDatasetAdapter>> m_reportDatasets;
    std::unique_ptr<TComputedReportDataset> m_materialTotals;
    void CreateReportObjects();
    void CreateReportFunctions();
    // The templates' variables Period, SalaryPeriod and AdvertismentPeriod: the periods
    // of the contract list, the pay summary and the advertising money as headings write
    // them ("01.05.2024", "01.05.2024 – 31.05.2024", "с 01.05.2024", "за все время").
    void SetReportPeriods();
    // While a report runs, a workman's contracts are those of the pay summary's period.
    void NarrowSalaryDetailToPeriod(bool on);
    // Walks the current contract's windows once, composing the drawings asked for and
    // calling `eachWindow` on each window (uDBDataDrawings.cpp).
    void WalkContractWindows(Bitmap *windowDrawings, Bitmap *otlivDrawings,
                             const std::function<void()> &eachWindow);
    void CollectWindowMaterials(std::vector<TMaterialRow> &rows);
    std::vector<TMaterialRow> ContractMaterialRows();
    // What the functions fill for the current contract, from one walk of its windows.
    struct TContractSheet
    {
        QVariant contract;
        quint64 step = 0;
        Bitmap windows;
        Bitmap otlivs;
        std::vector<TMaterialRow> materials;
    };
    const TContractSheet &CurrentContractSheet();
    std::shared_ptr<TContractSheet> m_sheet;
    quint64 m_reportStep = 0;
    // What the contract list showed before a report narrowed it.
    struct NarrowedFrom
    {
        QString filterText;
        bool filtered = false;
        TPaymentSelection payment;
        QVariant contract;
        QVariant window;
    };
    NarrowedFrom m_narrowedFrom;
    int m_reportNarrowing = 0;
    TfDBCommand *m_optionCommands = nullptr;
    bool m_rereadPending = false;
};

extern TfDBData *fDBData;
