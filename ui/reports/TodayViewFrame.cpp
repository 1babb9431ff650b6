#include "ui/reports/TodayViewFrame.h"

namespace ui {

TTodayViewFrame::TTodayViewFrame(QWidget* owner) : TSectionPlaceholder(owner, "TodayViewFrame", QStringLiteral("TodayView"), 1101, "Overview") {}

} // namespace ui
