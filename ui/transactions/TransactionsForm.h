#pragma once
// TFormTransactions: the modal window that shows transactions outside the Transactions section, in
// one of three modes: the transactions of an account set in a period with the view bar and the list's
// filter bar (account mode, from the Calendar), a list the caller made with Progress and Remainder
// (list mode, from the Budget section), or a report's transactions grouped as the report groups them
// (report mode). Each mode keeps its size and columns in a settings section of its own. The list is
// filled only on message 1034; in list and report modes each fill reads the caller's transactions
// again by id, so rows edited or deleted from the window show as they are now. User interface thread
// only.
#include <QDialog>
#include <cstdint>
#include <set>
#include <vector>

#include "model/ADate.h"
#include "model/Transaction.h"

class QAction;

namespace vemar {
class TDataBase;
}

namespace ui {

class TFrameTransactionsFilters;
class TTransactionsFrame;

class TFormTransactions : public QDialog {
public:
    explicit TFormTransactions(QWidget* owner, vemar::TDataBase* db = nullptr);
    ~TFormTransactions() override;

    void ShowAccountTransactions(vemar::ADate start, vemar::ADate end, const std::set<uint64_t>& accountIds,
                                 uint64_t currency);
    int ShowTransactionList(const std::vector<vemar::TTransaction>& transactions, bool progressOverrunStyle,
                            uint64_t currency);
    void ShowReportTransactions(const std::vector<vemar::TTransaction>& transactions, int reportGrouping,
                                uint64_t currency);

    // The first step of every mode: size and caption (also what tests call instead of showing).
    void LoadWindowSettings();
    // The query of message 1034.
    void RefreshData();
    // Prepares a mode without running the window (the Show operations run it modally).
    void PrepareAccountMode(vemar::ADate start, vemar::ADate end, const std::set<uint64_t>& accountIds,
                            uint64_t currency);
    void PrepareListMode(int mode, const std::vector<vemar::TTransaction>& transactions, bool progressOverrunStyle,
                         int reportGrouping, uint64_t currency);

    TFrameTransactionsFilters* FrameTransactionsFilters = nullptr;
    TTransactionsFrame* TransactionsFrame = nullptr;
    QWidget* FiltersPanel = nullptr;
    int Mode() const { return mode_; }
    const QString& Section() const { return section_; }

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;
    void showEvent(QShowEvent* event) override;

private:
    void StoreWindowSettings();
    void Print();

    vemar::TDataBase* db_;
    int mode_ = 0;
    int reportGrouping_ = 0;
    std::vector<vemar::TTransaction> transactions_;
    std::set<uint64_t> accountIds_;
    uint64_t currency_ = 0;
    bool progressOverrunStyle_ = false;
    QString section_ = QStringLiteral("TransactionsForm");
    bool stored_ = false;
};

} // namespace ui
