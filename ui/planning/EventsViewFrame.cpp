#include "ui/planning/EventsViewFrame.h"

namespace ui {

TEventsViewFrame::TEventsViewFrame(QWidget* owner) : TSectionPlaceholder(owner, "EventsViewFrame", QStringLiteral("EventsFrame"), 58, "Events") {}

} // namespace ui
