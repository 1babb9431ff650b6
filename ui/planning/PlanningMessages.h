#pragma once
// The messages the planning sections' toolbars and lists post (platform/PostedMessage.h), beside
// those of the list frames (ui/common/FrameMessages.h).
namespace ui {

enum TPlanningMessage : int {
    kMsgCustomizeColumnsOf = 1027, // a toolbar to its section: open the visible list's column chooser
    kMsgSelectionOf = 1030,        // the transactions list to its section: the selection changed
    kMsgShowFilterBarOf = 1036,    // a toolbar to its section: lParam 1 show, 0 hide the filter bar
    kMsgShowButtonsOf = 1037,      // a toolbar to its section: lParam 1 show, 0 hide the buttons
};

} // namespace ui
