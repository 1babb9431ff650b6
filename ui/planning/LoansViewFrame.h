#pragma once
// The Loans section of the main window (FrameLoansView, settings section "LoansView").
// Until its own frame is built it shows its title only.
#include "ui/common/SectionPlaceholder.h"

namespace ui {

class TFrameLoansView : public TSectionPlaceholder {
public:
    explicit TFrameLoansView(QWidget* owner);
};

} // namespace ui
