#include "ui/planning/LoansViewFrame.h"

namespace ui {

TFrameLoansView::TFrameLoansView(QWidget* owner) : TSectionPlaceholder(owner, "FrameLoansView", QStringLiteral("LoansView"), 1102, "Loans") {}

} // namespace ui
