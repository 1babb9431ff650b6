// Deleting accounts, account groups, categories and loans while keeping what refers to them
// consistent.
//
// Each first works out every entry it would change or delete and answers false, changing nothing,
// when the logged-in user may not see or may not change one of them (TDeleteRights), so that a
// refused delete never leaves references half moved, and a user never deletes or rewrites what
// another user kept from them. An allowed delete therefore touches only entries the user sees,
// and what it counts is theirs to see.
#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "model/Account.h"
#include "model/Category.h"
#include "model/Loan.h"
#include "model/ScheduledTransaction.h"
#include "model/Split.h"
#include "model/TaggedEntry.h"
#include "model/Transaction.h"
#include "store/entries/IdCursor.h"
#include "store/queries/QueryContext.h"
#include "store/entries/VemarDB.h"

namespace vemar {

namespace {

// The entries that carry a classification, in the order their references are repaired.
struct RefKind {
    uint32_t type;
    uint32_t table;
};
constexpr RefKind kRefKinds[] = {
    {etTransaction, tblTransactions}, {etScheduledTransaction, tblObjects}, {etLoan, tblObjects},
    {etBudget, tblObjects},           {etEvent, tblEvents},                 {etScheduledEvent, tblObjects},
};

bool NamesAny(const TTaggedPart& p, const std::unordered_set<uint64_t>& ids)
{
    return ids.count(p.categoryId) || ids.count(p.familyMemberId) || ids.count(p.payeeId) || ids.count(p.projectId);
}

// Whether the logged-in user may change or delete an entry that a delete would change or delete,
// as they could by hand: they see it (the store's per-user filter, no classification hidden from
// them, for a transaction or schedule no account hidden from them on either side, for a loan not
// its account hidden from them) and it is not
// read-only for them (its own bytes, an account or classification it names, the split it is part
// of). The Administrator may change everything. The rules are those of the users' rights; what
// they say of each category it keeps for one delete, since a delete may ask of the same few
// categories for every entry of a large file, and each answer walks up the category's parents.
class TDeleteRights {
public:
    TDeleteRights(TVemarDB& db, const TQueryContext& ctx) : db_(db), ctx_(ctx), user_(db.CurrentUser()) {}

    bool MayChange(const TBaseEntry& e)
    {
        if (user_ == 0)
            return true;
        if (!ctx_.Listed(e) || db_.ChangeRefused(e))
            return false;
        if (const auto* tagged = dynamic_cast<const TTaggedEntry*>(&e); tagged && ClassesLocked(tagged->tagged))
            return false;
        if (e.GetType() == etLoan && db_.IsAccountHiddenById(static_cast<const TLoan&>(e).accountId))
            return false;
        if (const auto* t = dynamic_cast<const TTransactionRecord*>(&e)) {
            if (db_.NamesLockedAccount(*t))
                return false;
            if (t->splitId != 0) {
                const auto* split = dynamic_cast<const TSplit*>(db_.FindEntry(t->splitId, tblObjects));
                if (split && (!ctx_.Listed(*split) || db_.ChangeRefused(*split) || db_.IsAccountLocked(split->accountId)))
                    return false;
            }
        }
        return true;
    }

    // The category is hidden from the user or read-only for them, by itself or a parent.
    bool CategoryLocked(uint64_t id)
    {
        if (id == 0)
            return false;
        const auto [it, added] = categories_.try_emplace(id, false);
        if (added)
            it->second = db_.IsCategoryHiddenById(id) || db_.IsCategoryReadOnly(id);
        return it->second;
    }

private:
    bool ClassesLocked(const TTaggedPart& p)
    {
        return CategoryLocked(p.categoryId) || CategoryLocked(p.familyMemberId) || CategoryLocked(p.payeeId) ||
               CategoryLocked(p.projectId);
    }

    TVemarDB& db_;
    const TQueryContext& ctx_;
    const uint64_t user_;
    std::unordered_map<uint64_t, bool> categories_;
};

// The transactions and scheduled transactions that name the loan, whoever may see them; false when
// the id names no loan or the user may not change the loan or one of them.
bool PlanLoanDeletion(TVemarDB& db, uint64_t loanId, std::vector<uint64_t>& transactions,
                      std::vector<uint64_t>& schedules)
{
    const TBaseEntry* loan = loanId != 0 ? db.FindEntry(loanId, tblObjects) : nullptr;
    if (loan == nullptr || loan->GetType() != etLoan)
        return false;
    const TQueryContext ctx(db, 0);
    TDeleteRights rights(db, ctx);
    if (!rights.MayChange(*loan) || db.IsLoanHidden(static_cast<const TLoan&>(*loan)))
        return false;
    std::vector<const TTransactionRecord*> linked;
    std::vector<const TScheduledTransaction*> scheduled;
    db.LoanLinks(loanId, linked, scheduled);
    for (const TTransactionRecord* t : linked) {
        if (!rights.MayChange(*t))
            return false;
        transactions.push_back(t->GetId());
    }
    for (const TScheduledTransaction* t : scheduled) {
        if (!rights.MayChange(*t))
            return false;
        schedules.push_back(t->GetId());
    }
    return true;
}

} // namespace

bool TVemarDB::MayDeleteLoan(uint64_t loanId)
{
    std::vector<uint64_t> transactions, schedules;
    return PlanLoanDeletion(*this, loanId, transactions, schedules);
}

bool TVemarDB::DeleteLoan(uint64_t loanId)
{
    TBulkChange bulk(*this);
    std::vector<uint64_t> transactions, schedules;
    if (!PlanLoanDeletion(*this, loanId, transactions, schedules))
        return false;
    // The ids, not the entries: storing one moves the others in the store.
    for (uint64_t id : transactions) {
        const TTransactionRecord* stored = FindTransaction(id);
        if (stored == nullptr)
            continue;
        auto record = std::make_unique<TTransactionRecord>(*stored); // its texts and tags stay as stored
        record->loanId = 0;
        if (StoreEntry(std::move(record), CurrentTimestamp()) == 0)
            return false;
    }
    for (uint64_t id : schedules) {
        const auto* stored = dynamic_cast<const TScheduledTransaction*>(FindEntry(id, tblObjects));
        if (stored == nullptr)
            continue;
        auto schedule = std::make_unique<TScheduledTransaction>(*stored);
        schedule->LoadStrings(*this); // stored whole, texts included
        schedule->loanId = 0;
        if (StoreEntry(std::move(schedule), CurrentTimestamp()) == 0)
            return false;
    }
    return DeleteEntry(tblObjects, loanId);
}

bool TVemarDB::ChangeRefused(const TBaseEntry& e) const
{
    const uint64_t user = CurrentUser();
    return user != 0 && e.IsReadOnly() && e.GetOwner() != user;
}

bool TVemarDB::AccountTransactions(uint64_t accountId, TQueryContext& ctx,
                                   std::vector<const TTransactionRecord*>& named)
{
    // Only the transactions that name the account, in ascending id.
    std::vector<uint64_t> ids;
    const TTransactionIndex& index = EnsureTransactionIndex();
    if (index.IsBuilt() && useIndex_) {
        std::lock_guard lock(index.Lock());
        if (const TTransactionIndex::Account* a = index.FindAccount(accountId))
            for (const auto& [key, row] : a->rows)
                ids.push_back(key.id);
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    } else {
        for (const auto& [id, e] : GetTable(tblTransactions))
            if (const auto* t = dynamic_cast<const TTransactionRecord*>(e.get());
                t && (t->fromAccountId == accountId || t->toAccountId == accountId))
                ids.push_back(id);
    }
    // The ids ascend: the table is read in one forward walk.
    TDeleteRights rights(*this, ctx);
    IdCursor<Table> stored(GetTable(tblTransactions));
    for (uint64_t id : ids) {
        const auto* entry = stored.Find(id);
        if (entry == nullptr || (*entry)->GetType() != etTransaction)
            continue;
        const auto* t = static_cast<const TTransactionRecord*>(entry->get());
        if (!rights.MayChange(*t))
            return false;
        named.push_back(t);
    }
    return true;
}

bool TVemarDB::MayDeleteAccount(uint64_t accountId)
{
    // The user may change the account itself: it is neither read-only for them (by its own bytes
    // or its group) nor hidden from them.
    return FindAccount(accountId) != nullptr && !IsAccountLocked(accountId);
}

bool TVemarDB::MayDeleteAccGroup(uint64_t groupId)
{
    const TBaseEntry* group = FindEntry(groupId, tblObjects);
    if (group == nullptr || group->GetType() != etAccGroup)
        return false;
    if (CurrentUser() == 0)
        return true;
    if (IsAccGroupLocked(groupId))
        return false;
    // Its accounts leave it: each must be one the user may move.
    for (const auto& [id, e] : GetTable(tblObjects))
        if (e->GetType() == etAccount && static_cast<const TAccount&>(*e).groupId == groupId && IsAccountLocked(id))
            return false;
    return true;
}

TVemarDB::TDeleteImpact TVemarDB::AccGroupDeleteImpact(uint64_t groupId)
{
    TDeleteImpact impact;
    impact.allowed = MayDeleteAccGroup(groupId);
    return impact;
}

bool TVemarDB::DeleteAccGroup(uint64_t groupId)
{
    return MayDeleteAccGroup(groupId) && DeleteEntry(tblObjects, groupId);
}

TVemarDB::TDeleteImpact TVemarDB::AccountDeleteImpact(uint64_t accountId)
{
    TDeleteImpact impact;
    if (!MayDeleteAccount(accountId))
        return impact;
    TQueryContext ctx(*this, 0);
    std::vector<const TTransactionRecord*> named;
    impact.allowed = AccountTransactions(accountId, ctx, named);
    impact.transactions = impact.allowed ? named.size() : 0;
    return impact;
}

bool TVemarDB::DeleteAccount(uint64_t accountId)
{
    // The transactions that lose the account and the account itself go as one change.
    TBulkChange bulk(*this);
    if (!MayDeleteAccount(accountId))
        return false;
    TQueryContext ctx(*this, 0);
    std::vector<const TTransactionRecord*> named;
    if (!AccountTransactions(accountId, ctx, named))
        return false;

    // The records alone are stored again: texts and tags stay as they are. Each leaves a journal
    // item and a version put aside, a deleted one more for each text and tag link (room that stays
    // unused costs no memory until it is touched).
    ReserveChanges(4 * named.size() + 1);
    for (const TTransactionRecord* stored : named) {
        auto t = std::make_unique<TTransactionRecord>(*stored);
        if (t->fromAccountId == accountId)
            t->fromAccountId = 0;
        if (t->toAccountId == accountId)
            t->toAccountId = 0;
        if (t->fromAccountId == 0 && t->toAccountId == 0) {
            DeleteEntry(tblTransactions, t->GetId());
        } else {
            StoreEntry(std::move(t), CurrentTimestamp());
        }
    }
    return DeleteEntry(tblObjects, accountId);
}

bool TVemarDB::ReplaceClassificationId(uint64_t oldId, uint64_t newId, TTaggedPart& part)
{
    for (uint64_t* slot : {&part.categoryId, &part.familyMemberId, &part.payeeId, &part.projectId}) {
        if (*slot == oldId) {
            *slot = newId;
            return true;
        }
    }
    return false;
}

void TVemarDB::CollectDeletion(uint64_t categoryId, bool deleteChildren, std::vector<uint64_t>& order,
                               std::unordered_set<uint64_t>& seen)
{
    // Depth first, the deepest first; an id met before (a cycle) is not entered again.
    if (!seen.insert(categoryId).second)
        return;
    if (deleteChildren) {
        std::vector<TCategory> children;
        GetChildCategories(categoryId, children, true);
        for (const TCategory& c : children)
            CollectDeletion(c.GetId(), true, order, seen);
    }
    order.push_back(categoryId);
}

// The plan of a category delete: the categories to delete (deepest first), the children that move
// up, and how many transactions name one of the deleted categories.
struct TVemarDB::TCategoryDeletion {
    std::vector<uint64_t> order;
    std::unordered_set<uint64_t> doomed;
    std::vector<TCategory> moved;
    size_t transactions = 0;
    std::vector<uint64_t> tagLinks; // the links that give an entry one of the deleted tags
};

bool TVemarDB::PlanCategoryDeletion(uint64_t categoryId, bool deleteChildren, TQueryContext& ctx,
                                    TCategoryDeletion& plan)
{
    if (dynamic_cast<const TCategory*>(FindEntry(categoryId, tblObjects)) == nullptr)
        return false;
    CollectDeletion(categoryId, deleteChildren, plan.order, plan.doomed);
    if (!deleteChildren)
        GetChildCategories(categoryId, plan.moved, true);

    // Rights first: nothing changes unless the user sees and may change every entry to change,
    // the deleted categories (read-only or hidden through a parent too) among them.
    TDeleteRights rights(*this, ctx);
    for (uint64_t id : plan.order) {
        const TBaseEntry* c = FindEntry(id, tblObjects);
        if (c == nullptr || !rights.MayChange(*c) || rights.CategoryLocked(id))
            return false;
    }
    // Every child of a deleted category moves up or goes with it, those hidden from the user (which
    // the lists above leave out) too; one that moves up takes what lies below it along.
    const uint64_t newParent = static_cast<const TCategory&>(*FindEntry(categoryId, tblObjects)).parentId;
    for (const auto& [id, e] : GetTable(tblObjects)) {
        if (e->GetType() != etCategory || plan.doomed.count(id) ||
            !plan.doomed.count(static_cast<const TCategory&>(*e).parentId))
            continue;
        if (!rights.MayChange(*e) || !MayMoveCategory(id, newParent))
            return false;
    }
    for (const RefKind& kind : kRefKinds) {
        for (const auto& [id, e] : GetTable(kind.table)) {
            if (e->GetType() != kind.type)
                continue;
            const auto* tagged = dynamic_cast<const TTaggedEntry*>(e.get());
            if (tagged == nullptr || !NamesAny(tagged->tagged, plan.doomed))
                continue;
            if (!rights.MayChange(*e))
                return false;
            if (kind.type == etTransaction)
                ++plan.transactions;
        }
    }
    // A deleted tag leaves the entries that carry it: their links go with it, so every owner of
    // such a link must be one the user sees and may change.
    std::unordered_set<uint64_t> tagged;
    for (const auto& [id, e] : GetTable(tblChildren)) {
        if (e->GetType() != etTag || !plan.doomed.count(static_cast<const TTag&>(*e).tagId))
            continue;
        const uint64_t ownerId = static_cast<const TTag&>(*e).ownerId;
        const TBaseEntry* owner = nullptr;
        for (const uint32_t table : {tblTransactions, tblObjects, tblEvents})
            if ((owner = FindEntry(ownerId, table)) != nullptr)
                break;
        if (owner != nullptr && !rights.MayChange(*owner))
            return false;
        if (owner != nullptr && owner->GetType() == etTransaction && tagged.insert(ownerId).second)
            ++plan.transactions;
        plan.tagLinks.push_back(id);
    }
    return true;
}

TVemarDB::TDeleteImpact TVemarDB::CategoryDeleteImpact(uint64_t categoryId, bool deleteChildren)
{
    TQueryContext ctx(*this, 0);
    TCategoryDeletion plan;
    TDeleteImpact impact;
    impact.allowed = PlanCategoryDeletion(categoryId, deleteChildren, ctx, plan);
    impact.transactions = impact.allowed ? plan.transactions : 0;
    return impact;
}

bool TVemarDB::DeleteCategory(uint64_t categoryId, bool deleteChildren)
{
    TBulkChange bulk(*this);
    TQueryContext ctx(*this, 0);
    TCategoryDeletion plan;
    if (!PlanCategoryDeletion(categoryId, deleteChildren, ctx, plan))
        return false;
    for (uint64_t link : plan.tagLinks)
        DeleteEntry(tblChildren, link);

    for (uint64_t id : plan.order) {
        const auto* c = dynamic_cast<const TCategory*>(FindEntry(id, tblObjects));
        if (c == nullptr)
            continue; // gone with an earlier step of a cycle
        const uint64_t parent = c->parentId;
        // In a cycle the parent may be one of the deleted ones, already gone: references then end.
        const bool parentGone = plan.doomed.count(parent) && FindEntry(parent, tblObjects) == nullptr;
        const uint64_t replacement = parent > kRootLimit && !parentGone ? parent : 0;
        if (id == categoryId && !deleteChildren) {
            for (TCategory& child : plan.moved) {
                child.parentId = parent;
                StoreEntry(std::make_unique<TCategory>(child), CurrentTimestamp());
            }
        }
        ReplaceReferences(id, replacement);
        const bool deleted = DeleteEntry(tblObjects, id);
        if (id == categoryId)
            return deleted;
    }
    return false;
}

void TVemarDB::ReplaceReferences(uint64_t oldId, uint64_t newId)
{
    for (const RefKind& kind : kRefKinds) {
        std::vector<uint64_t> ids;
        for (const auto& [id, e] : GetTable(kind.table)) {
            if (e->GetType() != kind.type)
                continue;
            const auto* tagged = dynamic_cast<const TTaggedEntry*>(e.get());
            if (tagged && (tagged->tagged.categoryId == oldId || tagged->tagged.familyMemberId == oldId ||
                           tagged->tagged.payeeId == oldId || tagged->tagged.projectId == oldId))
                ids.push_back(id);
        }
        for (uint64_t id : ids) {
            const TBaseEntry* e = FindEntry(id, kind.table);
            if (e == nullptr)
                continue;
            std::unique_ptr<TBaseEntry> copy = e->Clone();
            auto* tagged = dynamic_cast<TTaggedEntry*>(copy.get());
            if (tagged == nullptr || !ReplaceClassificationId(oldId, newId, tagged->tagged))
                continue;
            copy->LoadStrings(*this);
            StoreEntry(std::move(copy), CurrentTimestamp());
        }
    }
}

} // namespace vemar
