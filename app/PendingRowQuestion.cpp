#include "app/PendingRowQuestion.h"

#include "data/uDBData.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace {

// The grid of `window` that shows `rows`; null when it shows none.
ui::DBGrid *gridOf(QWidget *window, const db::Dataset &rows)
{
    for (ui::DBGrid *grid : window->findChildren<ui::DBGrid *>()) {
        if (grid->dataset() == &rows)
            return grid;
    }
    return nullptr;
}

} // namespace

void InstallPendingRowQuestion(TfDBData &data, QMdiArea *area)
{
    QPointer<QMdiArea> mdi(area);
    data.PendingRowRefused = [mdi](db::Dataset &rows, const db::Error &refusal) {
        using Answer = TfDBData::TPendingRefusal;
        if (!mdi)
            return Answer::Stop;
        QMdiSubWindow *active = mdi->activeSubWindow();
        for (QMdiSubWindow *sub : mdi->subWindowList()) {
            ui::DBGrid *grid = sub->widget() ? gridOf(sub->widget(), rows) : nullptr;
            if (!grid || !sub->isVisible())
                continue;
            if (sub == active)
                return Answer::Stop; // the clerk is at the row: he corrects it
            const QString text
                = QStringLiteral("В окне «%1» осталась несохраненная строка:\n%2\n\nУдалить эту "
                                 "строку и продолжить? «Нет» — вернуться к ней.")
                      .arg(sub->widget()->windowTitle(), refusal.message());
            if (ui::ask(mdi, QApplication::applicationDisplayName(), text,
                        QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
                == QMessageBox::Yes)
                return Answer::Drop;
            if (sub->isMinimized())
                sub->showMaximized();
            mdi->setActiveSubWindow(sub);
            grid->setFocus();
            return Answer::GoBack;
        }
        return Answer::Stop;
    };
}
