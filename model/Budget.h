#pragma once
// TBudget: a target amount per period with the rules that pick the transactions that count
// (table 0), a tagged entry. Its include and exclude filters are TBudgetFilter child entries
// (table 3). LoadStrings reads texts, tags and filters and rebuilds the past and coming periods
// around today; the budget computation fills the periods' actual amounts.
//
// Period lists: the period containing today ends the past list and begins the coming list. Two-week
// periods step exactly 14 days from today's period, so they never overlap. Each list holds at most
// kMaxPeriods periods whatever the limits; when a limit lies further away, the covered days end
// with the periods that were built.
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/ADate.h"
#include "model/BaseEntry.h"
#include "model/TaggedEntry.h"
#include "model/Transaction.h"

namespace vemar {

class TBudgetFilter : public TBaseEntry {
public:
    static constexpr uint32_t kType = etBudgetFilter;
    static constexpr uint32_t kVersion = 0;
    static constexpr uint32_t kSize = 24;

    enum Mode : uint8_t { kInclude = 0, kExclude = 1 };
    enum ItemKind : uint8_t { kAccount = 0, kCategory = 1, kFamilyMember = 2, kPayee = 3, kTag = 4, kProject = 5 };

    TBudgetFilter() : TBaseEntry(kType, kVersion, kSize) {}

    void SaveStrings(IEntryStore&) override {}
    void DeleteStrings(IEntryStore&) override {}
    void ClearStrings() override {}
    void ResetStringIds() override {}
    bool WriteBody(IOutputStream& out) override;
    bool ReadBody(IInputStream& in, uint32_t version) override;
    uint64_t GetOwnerId() const override { return ownerBudgetId; }
    uint32_t GetTableIndex() const override { return tblChildren; }
    void LoadStrings(IEntryStore&) override {}
    std::unique_ptr<TBaseEntry> Clone() const override { return std::make_unique<TBudgetFilter>(*this); }

    uint64_t ownerBudgetId = 0;
    uint64_t itemId = 0;
    uint8_t mode = kInclude;
    uint8_t itemKind = kAccount;
    uint16_t reserved18 = 0;
    uint32_t reserved20 = 0;
};

class TBudget : public TBaseEntry, public TTaggedEntry, public TTagList {
public:
    static constexpr uint32_t kType = etBudget;
    static constexpr uint32_t kVersion = 1;
    static constexpr uint32_t kSize = 104;
    static constexpr int kFieldsSize = 72;
    static constexpr int kOldSize = 92;

    enum Interval : uint32_t {
        kNone = 0,
        kDay = 1,
        kWeek = 2,
        kMonth = 3,
        kQuarter = 4,
        kYear = 5,
        kTwoWeeksOdd = 6,  // two weeks beginning in the weeks numbered 0, 2, 4 ...
        kTwoWeeksEven = 7, // two weeks beginning in the weeks numbered 1, 3, 5 ...
        kTwoWeeksOddToo = 8,
    };

    // Most periods either list holds; ten years of daily periods.
    static constexpr int kMaxPeriods = 3660;

    // One transaction that counts in a period: the stored transaction (or a projected occurrence) by
    // its id, its amount in the budget's currency, and the budget progress and remainder of the
    // period after it. The budget computation keeps only the periods' sums; the transactions of one
    // period are listed so when they are shown (TVemarDB::ListBudgetPeriod).
    struct TPeriodTransaction {
        uint64_t id = 0;
        ADate date;
        double amount = 0;
        double progress = 0;
        double remainder = 0;
        bool occurrence = false;
    };

    // One period; in memory only.
    struct TBudgetHistory {
        ADate start;
        ADate end;
        double target = 0;
        double actual = 0;
        double remainder = 0;
        bool inRange = false;
    };

    TBudget();

    // The first and last day of the period of the budget's interval that holds day. Interval 0
    // (and any unknown one) gives the start limit or 1 January 0001 and the end limit or today.
    std::pair<ADate, ADate> GetPeriod(ADate day, ADate today) const;
    std::pair<ADate, ADate> GetPeriod(ADate day) const { return GetPeriod(day, ADate::Today()); }
    // Rebuilds both period lists and the covered days around today (the last step of LoadStrings).
    void BuildPeriods(ADate today);
    // The target of every period: minus the amount for an expense budget, else the amount.
    double PeriodTarget() const;

    void SaveStrings(IEntryStore& db) override;
    void DeleteStrings(IEntryStore& db) override;
    void ClearStrings() override;
    void ResetStringIds() override;
    bool WriteBody(IOutputStream& out) override;
    bool ReadBody(IInputStream& in, uint32_t version) override;
    uint32_t GetTableIndex() const override { return tblObjects; }
    void LoadStrings(IEntryStore& db) override;
    std::unique_ptr<TBaseEntry> Clone() const override { return std::make_unique<TBudget>(*this); }

    std::array<uint8_t, kFieldsSize> EncodeFields() const;
    void DecodeFields(const uint8_t* bytes);

    // The database's first day of the week (0 Monday to 6 Sunday), set by LoadStrings.
    uint16_t weekStart = 0;

    uint64_t nameId = 0;
    uint64_t commentId = 0;
    uint64_t currencyId = 0;
    double amount = 0;
    uint32_t interval = kNone;
    uint8_t startLimitOn = 0;
    uint8_t limitsMarker = 1;
    uint16_t reserved70 = 0;
    ADate startLimit;
    uint8_t endLimitOn = 0;
    uint8_t reserved77 = 0;
    uint16_t reserved78 = 0;
    ADate endLimit;
    uint8_t accumulate = 0;
    uint8_t reserved85 = 0;
    uint16_t reserved86 = 0;
    int32_t historyDepth = 0;
    uint8_t incomes = 0;
    uint8_t expenses = 1;
    uint8_t transfers = 0;
    uint8_t loans = 1;
    uint8_t reserved96 = 0;
    uint8_t leaveOutUncleared = 1;
    uint8_t customInclude = 0;
    uint8_t customExclude = 0;
    uint32_t reserved100 = 0;

    std::u16string name;
    std::u16string comment;

    std::vector<TBudgetFilter> filters;

    std::vector<TBudgetHistory> pastPeriods;   // ascending; the last holds today
    std::vector<TBudgetHistory> comingPeriods; // ascending; the first holds today
    ADate firstDayCovered;
    ADate lastDayCovered;

    // Set by the budget computation: the actual amount extrapolated over the current period.
    double projectedActual = 0;
};

} // namespace vemar
