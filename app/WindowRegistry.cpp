#include "app/WindowRegistry.h"

#include "agreements/uAddAgreement.h"
#include "agreements/uAddClient.h"
#include "agreements/uAgreement.h"
#include "agreements/uFilterCondition.h"
#include "agreements/uFilterPeriod.h"
#include "app/uAbout.h"
#include "app/uBasicChild.h"
#include "app/uMainForm.h"
#include "staff/uAdvertismentMoney.h"

namespace {

constexpr auto Dialog = TWindowShow::Dialog;
constexpr auto Child = TWindowShow::Child;
constexpr auto HidingChild = TWindowShow::HidingChild;
constexpr QWidget *(*notBuilt)(const TWindowContext &) = nullptr;

} // namespace

const std::vector<TWindowEntry> &TWindowRegistry::table()
{
    // Start-up order: the period dialog comes before the contract register, which reads
    // it when it opens. A window being built replaces `notBuilt` by createWindow<TfName>.
    static const std::vector<TWindowEntry> windows = {
        {"fMainForm", createWindow<TfMainForm>, Child},
        {"fWindowImage", notBuilt, Dialog},
        {"fFilterCondition", createWindow<TfFilterCondition>, Dialog},
        {"fFilterPeriod", createWindow<TfFilterPeriod>, Dialog},
        {"fOperationParamColor", notBuilt, Child},
        {"fProperties", notBuilt, Dialog},
        {"fChangeReport", notBuilt, Dialog},
        {"fAddClient", createWindow<TfAddClient>, Dialog},
        {"fAddWindow", notBuilt, Dialog},
        {"fAddAgreement", createWindow<TfAddAgreement>, Dialog},
        {"fAddAgreementWindow", notBuilt, Dialog},
        {"fAddAgreementWindowOtliv", notBuilt, Dialog},
        {"fAddOtliv", notBuilt, Dialog},
        {"fAddWindowOption", notBuilt, Dialog},
        {"fBasicChild", createWindow<TfBasicChild>, Child},
        {"fReport", notBuilt, Child},
        {"fAbout", createWindow<TfAbout>, Dialog},
        {"fAgreement", createWindow<TfAgreement>, HidingChild},
        {"fWindow", notBuilt, HidingChild},
        {"fOtliv", notBuilt, Child},
        {"fOtlivGroupSizePosition", notBuilt, Child},
        {"fApartmentWindowMaterial", notBuilt, Child},
        {"fWindowGroupSizePosition", notBuilt, Child},
        {"fWindowOption", notBuilt, Child},
        {"fWorkmanConsuption", notBuilt, Child},
        {"fApartmentWindowWorkmanSalary", notBuilt, Child},
        {"fAdvertismentMoney", createWindow<TfAdvertismentMoney>, Child},
    };
    return windows;
}

QWidget *TWindowRegistry::CreateAll(TfDBData &data, TfDBCommand &command)
{
    m_windows.clear();
    TWindowContext context {data, command, *this, nullptr};
    QWidget *mainForm = nullptr;
    for (const TWindowEntry &e : table()) {
        QWidget *w = e.create ? e.create(context) : nullptr;
        if (w && w->objectName().isEmpty())
            w->setObjectName(QLatin1String(e.instance));
        if (!mainForm) {
            mainForm = w;
            context.mainForm = w;
        }
        m_windows.emplace_back(&e, w);
    }
    return mainForm;
}

const TWindowEntry *TWindowRegistry::entry(const QString &instance)
{
    for (const TWindowEntry &e : table())
        if (instance == QLatin1String(e.instance))
            return &e;
    return nullptr;
}

QWidget *TWindowRegistry::window(const QString &instance) const
{
    for (const auto &[e, w] : m_windows)
        if (instance == QLatin1String(e->instance))
            return w.data();
    return nullptr;
}
