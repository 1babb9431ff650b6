#pragma once
// The messages the list frames post (platform/PostedMessage.h), by the numbers their hosts know.
namespace ui {

enum TFrameMessage : int {
    kMsgToggleFilter = 1025, // the filter bar to itself: the tag of the filter to switch
    kMsgPeriodSet = 1026,    // the view bar to its host: the period was set; a section to itself: lay out its panels
    kMsgConfirmPick = 1028,  // the category tree to its picker: a double click chose an entry
    kMsgRefresh = 1034,      // any frame to its host: query again (0, 0; the accounts panel 1, 1)
    kMsgBatchAction = 1035,  // the batch-actions panel to its host: the code in both arguments
};

} // namespace ui
