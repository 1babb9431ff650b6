// Storing and deleting split transactions.
//
// A split is one TSplit entry (table 0) and its parts, transactions whose split link is the split's
// id. Storing keeps the ids of the parts: a part that changed is stored under its id, a new part is
// added, a part that left the list is deleted. Two copies that edit the same split so change the
// same ids, and the merge keeps one version of each part instead of both sets. A part hidden from
// the logged-in user (TVemarDB::IsTransactionHidden) is theirs neither to see nor to change: a store
// keeps it as it is (it follows only the split's date and status), and a delete that would take it
// is refused. A split hidden from the user itself (its own bytes, its account) is neither stored nor
// deleted by them.
#include <algorithm>

#include "model/Split.h"
#include "store/queries/QueryContext.h"
#include "store/entries/VemarDB.h"

namespace vemar {

namespace {

// Everything a store of the part would write, texts and tags included, without the text ids.
bool SamePart(const TTransaction& a, const TTransaction& b)
{
    TTransaction x(a);
    TTransaction y(b);
    x.ResetStringIds();
    y.ResetStringIds();
    return x.EncodeFields() == y.EncodeFields() && x.tagged == y.tagged && x.tags == y.tags &&
           x.description == y.description && x.comment == y.comment && x.custom1 == y.custom1 &&
           x.custom3 == y.custom3 && x.files == y.files && x.GetOwner() == y.GetOwner() &&
           x.IsHidden() == y.IsHidden() && x.IsReadOnly() == y.IsReadOnly();
}

// Whether the stored split itself is hidden from the user: by its own bytes, or through its account.
// Its parts, which take the split's bytes and account, are then hidden too, so that none of them
// would refuse a change of it.
bool SplitHidden(TVemarDB& db, const TBaseEntry* entry)
{
    const auto* split = dynamic_cast<const TSplit*>(entry);
    const uint64_t user = db.CurrentUser();
    return split != nullptr && user != 0 &&
           ((split->IsHidden() && split->GetOwner() != user) || db.IsAccountHiddenById(split->accountId));
}

} // namespace

void TVemarDB::AllSplitParts(uint64_t splitId, std::vector<const TTransactionRecord*>& parts)
{
    parts.clear();
    if (splitId == 0)
        return;
    const TTransactionIndex& index = EnsureTransactionIndex();
    if (index.IsBuilt() && useIndex_) {
        std::lock_guard lock(index.Lock());
        for (uint64_t id : index.SplitParts(splitId))
            if (const auto* t = FindTransaction(id))
                parts.push_back(t);
        return;
    }
    for (const auto& [id, entry] : GetTable(tblTransactions))
        if (const auto* t = dynamic_cast<const TTransactionRecord*>(entry.get()); t && t->splitId == splitId)
            parts.push_back(t);
}

bool TVemarDB::StoreSplit(TSplit& split)
{
    // The split and every part change as one: a reader never sees the split half stored.
    TStoreChange change;
    const uint64_t user = CurrentUser();
    uint64_t id = split.GetId();

    // Every stored part, the ones hidden from the user included; nothing changes unless the user
    // may change the split and each of them.
    std::vector<const TTransactionRecord*> stored;
    std::vector<uint64_t> hidden; // the parts the user does not see: they stay as they are
    if (id != 0) {
        // An id of another kind of entry would leave the parts linked to it.
        const TBaseEntry* existing = FindEntry(id, tblObjects);
        if (existing != nullptr && existing->GetType() != etSplit)
            return false;
        AllSplitParts(id, stored);
        if (user != 0) {
            if (IsSplitReadOnly(id) || SplitHidden(*this, existing))
                return false;
            for (const TTransactionRecord* p : stored) {
                if (IsTransactionReadOnly(*p))
                    return false;
                if (IsTransactionHidden(*p))
                    hidden.push_back(p->GetId());
                else if (!MayChangeTransaction(*p))
                    return false; // a part the user sees into an account hidden from them
            }
            // A hidden part keeps its account, so the split keeps it too.
            const auto* storedSplit = static_cast<const TSplit*>(existing);
            if (!hidden.empty() && storedSplit != nullptr && storedSplit->accountId != split.accountId)
                return false;
        }
    }

    // A part the user may not put where it names refuses the whole split before anything changes.
    {
        const TBaseEntry* storedSplit = id != 0 ? FindEntry(id, tblObjects) : nullptr;
        if (!UserMayStore(split, storedSplit))
            return false;
        for (const TTransaction& p : split.lines) {
            const auto same = std::find_if(stored.begin(), stored.end(),
                                           [&](const TTransactionRecord* s) { return s->GetId() == p.GetId(); });
            if (!UserMayStore(p, p.GetId() != 0 && same != stored.end() ? *same : nullptr))
                return false;
        }
    }

    // What the parts take from the split.
    for (TTransaction& p : split.lines) {
        p.date = split.date;
        p.status = split.status;
        p.SetOwner(split.IsReadOnly() ? 1 : 0, split.IsHidden() ? 1 : 0, split.GetOwner());
        if (p.fromAccountId == 0)
            p.amountOut = 0.0;
        if (p.toAccountId == 0)
            p.amountIn = 0.0;
    }

    std::map<uint64_t, std::unique_ptr<TTransaction>> visible; // stored parts the user sees, loaded
    for (const TTransactionRecord* p : stored) {
        if (std::find(hidden.begin(), hidden.end(), p->GetId()) != hidden.end())
            continue;
        auto copy = std::make_unique<TTransaction>(*p);
        copy->LoadStrings(*this);
        visible.emplace(p->GetId(), std::move(copy));
    }

    if (id != 0) {
        StoreEntry(split.Clone(), CurrentTimestamp());
    } else {
        id = AddEntry(split.Clone(), 0, CurrentTimestamp());
        if (id == 0)
            return false;
    }

    bool ok = true;
    std::set<uint64_t> kept;
    for (TTransaction& p : split.lines) {
        p.splitId = id;
        if (!ok)
            continue;
        const auto it = p.GetId() != 0 && !kept.count(p.GetId()) ? visible.find(p.GetId()) : visible.end();
        if (it != visible.end()) {
            kept.insert(p.GetId());
            if (!SamePart(p, *it->second)) {
                auto copy = std::make_unique<TTransaction>(p);
                // Keep the stored text ids so that changed texts replace their string entries.
                copy->descriptionId = it->second->descriptionId;
                copy->commentId = it->second->commentId;
                copy->custom1Id = it->second->custom1Id;
                copy->custom3Id = it->second->custom3Id;
                copy->filesId = it->second->filesId;
                ok = StoreEntry(std::move(copy), CurrentTimestamp()) != 0;
            }
        } else {
            const uint64_t newId = AddEntry(std::make_unique<TTransaction>(p), 0, CurrentTimestamp());
            ok = newId != 0;
            if (ok) {
                p.SetId(newId);
                kept.insert(newId);
            }
        }
    }
    if (ok) {
        for (const auto& [partId, part] : visible)
            if (!kept.count(partId))
                DeleteEntry(tblTransactions, partId);
    }
    // Parts hidden from the user stay parts of the split and follow its date and status.
    for (uint64_t partId : hidden) {
        const auto* p = FindTransaction(partId);
        if (p == nullptr || (p->date == split.date && p->status == split.status))
            continue;
        // The record alone: its texts and tags stay as they are.
        auto copy = std::make_unique<TTransactionRecord>(*p);
        copy->date = split.date;
        copy->status = split.status;
        StoreEntry(std::move(copy), CurrentTimestamp());
    }
    return ok;
}

bool TVemarDB::IsSplitReadOnly(uint64_t splitId)
{
    const uint64_t user = CurrentUser();
    if (user == 0)
        return false;
    const auto* s = dynamic_cast<const TSplit*>(FindEntry(splitId, tblObjects));
    if (s == nullptr)
        return false;
    if (s->IsReadOnly() && s->GetOwner() != user)
        return true;
    if (IsAccountReadOnlyById(s->accountId))
        return true;
    std::vector<TTransaction> parts;
    GetSplitParts(splitId, parts, false);
    return std::any_of(parts.begin(), parts.end(), [&](const TTransaction& p) { return IsTransactionReadOnly(p); });
}

bool TVemarDB::HoldsHiddenParts(uint64_t splitId)
{
    if (CurrentUser() == 0)
        return false;
    std::vector<const TTransactionRecord*> parts;
    AllSplitParts(splitId, parts);
    return std::any_of(parts.begin(), parts.end(), [this](const TTransactionRecord* p) { return IsTransactionHidden(*p); });
}

bool TVemarDB::DeleteTransaction(uint64_t splitId)
{
    TStoreChange change;
    if (IsSplitReadOnly(splitId) || SplitHidden(*this, FindEntry(splitId, tblObjects)))
        return false;
    // Every part goes with the split: the user must see and may change each of them.
    std::vector<const TTransactionRecord*> stored;
    AllSplitParts(splitId, stored);
    std::vector<uint64_t> parts;
    for (const TTransactionRecord* p : stored) {
        if (!MayChangeTransaction(*p))
            return false;
        parts.push_back(p->GetId());
    }
    for (uint64_t id : parts)
        DeleteEntry(tblTransactions, id);
    return DeleteEntry(tblObjects, splitId);
}

} // namespace vemar
