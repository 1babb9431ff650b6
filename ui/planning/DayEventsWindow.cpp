#include "ui/planning/DayEventsWindow.h"

namespace ui {

void ShowDayEvents(QWidget*, vemar::TDataBase*, vemar::ADate)
{
    // The events list of a day comes with the Events section.
}

} // namespace ui
