#pragma once
// A date box's calendar used by keys, as a person does: the key that drops it down, then the keys
// that move the day and take it or leave it, each sent through the window (as the system delivers
// them, to the calendar while it is open) at a fast typist's pace.
#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "model/ADate.h"

class QLineEdit;
class QWindow;

namespace uitest {

using TKeyPresses = std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>>;

// One way through the calendar: the key that drops it down, the keys in it, and how many days the
// day moved when they take one (none: the calendar was left, the box as it was).
struct TCalendarWay {
    const char* way;
    std::pair<Qt::Key, Qt::KeyboardModifiers> open;
    TKeyPresses keys;
    std::optional<int> moved;
};
// F4, Alt+Down and Alt+Up, the four arrows, Return, the keypad's Enter and Escape.
const std::vector<TCalendarWay>& CalendarWays();

struct TCalendarUse {
    bool opened = false;   // the calendar dropped down
    bool leftOpen = false; // the keys did not close it (closed then, so that the test goes on)
};
// Runs open, which drops the calendar down (from the keyboard or by a click), and sends keys into
// the calendar once it shows.
TCalendarUse UseCalendar(QWindow* window, const std::function<void()>& open, const TKeyPresses& keys);

// A date box's calendar by every way of CalendarWays, checked: each time the day's text is typed into
// field over what it showed (its editing not finished, so the calendar opens on the day typed), the
// way's keys go through window, and the field ends with the keys and with the day moved to as
// text(day) writes it, or with the text as typed where the way takes no day. Then a text that
// names no day is left as typed by the calendar dropped down and left with Escape, and F4 with Alt,
// Ctrl or Shift drops nothing down.
void CheckCalendarWays(QWindow* window, QLineEdit* field, vemar::ADate day,
                       const std::function<QString(vemar::ADate)>& text);

} // namespace uitest
