#include "ui/reports/ReportComputation.h"

#include <algorithm>
#include <climits>
#include <string_view>

#include "model/Account.h"
#include "model/Category.h"
#include "store/DataBase.h"
#include "store/history/SuggestionText.h"
#include "store/queries/QueryTypes.h"
#include "ui/charts/ReportData.h"

namespace ui {

using vemar::ADate;
using vemar::TTransactionRecord;

namespace {

// Rows are read from the store a quarter at a time: a row takes over a hundred bytes, and a year of
// a large household read at once would hold hundreds of megabytes of rows for a moment.
constexpr int32_t kSliceDays = 92;
constexpr size_t kReadAhead = 12;

QString FromText(std::u16string_view text)
{
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

// The descriptions met in one computation, by their text upper-cased and trimmed: the index of
// each (from 1 in the order met; 0 for an empty one), which is also the number of its name, the
// text as first met, that the report keeps (TReportData::KeepName) while the text is at hand. An
// open-addressing table finds them by the hash of their upper-cased, trimmed form, worked out as
// they are read: a slot holds the upper half of that hash, which places the slot and settles most
// probes without reading the text, so the table grows without reading the texts again.
class TDescriptionIndex {
public:
    explicit TDescriptionIndex(TReportData& report) : report_(report) {}

    uint32_t IndexOf(std::u16string_view description)
    {
        const std::u16string_view trimmed = vemar::TrimText(description);
        if (trimmed.empty())
            return 0;
        const uint64_t tag = KeyHash(trimmed) >> 32 << 32;
        if ((count_ + 1) * 2 > slots_.size())
            Grow();
        const size_t mask = slots_.size() - 1;
        for (size_t at = Home(tag, mask);; at = (at + 1) & mask) {
            const uint64_t slot = slots_[at];
            if (slot == 0) {
                const uint32_t index = report_.KeepName(description);
                ++count_;
                slots_[at] = tag | index;
                return index;
            }
            const auto index = static_cast<uint32_t>(slot);
            if ((slot & ~0xFFFFFFFFull) == tag && SameKey(vemar::TrimText(report_.KeptName(index)), trimmed))
                return index;
        }
    }
    // No more lookups come: the table's memory goes.
    void EndLookups() { std::vector<uint64_t>().swap(slots_); }

private:
    static uint64_t KeyHash(std::u16string_view trimmed)
    {
        uint64_t hash = 14695981039346656037ull;
        for (char16_t unit : trimmed)
            hash = (hash ^ vemar::UpperUnit(unit)) * 1099511628211ull;
        return hash;
    }
    static size_t Home(uint64_t tag, size_t mask) { return static_cast<size_t>(tag >> 32) & mask; }
    static bool SameKey(std::u16string_view a, std::u16string_view b)
    {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i] != b[i] && vemar::UpperUnit(a[i]) != vemar::UpperUnit(b[i]))
                return false;
        return true;
    }
    void Grow()
    {
        std::vector<uint64_t> slots(std::max<size_t>(64, slots_.size() * 2), 0);
        const size_t mask = slots.size() - 1;
        for (const uint64_t slot : slots_) {
            if (slot == 0)
                continue;
            size_t at = Home(slot, mask);
            while (slots[at] != 0)
                at = (at + 1) & mask;
            slots[at] = slot;
        }
        slots_.swap(slots);
    }

    TReportData& report_;
    size_t count_ = 0;
    std::vector<uint64_t> slots_; // hash tag and index; 0 empty
};

// What the loop over the rows works out once per account or list entry.
class TFeeder {
public:
    TFeeder(vemar::TDataBase& db, const TReportParameters& p, const std::set<uint64_t>& accounts, uint64_t currency,
            ADate last, TReportData& report, TDescriptionIndex& descriptions)
        : db_(db), p_(p), accounts_(accounts.begin(), accounts.end()), currency_(currency), today_(ADate::Today()),
          last_(last), report_(report), descriptions_(descriptions)
    {
        income_ = p.kind == rkSummaryIncome || p.kind == rkTrendIncome;
        expense_ = p.kind == rkSummaryExpenses || p.kind == rkTrendExpenses;
    }

    // Whether the report leaves the transaction out altogether (it is then neither counted nor
    // listed).
    bool Excluded(const TTransactionRecord& t, double net)
    {
        if (!p_.loans && t.loanId != 0)
            return true;
        const bool transfer = t.IsTransfer();
        if (!p_.transfers && transfer)
            return true;
        if (p_.grouping == rgIncomeExpenses)
            return false;
        const bool fromIn = In(t.fromAccountId), toIn = In(t.toAccountId);
        if ((expense_ && !fromIn) || (income_ && !toIn))
            return true;
        // A transfer between two chosen accounts is neither income nor expense of them; between two
        // currencies its net amount is only the rates' residue. Grouped by accounts it is the expense
        // of the one and the income of the other, whichever way the rate moved: its net amount's
        // sign does not decide.
        const bool within = transfer && fromIn && toIn;
        if (within && (income_ || expense_) && p_.grouping != rgAccounts)
            return true;
        if (transfer && !within && ((income_ && net > 0) || (expense_ && net < 0))) {
            // Grouped by accounts, a transfer with an account hidden from the user still counts on
            // the side the user sees, as it does in their list and cash flow: the user cannot
            // choose that account, so the transfer never counts otherwise.
            const uint64_t other = expense_ ? t.toAccountId : t.fromAccountId;
            if (p_.grouping != rgAccounts || !HiddenFromUser(other))
                return true;
        }
        if (p_.drillLevel != 0) {
            if (p_.grouping == rgAccounts || p_.grouping == rgDescription)
                return true;
            return !UnderDrillLevel(Classification(t));
        }
        return false;
    }

    // Adds the transaction's values to the report.
    void Add(const TTransactionRecord& t, double net, double quantity, std::u16string_view description)
    {
        if (t.date > last_)
            return;
        const uint64_t key = Key(t, net, description);
        if (!(p_.statusOn || t.status != 0 || t.date > today_))
            return;
        const bool fromIn = In(t.fromAccountId), toIn = In(t.toAccountId);
        if (p_.kind == rkCashFlow || p_.kind == rkBalance) {
            const bool carry = p_.kind == rkBalance;
            if (p_.grouping == rgIncomeExpenses) {
                Value(fsCashFlow, t, net, quantity, false);
                Value(net < 0 ? fsExpenses : fsIncome, t, net, quantity, false);
                if (fromIn)
                    Value(fsRunningBalance, t, -(Rate(t.fromAccountId) * t.amountOut), quantity, true);
                if (toIn)
                    Value(fsRunningBalance, t, Rate(t.toAccountId) * t.amountIn, quantity, true);
            } else if (p_.grouping == rgAccounts) {
                if (fromIn) {
                    const double v = -(Rate(t.fromAccountId) * t.amountOut);
                    Value(t.fromAccountId, t, v, quantity, carry);
                    Value(fsOther, t, v, quantity, carry);
                }
                if (toIn) {
                    const double v = Rate(t.toAccountId) * t.amountIn;
                    Value(t.toAccountId, t, v, quantity, carry);
                    Value(fsOther, t, v, quantity, carry);
                }
            } else {
                Value(key, t, net, quantity, carry);
            }
            return;
        }
        if (t.IsTransfer()) {
            if (p_.grouping == rgAccounts) {
                if (expense_)
                    Value(t.fromAccountId, t, Rate(t.fromAccountId) * t.amountOut, quantity, false);
                else if (income_)
                    Value(t.toAccountId, t, Rate(t.toAccountId) * t.amountIn, quantity, false);
            } else if (net < 0) {
                Value(key, t, -net, quantity, false);
            } else if (net > 0) {
                Value(key, t, net, quantity, false);
            }
            return;
        }
        if (!toIn)
            Value(key, t, -net, quantity, false);
        if (!fromIn)
            Value(key, t, net, quantity, false);
    }

private:
    bool In(uint64_t account) const
    {
        return account != 0 && std::binary_search(accounts_.begin(), accounts_.end(), account);
    }

    bool HiddenFromUser(uint64_t account)
    {
        const auto it = hidden_.find(account);
        if (it != hidden_.end())
            return it->second;
        const bool hidden = db_.IsAccountHiddenById(account);
        hidden_.emplace(account, hidden);
        return hidden;
    }

    double Rate(uint64_t account)
    {
        const auto it = rates_.find(account);
        if (it != rates_.end())
            return it->second;
        const double rate = db_.GetExRate(db_.GetAccountCurrency(account), currency_);
        rates_.emplace(account, rate);
        return rate;
    }

    uint64_t Classification(const TTransactionRecord& t) const
    {
        switch (p_.grouping) {
        case rgCategories: return t.tagged.categoryId;
        case rgFamily: return t.tagged.familyMemberId;
        case rgPayee: return t.tagged.payeeId;
        case rgProjects: return t.tagged.projectId;
        default: return 0;
        }
    }

    bool UnderDrillLevel(uint64_t id)
    {
        const auto it = under_.find(id);
        if (it != under_.end())
            return it->second;
        const bool under = db_.IsDescendantOf(p_.drillLevel, id);
        under_.emplace(id, under);
        return under;
    }

    uint64_t Key(const TTransactionRecord& t, double net, std::u16string_view description)
    {
        switch (p_.grouping) {
        case rgIncomeExpenses: {
            if (t.IsTransfer())
                return net < 0 ? fsExpenses : fsIncome;
            uint64_t key = fsOther;
            if (!In(t.toAccountId))
                key = fsExpenses;
            if (!In(t.fromAccountId))
                key = fsIncome;
            return key;
        }
        case rgCategories:
        case rgFamily:
        case rgPayee:
        case rgProjects: {
            const uint64_t id = Classification(t);
            const auto it = top_.find(id);
            if (it != top_.end())
                return it->second;
            const uint64_t top = db_.GetTopLevelCategory(id, p_.drillLevel);
            top_.emplace(id, top);
            return top;
        }
        case rgAccounts: {
            uint64_t key = fsOther;
            if (!In(t.toAccountId))
                key = t.fromAccountId;
            if (!In(t.fromAccountId))
                key = t.toAccountId;
            return key;
        }
        case rgDescription: return descriptions_.IndexOf(description);
        default: return fsOther;
        }
    }

    void Value(uint64_t key, const TTransactionRecord& t, double amount, double quantity, bool carry)
    {
        // Under income and expenses every series is a fixed one; elsewhere only "Other" (or
        // "Overall balance") is: descriptions have small keys too.
        const bool fixed = p_.grouping == rgIncomeExpenses || key == fsOther;
        report_.AddValue(key, t.date, amount, quantity, carry, fixed);
    }

    vemar::TDataBase& db_;
    const TReportParameters& p_;
    std::vector<uint64_t> accounts_; // sorted
    uint64_t currency_;
    ADate today_;
    ADate last_;
    TReportData& report_;
    TDescriptionIndex& descriptions_;
    bool income_ = false;
    bool expense_ = false;
    std::unordered_map<uint64_t, double> rates_;
    std::unordered_map<uint64_t, uint64_t> top_;
    std::unordered_map<uint64_t, bool> under_;
    std::unordered_map<uint64_t, bool> hidden_;
};

// Whether every transaction of the chosen accounts enters the report, so that the engine's balance
// of each account before the period is the report's opening balance.
bool EngineAnswers(const TReportParameters& p)
{
    return p.engineBalances && p.transfers && p.loans && p.categoryIds.empty() && p.familyIds.empty() &&
           p.payeeIds.empty() && p.projectIds.empty() && p.tagIds.empty() && !p.favoritesOn && !p.statusOn &&
           (p.grouping == rgIncomeExpenses || (p.grouping == rgAccounts && p.drillLevel == 0));
}

ADate DayBefore(ADate day) { return day.value > INT32_MIN ? ADate(day.value - 1) : day; }

} // namespace

void TLegendStates::BeginReport(int kind, int grouping)
{
    if (kind == kind_ && grouping == grouping_)
        return;
    Clear();
    kind_ = kind;
    grouping_ = grouping;
}

bool TLegendStates::ByText(const TTrendData& series) const { return grouping_ == rgDescription && series.fixed == 0; }

void TLegendStates::Remember(const TReportData& report, const TTrendData& series, bool shown)
{
    if (ByText(series))
        byText_[vemar::MatchKey(report.Name(series).toStdU16String())] = shown;
    else
        byKey_[series.key] = shown;
}

void TLegendStates::RememberAll(bool shown)
{
    byKey_.clear();
    byText_.clear();
    all_ = shown;
}

std::optional<bool> TLegendStates::Find(const TReportData& report, const TTrendData& series) const
{
    if (ByText(series)) {
        if (!byText_.empty()) {
            const auto it = byText_.find(vemar::MatchKey(report.Name(series).toStdU16String()));
            if (it != byText_.end())
                return it->second;
        }
        return all_;
    }
    const auto it = byKey_.find(series.key);
    return it != byKey_.end() ? std::optional<bool>(it->second) : all_;
}

void TLegendStates::Clear()
{
    byKey_.clear();
    byText_.clear();
    all_.reset();
}

std::optional<uint64_t> DrillDownTarget(vemar::TDataBase& db, int grouping, uint64_t key)
{
    // Descriptions have small keys that may equal an entry's id: only list groupings drill.
    if (grouping < rgCategories || grouping > rgProjects || key == fsOther)
        return std::nullopt;
    const vemar::TBaseEntry* entry = db.FindEntry(key, vemar::tblObjects);
    if (entry == nullptr || entry->GetType() != vemar::etCategory)
        return std::nullopt;
    std::vector<vemar::TCategory> children;
    db.GetChildCategories(key, children, false);
    if (children.empty())
        return std::nullopt;
    return key;
}

uint64_t LevelUpTarget(vemar::TDataBase& db, uint64_t drillLevel)
{
    const auto category = [&db](uint64_t id) -> const vemar::TCategory* {
        const vemar::TBaseEntry* entry = id != 0 ? db.FindEntry(id, vemar::tblObjects) : nullptr;
        return entry != nullptr && entry->GetType() == vemar::etCategory ? static_cast<const vemar::TCategory*>(entry)
                                                                         : nullptr;
    };
    const vemar::TCategory* level = category(drillLevel);
    if (level == nullptr || category(level->parentId) == nullptr)
        return 0;
    return level->parentId;
}

void TReportComputation::Compute(const TReportParameters& p, const TReportTexts& texts, TLegendStates& states,
                                 TReportData& report)
{
    const ADate today = ADate::Today();
    const ADate first = std::min(p.first, p.last);
    const ADate last = std::max(p.first, p.last);
    kept_.clear();
    keptOccurrences_.clear();
    states.BeginReport(p.kind, p.grouping);

    currency_ = db_.GetViewState().mainCurrencyId;
    std::set<uint64_t> accounts = p.accountIds;
    if (accounts.size() == 1)
        currency_ = db_.GetAccountCurrency(*accounts.begin());
    if (accounts.empty()) {
        std::vector<vemar::TAccount> listed;
        db_.GetAccountsWithBalances(listed, p.hiddenAccounts, false, today);
        for (const vemar::TAccount& a : listed)
            accounts.insert(a.GetId());
    }

    // Balances start from the accounts' balance before the period: their initial balances dated
    // before the first transaction (and before the period, which may lie earlier), or the engine's
    // balance of each on the day before the period (today at the latest, after which uncleared
    // transactions count too and are read as rows).
    const bool balance = p.kind == rkBalance || (p.kind == rkCashFlow && p.grouping == rgIncomeExpenses);
    usedEngine_ = balance && EngineAnswers(p);
    ADate start = first;
    std::vector<vemar::TTransaction> opening;
    if (balance) {
        start = usedEngine_ ? std::min(first, ADate(today + 1)) : std::min(db_.FirstTransactionDate(), first);
        const ADate openingDay = DayBefore(start);
        std::vector<vemar::TAccount> all;
        db_.GetAccountsWithBalances(all, true, false, today);
        for (const vemar::TAccount& a : all) {
            if (accounts.count(a.GetId()) == 0)
                continue;
            vemar::TTransaction t;
            t.toAccountId = a.GetId();
            t.amountIn = a.initialBalance;
            t.date = openingDay;
            if (usedEngine_) {
                std::map<int32_t, vemar::TDayBalanceData> days;
                db_.GetDayBalances({a.GetId()}, a.currencyId, openingDay, openingDay, days, true, true, true);
                const auto it = days.find(openingDay);
                t.amountIn = it != days.end() ? it->second.ClosingBalance : a.initialBalance;
            }
            opening.push_back(std::move(t));
        }
    }

    report.ResetReport(db_.FirstDayOfWeek());
    report.SetGrouping(p.graphBy);
    report.SetDayCursor(first);
    // Room for as many rows as the database holds: untouched room costs address space only, and a
    // large report then never copies what it gathered to grow.
    const size_t bound = db_.TransactionIndex().Size() + opening.size() + 64;
    kept_.reserve(bound);
    report.Reserve(bound);
    TDescriptionIndex descriptions(report);
    if (p.grouping == rgDescription) {
        report.SetDenseKeys();
        report.ReserveNames(bound);
    }
    TFeeder feeder(db_, p, accounts, currency_, last, report, descriptions);
    for (const vemar::TTransaction& t : opening)
        feeder.Add(t, t.signedAmount, t.GetQuantity(), t.description);

    vemar::TTransactionQuery q;
    q.AccountIds = accounts;
    q.CategoryIds = p.categoryIds;
    q.FamilyMemberIds = p.familyIds;
    q.PayeeIds = p.payeeIds;
    q.ProjectIds = p.projectIds;
    q.TagIds = p.tagIds;
    q.FavoritesOn = p.favoritesOn;
    q.FavoriteWanted = p.favoriteWanted;
    q.StatusOn = p.statusOn;
    q.Status = p.status;
    q.WithoutTexts = p.grouping != rgDescription;
    q.DescriptionOnly = true;
    vemar::TTransactionRows rows;
    for (int64_t from = start; from <= last; from += kSliceDays) {
        q.PeriodStart = static_cast<int32_t>(from);
        q.PeriodEnd = static_cast<int32_t>(std::min<int64_t>(from + kSliceDays - 1, last));
        db_.QueryTransactionRows(rows, currency_, q);
        const std::vector<vemar::TTransactionRow>& list = rows.rows;
        for (size_t i = 0; i < list.size(); ++i) {
            // Records lie apart in memory: ask for those a few rows ahead while this one is worked on.
            if (i + kReadAhead < list.size()) {
                const char* ahead = reinterpret_cast<const char*>(list[i + kReadAhead].record);
                for (size_t at = 0; at < sizeof(TTransactionRecord); at += 64)
                    __builtin_prefetch(ahead + at);
            }
            const vemar::TTransactionRow& row = list[i];
            const TTransactionRecord& t = row.Record();
            if (feeder.Excluded(t, row.signedAmount))
                continue;
            if (t.date >= first) {
                kept_.push_back(t.GetId());
                if (row.whole != nullptr) {
                    // The query works an occurrence's figures out on its row: its value has none.
                    keptOccurrences_.push_back(*row.whole);
                    keptOccurrences_.back().signedAmount = row.signedAmount;
                    keptOccurrences_.back().balance = row.balance;
                }
            }
            feeder.Add(t, row.signedAmount, row.GetQuantity(), row.Description());
        }
    }
    rows = {};
    descriptions.EndLookups();

    report.AdvanceToPeriod(last);
    if (IsTrendKind(p.kind))
        report.AppendPeriodLabels(first, last, texts.months);
    report.SortSeries();

    for (TTrendData& s : report.Series()) {
        if (p.grouping == rgIncomeExpenses) {
            struct Fixed {
                const QString* name;
                uint32_t colour;
            };
            const Fixed fixed[] = {{&texts.other, 0},
                                   {&texts.expenses, kExpensesColour},
                                   {&texts.income, kIncomeColour},
                                   {&texts.runningBalance, kRunningBalanceColour},
                                   {&texts.cashFlow, kCashFlowColour}};
            const Fixed& f = fixed[std::min<uint64_t>(s.key, 4)];
            s.name = *f.name;
            if (s.key >= fsExpenses && s.key <= fsCashFlow) {
                s.ownColour = 1;
                s.colour = f.colour;
            }
        } else if (s.key == fsOther) {
            s.name = p.grouping == rgAccounts ? texts.overallBalance : texts.other;
        } else if (p.grouping == rgAccounts) {
            s.name = FromText(db_.SeenAccountName(s.key));
        } else if (p.grouping == rgDescription) {
            // Named by the text the report kept for its number (TReportData::Name).
        } else {
            s.name = FromText(db_.GetCategoryName(s.key));
        }
        if (const std::optional<bool> shown = states.Find(report, s))
            s.shown = *shown ? 1 : 0;
    }
}

std::vector<vemar::TTransaction> TReportComputation::Transactions() const
{
    std::vector<vemar::TTransaction> list;
    list.reserve(kept_.size());
    size_t occurrence = 0;
    for (const uint64_t k : kept_) {
        if (occurrence < keptOccurrences_.size() && keptOccurrences_[occurrence].GetId() == k) {
            list.push_back(keptOccurrences_[occurrence++]);
            continue;
        }
        const TTransactionRecord* stored = db_.FindTransaction(k);
        if (stored == nullptr)
            continue;
        vemar::TTransaction t(*stored);
        t.LoadStrings(db_);
        list.push_back(std::move(t));
    }
    return list;
}

} // namespace ui
