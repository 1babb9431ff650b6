#pragma once
// The Scheduler section of the main window (SchedulerViewFrame, settings section "SchedulerView").
// Until its own frame is built it shows its title only.
#include "ui/common/SectionPlaceholder.h"

namespace ui {

class TSchedulerViewFrame : public TSectionPlaceholder {
public:
    explicit TSchedulerViewFrame(QWidget* owner);
};

} // namespace ui
