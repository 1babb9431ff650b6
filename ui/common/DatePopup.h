#pragma once
// The date of a date field: its text by the settings' date format, the day a typed text names, and the
// month calendar that a field's calendar button drops down. User interface thread only.
#include <QString>
#include <optional>

#include "model/ADate.h"

class QWidget;

namespace ui {

QString DateFieldText(vemar::ADate date);
// The day of a typed text; nothing when the text names none.
std::optional<vemar::ADate> ReadDateField(const QString& text);
// Drops the month calendar down under anchor on date; true and the clicked day in date, false when
// it was closed without a click.
bool PickDate(QWidget* anchor, vemar::ADate& date);

} // namespace ui
