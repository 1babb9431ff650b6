#include "store/entries/CoreDB.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "model/ByteStreams.h"
#include "model/ChildReuse.h"
#include "model/StringEntry.h"
#include "model/Transaction.h"
#include "store/entries/IdCursor.h"

namespace vemar {

namespace {

// find() on an id-keyed map, answered at once for an id past the greatest key: loading a file and
// adding entries bring ids in ascending order, mostly new ones.
template <typename Map>
auto FindId(Map& map, uint64_t id)
{
    if (map.empty() || map.rbegin()->first < id) return map.end();
    return map.find(id);
}

std::vector<uint8_t> BodyBytes(TBaseEntry& entry)
{
    OutputStream out;
    out.CreateMemory();
    entry.WriteBody(out);
    return out.TakeBytes();
}

// Stands in for the store while an entry's deletion is walked through, so as to learn what the
// deletion takes along (the ids of its texts, the kinds of its child entries) without deleting it.
class CascadeRecorder final : public IEntryStore {
public:
    std::vector<uint64_t> texts;
    std::vector<uint32_t> childTypes;

    uint64_t CurrentUser() const override { return 0; }
    uint64_t SetString(uint64_t, const std::u16string&) override { return 0; }
    bool GetString(uint64_t, std::u16string& text) override
    {
        text.clear();
        return false;
    }
    void DeleteString(uint64_t id) override
    {
        if (id != 0) texts.push_back(id);
    }
    uint64_t StoreEntry(std::unique_ptr<TBaseEntry>, uint64_t) override { return 0; }
    uint64_t AddEntry(std::unique_ptr<TBaseEntry>, uint64_t, uint64_t) override { return 0; }
    bool DeleteEntry(uint32_t table, uint64_t id) override
    {
        if (table == tblStrings) DeleteString(id);
        return false;
    }
    TBaseEntry* FindEntry(uint64_t, uint32_t) override { return nullptr; }
    bool EntryExists(uint64_t, uint32_t) override { return false; }
    bool GetEntries(uint32_t, uint32_t, std::vector<TBaseEntry*>&) override { return true; }
    bool GetChildEntries(uint64_t, uint32_t, std::vector<TBaseEntry*>&) override { return true; }
    bool SetChildEntries(uint64_t, uint32_t type, std::vector<std::unique_ptr<TBaseEntry>>& entries) override
    {
        childTypes.push_back(type);
        entries.clear();
        return true;
    }
    void GetSortOrder(uint64_t, uint32_t&, uint8_t&) override {}
    void SetSortOrder(uint64_t, uint32_t, uint8_t) override {}
    void GetSplitParts(uint64_t, std::vector<TTransaction>&, bool) override {}
};

bool IsDependent(uint32_t table) { return table == tblStrings || table == tblChildren; }

// The split a line belongs to; 0 for every entry that is no line of a split.
uint64_t SplitOfLine(const TBaseEntry& entry)
{
    if (entry.GetType() != etTransaction) return 0;
    const auto* line = dynamic_cast<const TTransactionRecord*>(&entry);
    return line ? line->splitId : 0;
}

// The split that the entry is, or is a line of; 0 for every other entry. A split and its lines
// merge as one entry.
uint64_t SplitOf(const TBaseEntry& entry) { return entry.GetType() == etSplit ? entry.GetId() : SplitOfLine(entry); }

} // namespace

// What a merge brings back. An entry deleted on one copy and changed later on another returns with
// the change; the deletion took its texts and child entries along, and their tombstones are newer
// than the texts and links the change left as they were. So that the entry comes back whole, the
// texts and children that lose to nothing but such a tombstone are kept aside while the stream is
// read (records of this stream) or while it is merged (entries its tombstones remove here), and
// those that an entry brought back names are restored once the stream is merged.
// A split and its lines are one entry to the merge: the later of a change to any of them and the
// split's deletion decides for all of them. So splits and lines that lose to nothing but a
// tombstone are kept aside too; a split that comes back brings back its lines, a line changed after
// its split was deleted brings back the split and the other lines, and the lines of a split deleted
// after they last changed (one added on another copy meanwhile) go with it.
struct TCoreDB::Revival {
    // Entries that won over a tombstone in this merge: (table, id).
    std::vector<std::pair<uint32_t, uint64_t>> owners;
    // Of entries in the stream that win over a tombstone held here, or that are kept aside as a
    // split or line that may come back: their ids and their texts' ids.
    std::unordered_set<uint64_t> incomingOwners;
    std::unordered_set<uint64_t> incomingTexts;
    // Texts, child entries, splits and lines that lost only to a tombstone (looked up only when an
    // entry came back).
    std::vector<std::unique_ptr<TBaseEntry>> aside;
    // The splits of which this merge stored or removed the split or a line.
    std::unordered_set<uint64_t> splits;
};

void TCoreDB::CascadeOf(const TBaseEntry& entry, std::vector<uint64_t>& texts, std::vector<uint32_t>& childTypes)
{
    CascadeRecorder recorder;
    entry.Clone()->DeleteStrings(recorder);
    texts = std::move(recorder.texts);
    childTypes = std::move(recorder.childTypes);
}

TCoreDB::TCoreDB() : header(FileHeaderRecord::Default()) {}

TCoreDB::~TCoreDB() = default;

// --- tables ------------------------------------------------------------------------------------

TBaseEntry* TCoreDB::Insert(uint32_t table, std::unique_ptr<TBaseEntry> entry)
{
    Table& t = tables[table];
    const uint64_t id = entry->GetId();
    TBaseEntry* raw = entry.get();
    if (table == tblChildren) IndexChild(*raw, true);
    // Loading a file inserts in ascending id order: the hint makes that linear.
    if (t.empty() || t.rbegin()->first < id) t.emplace_hint(t.end(), id, std::move(entry));
    else t.emplace(id, std::move(entry));
    Notify(table, nullptr, raw);
    return raw;
}

std::unique_ptr<TBaseEntry> TCoreDB::Remove(uint32_t table, Table::iterator it)
{
    std::unique_ptr<TBaseEntry> entry = std::move(it->second);
    tables[table].erase(it);
    if (table == tblChildren) IndexChild(*entry, false);
    Notify(table, entry.get(), nullptr);
    return entry;
}

std::unique_ptr<TBaseEntry> TCoreDB::Replace(uint32_t table, Table::iterator it, std::unique_ptr<TBaseEntry> entry)
{
    if (table == tblChildren) {
        IndexChild(*it->second, false);
        IndexChild(*entry, true);
    }
    std::swap(it->second, entry);
    Notify(table, entry.get(), it->second.get());
    return entry;
}

void TCoreDB::Notify(uint32_t table, const TBaseEntry* before, const TBaseEntry* after)
{
    const uint64_t count = changes_.fetch_add(1, std::memory_order_acq_rel) + 1;
    if (notifyQuiet_) {
        LogBarrier(count);
        if (loading_)
            for (ITableObserver* observer : observers_) observer->EntryLoaded(table, before, after);
        return;
    }
    LogChange(count, table, before, after);
    for (ITableObserver* observer : observers_) observer->EntryChanged(table, before, after);
}

void TCoreDB::LogChange(uint64_t count, uint32_t table, const TBaseEntry* before, const TBaseEntry* after)
{
    std::lock_guard lock(logMutex_);
    if (log_.empty())
        log_.resize(kChangeLogSize);
    const auto add = [&](const TBaseEntry& e) {
        TLoggedChange& slot = log_[logNext_];
        // The change it overwrites is no longer known.
        if (slot.count != 0)
            LogBarrier(slot.count);
        slot = {count, {table, e.GetType(), e.GetId(), e.GetOwnerId(), before == nullptr}};
        logNext_ = (logNext_ + 1) % log_.size();
    };
    if (after != nullptr)
        add(*after);
    if (before != nullptr && (after == nullptr || before->GetOwnerId() != after->GetOwnerId()))
        add(*before);
}

void TCoreDB::LogBarrier(uint64_t count)
{
    uint64_t floor = logFloor_.load(std::memory_order_relaxed);
    while (floor < count && !logFloor_.compare_exchange_weak(floor, count, std::memory_order_acq_rel)) {
    }
}

bool TCoreDB::ChangesSince(uint64_t since, std::vector<TChangedEntry>& out) const
{
    out.clear();
    std::lock_guard lock(logMutex_);
    if (since < logFloor_.load(std::memory_order_acquire) || since > ChangeCount())
        return false;
    for (size_t i = 0; i < log_.size(); ++i) {
        const TLoggedChange& c = log_[(logNext_ + i) % log_.size()];
        if (c.count > since)
            out.push_back(c.entry);
    }
    return true;
}

TCoreDB::TBulkChange::TBulkChange(TCoreDB& db) : db_(db)
{
    if (db_.bulk_++ == 0)
        for (ITableObserver* observer : db_.observers_) observer->BulkBegun();
}

TCoreDB::TBulkChange::~TBulkChange()
{
    if (--db_.bulk_ == 0) {
        db_.changes_.fetch_add(1, std::memory_order_acq_rel);
        for (ITableObserver* observer : db_.observers_) observer->BulkEnded();
    }
}

void TCoreDB::NotifyReset()
{
    LogBarrier(changes_.fetch_add(1, std::memory_order_acq_rel) + 1);
    for (ITableObserver* observer : observers_) observer->TablesReset();
}

void TCoreDB::AddTableObserver(ITableObserver* observer)
{
    if (observer && std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
        observers_.push_back(observer);
}

void TCoreDB::RemoveTableObserver(ITableObserver* observer)
{
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

void TCoreDB::IndexChild(const TBaseEntry& entry, bool add)
{
    const ChildKey key{entry.GetOwnerId(), entry.GetType(), entry.GetId()};
    if (add) childIndex_.emplace(key, true);
    else childIndex_.erase(key);
}

TBaseEntry* TCoreDB::FindEntry(uint64_t id, uint32_t table)
{
    if (id == 0 || table >= tblCount) return nullptr;
    auto it = FindId(tables[table], id);
    return it == tables[table].end() ? nullptr : it->second.get();
}

const TBaseEntry* TCoreDB::FindEntry(uint64_t id, uint32_t table) const
{
    return const_cast<TCoreDB*>(this)->FindEntry(id, table);
}

void TCoreDB::ForgetObjectsOfType()
{
    std::lock_guard lock(objectsMutex_);
    objectsOfType_.clear();
}

bool TCoreDB::GetEntries(uint32_t type, uint32_t table, std::vector<TBaseEntry*>& out)
{
    if (table >= tblCount) return true;
    if (table == tblObjects) {
        // The owner and the flags may change in place: they are read here, each time.
        const uint64_t now = changes_.load(std::memory_order_acquire);
        std::lock_guard lock(objectsMutex_);
        auto [known, added] = objectsOfType_.try_emplace(type);
        if (added || known->second.changes != now) {
            std::vector<TBaseEntry*>& entries = known->second.entries;
            entries.clear();
            for (auto& [id, entry] : tables[table])
                if (entry->GetType() == type) entries.push_back(entry.get());
            known->second.changes = now;
        }
        for (TBaseEntry* entry : known->second.entries) {
            if (currentUser != 0 && entry->GetOwner() != currentUser && entry->IsHidden()) continue;
            out.push_back(entry);
        }
        return true;
    }
    for (auto& [id, entry] : tables[table]) {
        if (entry->GetType() != type) continue;
        if (currentUser != 0 && entry->GetOwner() != currentUser && entry->IsHidden()) continue;
        out.push_back(entry.get());
    }
    return true;
}

// --- storing and deleting ----------------------------------------------------------------------

TCoreDB::TUndoHistoryItem& TCoreDB::CurrentStep()
{
    auto [it, inserted] = undoSteps.try_emplace(undoPosition);
    // Changes made before any step was opened count as an edit.
    if (inserted) it->second.kind = ukEdit;
    return it->second;
}

size_t TCoreDB::TUndoHistoryItem::Home(uint32_t table, uint64_t id) const
{
    const uint64_t h = (id ^ (uint64_t{table} << 56)) * 0x9E3779B97F4A7C15ULL;
    return (h ^ (h >> 29)) & (createdSlots_.size() - 1);
}

size_t TCoreDB::TUndoHistoryItem::EmptySlot(uint32_t table, uint64_t id) const
{
    // Only the slots are read: the pairs they stand for lie all over a large step's list.
    const size_t mask = createdSlots_.size() - 1;
    size_t at = Home(table, id);
    while (createdSlots_[at] != 0) at = (at + 1) & mask;
    return at;
}

size_t TCoreDB::TUndoHistoryItem::Slot(uint32_t table, uint64_t id) const
{
    // The slot holding the pair, or the empty slot where it would go.
    const size_t mask = createdSlots_.size() - 1;
    for (size_t at = Home(table, id);; at = (at + 1) & mask) {
        const uint32_t held = createdSlots_[at];
        if (held == 0) return at;
        const auto& [t, i] = createdEntries[held - 1];
        if (i == id && t == table) return at;
    }
}

bool TCoreDB::TUndoHistoryItem::Created(uint32_t table, uint64_t id) const
{
    return !createdSlots_.empty() && createdSlots_[Slot(table, id)] != 0;
}

void TCoreDB::TUndoHistoryItem::AddCreated(uint32_t table, uint64_t id)
{
    if (Created(table, id)) return;
    createdEntries.emplace_back(table, id);
    if (createdEntries.size() * 4 > createdSlots_.size() * 3) {
        // Three quarters full: twice the slots.
        PlaceCreated(std::max<size_t>(16, createdSlots_.size() * 2));
        return;
    }
    createdSlots_[Slot(table, id)] = static_cast<uint32_t>(createdEntries.size());
}

void TCoreDB::TUndoHistoryItem::AddNewCreated(uint32_t table, uint64_t id)
{
    createdEntries.emplace_back(table, id);
    if (createdEntries.size() * 4 > createdSlots_.size() * 3) {
        PlaceCreated(std::max<size_t>(16, createdSlots_.size() * 2));
        return;
    }
    createdSlots_[EmptySlot(table, id)] = static_cast<uint32_t>(createdEntries.size());
}

void TCoreDB::TUndoHistoryItem::ReserveCreated(size_t more)
{
    const size_t wanted = createdEntries.size() + more;
    createdEntries.reserve(wanted);
    size_t slots = 16;
    while (wanted * 4 > slots * 3) slots *= 2;
    if (slots > createdSlots_.size()) PlaceCreated(slots);
}

void TCoreDB::TUndoHistoryItem::PlaceCreated(size_t slots)
{
    createdSlots_.assign(slots, 0);
    for (size_t n = 0; n < createdEntries.size(); ++n)
        createdSlots_[EmptySlot(createdEntries[n].first, createdEntries[n].second)] = static_cast<uint32_t>(n + 1);
}

void TCoreDB::TUndoHistoryItem::ClearCreated()
{
    createdEntries.clear();
    createdSlots_.clear();
}

void TCoreDB::RecordPrevious(std::unique_ptr<TBaseEntry> entry)
{
    if (outsideUndo_ > 0) return;
    TUndoHistoryItem& step = CurrentStep();
    // A version of an entry that this step created is an intermediate state: undoing the step
    // removes the entry, so there is nothing to put back.
    if (step.Created(entry->GetTableIndex(), entry->GetId())) return;
    step.previousVersions.push_back(std::move(entry));
}

void TCoreDB::RecordCreated(uint32_t table, uint64_t id)
{
    if (outsideUndo_ > 0) return;
    CurrentStep().AddCreated(table, id);
}

uint64_t TCoreDB::StoreEntry(std::unique_ptr<TBaseEntry> entry, uint64_t stamp)
{
    TStoreChange change;
    if (!entry) return 0;
    const uint32_t table = entry->GetTableIndex();
    if (table >= tblCount) return 0;
    // A projected occurrence being entered gets a real id.
    if (IsTransientId(entry->GetId())) entry->SetId(0);
    uint64_t id = entry->GetId();

    auto stored = id == 0 ? tables[table].end() : FindId(tables[table], id);
    if (stored != tables[table].end()) {
        const TBaseEntry& old = *stored->second;
        if (old.GetType() != entry->GetType()) return 0;
        if (currentUser != 0 && old.GetOwner() != currentUser && old.IsReadOnly()) return 0;
    }
    if (!UserMayStore(*entry, stored != tables[table].end() ? stored->second.get() : nullptr)) return 0;

    if (id != 0) {
        auto tomb = FindId(tombstones, id);
        if (tomb != tombstones.end()) {
            stamp = std::max(stamp, tomb->second.stamp + 1);
            tombstones.erase(tomb);
        }
    }

    if (stored != tables[table].end()) {
        const TBaseEntry& old = *stored->second;
        entry->SetStamp(std::max(stamp, old.GetStamp() + 1));
        if (currentUser != 0) {
            const bool othersEntry = old.GetOwner() != currentUser;
            entry->SetOwner(othersEntry ? old.IsReadOnly() : entry->IsReadOnly(),
                            othersEntry ? old.IsHidden() : entry->IsHidden(), old.GetOwner());
        }
        entry->SaveStrings(*this);
        entry->ClearStrings();
        if (auto slim = entry->StoredForm()) entry = std::move(slim);
        // Saving the texts changed other tables only; look the id up again all the same.
        stored = tables[table].find(id);
        if (stored == tables[table].end()) Insert(table, std::move(entry)), RecordCreated(table, id);
        else RecordPrevious(Replace(table, stored, std::move(entry)));
    } else {
        if (id == 0) {
            id = NewId();
            entry->SetId(id);
        }
        entry->SetStamp(stamp);
        entry->SaveStrings(*this);
        entry->ClearStrings();
        if (auto slim = entry->StoredForm()) entry = std::move(slim);
        Insert(table, std::move(entry));
        RecordCreated(table, id);
    }
    const TBaseEntry& now = *tables[table].find(id)->second;
    journal.push_back({id, false, now.GetType()});
    modified = true;
    return id;
}

bool TCoreDB::UserMayStore(const TBaseEntry& entry, const TBaseEntry* stored)
{
    return currentUser == 0 || programChange_ > 0 || !RefusesUserEntry(entry, stored);
}

uint64_t TCoreDB::AddEntry(std::unique_ptr<TBaseEntry> entry, uint64_t id, uint64_t stamp)
{
    TStoreChange change;
    if (!entry) return 0;
    entry->SetId(id);
    entry->ResetStringIds();
    return StoreEntry(std::move(entry), stamp);
}

bool TCoreDB::DeleteEntry(uint32_t table, uint64_t id)
{
    TStoreChange change;
    if (id == 0 || table >= tblCount) return false;
    auto it = tables[table].find(id);
    if (it == tables[table].end()) return false;
    TBaseEntry& entry = *it->second;
    if (currentUser != 0 && entry.GetOwner() != currentUser && entry.IsReadOnly()) return false;

    // Texts and child entries go first: their journal items precede the entry's own.
    entry.DeleteStrings(*this);

    uint64_t stamp = std::max(CurrentTimestamp(), entry.GetStamp() + 1);
    auto tomb = tombstones.find(id);
    if (tomb != tombstones.end()) {
        stamp = std::max(stamp, tomb->second.stamp + 1);
    } else {
        tomb = tombstones.emplace(id, entry.GetHeader()).first;
    }
    tomb->second.stamp = stamp;
    tomb->second.version = entry.GetType();
    tomb->second.type = etTombstone;
    tomb->second.size = 0;
    journal.push_back({id, true, entry.GetType()});

    it = tables[table].find(id);
    if (it != tables[table].end()) RecordPrevious(Remove(table, it));
    modified = true;
    return true;
}

// --- string and child entries ------------------------------------------------------------------

uint64_t TCoreDB::SetString(uint64_t oldId, const std::u16string& text)
{
    if (text.empty()) {
        DeleteEntry(tblStrings, oldId);
        return 0;
    }
    // An unchanged text is not stored again: a new stamp would override an edit of the same text
    // made on another copy meanwhile.
    if (const TBaseEntry* stored = FindEntry(oldId, tblStrings);
        stored && stored->GetType() == etString && static_cast<const TStringEntry*>(stored)->Text() == text)
        return oldId;
    auto entry = std::make_unique<TStringEntry>(text);
    entry->SetId(oldId);
    entry->SetOwner(0, 0, currentUser);
    return StoreEntry(std::move(entry), CurrentTimestamp());
}

bool TCoreDB::GetString(uint64_t id, std::u16string& text)
{
    text.clear();
    const TBaseEntry* entry = FindEntry(id, tblStrings);
    if (!entry || entry->GetType() != etString) return false;
    text = static_cast<const TStringEntry*>(entry)->Text();
    return true;
}

void TCoreDB::GetStrings(std::vector<std::pair<uint64_t, std::u16string*>>& wanted)
{
    std::sort(wanted.begin(), wanted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    ReadEntries(
        tables[tblStrings], wanted.size(), [&](size_t i) { return wanted[i].first; },
        [&](size_t i, const TBaseEntry* entry) {
            std::u16string& text = *wanted[i].second;
            if (entry && entry->GetType() == etString) text = static_cast<const TStringEntry&>(*entry).Text();
            else text.clear();
        });
}

void TCoreDB::VisitChildren(std::vector<uint64_t>& owners, uint32_t type,
                            const std::function<void(uint64_t, const TBaseEntry&)>& visit)
{
    std::sort(owners.begin(), owners.end());
    owners.erase(std::unique(owners.begin(), owners.end()), owners.end());
    std::vector<std::pair<uint64_t, uint64_t>> links; // (owner, child)
    auto it = std::as_const(childIndex_).begin();
    for (uint64_t owner : owners) {
        if (owner == 0) continue;
        // Owners ascend: the index is read on from where the last one's children ended.
        it = childIndex_.LowerBoundFrom(it, ChildKey{owner, type, 0});
        for (; it != childIndex_.end() && it->first.owner.Value() == owner && it->first.type == type; ++it)
            links.emplace_back(owner, it->first.id.Value());
    }
    ReadEntries(
        tables[tblChildren], links.size(), [&](size_t i) { return links[i].second; },
        [&](size_t i, const TBaseEntry* child) {
            if (child) visit(links[i].first, *child);
        });
}

bool TCoreDB::GetChildEntries(uint64_t owner, uint32_t type, std::vector<TBaseEntry*>& out)
{
    if (owner == 0) return false;
    for (auto it = childIndex_.lower_bound({owner, type, 0});
         it != childIndex_.end() && it->first.owner.Value() == owner && it->first.type == type; ++it) {
        if (TBaseEntry* child = FindEntry(it->first.id.Value(), tblChildren)) out.push_back(child);
    }
    return true;
}

bool TCoreDB::SetChildEntries(uint64_t owner, uint32_t type, std::vector<std::unique_ptr<TBaseEntry>>& entries)
{
    TStoreChange change;
    std::vector<TBaseEntry*> stored;
    GetChildEntries(owner, type, stored);
    if (entries.empty()) {
        // Nothing to keep (an entry's deletion takes its children along): every stored child goes.
        std::vector<uint64_t> ids;
        ids.reserve(stored.size());
        for (const TBaseEntry* child : stored) ids.push_back(child->GetId());
        for (uint64_t id : ids) DeleteEntry(tblChildren, id);
        return true;
    }
    std::vector<std::vector<uint8_t>> storedBodies;
    storedBodies.reserve(stored.size());
    for (TBaseEntry* child : stored) storedBodies.push_back(BodyBytes(*child));
    std::vector<std::vector<uint8_t>> bodies;
    bodies.reserve(entries.size());
    for (const auto& e : entries) bodies.push_back(e ? BodyBytes(*e) : std::vector<uint8_t>());

    // A child equal to a stored one is not stored again: a new stamp would override a change
    // another copy made to it meanwhile.
    auto same = [&](size_t i, size_t j) {
        const TBaseEntry* e = entries[i].get();
        const TBaseEntry& s = *stored[j];
        return e && s.GetType() == e->GetType() && s.IsHidden() == e->IsHidden() &&
               s.IsReadOnly() == e->IsReadOnly() && (currentUser != 0 || s.GetOwner() == e->GetOwner()) &&
               storedBodies[j] == bodies[i];
    };
    const std::vector<std::ptrdiff_t> reuse = ReuseChildIds(entries.size(), stored.size(), same);
    std::vector<bool> taken(stored.size(), false);
    std::vector<bool> unchanged(entries.size(), false);
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i]) continue;
        entries[i]->SetId(0);
        if (reuse[i] < 0) continue;
        const auto j = static_cast<size_t>(reuse[i]);
        taken[j] = true;
        entries[i]->SetId(stored[j]->GetId());
        unchanged[i] = same(i, j);
    }
    std::vector<uint64_t> surplus;
    for (size_t j = 0; j < stored.size(); ++j)
        if (!taken[j]) surplus.push_back(stored[j]->GetId());
    for (uint64_t id : surplus) DeleteEntry(tblChildren, id);
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i] || unchanged[i]) continue;
        if (entries[i]->GetId() != 0) StoreEntry(std::move(entries[i]), CurrentTimestamp());
        else AddEntry(std::move(entries[i]), 0, CurrentTimestamp());
    }
    entries.clear();
    return true;
}

// --- undo and redo -----------------------------------------------------------------------------

void TCoreDB::FreeStep(uint32_t position) { undoSteps.erase(position); }

void TCoreDB::ReserveJournal(size_t more)
{
    // Room for many items at once, growing as push_back would: one move of what is held instead
    // of several on the way.
    const size_t wanted = journal.size() + more;
    if (wanted > journal.capacity()) journal.reserve(std::max(wanted, journal.capacity() * 2));
}

void TCoreDB::ReserveChanges(size_t more)
{
    ReserveJournal(more);
    if (outsideUndo_ > 0) return;
    std::vector<std::unique_ptr<TBaseEntry>>& versions = CurrentStep().previousVersions;
    const size_t wanted = versions.size() + more;
    if (wanted > versions.capacity()) versions.reserve(std::max(wanted, versions.capacity() * 2));
}

void TCoreDB::BeginUndoStep(uint32_t kind)
{
    auto current = undoSteps.find(undoPosition);
    if (current != undoSteps.end() && current->second.Empty()) {
        undoSteps.erase(current);
        --undoPosition;
    }
    FreeStep(undoPosition - (kMaxUndoSteps - 1));
    for (uint32_t p = undoPosition + 1; undoSteps.count(p) != 0; ++p) FreeStep(p);
    ++undoPosition;
    undoSteps[undoPosition].kind = kind;
}

void TCoreDB::Undo()
{
    TBulkChange bulk(*this);
    auto found = undoSteps.find(undoPosition);
    if (found == undoSteps.end()) return;
    TUndoHistoryItem& step = found->second;
    auto created = std::move(step.createdEntries);
    auto previous = std::move(step.previousVersions);
    step.ClearCreated();
    step.previousVersions.clear();
    // Every entry undone leaves a journal item; the versions put back mostly store their entries
    // again, each noted as created by the step left behind.
    ReserveJournal(created.size() + previous.size());
    if (outsideUndo_ == 0) step.ReserveCreated(previous.size());

    // The step left behind collects the inverse of what is done now, so that Redo is an Undo of it.
    // Everything put back is stored at one time (the clock is read once).
    const uint64_t clock = CurrentTimestamp();
    uint64_t latestDeletion = 0;
    for (const auto& [table, id] : created) {
        if (DeleteEntry(table, id)) latestDeletion = std::max(latestDeletion, tombstones.find(id)->second.stamp);
    }
    for (auto it = previous.rbegin(); it != previous.rend(); ++it) {
        // The versions put aside lie all over memory: fetch the ones a few steps ahead.
        if (previous.rend() - it > 8) __builtin_prefetch(it[8].get());
        std::unique_ptr<TBaseEntry>& entry = *it;
        const uint64_t id = entry->GetId();
        const uint32_t table = entry->GetTableIndex();
        if (table >= tblCount) continue;
        // What an undo puts back is later than what it removes: a schedule put back by undoing
        // "Apply now" is so known to have been stored after the occurrence was removed.
        uint64_t now = std::max(clock, latestDeletion + 1);
        auto tomb = tombstones.find(id);
        if (tomb != tombstones.end()) {
            now = std::max(now, tomb->second.stamp + 1);
            tombstones.erase(tomb);
        }
        const uint32_t type = entry->GetType();
        auto stored = tables[table].find(id);
        if (stored != tables[table].end()) {
            entry->SetStamp(std::max(now, stored->second->GetStamp() + 1));
            RecordPrevious(Replace(table, stored, std::move(entry)));
        } else {
            entry->SetStamp(now);
            Insert(table, std::move(entry));
            // Nothing this loop puts back is removed again: the entry cannot be noted yet.
            if (outsideUndo_ == 0) step.AddNewCreated(table, id);
        }
        journal.push_back({id, false, type});
    }
    --undoPosition;
    modified = true;
}

void TCoreDB::Redo()
{
    TStoreChange change;
    if (undoSteps.count(undoPosition + 1) == 0) return;
    ++undoPosition;
    Undo();
    ++undoPosition;
}

void TCoreDB::DiscardUndoStep()
{
    if (undoSteps.erase(undoPosition) != 0) --undoPosition;
}

void TCoreDB::RevertUndoStep()
{
    if (undoSteps.count(undoPosition) == 0) return;
    Undo();
    undoSteps.erase(undoPosition + 1);
}

void TCoreDB::ClearUndoHistory()
{
    undoSteps.clear();
    undoPosition = 0;
}

uint32_t TCoreDB::GetUndoKind()
{
    for (;;) {
        auto it = undoSteps.find(undoPosition);
        if (it == undoSteps.end()) return ukNone;
        if (!it->second.Empty()) return it->second.kind;
        undoSteps.erase(it);
        --undoPosition;
    }
}

uint32_t TCoreDB::GetRedoKind() const
{
    auto it = undoSteps.find(undoPosition + 1);
    return it == undoSteps.end() ? ukNone : it->second.kind;
}

// --- entry stream ------------------------------------------------------------------------------

namespace {
bool WriteEntry(IOutputStream& out, TBaseEntry& entry)
{
    return entry.WriteHeader(out) == THeader::kSize && entry.WriteBody(out);
}

bool WriteTombstoneRecord(IOutputStream& out, const THeader& tomb)
{
    const auto bytes = tomb.Encode();
    return out.Write(bytes.data(), THeader::kSize) == THeader::kSize;
}
} // namespace

bool TCoreDB::SaveEntries(IOutputStream& out) const
{
    for (const Table& table : tables)
        for (const auto& [id, entry] : table)
            if (!WriteEntry(out, *entry)) return false;
    for (const auto& [id, tomb] : tombstones)
        if (!WriteTombstoneRecord(out, tomb)) return false;
    return true;
}

bool TCoreDB::SaveChanges(IOutputStream& out, bool emptyJournal)
{
    TStoreChange change;
    // A split and its lines merge as one entry, so a change to any of them carries the whole split:
    // the split, all its lines, and their texts and children, each as stored. A copy that deleted the
    // split and takes in a later change of it then brings it back with all its lines at once. They
    // are written after the journal's other records, texts and children after their owners, as a
    // copy that holds their tombstones keeps them only so.
    std::vector<uint64_t> splits;
    for (const TAutomaticSyncItem& item : journal) {
        if (item.deleted || (item.type != etSplit && item.type != etTransaction)) continue;
        if (const TBaseEntry* entry = FindEntry(item.id, item.type == etSplit ? tblObjects : tblTransactions))
            if (const uint64_t split = SplitOf(*entry)) splits.push_back(split);
    }
    const std::vector<TBaseEntry*> whole = WholeSplits(splits);
    std::set<uint64_t> writtenStored;
    for (const TBaseEntry* entry : whole) writtenStored.insert(entry->GetId());
    std::set<uint64_t> writtenDeleted;
    for (const TAutomaticSyncItem& item : journal) {
        if (item.deleted) {
            if (!writtenDeleted.insert(item.id).second) continue;
            auto tomb = tombstones.find(item.id);
            if (tomb != tombstones.end() && !WriteTombstoneRecord(out, tomb->second)) return false;
        } else {
            if (!writtenStored.insert(item.id).second) continue;
            const uint32_t table = TableOfType(item.type);
            if (!CreateEntry(item.type)) continue;
            TBaseEntry* entry = FindEntry(item.id, table);
            if (entry && !WriteEntry(out, *entry)) return false;
        }
    }
    for (TBaseEntry* entry : whole)
        if (!WriteEntry(out, *entry)) return false;
    if (emptyJournal) journal.clear();
    return true;
}

std::vector<TBaseEntry*> TCoreDB::WholeSplits(std::vector<uint64_t>& splits)
{
    std::vector<TBaseEntry*> whole;
    if (splits.empty()) return whole;
    std::sort(splits.begin(), splits.end());
    splits.erase(std::unique(splits.begin(), splits.end()), splits.end());
    std::unordered_map<uint64_t, std::vector<TBaseEntry*>> members; // split -> the split, then its lines
    for (const uint64_t split : splits)
        if (TBaseEntry* stored = FindEntry(split, tblObjects); stored && stored->GetType() == etSplit)
            members[split].push_back(stored);
    if (members.empty()) return whole;
    for (const auto& [id, entry] : tables[tblTransactions])
        if (const uint64_t split = SplitOfLine(*entry))
            if (auto it = members.find(split); it != members.end()) it->second.push_back(entry.get());

    std::unordered_set<uint64_t> taken;
    auto take = [&](TBaseEntry* entry) {
        if (taken.insert(entry->GetId()).second) whole.push_back(entry);
    };
    for (const uint64_t split : splits) {
        const auto it = members.find(split);
        if (it == members.end()) continue;
        for (TBaseEntry* entry : it->second) take(entry);
        for (TBaseEntry* entry : it->second) {
            std::vector<uint64_t> texts;
            std::vector<uint32_t> childTypes;
            CascadeOf(*entry, texts, childTypes);
            for (const uint64_t text : texts)
                if (TBaseEntry* stored = FindEntry(text, tblStrings)) take(stored);
            for (const uint32_t type : childTypes) {
                std::vector<TBaseEntry*> children;
                GetChildEntries(entry->GetId(), type, children);
                for (TBaseEntry* child : children) take(child);
            }
        }
    }
    return whole;
}

namespace {

// Takes records out of a stream that arrives in pieces. Nothing is gathered: a record's bytes are
// copied straight into what reads them, and the bytes no reader wants are passed over, so a record
// that claims a huge block costs no memory, whatever it claims.
class RecordReader {
public:
    explicit RecordReader(IEntrySource& source) : source_(source), most_(source.MostBytes()) {}

    // Whether no byte is left.
    bool AtEnd()
    {
        while (at_ == piece_.size())
            if (!NextPiece()) return true;
        return false;
    }

    // Copies up to n bytes; fewer only when the stream ends first.
    size_t Copy(uint8_t* to, size_t n)
    {
        if (n <= piece_.size() - at_) {
            if (n != 0) std::memcpy(to, piece_.data() + at_, n);
            at_ += n;
            return n;
        }
        size_t done = 0;
        while (done < n) {
            if (at_ == piece_.size() && !NextPiece()) break;
            const size_t k = std::min(n - done, piece_.size() - at_);
            std::memcpy(to + done, piece_.data() + at_, k);
            at_ += k;
            done += k;
        }
        return done;
    }

    // Passes over n bytes; false when the stream ends first.
    bool Skip(uint64_t n)
    {
        while (n > piece_.size() - at_) {
            n -= piece_.size() - at_;
            at_ = piece_.size();
            if (!NextPiece()) return false;
        }
        at_ += static_cast<size_t>(n);
        return true;
    }

    // The most bytes the rest of the stream can hold.
    uint64_t MostLeft() const
    {
        const uint64_t position = passed_ + at_;
        return most_ > position ? most_ - position : 0;
    }

private:
    bool NextPiece()
    {
        passed_ += piece_.size();
        piece_ = source_.NextPiece();
        at_ = 0;
        return !piece_.empty();
    }

    IEntrySource& source_;
    const uint64_t most_;
    std::span<const uint8_t> piece_;
    size_t at_ = 0;
    uint64_t passed_ = 0; // bytes of the pieces before this one
};

// The data block of one record as an input stream: a block reader cannot run past its record, and
// what it leaves unread is passed over by Finish.
class BlockInput : public IInputStream {
public:
    BlockInput(RecordReader& reader, uint32_t size) : reader_(reader), size_(size) {}

    int32_t Read(void* buffer, int32_t n) override
    {
        const int64_t k = std::min<int64_t>(std::max(n, 0), size_ - at_);
        if (k <= 0) return 0;
        const size_t got = reader_.Copy(static_cast<uint8_t*>(buffer), static_cast<size_t>(k));
        at_ += static_cast<int64_t>(got);
        return static_cast<int32_t>(got);
    }
    int64_t Position() const override { return at_; }
    // Forward only: what was passed over is gone.
    bool Seek(int64_t position) override
    {
        if (position < at_ || position > size_) return false;
        if (!reader_.Skip(static_cast<uint64_t>(position - at_))) return false;
        at_ = position;
        return true;
    }
    bool Eof() const override { return at_ >= size_; }
    // Passes over the rest of the block; false when the stream ends inside it.
    bool Finish() { return Seek(size_); }

private:
    RecordReader& reader_;
    int64_t size_;
    int64_t at_ = 0;
};

// Id 0 names nothing and transient ids are never stored: no record is written under them.
bool UsableId(uint64_t id) { return id != 0 && !IsTransientId(id); }

} // namespace

bool TCoreDB::WouldDrop(const THeader& incoming, const TBaseEntry* stored, const THeader* tomb)
{
    if (stored && stored->GetType() != incoming.type) return true;
    if (tomb) return tomb->stamp > incoming.stamp && !stored;
    return stored && incoming.stamp <= stored->GetStamp();
}

bool TCoreDB::MergeEntry(std::unique_ptr<TBaseEntry> incoming, Revival* revival)
{
    const uint64_t id = incoming->GetId();
    const uint32_t table = incoming->GetTableIndex();
    Table& t = tables[table];
    auto stored = FindId(t, id);
    // Another kind of entry under the same id is a different entry: it is not replaced.
    if (stored != t.end() && stored->second->GetType() != incoming->GetType()) return false;

    auto tomb = FindId(tombstones, id);
    if (tomb != tombstones.end()) {
        if (tomb->second.stamp > incoming->GetStamp()) {
            if (stored != t.end()) {
                Remove(table, stored);
                return true;
            }
            return false;
        }
        tombstones.erase(tomb);
        if (revival && !IsDependent(table)) revival->owners.emplace_back(table, id);
    }
    if (stored == t.end()) {
        if (revival && !IsDependent(table))
            if (const uint64_t split = SplitOf(*incoming)) revival->splits.insert(split);
        Insert(table, std::move(incoming));
        return true;
    }
    if (incoming->GetStamp() > stored->second->GetStamp()) {
        if (revival && !IsDependent(table))
            if (const uint64_t split = SplitOf(*incoming)) revival->splits.insert(split);
        Replace(table, stored, std::move(incoming));
        return true;
    }
    return false;
}

bool TCoreDB::MergeTombstone(const THeader& incoming, Revival* revival)
{
    const uint64_t id = incoming.id;
    TBaseEntry* stored = nullptr;
    uint32_t table = tblCount;
    if (CreateEntry(incoming.version)) {
        table = TableOfType(incoming.version);
        stored = FindEntry(id, table);
    }
    // A tombstone of another kind of entry does not delete the one stored under that id.
    if (stored && stored->GetType() != incoming.version) return false;

    bool changed = false;
    auto held = tombstones.find(id);
    if (held == tombstones.end()) {
        held = tombstones.emplace(id, incoming).first;
        changed = true;
    } else if (incoming.stamp > held->second.stamp) {
        // Of two deletions the later one stays, so that every copy ends with the same tombstone.
        held->second = incoming;
        changed = true;
    }
    if (stored) {
        if (stored->GetStamp() < held->second.stamp) {
            std::unique_ptr<TBaseEntry> removed = Remove(table, tables[table].find(id));
            if (revival && IsDependent(table)) {
                revival->aside.push_back(std::move(removed));
            } else if (const uint64_t split = revival ? SplitOf(*removed) : 0) {
                revival->splits.insert(split);
                revival->aside.push_back(std::move(removed));
            }
            return true;
        }
        tombstones.erase(held);
        if (revival && !IsDependent(table)) revival->owners.emplace_back(table, id);
        return true;
    }
    return changed;
}

bool TCoreDB::Revive(Revival& revival)
{
    if (revival.aside.empty() && revival.splits.empty()) return false;
    // The newest version set aside of each id; the children by owner, the lines by split.
    std::unordered_map<uint64_t, std::unique_ptr<TBaseEntry>> aside;
    std::unordered_multimap<uint64_t, uint64_t> childrenByOwner;
    std::unordered_multimap<uint64_t, uint64_t> linesBySplit;
    for (auto& entry : revival.aside) {
        auto& slot = aside[entry->GetId()];
        if (slot && slot->GetStamp() >= entry->GetStamp()) continue;
        if (!slot && entry->GetTableIndex() == tblChildren) childrenByOwner.emplace(entry->GetOwnerId(), entry->GetId());
        if (!slot)
            if (const uint64_t split = SplitOfLine(*entry)) linesBySplit.emplace(split, entry->GetId());
        slot = std::move(entry);
    }

    bool changed = false;
    // Takes back what was set aside under the id, above the tombstone that removed it; each copy
    // that merges the same two versions so makes the same version of it.
    auto restore = [&](uint64_t id, uint32_t table, uint32_t type) {
        auto it = aside.find(id);
        if (it == aside.end() || !it->second || it->second->GetTableIndex() != table ||
            it->second->GetType() != type || FindId(tables[table], id) != tables[table].end())
            return false;
        std::unique_ptr<TBaseEntry> entry = std::move(it->second);
        uint64_t stamp = entry->GetStamp();
        if (auto tomb = FindId(tombstones, id); tomb != tombstones.end()) {
            stamp = std::max(stamp, tomb->second.stamp + 1);
            tombstones.erase(tomb);
        }
        entry->SetStamp(stamp);
        const uint32_t entryType = entry->GetType();
        Insert(table, std::move(entry));
        // Sent out again, so that a copy that took in only the deletion gets them back too.
        journal.push_back({id, false, entryType});
        changed = true;
        return true;
    };

    // The entries whose texts and children come back with them: those that came back over their
    // tombstone, and the splits and lines brought back with one of their split.
    std::vector<std::pair<uint32_t, uint64_t>> back = revival.owners;
    auto restoreLines = [&](uint64_t split) {
        const auto [first, last] = linesBySplit.equal_range(split);
        for (auto it = first; it != last; ++it)
            if (restore(it->second, tblTransactions, etTransaction)) back.emplace_back(tblTransactions, it->second);
    };
    std::unordered_set<uint64_t> splits = std::move(revival.splits);
    std::unordered_set<uint64_t> returned; // splits that came back over their tombstone
    for (const auto& [table, id] : revival.owners) {
        const TBaseEntry* owner = FindEntry(id, table);
        if (!owner) continue;
        if (const uint64_t split = SplitOf(*owner)) splits.insert(split);
        if (owner->GetType() == etSplit) returned.insert(id);
    }
    // A split that came back brings back its lines. Of a split deleted here, the lines still stored
    // decide: one changed after the deletion brings back the split and the other lines, else they go
    // with it.
    std::unordered_map<uint64_t, std::vector<uint64_t>> deleted; // split -> its lines stored
    for (const uint64_t split : splits) {
        if (const TBaseEntry* stored = FindEntry(split, tblObjects)) {
            if (stored->GetType() == etSplit && returned.count(split) != 0) restoreLines(split);
        } else if (FindId(tombstones, split) != tombstones.end()) {
            deleted.emplace(split, std::vector<uint64_t>());
        }
    }
    if (!deleted.empty()) {
        for (const auto& [id, entry] : tables[tblTransactions])
            if (const uint64_t split = SplitOfLine(*entry))
                if (auto it = deleted.find(split); it != deleted.end()) it->second.push_back(id);
    }
    for (const auto& [split, lines] : deleted) {
        if (lines.empty()) continue;
        const uint64_t deletion = FindId(tombstones, split)->second.stamp;
        uint64_t newest = 0;
        for (const uint64_t line : lines) newest = std::max(newest, FindEntry(line, tblTransactions)->GetStamp());
        if (newest > deletion) {
            if (restore(split, tblObjects, etSplit)) {
                back.emplace_back(tblObjects, split);
                restoreLines(split);
            }
            // Else the split is not known here: the copy that has it brings it back.
        } else {
            for (const uint64_t line : lines) Bury(tblTransactions, line, deletion);
            changed = true;
        }
    }

    std::vector<uint64_t> texts;
    std::vector<uint32_t> childTypes;
    for (const auto& [table, id] : back) {
        const TBaseEntry* owner = FindEntry(id, table);
        if (!owner) continue;
        CascadeOf(*owner, texts, childTypes);
        for (uint64_t text : texts) restore(text, tblStrings, etString);
        for (uint32_t type : childTypes) {
            const auto [first, last] = childrenByOwner.equal_range(id);
            for (auto it = first; it != last; ++it) restore(it->second, tblChildren, type);
        }
    }
    return changed;
}

void TCoreDB::Bury(uint32_t table, uint64_t id, uint64_t stamp)
{
    auto bury = [&](uint32_t from, uint64_t entryId) {
        auto it = tables[from].find(entryId);
        if (it == tables[from].end()) return;
        THeader tomb = it->second->GetHeader();
        tomb.stamp = std::max(stamp, tomb.stamp + 1);
        tomb.version = it->second->GetType();
        tomb.type = etTombstone;
        tomb.size = 0;
        if (auto held = tombstones.find(entryId); held == tombstones.end()) tombstones.emplace(entryId, tomb);
        else if (held->second.stamp < tomb.stamp) held->second = tomb;
        journal.push_back({entryId, true, tomb.version});
        Remove(from, it);
    };
    const TBaseEntry* entry = FindEntry(id, table);
    if (!entry) return;
    std::vector<uint64_t> texts;
    std::vector<uint32_t> childTypes;
    CascadeOf(*entry, texts, childTypes);
    for (const uint64_t text : texts) bury(tblStrings, text);
    for (const uint32_t type : childTypes) {
        std::vector<TBaseEntry*> children;
        GetChildEntries(id, type, children);
        std::vector<uint64_t> ids;
        for (const TBaseEntry* child : children) ids.push_back(child->GetId());
        for (const uint64_t child : ids) bury(tblChildren, child);
    }
    bury(table, id);
}

bool TCoreDB::LoadEntries(IInputStream& in)
{
    const int64_t start = in.Position();
    StreamEntrySource source(in);
    if (LoadEntries(source)) return true;
    in.Seek(start);
    return false;
}

bool TCoreDB::LoadEntries(IEntrySource& source)
{
    return MergeOrCompare(source, nullptr);
}

bool TCoreDB::CompareEntries(IEntrySource& source, bool& newer)
{
    newer = false;
    return MergeOrCompare(source, &newer);
}

bool TCoreDB::TombstoneIsNewer(const THeader& incoming) const
{
    const TBaseEntry* stored = nullptr;
    if (CreateEntry(incoming.version)) stored = FindEntry(incoming.id, TableOfType(incoming.version));
    // A tombstone of another kind of entry does not delete the one stored under that id.
    if (stored && stored->GetType() != incoming.version) return false;
    // An entry stored again after that deletion holds it.
    if (stored) return stored->GetStamp() < incoming.stamp;
    const auto held = tombstones.find(incoming.id);
    return held == tombstones.end() || held->second.stamp < incoming.stamp;
}

bool TCoreDB::MergeOrCompare(IEntrySource& source, bool* newer)
{
    TStoreChange change;
    const bool compare = newer != nullptr;

    // One scratch entry per type code: a record that loses to what is held is still read, into
    // the scratch, so that a damaged block anywhere refuses the whole stream.
    struct TypeInfo {
        uint32_t type = 0;
        std::unique_ptr<TBaseEntry> scratch;
        uint32_t table = tblCount;
    };
    std::vector<TypeInfo> types;
    auto typeInfo = [&](uint32_t type) -> TypeInfo& {
        for (TypeInfo& info : types)
            if (info.type == type) return info;
        TypeInfo& info = types.emplace_back();
        info.type = type;
        info.scratch = CreateEntry(type);
        if (info.scratch) info.table = info.scratch->GetTableIndex();
        return info;
    };

    // Nothing changes until the whole stream proved sound: the records that would win are made and
    // set aside (with the tombstones, in stream order), then merged. Into a store that holds nothing
    // at all (opening a file), records are merged as they come: should the stream fail, emptying
    // the store again restores it exactly, and nothing needs setting aside.
    const bool direct = !compare && tombstones.empty() && undoSteps.empty() &&
                        std::all_of(tables.begin(), tables.end(), [](const Table& t) { return t.empty(); });
    std::vector<std::unique_ptr<TBaseEntry>> entries;
    std::vector<std::pair<size_t, THeader>> deletions; // (entries before it, tombstone)
    std::vector<IdCursor<Table>> stored;
    for (const Table& table : tables) stored.emplace_back(table);
    IdCursor<decltype(tombstones)> deleted(tombstones);
    Revival revival;
    bool changed = false;
    // The observers follow a load into empty tables as it goes (the transaction index gathers what
    // it is built from meanwhile); they hear of its end however it ends.
    struct Loading {
        TCoreDB& db;
        void End(bool sound)
        {
            if (!db.loading_) return;
            db.loading_ = false;
            db.changes_.fetch_add(1, std::memory_order_acq_rel);
            for (ITableObserver* observer : db.observers_) observer->LoadEnded(sound);
        }
        ~Loading() { End(false); }
    } loading{*this};
    if (direct) {
        BeginUndoStep(ukImport);
        notifyQuiet_ = true;
        loading_ = true;
        for (ITableObserver* observer : observers_) observer->LoadBegun();
    }
    auto failed = [&] {
        loading.End(false);
        if (direct) {
            for (Table& table : tables) table.clear();
            ForgetObjectsOfType(); // the observers may have read them as the load ended
            childIndex_.clear();
            tombstones.clear();
            notifyQuiet_ = false;
            DiscardUndoStep();
        }
        return false;
    };

    uint64_t maxId = 0;
    RecordReader reader(source);
    while (!reader.AtEnd()) {
        std::array<uint8_t, THeader::kSize> headerBytes;
        if (reader.Copy(headerBytes.data(), headerBytes.size()) != headerBytes.size())
            return failed(); // a record header cut short
        const THeader h = THeader::Decode(headerBytes.data());
        // No record of this program's lies under id 0 or a projection's id: the file was damaged or
        // made to mislead.
        if (!UsableId(h.id)) return failed();
        maxId = std::max(maxId, h.id);
        if (h.type == etTombstone) {
            // Nothing follows a tombstone: a size would put every later record out of step.
            if (h.size != 0) return failed();
            if (compare) *newer = *newer || TombstoneIsNewer(h);
            else if (direct) changed |= MergeTombstone(h);
            else deletions.emplace_back(entries.size(), h);
            continue;
        }
        // A block larger than all that can still come is refused before anything is read of it.
        if (h.size > reader.MostLeft()) return failed();
        if (h.type == etString && uint64_t{h.size} != uint64_t{h.version} * 2) return failed();
        BlockInput block(reader, h.size);
        TypeInfo& info = typeInfo(h.type);
        // Records to skip (type 0) and types this program has no class for are passed over.
        if (!info.scratch) {
            if (!block.Finish()) return failed();
            continue;
        }
        bool drop = info.table >= tblCount;
        const TBaseEntry* held = nullptr;
        const THeader* heldTomb = nullptr;
        if (!drop && direct) {
            held = FindEntry(h.id, info.table);
            const auto tomb = FindId(tombstones, h.id);
            heldTomb = tomb == tombstones.end() ? nullptr : &tomb->second;
        } else if (!drop) {
            const auto* found = stored[info.table].Find(h.id);
            held = found ? found->get() : nullptr;
            heldTomb = deleted.Find(h.id);
        }
        if (!drop) drop = WouldDrop(h, held, heldTomb);
        if (compare && !drop) {
            // Checked as a record that loses is, and not kept.
            *newer = true;
            drop = true;
            held = nullptr;
            heldTomb = nullptr;
        }
        // A text or child entry that loses to nothing but a tombstone held here, of an entry that
        // this stream brings back over its own tombstone (a file holds entries before their texts
        // and children); a split or line that so loses (one of its split may yet come back).
        const bool mayReturn = !direct && drop && !held && heldTomb;
        if (drop) {
            if (mayReturn && info.table == tblStrings && revival.incomingTexts.count(h.id) != 0) {
                std::unique_ptr<TBaseEntry> entry = CreateEntry(h.type);
                if (!entry->ReadBody(block, h.version) || !block.Finish()) return failed();
                entry->AdoptStoredHeader(h);
                revival.aside.push_back(std::move(entry));
                continue;
            }
            // A string entry whose header passed the checks reads whole: it is passed over.
            const bool sound = h.type == etString && h.version <= TStringEntry::kLongestText
                                   ? block.Finish()
                                   : info.scratch->ReadBody(block, h.version) && block.Finish();
            if (!sound) return failed();
            if (mayReturn && info.table == tblChildren && revival.incomingOwners.count(info.scratch->GetOwnerId()) != 0) {
                std::unique_ptr<TBaseEntry> entry = info.scratch->Clone();
                entry->AdoptStoredHeader(h);
                revival.aside.push_back(std::move(entry));
            } else if (mayReturn && !IsDependent(info.table) && (h.type == etSplit || SplitOfLine(*info.scratch) != 0)) {
                // Kept with its texts and children, which follow in the stream.
                std::unique_ptr<TBaseEntry> entry = info.scratch->Clone();
                entry->AdoptStoredHeader(h);
                revival.incomingOwners.insert(h.id);
                std::vector<uint64_t> texts;
                std::vector<uint32_t> childTypes;
                CascadeOf(*entry, texts, childTypes);
                revival.incomingTexts.insert(texts.begin(), texts.end());
                revival.aside.push_back(std::move(entry));
            }
            continue;
        }
        std::unique_ptr<TBaseEntry> entry = CreateEntry(h.type);
        if (!entry->ReadBody(block, h.version) || !block.Finish()) return failed();
        entry->AdoptStoredHeader(h);
        if (!direct && !held && heldTomb && !IsDependent(info.table)) {
            // Brought back over its tombstone: its texts and children may follow.
            revival.incomingOwners.insert(h.id);
            std::vector<uint64_t> texts;
            std::vector<uint32_t> childTypes;
            CascadeOf(*entry, texts, childTypes);
            revival.incomingTexts.insert(texts.begin(), texts.end());
        }
        if (direct) changed |= MergeEntry(std::move(entry));
        else entries.push_back(std::move(entry));
    }
    if (!source.EndedSoundly()) return failed();
    if (compare) return true;

    ids_.Raise(maxId);
    if (!direct) {
        BeginUndoStep(ukImport);
        // Observers hear of a load once, at its end, not of every record.
        notifyQuiet_ = true;
        size_t next = 0;
        for (size_t i = 0; i <= entries.size(); ++i) {
            for (; next < deletions.size() && deletions[next].first == i; ++next)
                changed |= MergeTombstone(deletions[next].second, &revival);
            // The entries were made a while ago: fetch the next ones while this one is merged.
            if (i + 8 < entries.size()) __builtin_prefetch(entries[i + 8].get());
            if (i < entries.size()) changed |= MergeEntry(std::move(entries[i]), &revival);
        }
        changed |= Revive(revival);
    }
    notifyQuiet_ = false;
    loading.End(true);
    DiscardUndoStep();
    if (changed) {
        modified = true;
        NotifyReset();
    }
    return true;
}

void TCoreDB::ClearDatabase()
{
    TStoreChange change;
    for (Table& table : tables) table.clear();
    ForgetObjectsOfType();
    childIndex_.clear();
    tombstones.clear();
    journal.clear();
    ClearUndoHistory();
    currentUser = 0;
    fixedTexts = {};
    header = FileHeaderRecord::Default();
    ids_.Reset();
    modified = false;
    NotifyReset();
}

} // namespace vemar
