#include "app/WindowRegistry.h"

#include "agreements/uAddAgreement.h"
#include "agreements/uAddAgreementWindow.h"
#include "agreements/uAddAgreementWindowOtliv.h"
#include "agreements/uAddClient.h"
#include "agreements/uAgreement.h"
#include "agreements/uFilterCondition.h"
#include "agreements/uFilterPeriod.h"
#include "app/uAbout.h"
#include "app/uBasicChild.h"
#include "app/uMainForm.h"
#include "drawings/uAddOtliv.h"
#include "followup/uClientCard.h"
#include "followup/uDebtors.h"
#include "followup/uFindAgreement.h"
#include "followup/uInstallationEdit.h"
#include "followup/uInstallations.h"
#include "followup/uProductionList.h"
#include "drawings/uAddWindow.h"
#include "drawings/uAddWindowOption.h"
#include "drawings/uOtliv.h"
#include "drawings/uOtlivGroupSizePosition.h"
#include "drawings/uWindow.h"
#include "drawings/uWindowGroupSizePosition.h"
#include "drawings/uWindowImage.h"
#include "drawings/uWindowOption.h"
#include "operations/uOperationParamColor.h"
#include "operations/uProperties.h"
#include "prices/uPriceList.h"
#include "prices/uPrices.h"
#include "staff/uAdvertismentMoney.h"
#include "staff/uApartmentWindowMaterial.h"
#include "staff/uApartmentWindowWorkmanSalary.h"
#include "staff/uWorkmanConsuption.h"
#include "reports/uChangeReport.h"
#include "reports/uReport.h"
#include "summary/uSummary.h"

namespace {

constexpr auto Dialog = TWindowShow::Dialog;
constexpr auto Child = TWindowShow::Child;
constexpr auto HidingChild = TWindowShow::HidingChild;
constexpr QWidget *(*notBuilt)(const TWindowContext &) = nullptr;

// The picture catalogs are handed the add dialog they open, created before them.
template<class Catalog, class AddDialog>
QWidget *createCatalog(const TWindowContext &c, const char *dialog)
{
    // `get` throws std::logic_error when the dialog is not there yet, and CreateAll does not catch
    // it. So "fAddWindow" must stay above "fWindow" in the table, and likewise for the other two
    // pairs.
    return new Catalog(c.data, c.windows.get<AddDialog>(QLatin1String(dialog)), c.mainForm);
}

// The windows of the work after signing are handed the register they show contracts in,
// and the lists the customer's card too.
template<class Window>
QWidget *createFollowup(const TWindowContext &c)
{
    return new Window(c.data, c.windows.get<TfAgreement>(QStringLiteral("fAgreement")),
                      c.mainForm);
}

template<class Window>
QWidget *createFollowupList(const TWindowContext &c)
{
    return new Window(c.data, c.windows.get<TfAgreement>(QStringLiteral("fAgreement")),
                      c.windows.get<TfClientCard>(QStringLiteral("fClientCard")), c.mainForm);
}

} // namespace

const std::vector<TWindowEntry> &TWindowRegistry::table()
{
    // Start-up order: the period dialog comes before the contract register, which reads
    // it when it opens. A window being built replaces `notBuilt` by createWindow<TfName>.
    static const std::vector<TWindowEntry> windows = {
        {"fMainForm", createWindow<TfMainForm>, Child},
        {"fWindowImage", createWindow<TfWindowImage>, Dialog},
        {"fFilterCondition", createWindow<TfFilterCondition>, Dialog},
        {"fFilterPeriod", createWindow<TfFilterPeriod>, Dialog},
        {"fOperationParamColor", createWindow<TfOperationParamColor>, Child},
        {"fProperties", createWindow<TfProperties>, Dialog},
        {"fChangeReport", createWindow<TfChangeReport>, Dialog},
        {"fAddClient", createWindow<TfAddClient>, Dialog},
        {"fAddWindow", createWindow<TfAddWindow>, Dialog},
        {"fAddAgreement", createWindow<TfAddAgreement>, Dialog},
        {"fAddAgreementWindow", createWindow<TfAddAgreementWindow>, Dialog},
        {"fAddAgreementWindowOtliv", createWindow<TfAddAgreementWindowOtliv>, Dialog},
        {"fAddOtliv", createWindow<TfAddOtliv>, Dialog},
        {"fAddWindowOption", createWindow<TfAddWindowOption>, Dialog},
        {"fBasicChild", createWindow<TfBasicChild>, Child},
        {"fReport", createWindow<TfReport>, Child},
        {"fAbout", createWindow<TfAbout>, Dialog},
        {"fAgreement", createWindow<TfAgreement>, HidingChild},
        {"fWindow",
         [](const TWindowContext &c) {
             return createCatalog<TfWindow, TfAddWindow>(c, "fAddWindow");
         },
         HidingChild},
        {"fOtliv",
         [](const TWindowContext &c) { return createCatalog<TfOtliv, TfAddOtliv>(c, "fAddOtliv"); },
         Child},
        {"fOtlivGroupSizePosition", createWindow<TfOtlivGroupSizePosition>, Child},
        {"fApartmentWindowMaterial", createWindow<TfApartmentWindowMaterial>, Child},
        {"fWindowGroupSizePosition", createWindow<TfWindowGroupSizePosition>, Child},
        {"fWindowOption",
         [](const TWindowContext &c) {
             return createCatalog<TfWindowOption, TfAddWindowOption>(c, "fAddWindowOption");
         },
         Child},
        {"fWorkmanConsuption", createWindow<TfWorkmanConsuption>, Child},
        {"fApartmentWindowWorkmanSalary", createWindow<TfApartmentWindowWorkmanSalary>, Child},
        {"fAdvertismentMoney", createWindow<TfAdvertismentMoney>, Child},
        // Beyond the given windows: the work after signing, each on the register.
        {"fClientCard", createFollowup<TfClientCard>, Dialog},
        {"fInstallationEdit", createFollowup<TfInstallationEdit>, Dialog},
        {"fFindAgreement", createFollowup<TfFindAgreement>, Dialog},
        {"fDebtors", createFollowupList<TfDebtors>, Child},
        {"fProductionList", createFollowupList<TfProductionList>, Child},
        {"fInstallations",
         [](const TWindowContext &c) -> QWidget * {
             return new TfInstallations(
                 c.data, c.windows.get<TfAgreement>(QStringLiteral("fAgreement")),
                 c.windows.get<TfInstallationEdit>(QStringLiteral("fInstallationEdit")),
                 c.mainForm);
         },
         Child},
        // Ours: the price lists and the prices of materials and work.
        {"fPriceList", createWindow<TfPriceList>, Child},
        {"fPrices", createWindow<TfPrices>, Child},
        {"fSummary", createWindow<TfSummary>, Child},
    };
    return windows;
}

QWidget *TWindowRegistry::CreateAll(TfDBData &data, TfDBCommand &command)
{
    // Forgets the windows of an earlier call without deleting them; the list holds only weak
    // pointers.
    m_windows.clear();
    // The parent is still null here, so the main window is created without one. The registry goes
    // along so that a creator can look up the windows above its own line.
    TWindowContext context {data, command, *this, nullptr};
    QWidget *mainForm = nullptr;
    for (const TWindowEntry &e : table()) {
        // A line without a creator is still recorded, with a null window: entry() then finds the
        // name while window() returns nullptr.
        QWidget *w = e.create ? e.create(context) : nullptr;
        // A name the window gave itself in its constructor is kept.
        if (w && w->objectName().isEmpty())
            w->setObjectName(QLatin1String(e.instance));
        // Creators get the context by reference, so the parent set here reaches every later line.
        if (!mainForm) {
            mainForm = w;
            context.mainForm = w;
        }
        // Recorded at once and not after the loop, so that the next creator can already find this
        // window.
        m_windows.emplace_back(&e, w);
    }
    return mainForm;
}

// The match is exact, including case; with a repeated name the first line would win.
const TWindowEntry *TWindowRegistry::entry(const QString &instance)
{
    for (const TWindowEntry &e : table())
        if (instance == QLatin1String(e.instance))
            return &e;
    return nullptr;
}

// The QPointer turns null when its widget is deleted, so a window that is gone gives nullptr, just
// like an unknown name or a call before CreateAll.
QWidget *TWindowRegistry::window(const QString &instance) const
{
    for (const auto &[e, w] : m_windows)
        if (instance == QLatin1String(e->instance))
            return w.data();
    return nullptr;
}
