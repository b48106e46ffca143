#pragma once

#include "platform/report/Engine.h"

#include <QObject>
#include <QPointer>

#include <QProgressDialog>

namespace report {

// Shows a progress dialog with a cancel button over a window while the engine builds,
// prints or exports, and cancels the engine's step when the user presses it. The dialog
// appears only for steps that last; a short one finishes before it is shown.
class EngineProgress : public QObject
{
    Q_OBJECT
public:
    EngineProgress(Engine &engine, QWidget *window);

    // The dialog while a step runs, nullptr otherwise.
    QProgressDialog *dialog() const { return m_dialog; }
    // Whether the last step was cancelled from the dialog.
    bool wasCancelled() const { return m_cancelled; }
    void setMinimumDuration(int ms) { m_minimumDuration = ms; }

signals:
    // A step is running and the dialog is up to date: a test can press cancel here.
    void stepAdvanced(int pages);

private:
    void started(Engine::Progress kind);
    void advanced(Engine::Progress kind, int pages);
    void stopped(Engine::Progress kind);

    Engine &m_engine;
    QWidget *m_window;
    QPointer<QProgressDialog> m_dialog;
    bool m_cancelled = false;
    int m_minimumDuration = 500;
};

} // namespace report
