#pragma once
// The Transactions section of the main window (section 1, settings section "TransactionsFrame"): the
// accounts panel at the left, the view bar above the transactions list. The children tell the section
// only by posting messages: the section queries the list again on 1034 (from the accounts panel, the
// view bar or the list; a burst of them makes one query), shows the selection's sum on 1030, lays the
// accounts panel out on 1026 and shows or hides the list's filter bar (1036) and buttons (1037).
// User interface thread only.
#include <QString>

#include "ui/common/AccountsSectionFrame.h"

namespace ui {

class TFrameTransactionsFilters;
class TTransactionsFrame;

class TTransactionsViewFrame : public TAccountsSectionFrame {
public:
    explicit TTransactionsViewFrame(QWidget* owner);
    ~TTransactionsViewFrame() override;

    void Init() override;
    void Localize() override;
    void Activate() override;
    void Print() override;
    void ExecuteCommand(int tag) override;
    void Deinit() override;
    QString SettingsSection() const override { return QStringLiteral("TransactionsFrame"); }

    // The query of message 1034.
    void RefreshData();

    TFrameTransactionsFilters* FrameTransactionsFilters = nullptr;
    TTransactionsFrame* TransactionsFrame = nullptr;

private:
    void UpdateAccountsMenu();
    vemar::ADate PeriodEnd() const override;
    void Dispatch(const platform::TMessage& message) override;
};

} // namespace ui
