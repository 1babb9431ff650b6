#include "ui/planning/BudgetViewFrame.h"

namespace ui {

TFrameBudgetView::TFrameBudgetView(QWidget* owner) : TSectionPlaceholder(owner, "FrameBudgetView", QStringLiteral("BudgetView"), 1115, "Budget") {}

} // namespace ui
