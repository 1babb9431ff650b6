#pragma once
// The date of a date field: its text by the settings' date format (short, or long with names), the
// day a typed text names (or why it names none), and the month calendar that a field drops down, by
// its keys or its calendar button. User interface thread only.
#include <QString>
#include <functional>
#include <optional>

#include "model/ADate.h"

class QAbstractButton;
class QLineEdit;
class QWidget;

namespace ui {

// The years a date text can name, within which a date box steps and its calendar moves.
inline constexpr int kFirstDateYear = 1;
inline constexpr int kLastDateYear = 9999;

QString DateFieldText(vemar::ADate date);
// The day as the date fields of the planning editors show it: the day's name, then the day and the
// month's name in the order of the user's date format ("Thursday, 17 December 2026", "Thursday,
// December 17, 2026"); DateFieldText where names of the language would not read back as the day.
QString DateFieldLongText(vemar::ADate date);
// The day of a typed text; nothing when the text names none (a time alone or a bare number is no
// day: "0" is not 30 Dec 1899; nor is a date typed with another day's name, "Monday, 20 November
// 2025" being a Thursday).
std::optional<vemar::ADate> ReadDateField(const QString& text);
// Empty when the text names a day; else why the date box is refused, naming it by its caption (a
// trailing ":" is dropped), and for a day's name that is not the day's own, the day's. A dialog
// keeps OK disabled and shows it, as for a number field.
QString DateFieldReason(const QString& caption, const QString& text);
// Drops the month calendar down under anchor on date (the nearest day of the years above, for one
// beyond them), with the keys; true and the day clicked (or taken with Return or Enter) in date,
// false when it was closed without one.
bool PickDate(QWidget* anchor, vemar::ADate& date);
// The day moved by days; nothing when it would leave the years above (or the day count).
std::optional<vemar::ADate> SteppedDate(vemar::ADate date, int days);
// Gives a date box its calendar and its arrows, alike in every box: F4, Alt+Down or Alt+Up in
// field, or a click on button (null for a box without one; it takes no Tab stop of its own, as a
// list box's arrow), drop the calendar down under the field (PickDate) on the box's day; Up and Down
// step the day the text names by one (a text that names none waits for one: nothing is guessed). A
// day taken or stepped to goes to take, which writes it into the field as the box writes a day.
// Escape leaves the field as it was, a text being typed included. Nothing drops down or steps while
// the field is disabled or read-only. While the field has the focus these keys are its own, before
// any shortcut of its window.
void AttachDateCalendar(QLineEdit* field, QAbstractButton* button, std::function<vemar::ADate()> day,
                        std::function<void(vemar::ADate)> take);

} // namespace ui
