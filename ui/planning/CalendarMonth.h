#pragma once
// TCalendarMonth: the days of the month grid (TCalendarFrame) without a screen. For a set of
// accounts, a display currency and a period it widens the period to whole weeks (from the database's
// first day of the week), asks the database for the transactions or events of the period and the
// balance of every day of the widened range, and builds one TCalendarCell per day: the day's entries,
// their group sums by top-level category, family member, payee or project, and the finished cash-flow,
// balance, day-number and month texts, so that painting a cell runs no query.
//
// Projected occurrences of scheduled transactions and events come from the queries with their
// occurrence mark set; the cells keep them as they came. Entries dated outside the period are left
// out (the queries cover only the period); days of the leading and trailing weeks outside it carry
// their balance only. A failed or empty query gives cells without entries, never an error. User
// interface thread only (the queries enter due occurrences of schedules).
#include <QString>
#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "model/ADate.h"
#include "model/Event.h"
#include "model/Transaction.h"

namespace vemar {
class TDataBase;
}

namespace ui {

// One group of a day: the sum of its transactions' signed amounts in the display currency, or the
// number of its events.
struct TCategoryEntry {
    int32_t imageIndex = 0; // into the category pictures; 0 for a group that is no category
    QString name;
    double amount = 0.0;
    int32_t count = 0;
};

// One day of the grid.
struct TCalendarCell {
    vemar::ADate day;
    double closingBalance = 0.0;
    double dayNet = 0.0;
    bool hasEntries = false;
    bool inPeriod = false;
    QString cashFlowText;
    QString balanceText;
    QString dayNumberText;
    QString label; // the month name on the grid's first day and on every first of a month
    std::vector<vemar::TTransaction> transactions;
    std::vector<vemar::TEvent> events;
    std::map<uint64_t, TCategoryEntry> groupSums; // working map of a build; empty afterwards
    std::vector<TCategoryEntry> groups;           // largest absolute amount first
};

// What the filter bar decides while it is shown; the defaults are what applies while it is hidden.
struct TCalendarFilters {
    std::vector<uint64_t> categoryIds, familyIds, payeeIds, projectIds, tagIds;
    bool favoritesOn = false;
    bool favoriteWanted = false;
    bool transactionStatusOn = false;
    int transactionStatus = 0;
    bool priorityOn = false;
    int priority = 0;
    bool eventStatusOn = false;
    int eventStatus = 0;
    QString searchText; // upper case; empty: no search
};

// The same day months on (or back), the last day of a shorter month for a day beyond its end.
vemar::ADate MonthsOn(vemar::ADate day, int months);

class TCalendarMonth {
public:
    // Indexes of Texts.
    static constexpr int kWeekdayTexts = 0; // 0-6: the captions of the grid's columns
    static constexpr int kMonthTexts = 7;   // 7-18: January to December
    static constexpr int kTodayText = 19;
    static constexpr int kNoneText = 20;
    static constexpr int kTextCount = 21;

    TCalendarMonth();

    // Month names, the word for today and the name of a group that is no category, in the current
    // language (the machine's own names as defaults); the weekday captions as FillWeekdayCaptions.
    void Localize();
    // The captions of the seven columns for the first day of the week (0 Monday .. 6 Sunday):
    // long weekday names, or short ones in compact mode.
    void FillWeekdayCaptions();

    void SetCompact(bool compact) { compact_ = compact; }
    void SetViewOptions(bool showTransactions, bool showEvents, bool showBalance, bool showCashFlow,
                        int minCellHeight);
    void SetGroupOptions(bool byCategory, bool byFamily, bool byPayee, bool byProject);

    // Queries the database and rebuilds every cell. An empty account set stands for every account
    // the current user may see; a start after the end is swapped. A compact month, whose cells
    // draw no transaction, reads none.
    void Update(vemar::TDataBase& db, const std::set<uint64_t>& accountIds, vemar::ADate start, vemar::ADate end,
                uint64_t currency, const TCalendarFilters& filters);
    // Rebuilds every cell from the two lists (taken over) for the period set by Update or SetPeriod.
    void BuildMonth(vemar::TDataBase& db, std::vector<vemar::TTransaction> transactions,
                    std::vector<vemar::TEvent> events);
    // The period, accounts and currency the next BuildMonth uses (Update sets them itself).
    void SetPeriod(const std::set<uint64_t>& accountIds, vemar::ADate start, vemar::ADate end, uint64_t currency);

    const std::vector<TCalendarCell>& Cells() const { return cells_; }
    // The cell of row (1 and below; row 0 is the header) and column, or null.
    const TCalendarCell* CellAt(int row, int column) const;
    // The row (1 and below) and column of the day's cell; false when the grid has none for it.
    bool FindDay(vemar::ADate day, int& row, int& column) const;
    // The header row and one row per week.
    int RowCount() const { return static_cast<int>(cells_.size() / 7) + 1; }

    int FirstDayOfWeek() const { return firstDayOfWeek_; }
    vemar::ADate Today() const { return today_; }
    vemar::ADate PeriodStart() const { return start_; }
    vemar::ADate PeriodEnd() const { return end_; }
    uint64_t Currency() const { return currency_; }
    const std::set<uint64_t>& AccountIds() const { return accountIds_; }
    const QString& SearchText() const { return searchText_; }
    bool Compact() const { return compact_; }
    bool ShowTransactions() const { return showTransactions_; }
    bool ShowEvents() const { return showEvents_; }
    bool ShowBalance() const { return showBalance_; }
    bool ShowCashFlow() const { return showCashFlow_; }
    int MinCellHeight() const { return minCellHeight_; }
    // Any of the four groupings.
    bool Grouped() const { return byCategory_ || byFamily_ || byPayee_ || byProject_; }
    const QString& Text(int index) const { return texts_[static_cast<size_t>(index)]; }

    // The weekday (0 Monday .. 6 Sunday) shown in a column.
    int WeekdayOfColumn(int column) const { return (column + firstDayOfWeek_) % 7; }

private:
    uint64_t GroupKey(vemar::TDataBase& db, const vemar::TTaggedPart& ids) const;
    bool Matches(const std::u16string& name) const;

    bool compact_ = false;
    bool showTransactions_ = false;
    bool showEvents_ = false;
    bool showBalance_ = true;
    bool showCashFlow_ = true;
    int minCellHeight_ = 100;
    bool byCategory_ = false, byFamily_ = false, byPayee_ = false, byProject_ = false;

    int firstDayOfWeek_ = 0;
    vemar::ADate today_;
    std::set<uint64_t> accountIds_;
    uint64_t currency_ = 0;
    vemar::ADate start_, end_;
    QString searchText_;
    std::array<QString, kTextCount> texts_;
    std::vector<TCalendarCell> cells_;
};

} // namespace ui
