#pragma once
// The messages the planning sections' toolbars and lists post (platform/PostedMessage.h), beside
// those of the list frames (ui/common/FrameMessages.h).
namespace ui {

enum TPlanningMessage : int {
    kMsgCustomizeColumnsOf = 1027, // a toolbar to its section: open the visible list's column chooser
    kMsgChartOf = 1028,            // the Budget section to itself: rebuild the chart of the selection
    kMsgSelectionOf = 1030,        // the transactions list to its section: the selection changed
    kMsgPeriodOffsetOf = 1031,     // the Budget toolbar to its section: the shown period moved
    kMsgShowFilterBarOf = 1036,    // a toolbar to its section: lParam 1 show, 0 hide the filter bar
    kMsgShowButtonsOf = 1037,      // a toolbar to its section: lParam 1 show, 0 hide the buttons
};

} // namespace ui
