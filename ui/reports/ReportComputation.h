#pragma once
// TReportComputation: turns the stored transactions into the series of one report. Parameters (the
// report toolbar's choices, the filter bar's while it is shown, the period and the drill level) and
// the database go in; the report accumulator's series, totals, pairs and period labels, the report's
// currency and the transactions of the period come out. No widgets: the Reports section runs it for
// every recomputation and then draws what it left in the accumulator.
//
// The kind decides which transactions count and with which sign, the grouping which series a value
// goes to. Balance reports (and cash flow by income and expenses) carry the balance of the chosen
// accounts from before the period: wherever the report's filters leave every transaction of those
// accounts in, that opening balance is the engine's balance of each account on the day before the
// period; otherwise every transaction since the first one is read. Both give the same figures.
//
// The transactions are read from the store in slices of a year, so that a report over the whole
// database holds one slice of rows at a time. User interface thread; nothing fails: ids that name no
// entry give the "Other" series or an empty name, rates that are not stored count as 1.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/ADate.h"
#include "model/Transaction.h"

namespace vemar {
class TDataBase;
}

namespace ui {

class TReportData;
struct TTrendData;

// Report kinds and groupings, as the toolbar numbers them.
enum TReportKind : int {
    rkSummaryIncome = 0,
    rkSummaryExpenses = 1,
    rkTrendIncome = 2,
    rkTrendExpenses = 3,
    rkCashFlow = 4,
    rkBalance = 5,
};
enum TReportGroup : int {
    rgIncomeExpenses = 0,
    rgCategories = 1,
    rgFamily = 2,
    rgPayee = 3,
    rgProjects = 4,
    rgAccounts = 5,
    rgDescription = 6,
};
inline bool IsTrendKind(int kind) { return kind >= rkTrendIncome && kind <= rkBalance; }

// The colours of the fixed series of the income and expenses grouping (0x00BBGGRR).
inline constexpr uint32_t kExpensesColour = 0x1B56ED;
inline constexpr uint32_t kIncomeColour = 0x32B450;
inline constexpr uint32_t kRunningBalanceColour = 0xC78D05;
inline constexpr uint32_t kCashFlowColour = 0x00EFED;

struct TReportParameters {
    int kind = rkSummaryExpenses;
    int grouping = rgCategories;
    int graphBy = 0; // TPeriodKind
    vemar::ADate first;
    vemar::ADate last;
    bool hiddenAccounts = false;
    bool transfers = true;
    bool loans = true;
    // The filter bar's choices; leave them empty and off while the bar is hidden.
    std::set<uint64_t> accountIds;
    std::vector<uint64_t> categoryIds, familyIds, payeeIds, projectIds, tagIds;
    bool favoritesOn = false;
    bool favoriteWanted = false;
    bool statusOn = false;
    int status = 0;
    // The list entry whose children the report shows; 0 for the top level.
    uint64_t drillLevel = 0;
    // Take the opening balance from the engine's balances where the filters allow it (tests and
    // the bench turn it off to compare with the full pass).
    bool engineBalances = true;
};

// The translated names of the fixed series, and the month names (January first) of the labels.
struct TReportTexts {
    QString overallBalance = QStringLiteral("Overall balance");
    QString other = QStringLiteral("Other");
    QString income = QStringLiteral("Income");
    QString expenses = QStringLiteral("Expenses");
    QString runningBalance = QStringLiteral("Running balance");
    QString cashFlow = QStringLiteral("Cash flow");
    QStringList months;
};

// The legend's check states: which series the user hid or showed again. They belong to one kind and
// grouping and are forgotten when either changes; a description series is remembered by its text
// (upper-cased and trimmed), since its key is only its place among the descriptions met.
class TLegendStates {
public:
    // Starts a report of the kind and grouping; forgets the states of another kind or grouping.
    void BeginReport(int kind, int grouping);
    void Remember(const TReportData& report, const TTrendData& series, bool shown);
    // Every series checked or unchecked at once (what each remembered alone is forgotten).
    void RememberAll(bool shown);
    std::optional<bool> Find(const TReportData& report, const TTrendData& series) const;
    void Clear();

private:
    bool ByText(const TTrendData& series) const;

    int kind_ = -1;
    int grouping_ = -1;
    std::unordered_map<uint64_t, bool> byKey_;
    std::map<std::u16string, bool> byText_;
    std::optional<bool> all_;
};

// The drill level a double click on the series with this key goes down to: the list entry itself
// when it is one and has children, else nothing (fixed series, accounts, descriptions, leaves).
std::optional<uint64_t> DrillDownTarget(vemar::TDataBase& db, int grouping, uint64_t key);
// One level up from the drill level: the entry's parent when that is an entry too, else the top (0).
uint64_t LevelUpTarget(vemar::TDataBase& db, uint64_t drillLevel);

class TReportComputation {
public:
    explicit TReportComputation(vemar::TDataBase& db) : db_(db) {}

    // Computes the report into the accumulator: its series named, coloured, sorted and shown or
    // hidden as the legend states remember; labels for the trend kinds.
    void Compute(const TReportParameters& p, const TReportTexts& texts, TLegendStates& states, TReportData& report);

    // The currency of the last report: the main currency, or that of the one account the filter
    // bar chose.
    uint64_t Currency() const { return currency_; }
    // Whether the last report took its opening balance from the engine's balances.
    bool UsedEngineBalances() const { return usedEngine_; }
    // The transactions of the last report's period (never the made-up opening rows), in date order,
    // as the store holds them now; those deleted since are left out. Projected occurrences come with
    // the net amount the report counted.
    std::vector<vemar::TTransaction> Transactions() const;
    size_t TransactionCount() const { return kept_.size(); }

private:
    vemar::TDataBase& db_;
    uint64_t currency_ = 0;
    bool usedEngine_ = false;
    // The ids of the kept transactions; the projected occurrences among them (with ids of their own)
    // are kept whole, in the same order.
    std::vector<uint64_t> kept_;
    std::vector<vemar::TTransaction> keptOccurrences_;
};

} // namespace ui
