/*
 * Turns budgets and their filters into record blocks and back, and lays out the periods a budget
 * is measured over. The block holds the fixed fields and the text ids, while filters go to the
 * store as child entries under the budget's id. ReadBody accepts two record versions and converts
 * the older one, whereas WriteBody knows just the present layout. LoadStrings needs the ids that
 * ReadBody took in and the entry's own id; it sets weekStart and then calls BuildPeriods.
 * BuildPeriods asks GetPeriod for today's period and walks outward from it in both directions.
 */
#include "model/Budget.h"

#include <algorithm>
#include <limits>

#include "model/Bytes.h"
#include "model/EntryStore.h"
#include "model/EntryTexts.h"
#include "model/RecordIO.h"

namespace vemar {

// ---- TBudgetFilter

bool TBudgetFilter::WriteBody(IOutputStream& out)
{
    std::array<uint8_t, kSize> b{};
    // The widths add up to kSize: 8 + 8 + 1 + 1 + 2 + 4 = 24. ReadBody takes the fields in the
    // same order, so the two must change together, along with kVersion.
    PieceWriter(b.data(), b.size()).U64(ownerBudgetId).U64(itemId).U8(mode).U8(itemKind).U16(reserved18).U32(reserved20);
    return WritePiece(out, b);
}

bool TBudgetFilter::ReadBody(IInputStream& in, uint32_t version)
{
    // The version is checked before the stream is touched, and the block goes through a local
    // buffer, so a refused or short block leaves the members as they were.
    if (version != kVersion) return false;
    std::array<uint8_t, kSize> b{};
    if (!ReadPiece(in, b)) return false;
    PieceReader r(b.data(), b.size());
    ownerBudgetId = r.U64();
    itemId = r.U64();
    mode = r.U8();
    itemKind = r.U8();
    reserved18 = r.U16();
    reserved20 = r.U32();
    return true;
}

// ---- TBudget: record

TBudget::TBudget() : TBaseEntry(kType, kVersion, kSize), startLimit(ADate::Today()), endLimit(startLimit + 30) {}

// Packs all fields but the tagged ids, which WriteTaggedPieces gets separately; they account for
// the other 32 of the 104 bytes in kSize. The reserved fields are written back as they were read,
// so bytes with no use here survive a load and save. The order must match DecodeFields.
std::array<uint8_t, TBudget::kFieldsSize> TBudget::EncodeFields() const
{
    std::array<uint8_t, kFieldsSize> b{};
    PieceWriter w(b.data(), b.size());
    w.U64(nameId).U64(commentId).U64(currencyId).F64(amount).U32(interval);
    w.U8(startLimitOn).U8(limitsMarker).U16(reserved70).I32(startLimit);
    w.U8(endLimitOn).U8(reserved77).U16(reserved78).I32(endLimit);
    w.U8(accumulate).U8(reserved85).U16(reserved86).I32(historyDepth);
    w.U8(incomes).U8(expenses).U8(transfers).U8(loans).U8(reserved96).U8(leaveOutUncleared);
    w.U8(customInclude).U8(customExclude).U32(reserved100);
    return b;
}

// Expects kFieldsSize (72) readable bytes and checks nothing itself; the caller has to have the
// whole piece in hand.
void TBudget::DecodeFields(const uint8_t* bytes)
{
    PieceReader r(bytes, kFieldsSize);
    nameId = r.U64();
    commentId = r.U64();
    currencyId = r.U64();
    amount = r.F64();
    interval = r.U32();
    startLimitOn = r.U8();
    limitsMarker = r.U8();
    reserved70 = r.U16();
    startLimit = r.I32();
    endLimitOn = r.U8();
    reserved77 = r.U8();
    reserved78 = r.U16();
    endLimit = r.I32();
    accumulate = r.U8();
    reserved85 = r.U8();
    reserved86 = r.U16();
    historyDepth = r.I32();
    incomes = r.U8();
    expenses = r.U8();
    transfers = r.U8();
    loans = r.U8();
    reserved96 = r.U8();
    leaveOutUncleared = r.U8();
    customInclude = r.U8();
    customExclude = r.U8();
    reserved100 = r.U32();
}

bool TBudget::WriteBody(IOutputStream& out)
{
    return WriteTaggedPieces(out, tagged, EncodeFields());
}

// Fills the same members from either record version. The entry keeps the version and size its
// constructor set, so a version 0 record is written in the version 1 layout at its next save.
bool TBudget::ReadBody(IInputStream& in, uint32_t version)
{
    if (version == 1) {
        if (!ReadTaggedPieces<kFieldsSize>(in, tagged, [this](const uint8_t* f) { DecodeFields(f); }))
            return false;
    } else if (version == 0) {
        // The old block has the tagged ids in the middle of the fields and no project id: six ids
        // (48 bytes), amount and interval (12), three groups of flag, three skipped bytes and
        // 32-bit value (24), and eight flags make 92.
        std::array<uint8_t, kOldSize> old{};
        if (!ReadPiece(in, old)) return false;
        PieceReader r(old.data(), old.size());
        nameId = r.U64();
        commentId = r.U64();
        currencyId = r.U64();
        tagged.categoryId = r.U64();
        tagged.familyMemberId = r.U64();
        tagged.payeeId = r.U64();
        tagged.projectId = 0;
        amount = r.F64();
        interval = r.U32();
        startLimitOn = r.U8();
        // These three bytes are where the present layout keeps limitsMarker and reserved70. They
        // are passed over, and both members are set to 0 below.
        r.Skip(3);
        startLimit = r.I32();
        endLimitOn = r.U8();
        r.Skip(3);
        endLimit = r.I32();
        accumulate = r.U8();
        r.Skip(3);
        historyDepth = r.I32();
        incomes = r.U8();
        expenses = r.U8();
        transfers = r.U8();
        loans = r.U8();
        reserved96 = r.U8();
        leaveOutUncleared = r.U8();
        customInclude = r.U8();
        customExclude = r.U8();
        reserved70 = 0;
        reserved77 = 0;
        reserved78 = 0;
        reserved85 = 0;
        reserved86 = 0;
        reserved100 = 0;
        limitsMarker = 0; // the conversion below treats it as written before the marker existed
    } else {
        return false;
    }
    // Budgets with an interval written before the marker existed lose their limits once.
    if (limitsMarker == 0) {
        if (interval != kNone) {
            startLimitOn = 0;
            endLimitOn = 0;
        }
        // Set for budgets without an interval too. Once saved, the marker keeps the next load from
        // switching off limits that were set since.
        limitsMarker = 1;
    }
    return true;
}

// ---- TBudget: texts, tags, filters

void TBudget::SaveStrings(IEntryStore& db)
{
    // Ids are passed by address because saving a text may give it a new id, which WriteBody then
    // has to put into the block. Saving the texts therefore comes before writing the body.
    SaveTexts(db, {{&nameId, &name}, {&commentId, &comment}});
    SaveTags(GetId(), db);
    std::vector<std::unique_ptr<TBaseEntry>> copies;
    copies.reserve(filters.size());
    for (TBudgetFilter& f : filters) {
        // The owner id is stamped before the copy is made, so the stored child and the filter in
        // memory both name this budget. The budget must have its id by now.
        f.ownerBudgetId = GetId();
        copies.push_back(std::make_unique<TBudgetFilter>(f));
    }
    db.SetChildEntries(GetId(), etBudgetFilter, copies);
}

void TBudget::DeleteStrings(IEntryStore& db)
{
    DeleteTexts(db, {nameId, commentId});
    DeleteTags(GetId(), db);
    // An empty list replaces the stored filters, which removes them. The filters in memory and the
    // text ids stay untouched.
    std::vector<std::unique_ptr<TBaseEntry>> none;
    db.SetChildEntries(GetId(), etBudgetFilter, none);
}

void TBudget::ClearStrings()
{
    // Also drops what LoadStrings rebuilds besides texts: filters, tags and both period lists.
    // Code that reads the front or back of a period list needs LoadStrings or BuildPeriods to run
    // again first.
    name.clear();
    comment.clear();
    filters.clear();
    tags.clear();
    pastPeriods.clear();
    comingPeriods.clear();
}

void TBudget::ResetStringIds() { nameId = commentId = 0; }

void TBudget::LoadStrings(IEntryStore& db)
{
    LoadTexts(db, {{&nameId, &name}, {&commentId, &comment}});
    LoadTags(GetId(), db);
    filters.clear();
    std::vector<TBaseEntry*> stored;
    if (db.GetChildEntries(GetId(), etBudgetFilter, stored)) {
        for (const TBaseEntry* e : stored) {
            // The static_cast below is unchecked, so null entries and children of another type
            // have to be left out first.
            if (e == nullptr || e->GetType() != etBudgetFilter) continue;
            const auto& f = static_cast<const TBudgetFilter&>(*e);
            // Accounts and category-tree entries both live in table 0.
            if (db.EntryExists(f.itemId, tblObjects)) filters.push_back(f);
        }
    }
    const int8_t first = db.FirstDayOfWeek();
    // A first day outside 0 to 6 falls back to 0. This has to precede BuildPeriods, since week and
    // two-week periods are aligned to weekStart.
    weekStart = (first < 0 || first > 6) ? 0 : static_cast<uint16_t>(first);
    BuildPeriods(ADate::Today());
}

// ---- TBudget: periods

namespace {

constexpr int64_t kMinDay = std::numeric_limits<int32_t>::min();
constexpr int64_t kMaxDay = std::numeric_limits<int32_t>::max();

// Day arithmetic runs in 64 bits and is clamped to the 32-bit range here, so stepping past either
// end gives the outermost day instead of wrapping round.
ADate Day(int64_t n) { return ADate(static_cast<int32_t>(std::clamp(n, kMinDay, kMaxDay))); }

// month counts from 0, as the quarter and year loops rely on.
int MonthLength(int year, int month) { return ADate::DaysInMonth[ADate::IsLeapYear(year)][month]; }

// Moves back to the nearest day (d itself included) whose weekday is first.
int64_t BackTo(int64_t d, int first)
{
    const int wd = ADate::DayOfWeek(Day(d));
    // Adding 7 keeps the left side of % from going negative. Weekday 2 with first 6 gives (2 - 6 +
    // 7) % 7 = 3, so three days back.
    return d - (wd - first + 7) % 7;
}
// Moves forward to the nearest day (d itself included) whose weekday is last.
int64_t ForwardTo(int64_t d, int last)
{
    const int wd = ADate::DayOfWeek(Day(d));
    return d + (last - wd + 7) % 7;
}

} // namespace

std::pair<ADate, ADate> TBudget::GetPeriod(ADate day, ADate today) const
{
    const int64_t d = day.value;
    const int first = weekStart % 7;
    const int last = (first + 6) % 7;
    switch (interval) {
    case kDay:
        return {day, day};
    case kWeek:
        return {Day(BackTo(d, first)), Day(ForwardTo(d, last))};
    case kMonth: {
        // Day of the month counts from 1: on the 15th, 14 days are taken off to reach the 1st.
        const int64_t s = d - (ADate::Day(day) - 1);
        return {Day(s), Day(s + MonthLength(ADate::Year(day), ADate::Month(day)) - 1)};
    }
    case kQuarter: {
        const int year = ADate::Year(day);
        const int month = ADate::Month(day);
        // First month of the quarter, zero-based. For August, month is 7 and q is 6: the loop
        // takes off July's 31 days to reach 1 July, and e then adds 31 + 31 + 30 days to end on 30
        // September.
        const int q = month - month % 3;
        int64_t s = d - (ADate::Day(day) - 1);
        for (int m = month - 1; m >= q; --m) s -= MonthLength(year, m);
        int64_t e = s - 1;
        for (int m = q; m < q + 3; ++m) e += MonthLength(year, m);
        return {Day(s), Day(e)};
    }
    case kYear: {
        const int year = ADate::Year(day);
        int64_t start = d - (ADate::Day(day) - 1);
        for (int m = ADate::Month(day) - 1; m >= 0; --m) start -= MonthLength(year, m);
        return {Day(start), Day(start + (ADate::IsLeapYear(year) ? 366 : 365) - 1)};
    }
    case kTwoWeeksOdd:
    case kTwoWeeksOddToo:
    case kTwoWeeksEven: {
        const bool evenWeek = ADate::WeekOfYear(day) % 2 == 0;
        // Interval 6 begins its periods in even (zero-based) weeks, interval 7 in odd ones.
        const bool startsHere = (interval == kTwoWeeksEven) ? !evenWeek : evenWeek;
        // The other week of the pair lies after day when the period starts in this week, and
        // before it otherwise. Say day 100 falls two days after the first weekday, in the second
        // week: s = 93 goes back to 91 and e = 100 goes forward to 104, which makes 14 days.
        const int64_t s = startsHere ? d : d - 7;
        const int64_t e = startsHere ? d + 7 : d;
        return {Day(BackTo(s, first)), Day(ForwardTo(e, last))};
    }
    default:
        return {startLimitOn ? startLimit : ADate(ADate::kFirstDay), endLimitOn ? endLimit : today};
    }
}

// The sign is turned only when expenses count and incomes do not; with both on or both off the
// amount stands as entered.
double TBudget::PeriodTarget() const { return (expenses != 0 && incomes == 0) ? -amount : amount; }

void TBudget::BuildPeriods(ADate today)
{
    // These counts matter only on a side without a limit. An accumulating budget looks back
    // historyDepth periods plus the current one, so a depth of 3 gives 4; a negative depth leaves
    // just the current one.
    const int coming = interval == kNone ? 1 : (interval == kYear ? 7 : 30);
    const int past = (accumulate == 1 && interval != kNone) ? std::max(historyDepth, 0) + 1 : coming;
    const bool twoWeeks = interval == kTwoWeeksOdd || interval == kTwoWeeksEven || interval == kTwoWeeksOddToo;
    const double target = PeriodTarget();

    auto make = [&](int64_t s, int64_t e) {
        TBudgetHistory h;
        h.start = Day(s);
        h.end = Day(e);
        h.target = target;
        // A period is in range as soon as it shares one day with the limits: with a start limit on
        // 15 March, the whole of March still counts.
        h.inRange = (!startLimitOn || startLimit <= h.end) && (!endLimitOn || endLimit >= h.start);
        return h;
    };

    pastPeriods.clear();
    comingPeriods.clear();
    const auto current = GetPeriod(today, today);

    // Past periods, built newest first and reversed at the end. Two-week periods step 14 days from
    // today's period so that neighbours tile; the others take the period of the day before.
    bool cutShort = false;
    {
        int64_t s = current.first.value;
        int64_t e = current.second.value;
        for (int n = 0;; ++n) {
            if (n > 0) {
                if (twoWeeks) {
                    s -= 14;
                    e -= 14;
                } else {
                    const auto p = GetPeriod(Day(s - 1), today);
                    s = p.first.value;
                    e = p.second.value;
                }
            }
            pastPeriods.push_back(make(s, e));
            const int64_t next = s - 1;
            // With a start limit the walk goes on until a period reaches it, whatever the history
            // depth. For weeks, with today's starting on day 100 and the limit on day 90, the
            // starts are 100, 93 and 86; then 90 <= 85 fails and the walk stops.
            const bool more = startLimitOn ? (startLimit.value <= next) : (n + 1 < past);
            if (!more) break;
            if (n + 1 >= kMaxPeriods || next < kMinDay) {
                // Stopped by the cap or the date range before reaching the limit. The covered days
                // then begin with the oldest period built, not with the limit.
                cutShort = startLimitOn;
                break;
            }
        }
        std::reverse(pastPeriods.begin(), pastPeriods.end());
        // front() is the oldest period only after the reversal; before it, that would be today's.
        firstDayCovered = pastPeriods.front().start;
        if (startLimitOn && !cutShort) firstDayCovered = startLimit;
    }

    // Same walk towards the future, starting again from today's period. The list is built in
    // ascending order, so it needs no reversal.
    cutShort = false;
    {
        int64_t s = current.first.value;
        int64_t e = current.second.value;
        for (int n = 0;; ++n) {
            if (n > 0) {
                if (twoWeeks) {
                    s += 14;
                    e += 14;
                } else {
                    const auto p = GetPeriod(Day(e + 1), today);
                    s = p.first.value;
                    e = p.second.value;
                }
            }
            comingPeriods.push_back(make(s, e));
            const int64_t next = e + 1;
            const bool more = endLimitOn ? (endLimit.value >= next) : (n + 1 < coming);
            if (!more) break;
            if (n + 1 >= kMaxPeriods || next > kMaxDay) {
                cutShort = endLimitOn;
                break;
            }
        }
        lastDayCovered = comingPeriods.back().end;
        // When the end limit was reached it is the last covered day, even if the final period runs
        // on past it.
        if (endLimitOn && !cutShort) lastDayCovered = endLimit;
    }
}

} // namespace vemar
