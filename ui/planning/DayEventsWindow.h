#pragma once
// Opening the events and tasks of one day from the month grid (a double click, or the Edit command,
// on a day of a grid of events). User interface thread only.
#include "model/ADate.h"

class QWidget;

namespace vemar {
class TDataBase;
}

namespace ui {

// Shows the day's events modally; returns when the window is closed.
void ShowDayEvents(QWidget* owner, vemar::TDataBase* db, vemar::ADate day);

} // namespace ui
