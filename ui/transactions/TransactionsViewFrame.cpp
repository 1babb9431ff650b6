#include "ui/transactions/TransactionsViewFrame.h"

namespace ui {

TTransactionsViewFrame::TTransactionsViewFrame(QWidget* owner) : TSectionPlaceholder(owner, "TransactionsViewFrame", QStringLiteral("TransactionsFrame"), 1011, "Transactions") {}

} // namespace ui
