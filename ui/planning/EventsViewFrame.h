#pragma once
// The Events section of the main window (EventsViewFrame, settings section "EventsFrame").
// Until its own frame is built it shows its title only.
#include "ui/common/SectionPlaceholder.h"

namespace ui {

class TEventsViewFrame : public TSectionPlaceholder {
public:
    explicit TEventsViewFrame(QWidget* owner);
};

} // namespace ui
