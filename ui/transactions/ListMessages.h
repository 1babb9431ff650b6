#pragma once
// The messages the transactions list, its view bar and the accounts panel post to their hosts
// (platform/PostedMessage.h), by the numbers the hosts know. The numbers the list frames share with
// every other list (FrameMessages.h) keep their values here.
#include "ui/common/FrameMessages.h"

namespace ui {

enum TListMessage : int {
    kMsgSelfToggle = kMsgToggleFilter, // the view bar or the accounts panel to itself
    kMsgCustomizeColumns = 1027,       // the view bar to its host
    kMsgRowChecked = 1029,             // the list to its host: a check box was toggled
    kMsgSelectionChanged = 1030,       // the list to its host
    kMsgListRefresh = kMsgRefresh,     // any child frame to its host: query again
    kMsgListBatchAction = kMsgBatchAction, // the batch-actions panel to the list
    kMsgShowFilterBar = 1036,          // the view bar to its host: lParam 1 show, 0 hide
    kMsgShowButtons = 1037,            // the view bar to its host: lParam 1 show, 0 hide
};

} // namespace ui
