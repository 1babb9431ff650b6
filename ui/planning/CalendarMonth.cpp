/*
 * Turns a period of days into a grid of whole weeks whose texts are finished in advance. Update
 * takes over the settings, reads transactions and events from the database and passes them to
 * BuildMonth, which lays out cells_, files each matching entry under its day, sums the groups and
 * formats the amounts. FindDay and CellAt convert between days and grid positions, relying on
 * cells_ holding consecutive days in whole weeks. Month labels and the name for no category are
 * copied out of texts_ during a build, so Localize has to run before it.
 */
#include "ui/planning/CalendarMonth.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

#include "foundation/Translate.h"
#include "model/Category.h"
#include "store/DataBase.h"
#include "store/queries/QueryTypes.h"

namespace ui {

using vemar::ADate;

TCalendarMonth::TCalendarMonth()
{
    FillWeekdayCaptions();
}

void TCalendarMonth::Localize()
{
    const QLocale system = QLocale::system();
    for (int m = 0; m < 12; ++m)
        texts_[static_cast<size_t>(kMonthTexts + m)] =
            Translate(static_cast<uint32_t>(100 + m), system.standaloneMonthName(m + 1, QLocale::LongFormat));
    texts_[kTodayText] = Translate(24000, QStringLiteral("Today"));
    texts_[kNoneText] = Translate(2030, QStringLiteral("<none>"));
    FillWeekdayCaptions();
}

// Reads compact_ and firstDayOfWeek_ as they stand, so it has to run again after either changes.
// With firstDayOfWeek_ 6, column 0 gets weekday 6 (Qt's 7, Sunday) and column 1 gets (1 + 6) % 7 =
// 0, Monday.
void TCalendarMonth::FillWeekdayCaptions()
{
    const QLocale system = QLocale::system();
    for (int column = 0; column < 7; ++column) {
        const int weekday = WeekdayOfColumn(column); // Monday 0; Qt counts Monday 1
        texts_[static_cast<size_t>(kWeekdayTexts + column)] =
            compact_ ? Translate(static_cast<uint32_t>(207 + weekday),
                                 system.standaloneDayName(weekday + 1, QLocale::ShortFormat))
                     : Translate(static_cast<uint32_t>(200 + weekday),
                                 system.standaloneDayName(weekday + 1, QLocale::LongFormat));
    }
}

void TCalendarMonth::SetViewOptions(bool showTransactions, bool showEvents, bool showBalance, bool showCashFlow,
                                    int minCellHeight)
{
    showTransactions_ = showTransactions;
    showEvents_ = showEvents;
    showBalance_ = showBalance;
    showCashFlow_ = showCashFlow;
    minCellHeight_ = minCellHeight;
}

void TCalendarMonth::SetGroupOptions(bool byCategory, bool byFamily, bool byPayee, bool byProject)
{
    byCategory_ = byCategory;
    byFamily_ = byFamily;
    byPayee_ = byPayee;
    byProject_ = byProject;
}

void TCalendarMonth::SetPeriod(const std::set<uint64_t>& accountIds, ADate start, ADate end, uint64_t currency)
{
    // BuildMonth sizes the grid as last - first + 1, which needs the start on or before the end.
    if (start > end)
        std::swap(start, end);
    accountIds_ = accountIds;
    start_ = start;
    end_ = end;
    currency_ = currency;
}

void TCalendarMonth::Update(vemar::TDataBase& db, const std::set<uint64_t>& accountIds, ADate start, ADate end,
                            uint64_t currency, const TCalendarFilters& filters)
{
    const int stored = db.FirstDayOfWeek();
    // BuildMonth steps day by day until the weekday equals this value, so a stored number outside
    // 0 to 6 would keep its loops from ending; such a number counts as Monday.
    firstDayOfWeek_ = stored >= 0 && stored <= 6 ? stored : 0;
    FillWeekdayCaptions();
    SetPeriod(accountIds, start, end, currency);
    searchText_ = filters.searchText.toUpper();

    // A compact cell draws no transaction, neither alone nor in groups: only the day's entries mark
    // (from the balances) and its events' marks.
    std::vector<vemar::TTransaction> transactions;
    if (!compact_ && showTransactions_) {
        vemar::TTransactionQuery query;
        query.PeriodStart = start_;
        query.PeriodEnd = end_;
        query.AccountIds = accountIds_;
        query.CategoryIds = filters.categoryIds;
        query.FamilyMemberIds = filters.familyIds;
        query.PayeeIds = filters.payeeIds;
        query.ProjectIds = filters.projectIds;
        query.TagIds = filters.tagIds;
        query.FavoritesOn = filters.favoritesOn;
        query.FavoriteWanted = filters.favoriteWanted;
        query.StatusOn = filters.transactionStatusOn;
        query.Status = filters.transactionStatus;
        db.QueryTransactions(transactions, currency_, std::move(query));
    }
    std::vector<vemar::TEvent> events;
    if (compact_ || showEvents_) {
        vemar::TEventQuery query;
        query.PeriodStart = start_;
        query.PeriodEnd = end_;
        query.CategoryIds = filters.categoryIds;
        query.FamilyMemberIds = filters.familyIds;
        query.PayeeIds = filters.payeeIds;
        query.ProjectIds = filters.projectIds;
        query.TagIds = filters.tagIds;
        query.PriorityOn = filters.priorityOn;
        query.Priority = filters.priority;
        query.StatusOn = filters.eventStatusOn;
        query.Status = filters.eventStatus;
        db.QueryEvents(events, std::move(query));
    }
    BuildMonth(db, std::move(transactions), std::move(events));
}

bool TCalendarMonth::Matches(const std::u16string& name) const
{
    return searchText_.isEmpty() || QString::fromStdU16String(name).toUpper().contains(searchText_);
}

// Maps an entry to the top level above its category, member, payee or project. Without a grouping
// the key is 0 and a day's entries share one sum.
uint64_t TCalendarMonth::GroupKey(vemar::TDataBase& db, const vemar::TTaggedPart& ids) const
{
    // The last grouping that is set wins; the hosts set at most one.
    uint64_t key = 0;
    if (byCategory_)
        key = db.GetTopLevelCategory(ids.categoryId, 0);
    if (byFamily_)
        key = db.GetTopLevelCategory(ids.familyMemberId, 0);
    if (byPayee_)
        key = db.GetTopLevelCategory(ids.payeeId, 0);
    if (byProject_)
        key = db.GetTopLevelCategory(ids.projectId, 0);
    return key;
}

void TCalendarMonth::BuildMonth(vemar::TDataBase& db, std::vector<vemar::TTransaction> transactions,
                                std::vector<vemar::TEvent> events)
{
    cells_.clear();
    today_ = ADate::Today();

    // Whole weeks around the period.
    ADate first = start_;
    // Steps back 0 to 6 days: with Monday first, a period that starts on a Wednesday (2) begins
    // the grid two days earlier.
    while (ADate::DayOfWeek(first) != firstDayOfWeek_)
        first = first - 1;
    ADate last = end_;
    // The weekday before the first one closes the week: Monday first gives (0 + 6) % 7 = 6,
    // Sunday; Sunday first gives 12 % 7 = 5, Saturday.
    const int lastWeekday = (firstDayOfWeek_ + 6) % 7;
    while (ADate::DayOfWeek(last) != lastWeekday)
        last = last + 1;

    // Both ends are included and fall on week borders, so the count is a multiple of 7, as
    // RowCount, CellAt and FindDay expect.
    cells_.resize(static_cast<size_t>(last - first + 1));
    for (size_t i = 0; i < cells_.size(); ++i) {
        TCalendarCell& cell = cells_[i];
        cell.day = first + static_cast<int32_t>(i);
        cell.inPeriod = cell.day >= start_ && cell.day <= end_;
        if (i == 0 || ADate::Day(cell.day) == 1)
            cell.label = texts_[static_cast<size_t>(kMonthTexts + ADate::Month(cell.day))];
    }

    std::map<int32_t, vemar::TDayBalanceData> balances;
    db.GetDayBalances(accountIds_, currency_, first, last, balances, true, true, true);

    const auto cellOf = [&](ADate day) -> TCalendarCell* {
        if (day < first || day > last)
            return nullptr;
        return &cells_[static_cast<size_t>(day - first)];
    };
    for (vemar::TTransaction& t : transactions) {
        if (!Matches(t.description))
            continue;
        TCalendarCell* cell = cellOf(t.date);
        if (cell == nullptr)
            continue;
        // The key and the sum are taken before the entry is moved into the cell, because the move
        // may leave it without its contents.
        const uint64_t key = GroupKey(db, t.tagged);
        cell->groupSums[key].amount += t.signedAmount;
        cell->transactions.push_back(std::move(t));
    }
    for (vemar::TEvent& e : events) {
        if (!Matches(e.name))
            continue;
        TCalendarCell* cell = cellOf(e.date);
        if (cell == nullptr)
            continue;
        const uint64_t key = GroupKey(db, e.tagged);
        cell->groupSums[key].count += 1;
        cell->events.push_back(std::move(e));
    }

    // Names and pictures of the groups, once per key.
    std::map<uint64_t, std::pair<int32_t, QString>> captions;
    // Looks a key up once and keeps the result; a key for which no category is found gets the none
    // text and picture 0. The returned reference stays valid because a std::map does not move its
    // entries on insertion.
    const auto captionOf = [&](uint64_t key) -> const std::pair<int32_t, QString>& {
        auto found = captions.find(key);
        if (found != captions.end())
            return found->second;
        std::pair<int32_t, QString> caption{0, texts_[kNoneText]};
        if (const vemar::TCategory* category = db.FindCategory(key))
            caption = {category->icon, QString::fromStdU16String(db.GetCategoryName(key))};
        return captions.emplace(key, std::move(caption)).first->second;
    };

    for (TCalendarCell& cell : cells_) {
        const auto found = balances.find(cell.day);
        const vemar::TDayBalanceData data = found != balances.end() ? found->second : vemar::TDayBalanceData{};
        cell.hasEntries = data.HasEntries;
        cell.closingBalance = data.ClosingBalance;
        cell.dayNet = data.DayNet;
        if (cell.hasEntries) {
            const QString net = QString::fromStdU16String(db.FormatCurrencyAmount(cell.dayNet, currency_, false));
            // A gain gets a plus sign, a net of zero or less the formatter's text as it is. On a
            // day without entries the text stays empty, so the painters ask hasEntries first.
            cell.cashFlowText = cell.dayNet > 0.0 ? QStringLiteral("+") + net : net;
        }
        cell.balanceText = QString::fromStdU16String(db.FormatCurrencyAmount(cell.closingBalance, currency_, true));
        cell.dayNumberText = QString::number(ADate::Day(cell.day));
        cell.groups.reserve(cell.groupSums.size());
        for (auto& [key, sum] : cell.groupSums) {
            const auto& caption = captionOf(key);
            sum.imageIndex = caption.first;
            sum.name = caption.second;
            cell.groups.push_back(std::move(sum));
        }
        cell.groupSums.clear();
        // Size counts, not sign: -50 comes before 20. Equal amounts keep the ascending key order
        // of the map, which is also the order of groups made of events alone, whose amounts are 0.
        std::stable_sort(cell.groups.begin(), cell.groups.end(), [](const TCategoryEntry& a, const TCategoryEntry& b) {
            return std::fabs(a.amount) > std::fabs(b.amount);
        });
    }
}

vemar::ADate MonthsOn(vemar::ADate day, int months)
{
    // Months are numbered through from year 0, in 64 bits so that a large step cannot overflow. 31
    // January 2024 plus 1 gives 2024 * 12 + 0 + 1 = 24289, which is year 2024, month 1 (February);
    // its 29 days cap the 31, giving 29 February.
    const int64_t month = int64_t{vemar::ADate::Year(day)} * 12 + vemar::ADate::Month(day) + months;
    // A result before year 0 or from year 100000 on leaves the day unchanged; a negative number
    // would also give a negative remainder and index the table below its start.
    if (month < 0 || month >= int64_t{100000} * 12) return day;
    const int year = static_cast<int>(month / 12);
    const int inYear = static_cast<int>(month % 12);
    const int last = vemar::ADate::DaysInMonth[vemar::ADate::IsLeapYear(year)][inYear];
    return vemar::ADate::Encode(static_cast<uint32_t>(year), static_cast<uint32_t>(inYear),
                                static_cast<uint32_t>(std::min(vemar::ADate::Day(day), last)));
}

bool TCalendarMonth::FindDay(vemar::ADate day, int& row, int& column) const
{
    // The cells are whole weeks of following days.
    if (cells_.empty() || day < cells_.front().day || day > cells_.back().day) return false;
    const auto index = static_cast<size_t>(day - cells_.front().day);
    if (index >= cells_.size() || cells_[index].day != day) return false;
    // Index 9 is the third day of the second week: row 9 / 7 + 1 = 2, column 9 % 7 = 2. When the
    // day is not found, row and column are left untouched.
    row = static_cast<int>(index / 7) + 1;
    column = static_cast<int>(index % 7);
    return true;
}

const TCalendarCell* TCalendarMonth::CellAt(int row, int column) const
{
    if (row < 1 || column < 0 || column > 6)
        return nullptr;
    // 7 is subtracted last so that the unsigned sum does not drop below 0: row 1, column 0 gives 7
    // + 0 - 7 = 0. Cells past the last week give null.
    const size_t index = static_cast<size_t>(row) * 7 + static_cast<size_t>(column) - 7;
    return index < cells_.size() ? &cells_[index] : nullptr;
}

} // namespace ui
