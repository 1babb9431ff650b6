#pragma once
// The Transactions section of the main window (TransactionsViewFrame, settings section "TransactionsFrame").
// Until its own frame is built it shows its title only.
#include "ui/common/SectionPlaceholder.h"

namespace ui {

class TTransactionsViewFrame : public TSectionPlaceholder {
public:
    explicit TTransactionsViewFrame(QWidget* owner);
};

} // namespace ui
