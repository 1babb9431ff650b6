#pragma once
// The Reports section of the main window (FrameReportsView, settings section "ReportSettings").
// Until its own frame is built it shows its title only.
#include "ui/common/SectionPlaceholder.h"

namespace ui {

class TFrameReportsView : public TSectionPlaceholder {
public:
    explicit TFrameReportsView(QWidget* owner);
};

} // namespace ui
