/*
 * Turns the engine's three progress signals into the life of one dialog: the start signal creates
 * or reuses it and sets its range, each advance moves it and runs the event loop, and the stop
 * signal hides it. Pressing cancel during an advance calls back into the engine while its step is
 * still on the stack.
 */
#include "EngineProgress.h"

#include <QApplication>
#include <QProgressDialog>

namespace report {

EngineProgress::EngineProgress(Engine &engine, QWidget *window)
    : QObject(window)
    , m_engine(engine)
    , m_window(window)
{
    connect(&engine, &Engine::progressStarted, this, &EngineProgress::started);
    connect(&engine, &Engine::progress, this, &EngineProgress::advanced);
    connect(&engine, &Engine::progressStopped, this, &EngineProgress::stopped);
}

void EngineProgress::started(Engine::Progress kind)
{
    // Cleared before the window test, so even a step this window does not show forgets the last
    // cancel.
    m_cancelled = false;
    // Only the window in front follows the engine's steps: a preview opened from the
    // designer opened from a preview shows one progress dialog, not three.
    QWidget *modal = QApplication::activeModalWidget();
    if (!m_window->isVisible() || (modal && modal != m_window))
        return;
    if (!m_dialog) {
        m_dialog = new QProgressDialog(m_window);
        m_dialog->setObjectName(QStringLiteral("progressDialog"));
        m_dialog->setWindowModality(Qt::WindowModal);
        // Reaching the maximum must neither hide nor reset the dialog; stopped() does both.
        m_dialog->setAutoClose(false);
        m_dialog->setAutoReset(false);
        connect(m_dialog, &QProgressDialog::canceled, this, [this] {
            m_cancelled = true;
            m_engine.cancel();
        });
    }
    m_dialog->setMinimumDuration(m_minimumDuration);
    // The page count is not known while building, and a range of 0 to 0 shows a busy bar instead.
    const int total = kind == Engine::Progress::Building ? 0 : m_engine.document().pageCount();
    m_dialog->setRange(0, total);
    m_dialog->setLabelText(kind == Engine::Progress::Building       ? tr("Preparing the report...")
                               : kind == Engine::Progress::Printing ? tr("Printing...")
                                                                    : tr("Exporting..."));
    // Starts the minimum duration timer; the dialog appears once it runs out.
    m_dialog->setValue(0);
}

void EngineProgress::advanced(Engine::Progress kind, int pages)
{
    if (!m_dialog)
        return;
    if (kind == Engine::Progress::Building)
        m_dialog->setLabelText(tr("Preparing the report: page %1").arg(pages));
    else if (m_dialog->maximum() > 0)
        m_dialog->setValue(std::min(pages, m_dialog->maximum()));
    // Let the cancel button be pressed while the engine works on the UI thread.
    QCoreApplication::processEvents();
    emit stepAdvanced(pages);
}

void EngineProgress::stopped(Engine::Progress)
{
    // The dialog is kept hidden for the next step.
    if (m_dialog) {
        m_dialog->reset();
        m_dialog->hide();
    }
}

} // namespace report
