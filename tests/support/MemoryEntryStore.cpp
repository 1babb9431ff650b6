/*
 * Keeps entries in one ordered map per table, so that they can be stored, found and deleted in
 * memory. Strings, children and sort orders are all stored through StoreEntry, which settles id
 * and stamp and takes ownership, and deletions go through DeleteEntry, which leaves a tombstone.
 * Both hand the store to the entry's own string methods, so the maps may change in the middle of a
 * call. Pointers given out still belong to the store and are dead once their entry is replaced or
 * deleted.
 */
#include "support/MemoryEntryStore.h"

#include <algorithm>

#include "model/ByteStreams.h"
#include "model/ChildReuse.h"
#include "model/Clock.h"
#include "model/SortOrder.h"
#include "model/StringEntry.h"
#include "model/Transaction.h"

namespace vemar::test {

namespace {
// Header access fields and body bytes: what makes a stored child the same as a new one.
bool SameRecord(TBaseEntry& a, TBaseEntry& b)
{
    if (a.GetType() != b.GetType() || a.GetOwner() != b.GetOwner() || a.IsHidden() != b.IsHidden() ||
        a.IsReadOnly() != b.IsReadOnly()) {
        return false;
    }
    OutputStream x, y;
    x.CreateMemory();
    y.CreateMemory();
    // A body that cannot be written counts as different, so the child is stored again rather than
    // taken as unchanged.
    return a.WriteBody(x) && b.WriteBody(y) && x.Bytes() == y.Bytes();
}
} // namespace

uint64_t MemoryEntryStore::Now() const { return NowTicks(); }

uint64_t MemoryEntryStore::SetString(uint64_t oldId, const std::u16string& text)
{
    modified_ = true;
    // An empty text has no record: the old one goes and the caller gets id 0. Any other text keeps
    // oldId, or gets a new id from StoreEntry when oldId is 0.
    if (text.empty()) {
        DeleteString(oldId);
        return 0;
    }
    auto entry = std::make_unique<TStringEntry>(text);
    entry->SetId(oldId);
    entry->SetOwner(0, 0, currentUser_);
    return StoreEntry(std::move(entry), Now());
}

bool MemoryEntryStore::GetString(uint64_t id, std::u16string& text)
{
    text.clear();
    TBaseEntry* e = FindEntry(id, tblStrings);
    // The type must match before the cast; on failure text stays empty.
    if (e == nullptr || e->GetType() != etString) return false;
    text = static_cast<TStringEntry*>(e)->Text();
    return true;
}

void MemoryEntryStore::DeleteString(uint64_t id) { DeleteEntry(tblStrings, id); }

// Returns the id, or 0 when refused; the entry is taken by value, so a refused one is destroyed.
uint64_t MemoryEntryStore::StoreEntry(std::unique_ptr<TBaseEntry> entry, uint64_t stamp)
{
    if (!entry) return 0;
    const uint32_t table = entry->GetTableIndex();
    if (table >= tblCount) return 0;
    if (entry->GetId() == 0) entry->SetId(NewId());
    auto& t = tables_[table];
    auto it = t.find(entry->GetId());
    if (it != t.end()) {
        const TBaseEntry& old = *it->second;
        // User 0 may replace anything; other users cannot replace a read-only entry they do not
        // own.
        if (currentUser_ != 0 && old.IsReadOnly() && old.GetOwner() != currentUser_) return 0;
        // A replacement is newer than what it replaces: over a stored stamp of 50, a given 50
        // becomes 51 and a given 80 stays 80.
        stamp = std::max(stamp, old.GetStamp() + 1);
    }
    // An id chosen by the caller moves the counter too: after 5000 is stored, NewId gives 5001.
    // This comes before SaveStrings, so an id drawn there cannot equal the entry's own.
    lastId_ = std::max(lastId_, entry->GetId());
    entry->SaveStrings(*this);
    entry->ClearStrings();
    entry->SetStamp(stamp);
    modified_ = true;
    const uint64_t id = entry->GetId();
    // An id that is stored again no longer counts as deleted.
    tombstones_.erase(id);
    t[id] = std::move(entry);
    return id;
}

uint64_t MemoryEntryStore::AddEntry(std::unique_ptr<TBaseEntry> entry, uint64_t id, uint64_t stamp)
{
    if (!entry) return 0;
    entry->SetId(id);
    entry->ResetStringIds();
    return StoreEntry(std::move(entry), stamp);
}

bool MemoryEntryStore::DeleteEntry(uint32_t table, uint64_t id)
{
    if (table >= tblCount || id == 0) return false;
    auto it = tables_[table].find(id);
    if (it == tables_[table].end()) return false;
    it->second->DeleteStrings(*this);
    it = tables_[table].find(id); // deleting texts and children may have touched the map
    if (it == tables_[table].end()) return false;
    THeader tomb = it->second->GetHeader();
    // The old type moves into version before type is overwritten, so the tombstone still tells
    // what was deleted.
    tomb.version = tomb.type;
    tomb.type = etTombstone;
    tomb.size = 0;
    tombstones_[id] = tomb;
    tables_[table].erase(it);
    modified_ = true;
    return true;
}

TBaseEntry* MemoryEntryStore::FindEntry(uint64_t id, uint32_t table)
{
    if (table >= tblCount || id == 0) return nullptr;
    auto it = tables_[table].find(id);
    return it == tables_[table].end() ? nullptr : it->second.get();
}

bool MemoryEntryStore::EntryExists(uint64_t id, uint32_t table) { return FindEntry(id, table) != nullptr; }

// Appends to out without clearing it. Entries hidden by another user are left out, unless the
// current user is 0.
bool MemoryEntryStore::GetEntries(uint32_t type, uint32_t table, std::vector<TBaseEntry*>& out)
{
    if (table >= tblCount) return false;
    for (auto& [id, e] : tables_[table]) {
        if (e->GetType() != type) continue;
        if (currentUser_ != 0 && e->IsHidden() && e->GetOwner() != currentUser_) continue;
        out.push_back(e.get());
    }
    return true;
}

bool MemoryEntryStore::GetChildEntries(uint64_t owner, uint32_t type, std::vector<TBaseEntry*>& out)
{
    if (owner == 0) return false;
    for (auto& [id, e] : tables_[tblChildren]) {
        if (e->GetOwnerId() == owner && e->GetType() == type) out.push_back(e.get());
    }
    return true;
}

// Here owner and type only select the stored children; the new entries must already carry their
// own owner id, as it is not set here.
bool MemoryEntryStore::SetChildEntries(uint64_t owner, uint32_t type, std::vector<std::unique_ptr<TBaseEntry>>& entries)
{
    modified_ = true;
    std::vector<TBaseEntry*> stored;
    for (auto& [id, e] : tables_[tblChildren])
        if (e->GetOwnerId() == owner && e->GetType() == type) stored.push_back(e.get());
    const auto reuse = ReuseChildIds(entries.size(), stored.size(), [&](size_t i, size_t j) {
        return entries[i] && SameRecord(*stored[j], *entries[i]);
    });
    std::vector<bool> taken(stored.size(), false);
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i]) continue;
        // A negative reuse means no stored child is left for this entry; id 0 then sends it to
        // AddEntry below.
        entries[i]->SetId(reuse[i] < 0 ? 0 : stored[static_cast<size_t>(reuse[i])]->GetId());
        if (reuse[i] >= 0) taken[static_cast<size_t>(reuse[i])] = true;
    }
    // Ids are collected first because each deletion frees an entry that stored still points to.
    std::vector<uint64_t> leftOver;
    for (size_t j = 0; j < stored.size(); ++j)
        if (!taken[j]) leftOver.push_back(stored[j]->GetId());
    for (uint64_t id : leftOver) DeleteEntry(tblChildren, id);
    const uint64_t stamp = Now();
    for (auto& e : entries) {
        if (!e) continue;
        if (e->GetId() != 0) {
            TBaseEntry* kept = FindEntry(e->GetId(), tblChildren);
            if (kept != nullptr && SameRecord(*kept, *e)) continue; // unchanged: keep its stamp
            StoreEntry(std::move(e), stamp);
        } else {
            AddEntry(std::move(e), 0, stamp);
        }
    }
    entries.clear();
    return true;
}

// Leaves index and expanded as the caller set them when the user has no order for this entry.
void MemoryEntryStore::GetSortOrder(uint64_t entryId, uint32_t& index, uint8_t& expanded)
{
    std::vector<TBaseEntry*> all;
    GetEntries(etSortOrder, tblChildren, all);
    for (TBaseEntry* e : all) {
        auto* s = static_cast<TSortOrder*>(e);
        if (s->userId == currentUser_ && s->ownerEntryId == entryId) {
            index = s->index;
            expanded = s->expanded;
            return;
        }
    }
}

void MemoryEntryStore::SetSortOrder(uint64_t entryId, uint32_t index, uint8_t expanded)
{
    std::vector<TBaseEntry*> all;
    GetEntries(etSortOrder, tblChildren, all);
    std::vector<uint64_t> mine;
    for (TBaseEntry* e : all) {
        auto* s = static_cast<TSortOrder*>(e);
        if (s->userId == currentUser_ && s->ownerEntryId == entryId) mine.push_back(s->GetId());
    }
    if (mine.empty()) {
        auto s = std::make_unique<TSortOrder>();
        s->userId = currentUser_;
        s->ownerEntryId = entryId;
        s->index = index;
        s->expanded = expanded;
        AddEntry(std::move(s), 0, Now());
        return;
    }
    // Changes a copy, since StoreEntry takes ownership and compares with the version still in the
    // map. The copy keeps the id, so it replaces the first match; further duplicates are deleted
    // after it.
    auto copy = std::make_unique<TSortOrder>(*static_cast<TSortOrder*>(FindEntry(mine[0], tblChildren)));
    copy->index = index;
    copy->expanded = expanded;
    StoreEntry(std::move(copy), Now());
    for (size_t i = 1; i < mine.size(); ++i) DeleteEntry(tblChildren, mine[i]);
}

void MemoryEntryStore::GetSplitParts(uint64_t splitId, std::vector<TTransaction>& parts, bool loadTexts)
{
    parts.clear();
    if (splitId == 0) return;
    for (auto& [id, e] : tables_[tblTransactions]) {
        if (e->GetType() != etTransaction) continue;
        const auto& t = static_cast<const TTransactionRecord&>(*e);
        if (t.splitId != splitId) continue;
        parts.emplace_back(t);
        // The parts are copies, and StoreEntry cleared the strings of the stored records, so texts
        // have to be loaded into each part.
        if (loadTexts) parts.back().LoadStrings(*this);
    }
}

} // namespace vemar::test
