/*
 * Supplies the frame and the bottom button strip for small dialogs. MakeFixedDialog sets up the
 * window itself, while AddDialogStrip builds a child widget whose buttons the caller connects. The
 * strip is not put into any layout of the dialog, so the caller has to place the returned widget.
 */
#include "agreements/DialogStrip.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

QWidget *AddDialogStrip(QDialog *dialog, QPushButton **next, const char *nextName,
                        QPushButton **cancel, const char *cancelName)
{
    auto *strip = new QWidget(dialog);
    strip->setObjectName(QStringLiteral("Panel1"));
    auto *v = new QVBoxLayout(strip);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(6);
    auto *line = new QFrame(strip);
    line->setObjectName(QStringLiteral("Bevel1"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    v->addWidget(line);
    auto *h = new QHBoxLayout;
    h->setContentsMargins(6, 0, 6, 6);
    // The stretch takes the spare width and so pushes both buttons to the right edge.
    h->addStretch(1);
    *next = new QPushButton(QStringLiteral("Далее"), strip);
    (*next)->setObjectName(QLatin1String(nextName));
    (*next)->setDefault(true);
    *cancel = new QPushButton(QStringLiteral("Отмена"), strip);
    (*cancel)->setObjectName(QLatin1String(cancelName));
    // A click leaves the focus in the box being typed in: its text is judged by "Далее"
    // itself, before anything reaches the row.
    (*next)->setFocusPolicy(Qt::TabFocus);
    (*cancel)->setFocusPolicy(Qt::TabFocus);
    h->addWidget(*next);
    h->addWidget(*cancel);
    v->addLayout(h);
    return strip;
}

void MakeFixedDialog(QDialog *dialog, int width, int height)
{
    dialog->setModal(true);
    // CustomizeWindowHint switches off the default title-bar decorations, so just the title asked
    // for here remains. Changing the flags hides a window already visible, so this belongs before
    // the dialog is shown.
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                           | Qt::MSWindowsFixedSizeDialogHint);
    dialog->setFixedSize(width, height);
}
