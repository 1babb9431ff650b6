#pragma once
// The Calendar section of the main window (CalendarViewFrame, settings section "CalendarView").
// Until its own frame is built it shows its title only.
#include "ui/common/SectionPlaceholder.h"

namespace ui {

class TCalendarViewFrame : public TSectionPlaceholder {
public:
    explicit TCalendarViewFrame(QWidget* owner);
};

} // namespace ui
