#pragma once

#include <QDateEdit>

namespace ui {

// A date box with a calendar drop-down that shows dates as the staff write them
// (dd.MM.yyyy). It takes the width a window lays out for it, but never so little that a
// date is cut off in its font: the faces that stand in for the old ones are wider.
class DateBox : public QDateEdit
{
    Q_OBJECT
public:
    explicit DateBox(int width, QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void fit();
    int m_width;
};

} // namespace ui
