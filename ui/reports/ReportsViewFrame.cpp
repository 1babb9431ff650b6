#include "ui/reports/ReportsViewFrame.h"

namespace ui {

TFrameReportsView::TFrameReportsView(QWidget* owner) : TSectionPlaceholder(owner, "FrameReportsView", QStringLiteral("ReportSettings"), 1092, "Reports") {}

} // namespace ui
