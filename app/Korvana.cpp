#include "app/Korvana.h"

#include "agreements/PanelHooks.h"
#include "agreements/uAgreement.h"
#include "agreements/uFilterPeriod.h"
#include "app/MainMenu.h"
#include "app/Translations.h"
#include "app/uMainForm.h"
#include "followup/FollowupHooks.h"
#include "followup/StateColours.h"
#include "data/uDBCommand.h"
#include "data/uDBCustom.h"
#include "data/uDBData.h"
#include "operations/uProperties.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ErrorBox.h"
#include "platform/ui/Look.h"
#include "platform/ui/WindowPlacement.h"
#include "reports/uChangeReport.h"
#include "summary/uSummary.h"

#include <QApplication>
#include <stdexcept>

namespace {

const QString &applicationTitle()
{
    static const QString title = QStringLiteral("Корвана");
    return title;
}

} // namespace

TKorvana::TKorvana(Options options)
    : m_options(std::move(options))
{
}

TKorvana::~TKorvana()
{
    // Windows go before the modules whose datasets they are bound to.
    PanelHooks.ShowOperationStatus = nullptr;
    FollowupHooks = {};
    MainForm.reset();
    DBCommand.reset();
    DBData.reset();
    DBCustom.reset();
}

bool TKorvana::Initialize()
{
    // The title is the application's name, which is also what applicationDisplayName()
    // returns. A display name set explicitly would be appended by the window system to
    // every window title ("О программе — Корвана"); each window's title stands alone.
    QApplication::setApplicationName(applicationTitle());

    // Every window comes back where the user left it, and never larger than the screen's
    // free area nor outside it (a scaled screen has fewer pixels than the windows' sizes).
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
        ui::keepWindowsOnScreen(*app);

    DBCustom = std::make_unique<TfDBCustom>();
    if (m_options.beforeConnect)
        m_options.beforeConnect(*DBCustom);
    DBCustom->DataModuleCreate();
    DBData = std::make_unique<TfDBData>();
    DBCommand = std::make_unique<TfDBCommand>();

    // What the windows read when they are created (the period dialog's first period) comes
    // with the reference data in one call; whatever no window took goes at the end.
    const auto [periodBegin, periodEnd] = TfFilterPeriod::StartupPeriod(QDate::currentDate());
    const std::shared_ptr<void> startupRead = DBData->ReadStartupData(periodBegin, periodEnd);
    if (!DBData->OpenReferenceData())
        return false;

    // Every target of the menu must name something that exists.
    const QStringList faults = unresolvedMenuTargets(mainMenuTable(), *DBData);
    if (!faults.isEmpty()) {
        const bool strict = m_options.strictTargets.value_or(
            qEnvironmentVariableIntValue("KORVANA_STRICT_STARTUP") != 0);
        if (strict)
            throw std::logic_error("Menu targets do not resolve: "
                                   + faults.join(QStringLiteral("; ")).toStdString());
        for (const QString &fault : faults)
            qWarning("menu target does not resolve: %s", qPrintable(fault));
    }

    // The main window first: it becomes the application's main window and owns the rest.
    QWidget *first = Windows.CreateAll(*DBData, *DBCommand);
    // The register's report item runs the chooser.
    if (auto *agreements = Windows.find<TfAgreement>(QStringLiteral("fAgreement"))) {
        agreements->ShowReportChooser = [] {
            if (fChangeReport)
                ui::execDialog(*fChangeReport);
        };
        ColourAgreementsByState(*agreements);
    }
    MainForm.reset(qobject_cast<TfMainForm *>(first));
    if (!MainForm) {
        delete first;
        throw std::logic_error("The first line of the window table is not the main window");
    }
    // The lists of the work after signing bring the register to the front as its menu does.
    FollowupHooks.ShowRegister = [form = MainForm.get()] {
        form->ShowWindow(QStringLiteral("fAgreement"));
    };
    // A bar of the summary lists its contracts in the register.
    if (auto *summary = Windows.find<TfSummary>(QStringLiteral("fSummary")))
        summary->ShowRegister
            = [main = MainForm.get()] { main->ShowWindow(QStringLiteral("fAgreement")); };
    // The contract panels' "Свойства" buttons open the status dialog.
    if (TfProperties *status = Windows.find<TfProperties>(QStringLiteral("fProperties"))) {
        PanelHooks.ShowOperationStatus = [status](const QString &caption, db::DataSource *source) {
            status->ShowOperationStatus(caption, source);
            ui::execDialog(*status);
        };
    }
    return true;
}

int TKorvana::Run()
{
    if (!MainForm)
        return 0;
    // The loop ends with the main window, even while a window of its own is still open.
    const QMetaObject::Connection quit = QObject::connect(
        MainForm.get(), &TfMainForm::Closed, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    MainForm->showMaximized();
    const int rc = QApplication::exec();
    QObject::disconnect(quit);
    return rc;
}

int KorvanaMain(QApplication &app, TKorvana::Options options)
{
    ui::applyFlatLook(app);
    loadTranslations(app);
    QApplication::setApplicationName(applicationTitle());

    TKorvana program(std::move(options));
    try {
        if (!program.Initialize())
            return 0;
    } catch (const std::exception &e) {
        ui::showError(e);
        return 1;
    }
    return program.Run();
}
