#pragma once
// The messages of the Reports section, its toolbar and its legend (platform/PostedMessage.h),
// beside those of the list frames (ui/common/FrameMessages.h: 1034 compute again).
namespace ui {

enum TReportMessage : int {
    kMsgToggleLegend = 1025,      // the toolbar to itself: show or hide the legend
    kMsgToggleFilterBar = 1026,   // the toolbar to itself: show or hide the filter bar
    kMsgShowReportFilters = 1036, // the toolbar to the section: lParam 1 show, 0 hide the filter bar
    kMsgShowLegend = 1037,        // the toolbar to the section: lParam 1 show, 0 hide the legend
    kMsgLevelUp = 1039,           // the legend menus to the section: one drill level up
    kMsgCheckAll = 1040,          // the legend menus to the section: lParam 1 check, 0 uncheck the rows
    kMsgShowTransactions = 1047,  // the toolbar to the section: the report's transactions
};

} // namespace ui
