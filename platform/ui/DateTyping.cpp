#include "platform/ui/DateTyping.h"

#include "platform/ui/ErrorBox.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QKeyEvent>
#include <QPointer>

namespace ui {

namespace {

// Collects the digits typed from the day section on and sets the date they make once
// there are eight of them; Qt's own handling of each key goes on untouched meanwhile.
class TypedDate : public QObject
{
public:
    explicit TypedDate(QDateEdit *box)
        : QObject(box)
        , m_box(box)
    {
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_box)
            return false;
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
        case QEvent::MouseButtonPress:
            m_digits.clear();
            break;
        case QEvent::KeyPress:
            return typed(static_cast<QKeyEvent *>(event));
        default:
            break;
        }
        return false;
    }

private:
    bool typed(QKeyEvent *key)
    {
        const QString text = key->text();
        const QChar c = text.size() == 1 ? text.front() : QChar();
        if (c == u'.' || c == u',' || c == u'/' || c == u'-')
            return false; // separators move on to the next part, as Qt has them do
        if (!c.isDigit() || c.unicode() > 127) {
            m_digits.clear();
            return false;
        }
        if (m_digits.isEmpty()) {
            if (m_box->currentSection() != QDateTimeEdit::DaySection)
                return false; // typed from elsewhere than the day: Qt's own way
            m_before = m_box->date();
        }
        m_digits += c;
        if (m_digits.size() < 8)
            return false;
        const QString digits = m_digits;
        m_digits.clear();
        const QDate date = QDate::fromString(digits, QStringLiteral("ddMMyyyy"));
        if (date.isValid() && date >= m_box->minimumDate() && date <= m_box->maximumDate()) {
            m_box->setDate(date);
            return true;
        }
        m_box->setDate(m_before);
        QPointer<QDateEdit> box(m_box);
        showError(QCoreApplication::translate("ui::DateBox",
                                              "There is no date %1. Type the day, the month "
                                              "and the year again, such as 31.12.2024.")
                      .arg(digits.left(2) + u'.' + digits.mid(2, 2) + u'.' + digits.mid(4)),
                  m_box);
        if (box)
            box->setFocus();
        return true;
    }

    QDateEdit *m_box;
    QString m_digits;
    QDate m_before;
};

} // namespace

std::optional<bool> tabDirection(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return std::nullopt;
    const auto *key = static_cast<const QKeyEvent *>(event);
    if ((key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab)
        || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return std::nullopt;
    return key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
}

void keepTypedDates(QDateEdit *box)
{
    if (box)
        new TypedDate(box);
}

} // namespace ui
