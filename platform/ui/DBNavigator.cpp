/*
 * Four buttons move the dataset of a data source, and their enabled state follows its position.
 * The constructor builds them, setDataSource connects the dataset's signals to updateButtons, and
 * a press goes through click, which makes the move and then updates the buttons. The Button value
 * doubles as the index into m_buttons throughout.
 */
#include "platform/ui/DBNavigator.h"

#include "platform/db/Dataset.h"
#include "platform/ui/EditButton.h"
#include "platform/ui/ErrorBox.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace ui {

DBNavigator::DBNavigator(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The entries must stay in the order of the Button enum: each is appended to m_buttons in turn
    // and later fetched by int(which).
    const struct
    {
        Button which;
        Glyph glyph;
        const char *name;
    } buttons[] = {{Button::First, Glyph::First, "First"},
                   {Button::Prior, Glyph::Prior, "Prior"},
                   {Button::Next, Glyph::Next, "Next"},
                   {Button::Last, Glyph::Last, "Last"}};
    for (const auto &b : buttons) {
        auto *button = new QToolButton(this);
        button->setObjectName(QLatin1String(b.name));
        button->setIcon(glyphIcon(b.glyph));
        button->setIconSize(QSize(16, 16));
        button->setFocusPolicy(Qt::NoFocus);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        layout->addWidget(button);
        m_buttons.append(button);
        // Copied for the lambda, because b refers to a local array that is gone once the
        // constructor returns.
        const Button which = b.which;
        connect(button, &QToolButton::clicked, this, [this, which] { click(which); });
    }
    updateButtons();
}

DBNavigator::~DBNavigator()
{
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
}

void DBNavigator::setDataSource(db::DataSource *source)
{
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_source = source;
    if (db::Dataset *ds = source ? source->dataset() : nullptr) {
        auto update = [this] { updateButtons(); };
        m_connections << connect(ds, &db::Dataset::reset, this, update)
                      << connect(ds, &db::Dataset::currentChanged, this, update)
                      << connect(ds, &db::Dataset::rowInserted, this, update)
                      << connect(ds, &db::Dataset::rowRemoved, this, update);
    }
    updateButtons();
}

void DBNavigator::setVisibleButtons(const QList<Button> &buttons)
{
    // Buttons not in the list are hidden, so an empty list hides all four.
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons.at(i)->setVisible(buttons.contains(Button(i)));
}

QToolButton *DBNavigator::button(Button which) const
{
    // QList::value gives nullptr for an index out of range instead of asserting.
    return m_buttons.value(int(which));
}

void DBNavigator::click(Button which)
{
    db::Dataset *ds = m_source ? m_source->dataset() : nullptr;
    // Without an open dataset nothing moves, but clicked is still emitted below.
    if (ds && ds->isActive()) {
        guarded(
            [ds, which] {
                switch (which) {
                case Button::First:
                    ds->first();
                    break;
                case Button::Prior:
                    ds->prior();
                    break;
                case Button::Next:
                    ds->next();
                    break;
                case Button::Last:
                    ds->last();
                    break;
                }
            },
            this);
    }
    updateButtons();
    Q_EMIT clicked(which);
}

void DBNavigator::updateButtons()
{
    db::Dataset *ds = m_source ? m_source->dataset() : nullptr;
    const bool active = ds && ds->isActive() && ds->recordCount() > 0;
    const int row = active ? ds->recNo() : -1;
    // With 5 records last is 4: on row 4 only First and Prior are enabled, on row 0 only Next and
    // Last. A single record has row and last both 0, which disables all four, as does an empty or
    // closed dataset.
    const int last = active ? ds->recordCount() - 1 : -1;
    m_buttons.at(int(Button::First))->setEnabled(active && row > 0);
    m_buttons.at(int(Button::Prior))->setEnabled(active && row > 0);
    m_buttons.at(int(Button::Next))->setEnabled(active && row < last);
    m_buttons.at(int(Button::Last))->setEnabled(active && row < last);
}

} // namespace ui
