#include "platform/ui/DateBox.h"

#include "platform/ui/DateTyping.h"

#include <QEvent>
#include <QKeyEvent>
#include <algorithm>

namespace ui {

DateBox::DateBox(int width, QWidget *parent)
    : QDateEdit(parent)
    , m_width(width)
{
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    keepTypedDates(this);
    fit();
}

void DateBox::changeEvent(QEvent *event)
{
    QDateEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fit();
}

// Tab goes on to the next box, as from every other box: Qt's date box would take it
// for a move between the day, the month and the year (and keep it when empty), so what
// is typed after Tab would land in the date. A separator typed still moves to the next
// part.
bool DateBox::event(QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            QWidget::focusNextPrevChild(key->key() == Qt::Key_Tab
                                        && !(key->modifiers() & Qt::ShiftModifier));
            return true;
        }
    }
    return QDateEdit::event(event);
}

void DateBox::fit()
{
    // The size hint holds the widest date of the format with the drop-down button.
    setFixedWidth(std::max(m_width, sizeHint().width()));
}

} // namespace ui
