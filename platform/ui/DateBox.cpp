#include "platform/ui/DateBox.h"

#include "platform/ui/DateTyping.h"

#include <QEvent>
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

// Tab goes on to the next box (see tabDirection).
bool DateBox::event(QEvent *event)
{
    if (const std::optional<bool> forward = tabDirection(event)) {
        QWidget::focusNextPrevChild(*forward);
        return true;
    }
    return QDateEdit::event(event);
}

void DateBox::fit()
{
    // The size hint holds the widest date of the format with the drop-down button.
    setFixedWidth(std::max(m_width, sizeHint().width()));
}

} // namespace ui
