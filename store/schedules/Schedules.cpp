// Entering due occurrences of scheduled transactions and events, and applying a schedule now.
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <type_traits>
#include <vector>

#include "model/Clock.h"
#include "model/Event.h"
#include "model/ScheduledTransaction.h"
#include "store/schedules/Recurrence.h"
#include "store/schedules/ScheduleEngine.h"
#include "store/entries/VemarDB.h"

namespace vemar {

namespace {

// What differs between scheduled transactions and scheduled events.
template <class Scheduled>
struct ScheduleTraits;

template <>
struct ScheduleTraits<TScheduledTransaction> {
    using Entry = TTransaction;
    static constexpr uint32_t kEntryTable = tblTransactions;
    static void Copy(const TScheduledTransaction& s, TTransaction& t) { s.CopyToTransaction(t, false); }
    static ADate& Date(TTransaction& t) { return t.date; }
};

template <>
struct ScheduleTraits<TScheduledEvent> {
    using Entry = TEvent;
    static constexpr uint32_t kEntryTable = tblEvents;
    static void Copy(const TScheduledEvent& s, TEvent& e) { s.CopyToEvent(e, false); }
    static ADate& Date(TEvent& e) { return e.date; } // the first of its two dates
};

// Clears the account ids that name no stored entry; false when neither account is left.
bool KeepExistingAccounts(TCoreDB& db, TTransaction& t)
{
    if (t.fromAccountId != 0 && !db.EntryExists(t.fromAccountId, tblObjects)) t.fromAccountId = 0;
    if (t.toAccountId != 0 && !db.EntryExists(t.toAccountId, tblObjects)) t.toAccountId = 0;
    return t.fromAccountId != 0 || t.toAccountId != 0;
}

bool KeepExistingAccounts(TCoreDB&, TEvent&) { return true; }

// Whether the occurrence of the day, under its id, was entered before (here or on another copy) and
// is not to be entered again: an entry holds the id, or a tombstone does. Except a tombstone made
// before the day began (an occurrence applied ahead of its day is stamped within the day's first
// second, and so is its removal then) when the schedule was stored after it: that occurrence was
// applied ahead and taken back with the schedule put back, by undo, here or on another copy, and the
// day is due again. A due occurrence that the user deleted stays deleted, also when its schedule is
// set back later.
bool OccurrenceTaken(TCoreDB& db, uint64_t occurrenceId, uint32_t table, ADate day, uint64_t scheduleStamp)
{
    if (db.EntryExists(occurrenceId, table)) return true;
    const auto tomb = db.Tombstones().find(occurrenceId);
    if (tomb == db.Tombstones().end()) return false;
    const bool removedBeforeItsDay = tomb->second.stamp < OccurrenceStamp(day) + kTicksPerSecond;
    return !(removedBeforeItsDay && tomb->second.stamp < scheduleStamp);
}

// The schedules whose occurrence ids are those of another schedule (the ids keep 40 bits of a
// schedule's id, so two schedules may share them): of each such group, the schedule with the
// smallest id keeps the ids made from the day, and the others enter their occurrences under fresh
// ids, so that an occurrence of one never counts as entered because the other's is. Every copy of a
// database that holds the same schedules decides alike. Worked out when first asked: most runs have
// nothing due and never ask.
class SharedOccurrenceIds {
public:
    explicit SharedOccurrenceIds(TCoreDB& db) : db_(db) {}

    bool Shares(uint64_t scheduleId)
    {
        if (!known_) Find();
        return shared_.count(scheduleId) != 0;
    }

private:
    void Find()
    {
        known_ = true;
        std::set<uint64_t> seen; // the ids of day 0 of the schedules met so far, smallest ids first
        for (const auto& [id, entry] : db_.GetTable(tblObjects)) {
            const uint32_t type = entry->GetType();
            if (type != etScheduledTransaction && type != etScheduledEvent) continue;
            if (!seen.insert(OccurrenceId(id, ADate(0))).second) shared_.insert(id);
        }
    }

    TCoreDB& db_;
    bool known_ = false;
    std::set<uint64_t> shared_;
};

// The id of the occurrence of the day for the schedule; 0 when it gets a fresh one.
uint64_t OccurrenceIdFor(SharedOccurrenceIds& shared, uint64_t scheduleId, ADate day)
{
    const uint64_t id = OccurrenceId(scheduleId, day);
    return id != 0 && shared.Shares(scheduleId) ? 0 : id;
}

// The schedules a pass takes, each with the day up to which it makes occurrences; none: every
// schedule, up to the limit of the pass.
template <class Scheduled>
using HorizonOf = std::function<std::optional<ADate>(const Scheduled&)>;

template <class Scheduled>
bool GenerateOccurrences(TVemarDB& db, ADate limit, std::vector<typename ScheduleTraits<Scheduled>::Entry>& projected,
                         bool enterDue, const HorizonOf<Scheduled>& horizonOf = nullptr)
{
    using Traits = ScheduleTraits<Scheduled>;
    using Entry = typename Traits::Entry;
    const ADate today = ADate::Today();

    std::vector<TBaseEntry*> stored;
    db.GetEntries(Scheduled::kType, tblObjects, stored);
    std::vector<uint64_t> ids;
    ids.reserve(stored.size());
    for (TBaseEntry* e : stored) ids.push_back(e->GetId());

    // What one pass enters (or, reading only, shows as due) in all; the rest stays due.
    size_t budget = kMostDueOccurrencesPerPass;
    bool anyHeldBack = false;
    std::vector<ADate> due, later;
    SharedOccurrenceIds shared(db);
    for (uint64_t scheduleId : ids) {
        // Entering one schedule's occurrences changes other tables only, but look each one up
        // afresh all the same rather than keep pointers across stores.
        const auto* found = dynamic_cast<const Scheduled*>(db.FindEntry(scheduleId, tblObjects));
        if (found == nullptr) continue;
        ADate horizon = limit;
        if (horizonOf) {
            const std::optional<ADate> own = horizonOf(*found);
            if (!own) continue;
            horizon = *own;
        }
        ScheduleRecord schedule = found->schedule;
        const uint64_t scheduleStamp = found->GetStamp();
        due.clear();
        later.clear();
        bool heldBack = false;
        const int dueSeen = CollectOccurrences(schedule, horizon, today, due, later,
                                               std::min(kMostDueOccurrencesPerSchedule, budget), &heldBack);
        budget -= std::min(budget, due.size());
        anyHeldBack = anyHeldBack || heldBack;
        if (dueSeen == 0 && later.empty()) continue; // the usual case: nothing to enter or show

        Scheduled copy(*found);
        copy.LoadStrings(db);

        // Moving the schedule and entering its due days are one change to a reader of the store.
        std::optional<TStoreChange> change;
        if (enterDue && (dueSeen > 0 || !due.empty())) change.emplace();
        if (enterDue && dueSeen > 0) {
            // Move the stored schedule past every due day seen, virtual ones included. In place:
            // each copy of the database moves its own schedules the same way, so this change is
            // neither journalled nor undoable, and its stamp grows by the same count everywhere.
            if (auto* live = dynamic_cast<Scheduled*>(db.FindEntryForChange(scheduleId, tblObjects))) {
                live->schedule.start = schedule.start;
                live->AddToStamp(static_cast<uint64_t>(dueSeen));
                db.SetModified(true);
            }
        }

        Entry occurrence;
        Traits::Copy(copy, occurrence);
        if (!KeepExistingAccounts(db, occurrence)) continue; // finished: nothing to enter or show
        occurrence.occurrence = 0;
        occurrence.sourceId = 0;

        if (enterDue && !due.empty()) {
            // The schedule enters its days itself, whoever is logged in.
            TCoreDB::TProgramChange program(db);
            db.BeginUndoStep(ukAdd);
            for (ADate day : due) {
                uint64_t id = OccurrenceIdFor(shared, scheduleId, day);
                // Entered before, here or on another copy (and perhaps deleted since): never again.
                if (id != 0 && OccurrenceTaken(db, id, Traits::kEntryTable, day, scheduleStamp)) continue;
                if (id == 0) id = db.NewId();
                auto entry = std::make_unique<Entry>(occurrence);
                Traits::Date(*entry) = day;
                db.AddEntry(std::move(entry), id, OccurrenceStamp(day));
            }
            db.DiscardUndoStep();
        } else if (!enterDue) {
            // Read-only run (a worker thread): the due days that the next run on the user interface
            // thread will enter are shown as projections meanwhile.
            for (ADate day : due) {
                const uint64_t id = OccurrenceIdFor(shared, scheduleId, day);
                if (id != 0 && OccurrenceTaken(db, id, Traits::kEntryTable, day, scheduleStamp)) continue;
                later.push_back(day);
            }
            std::sort(later.begin(), later.end());
        }

        occurrence.occurrence = 1;
        occurrence.sourceId = scheduleId;
        for (ADate day : later) {
            occurrence.SetId(NewTransientId());
            Traits::Date(occurrence) = day;
            projected.push_back(occurrence);
        }
    }
    return anyHeldBack;
}

template <class Scheduled>
uint64_t ApplySchedule(TVemarDB& db, uint64_t scheduleId, ApplyStatus* status)
{
    using Traits = ScheduleTraits<Scheduled>;
    using Entry = typename Traits::Entry;
    auto report = [&](ApplyStatus s, uint64_t id) {
        if (status != nullptr) *status = s;
        return id;
    };

    const TBaseEntry* found = db.FindEntry(scheduleId, tblObjects);
    if (found == nullptr || found->GetType() != Scheduled::kType) return report(ApplyStatus::NoSchedule, 0);
    const auto* pattern = dynamic_cast<const Scheduled*>(found);
    if (pattern == nullptr) return report(ApplyStatus::NoSchedule, 0);
    Scheduled schedule(*pattern);
    schedule.LoadStrings(db);

    // Everything is decided before anything changes, so that a refusal leaves the database as it
    // was and no undo step behind.
    const ADate today = ADate::Today();
    const ADate next = FirstOccurrence(schedule.schedule, ADate(today + kNextOccurrenceHorizon));

    Entry entry;
    Traits::Copy(schedule, entry);
    Traits::Date(entry) = today;
    entry.occurrence = 0;
    entry.sourceId = 0;
    if (!KeepExistingAccounts(db, entry)) return report(ApplyStatus::NoAccounts, 0);

    SharedOccurrenceIds shared(db);
    uint64_t id = next > 0 ? OccurrenceIdFor(shared, scheduleId, next) : 0;
    // An occurrence id in use (or deleted) belongs to an entry made before: this one is new.
    if (id == 0 || OccurrenceTaken(db, id, Traits::kEntryTable, next, pattern->GetStamp())) id = db.NewId();
    // The entry must win over the same occurrence entered when due on another copy (stamped with
    // its day's midnight), so its stamp lies above that.
    uint64_t stamp = CurrentTimestamp();
    if (next > 0 && OccurrenceStamp(next) >= stamp) stamp = OccurrenceStamp(next) + 1;

    db.BeginUndoStep(ukAdd);
    const uint64_t newId = db.AddEntry(std::make_unique<Entry>(entry), id, stamp);
    if (newId == 0) {
        db.DiscardUndoStep();
        return report(ApplyStatus::Refused, 0);
    }
    if (next > 0) {
        // Every N days the start lands on the next occurrence; other kinds go to the day after.
        const int64_t moved = schedule.schedule.kind == ScheduleRecord::kEveryNDays
                                  ? int64_t{next} + EveryNDaysInterval(schedule.schedule)
                                  : int64_t{next} + 1;
        schedule.schedule.start = ADate(static_cast<int32_t>(std::min<int64_t>(moved, INT32_MAX)));
        // A refusal (another user's read-only schedule) leaves the start; the occurrence id then
        // keeps the day from being entered again when it falls due.
        db.StoreEntry(std::make_unique<Scheduled>(schedule), CurrentTimestamp());
    }
    return report(ApplyStatus::Applied, newId);
}

} // namespace

void TVemarDB::GenerateScheduledTransactions(ADate limit, std::vector<TTransaction>& projected, bool enterDue)
{
    const bool heldBack = GenerateOccurrences<TScheduledTransaction>(*this, limit, projected, enterDue);
    if (enterDue) transactionsHeldBack_ = heldBack;
}

void TVemarDB::GenerateLoanRepayments(ADate limit, std::vector<TTransaction>& projected, bool enterDue,
                                      const std::unordered_map<uint64_t, ADate>* horizons)
{
    // A pass over some schedules says nothing of what the others held back. A horizon before today
    // still lets the due days be entered.
    const ADate today = ADate::Today();
    GenerateOccurrences<TScheduledTransaction>(
        *this, limit, projected, enterDue, [&](const TScheduledTransaction& s) -> std::optional<ADate> {
            if (s.loanId == 0) return std::nullopt;
            if (horizons == nullptr) return limit;
            const auto it = horizons->find(s.loanId);
            if (it == horizons->end()) return std::nullopt;
            return std::max(std::min(it->second, limit), today);
        });
}

void TVemarDB::GenerateScheduledEvents(ADate limit, std::vector<TEvent>& projected, bool enterDue)
{
    const bool heldBack = GenerateOccurrences<TScheduledEvent>(*this, limit, projected, enterDue);
    if (enterDue) eventsHeldBack_ = heldBack;
}

void TVemarDB::ProcessDueSchedules()
{
    std::vector<TTransaction> transactions;
    GenerateScheduledTransactions(ADate::Today(), transactions, true);
    std::vector<TEvent> events;
    GenerateScheduledEvents(ADate::Today(), events, true);
}

uint64_t TVemarDB::ApplyScheduledTransaction(uint64_t scheduleId, ApplyStatus* status)
{
    TStoreChange change;
    return ApplySchedule<TScheduledTransaction>(*this, scheduleId, status);
}

uint64_t TVemarDB::ApplyScheduledEvent(uint64_t scheduleId, ApplyStatus* status)
{
    TStoreChange change;
    return ApplySchedule<TScheduledEvent>(*this, scheduleId, status);
}

} // namespace vemar
