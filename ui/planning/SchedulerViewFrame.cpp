#include "ui/planning/SchedulerViewFrame.h"

namespace ui {

TSchedulerViewFrame::TSchedulerViewFrame(QWidget* owner) : TSectionPlaceholder(owner, "SchedulerViewFrame", QStringLiteral("SchedulerView"), 1060, "Scheduler") {}

} // namespace ui
