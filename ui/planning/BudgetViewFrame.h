#pragma once
// The Budget section of the main window (FrameBudgetView, settings section "BudgetView").
// Until its own frame is built it shows its title only.
#include "ui/common/SectionPlaceholder.h"

namespace ui {

class TFrameBudgetView : public TSectionPlaceholder {
public:
    explicit TFrameBudgetView(QWidget* owner);
};

} // namespace ui
