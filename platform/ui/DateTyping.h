#pragma once

#include <optional>

class QDateEdit;
class QEvent;

namespace ui {

// Makes a date box take a date typed digit by digit from its day as it was typed
// ("31032026" is 31.03.2026). Qt's box judges each digit against the month and year it
// shows until then: from a February it read 31032026 as 03.10.3202, and from December
// 29022024 as 28.02.2024. Eight digits that make no date put back the date the box had
// and say so.
void keepTypedDates(QDateEdit *box);

// Whether `event` is a Tab (true) or a Shift+Tab (false) that a date box passes on to the
// next box, as every other box does: Qt's date box takes it for a move between the day,
// the month and the year (and keeps it when empty), so what is typed after Tab would land
// in the date. A separator typed still moves to the next part.
std::optional<bool> tabDirection(const QEvent *event);

} // namespace ui
