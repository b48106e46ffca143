#pragma once

#include "platform/db/DataSource.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QToolButton;

namespace ui {

// Moves a data source's dataset: first, prior, next, last.
class DBNavigator : public QWidget
{
    Q_OBJECT
public:
    enum class Button { First, Prior, Next, Last };
    Q_ENUM(Button)

    explicit DBNavigator(QWidget *parent = nullptr);
    ~DBNavigator() override;

    void setDataSource(db::DataSource *source);
    db::DataSource *dataSource() const { return m_source; }
    void setVisibleButtons(const QList<Button> &buttons);
    QToolButton *button(Button which) const;

    // As a click on the button: moves the dataset (errors in the box), then clicked.
    void click(Button which);

Q_SIGNALS:
    void clicked(ui::DBNavigator::Button which); // after the move

private:
    void updateButtons();

    QPointer<db::DataSource> m_source;
    QList<QToolButton *> m_buttons;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace ui
