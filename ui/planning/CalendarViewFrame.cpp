#include "ui/planning/CalendarViewFrame.h"

namespace ui {

TCalendarViewFrame::TCalendarViewFrame(QWidget* owner) : TSectionPlaceholder(owner, "CalendarViewFrame", QStringLiteral("CalendarView"), 1093, "Calendar") {}

} // namespace ui
