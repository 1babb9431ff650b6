#pragma once
// The Overview section of the main window (TodayViewFrame, settings section "TodayView").
// Until its own frame is built it shows its title only.
#include "ui/common/SectionPlaceholder.h"

namespace ui {

class TTodayViewFrame : public TSectionPlaceholder {
public:
    explicit TTodayViewFrame(QWidget* owner);
};

} // namespace ui
