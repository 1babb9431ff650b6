#pragma once
// TTransactionBasicSettingsFrame: the left half of the transaction editor - description, date, the
// account money leaves and the account money enters, price, quantity, amount, tax, status and
// comment of one transaction. The linked amounts are TAmountLinker's; the frame shows its texts and
// hands it what the user types.
//
// It tells its host about changes by posted messages: 1025 the amount or the tax changed, 1027 an
// account or the kind changed, 1043 an earlier transaction was chosen among the description
// suggestions, 1044 a list entry was chosen there (the chosen id is in FChosenHistoryId).
//
// Two workers serve it: the account balances (TBalanceLoader: a load superseded by a newer one never
// delivers) and the description suggestions (a search per keystroke; a newer keystroke cancels the
// older search, and an answer that was already on its way for an older text is dropped, so only the
// newest text's suggestions are ever shown). User interface thread only.
#include <QWidget>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "model/Account.h"
#include "model/ADate.h"
#include "store/history/Suggestion.h"
#include "ui/editor/AmountLinker.h"

class QAction;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace platform {
class TSuggestionMenu;
}

namespace vemar {
class TBalanceLoader;
class TDataBase;
class TSearchHistoryThread;
class TTransaction;
} // namespace vemar

namespace ui {

class TAccountItemDelegate;

class TTransactionBasicSettingsFrame : public QWidget {
    Q_OBJECT
public:
    explicit TTransactionBasicSettingsFrame(QWidget* parent = nullptr);
    ~TTransactionBasicSettingsFrame() override;

    // Once: texts, the host that receives the messages, the database, the stored price-rows setting.
    void Init(QObject* host, vemar::TDataBase* db);
    // Shows a record: accounts (the record's own also when hidden from the list), kind, amounts,
    // texts; starts a balance load.
    void LoadTransaction(const vemar::TTransaction& t);
    // Writes description, comment, date, status, both accounts, amounts, quantity and tax.
    void StoreTransaction(vemar::TTransaction& t) const;
    // 0 expense, 1 income, 2 transfer; posts 1027.
    void SetKind(int kind);
    int Kind() const { return linker_.Kind(); }
    void Relayout();
    // The category the description suggestions are searched under.
    void SetCategoryFilter(uint64_t categoryId) { categoryFilter_ = categoryId; }

    // 0 for an income / an expense; the chosen account otherwise.
    uint64_t GetFromAccountId() const;
    uint64_t GetToAccountId() const;
    // The currency of the account chosen first; 0 for a transfer.
    uint64_t GetAccountCurrencyId() const;
    double GetNetAmount() const { return linker_.GetNetAmount(); }
    // An amount the currency frame computed (net, in the account's currency); posts nothing.
    void SetAmountFromCurrency(double net);
    const TAmountLinker& Linker() const { return linker_; }
    // Why OK waits while a shown amount field is refused (empty when all of them read).
    QString AmountReason() const;
    // Why OK waits while the date box, shown and enabled, names no day (empty when it does).
    QString DateReason() const;
    // The date box and its calendar button; a disabled box shows the date that is stored.
    void SetDateEnabled(bool enabled);
    // The day the date box names (while its text names none, the last one it did).
    vemar::ADate Date() const { return date_; }
    const std::vector<vemar::TAccount>& Accounts() const { return accounts_; }
    // Balance loads started so far (for tests).
    bool BalancePending() const;

    uint64_t FChosenHistoryId = 0;

    QLabel* LbDescription;
    QLineEdit* EdDescription;
    QAction* BtSuggestions;
    QLabel* LbDate;
    QLineEdit* EdDate;
    QToolButton* BtDate;
    QLabel* LbAccount;
    QComboBox* CBAccount;
    QLabel* LbPrice;
    QLineEdit* EdPrice;
    QLabel* LbQuantity;
    QLineEdit* EdQuantity;
    QLabel* LbAmount;
    QLineEdit* EdAmount;
    QAction* BtPriceRows;
    QLabel* LbTax;
    QLineEdit* EdTax;
    QLabel* LbTargetAccount;
    QComboBox* CBTargetAccount;
    QLabel* LbStatus;
    QComboBox* CBStatus;
    QLabel* LbComment;
    QPlainTextEdit* EdComment;
    platform::TSuggestionMenu* QuickExpensesMenu;

private:
    void Post(int id);
    QLineEdit* AmountEdit(TAmountLinker::Field field) const;
    void ShowAmounts();
    void UpdatePriceRows();
    void CBAccountChange();
    void EdAmountLeftButtonClick();
    void AmountEdited(TAmountLinker::Field field, const QString& text);
    void EdDescriptionChange(const QString& text);
    void StartSearch(const QString& text);
    void CancelSearch();
    // The suggestion list shows, or a search for the description as typed is on its way to show it.
    bool SuggestionsComing() const;
    void ShowHistory(const vemar::SuggestionAnswer& results);
    void ShowAllQuickExpenseClick();
    void EdDateEdited(const QString& text);
    void EdDateEditingFinished();
    void ShowDate(vemar::ADate date);
    void UpdateAccountsBalance(const std::vector<vemar::TAccount>& balances);
    void FillAccountLists();
    int IndexOfAccount(uint64_t id) const;
    const vemar::TAccount* AccountAt(const QComboBox* box) const;
    QString AmountText(double value, uint64_t currencyId) const;
    bool eventFilter(QObject* watched, QEvent* event) override;

    QObject* host_ = nullptr;
    vemar::TDataBase* db_ = nullptr;
    bool initialized_ = false;
    bool loading_ = false;
    TAmountLinker linker_;
    std::vector<vemar::TAccount> accounts_;
    std::unique_ptr<vemar::TBalanceLoader> balances_;
    std::shared_ptr<vemar::TSearchHistoryThread> search_;
    uint64_t searchGeneration_ = 0;
    bool showAllHistory_ = false;
    std::map<int, uint64_t> quickMenuIds_;
    uint64_t categoryFilter_ = 0;
    vemar::ADate date_;
    QGridLayout* grid_ = nullptr;
    QString withdrawFromCaption_, targetAccountCaption_, priceCaption_, amountCaption_, quantityCaption_,
        exchangeRateCaption_;
};

} // namespace ui
