// The per-entry rights of the logged-in user: whether an entry is read-only for that user or hidden
// from them, by its own bytes or by what it belongs to (a category through its parents, an account
// through its group, a transaction through its accounts and classification categories).
//
// An entry restricts the current user when a user is logged in, the entry's owner is someone else
// (an entry owned by 0, the Administrator, counts as someone else's) and its byte for that
// restriction is set. Nothing is cached: every call reads the store as it is now.
#include "store/entries/VemarDB.h"

#include <array>

#include "model/Account.h"
#include "model/Category.h"
#include "model/Loan.h"
#include "model/Split.h"
#include "model/Transaction.h"

namespace vemar {

namespace {

bool Restricts(const TBaseEntry& entry, uint64_t currentUser, bool (TBaseEntry::*flag)() const)
{
    return currentUser != 0 && entry.GetOwner() != currentUser && (entry.*flag)();
}

// Visits the category with the id and then its parents, until a visit answers true (then true), an
// id names no stored category (false) or the chain comes back to a category already judged (false:
// a loop in damaged data ends the walk). The loop is found with Brent's method, so the walk stays
// linear in the length of the chain and needs no memory.
template <class Visit>
bool WalkCategories(TVemarDB& db, uint64_t id, Visit visit)
{
    uint64_t marker = 0;
    size_t power = 1;
    size_t steps = 0;
    for (;;) {
        const TBaseEntry* entry = db.FindEntry(id, tblObjects);
        if (!entry || entry->GetType() != etCategory)
            return false;
        const auto& category = static_cast<const TCategory&>(*entry);
        if (visit(category))
            return true;
        id = category.parentId;
        if (id == marker)
            return false;
        if (++steps == power) {
            marker = id;
            power *= 2;
            steps = 0;
        }
    }
}

// The accounts an entry puts money in or takes it from: both sides of a transaction or schedule,
// the account of a split; none for other entries.
std::array<uint64_t, 2> AccountsNamed(const TBaseEntry* entry)
{
    if (entry == nullptr)
        return {};
    if (entry->GetType() == etTransaction || entry->GetType() == etScheduledTransaction) {
        if (const auto* t = dynamic_cast<const TTransactionRecord*>(entry))
            return {t->fromAccountId, t->toAccountId};
    } else if (entry->GetType() == etSplit) {
        if (const auto* s = dynamic_cast<const TSplit*>(entry))
            return {s->accountId, 0};
    }
    return {};
}

} // namespace

const TCategory* TVemarDB::FindCategory(uint64_t id)
{
    const TBaseEntry* entry = FindEntry(id, tblObjects);
    return entry && entry->GetType() == etCategory ? static_cast<const TCategory*>(entry) : nullptr;
}

const TAccount* TVemarDB::FindAccount(uint64_t id)
{
    const TBaseEntry* entry = FindEntry(id, tblObjects);
    return entry && entry->GetType() == etAccount ? static_cast<const TAccount*>(entry) : nullptr;
}

const TTransactionRecord* TVemarDB::FindTransaction(uint64_t id) const
{
    // Table 1 holds transactions only, each a record (TBaseEntry::StoredForm).
    const TBaseEntry* entry = FindEntry(id, tblTransactions);
    return entry && entry->GetType() == etTransaction ? static_cast<const TTransactionRecord*>(entry) : nullptr;
}

bool TVemarDB::IsCategoryReadOnly(uint64_t categoryId)
{
    const uint64_t user = CurrentUser();
    if (user == 0)
        return false;
    return WalkCategories(*this, categoryId,
                          [user](const TCategory& c) { return Restricts(c, user, &TBaseEntry::IsReadOnly); });
}

bool TVemarDB::IsCategoryHidden(const TCategory& category)
{
    const uint64_t user = CurrentUser();
    if (user == 0)
        return false;
    if (Restricts(category, user, &TBaseEntry::IsHidden))
        return true;
    return WalkCategories(*this, category.parentId,
                          [user](const TCategory& c) { return Restricts(c, user, &TBaseEntry::IsHidden); });
}

bool TVemarDB::IsCategoryHiddenById(uint64_t categoryId)
{
    if (CurrentUser() == 0)
        return false;
    const TCategory* category = FindCategory(categoryId);
    return category && IsCategoryHidden(*category);
}

bool TVemarDB::IsAnyCategoryReadOnly(const TTaggedPart& ids)
{
    return IsCategoryReadOnly(ids.categoryId) || IsCategoryReadOnly(ids.familyMemberId) ||
           IsCategoryReadOnly(ids.payeeId) || IsCategoryReadOnly(ids.projectId);
}

bool TVemarDB::IsAnyCategoryHidden(const TTaggedPart& ids)
{
    return IsCategoryHiddenById(ids.categoryId) || IsCategoryHiddenById(ids.familyMemberId) ||
           IsCategoryHiddenById(ids.payeeId) || IsCategoryHiddenById(ids.projectId);
}

bool TVemarDB::IsAccountReadOnly(const TAccount& account)
{
    const uint64_t user = CurrentUser();
    if (user == 0)
        return false;
    if (Restricts(account, user, &TBaseEntry::IsReadOnly))
        return true;
    // A group hidden from the user makes its accounts read-only for them too.
    return IsAccGroupLocked(account.groupId);
}

bool TVemarDB::IsAccountHidden(const TAccount& account)
{
    const uint64_t user = CurrentUser();
    if (user == 0)
        return false;
    if (Restricts(account, user, &TBaseEntry::IsHidden))
        return true;
    const TBaseEntry* group = FindEntry(account.groupId, tblObjects);
    return group && group->GetType() == etAccGroup && Restricts(*group, user, &TBaseEntry::IsHidden);
}

bool TVemarDB::IsAccountReadOnlyById(uint64_t accountId)
{
    if (CurrentUser() == 0)
        return false;
    const TAccount* account = FindAccount(accountId);
    return account && IsAccountReadOnly(*account);
}

bool TVemarDB::IsAccountHiddenById(uint64_t accountId)
{
    if (CurrentUser() == 0)
        return false;
    const TAccount* account = FindAccount(accountId);
    return account && IsAccountHidden(*account);
}

bool TVemarDB::IsTransactionReadOnly(const TTransactionRecord& transaction)
{
    const uint64_t user = CurrentUser();
    if (user == 0)
        return false;
    return Restricts(transaction, user, &TBaseEntry::IsReadOnly) || IsAccountReadOnlyById(transaction.fromAccountId) ||
           IsAccountReadOnlyById(transaction.toAccountId) || IsAnyCategoryReadOnly(transaction.tagged);
}

bool TVemarDB::IsTransactionHidden(const TTransactionRecord& transaction)
{
    const uint64_t user = CurrentUser();
    if (user == 0)
        return false;
    if (Restricts(transaction, user, &TBaseEntry::IsHidden))
        return true;
    const bool from = IsAccountHiddenById(transaction.fromAccountId);
    const bool to = IsAccountHiddenById(transaction.toAccountId);
    if ((from && to) || (from && transaction.toAccountId == 0) || (to && transaction.fromAccountId == 0))
        return true;
    return IsAnyCategoryHidden(transaction.tagged);
}

bool TVemarDB::MayChangeTransaction(const TTransactionRecord& transaction)
{
    const uint64_t user = CurrentUser();
    if (user == 0)
        return true;
    // Neither account hidden from the user: that covers the accounts' part of the hiding rule
    // (IsTransactionHidden), so each account is asked once.
    return !Restricts(transaction, user, &TBaseEntry::IsHidden) && !IsAccountHiddenById(transaction.fromAccountId) &&
           !IsAccountHiddenById(transaction.toAccountId) && !IsAnyCategoryHidden(transaction.tagged) &&
           !IsTransactionReadOnly(transaction);
}

bool TVemarDB::IsAccountLocked(uint64_t accountId)
{
    return IsAccountReadOnlyById(accountId) || IsAccountHiddenById(accountId);
}

bool TVemarDB::NamesLockedAccount(const TTransactionRecord& transaction)
{
    return IsAccountLocked(transaction.fromAccountId) || IsAccountLocked(transaction.toAccountId);
}

bool TVemarDB::IsLoanHidden(const TLoan& loan)
{
    const uint64_t user = CurrentUser();
    if (user == 0)
        return false;
    return Restricts(loan, user, &TBaseEntry::IsHidden) || IsAnyCategoryHidden(loan.tagged) ||
           IsAccountHiddenById(loan.accountId);
}

bool TVemarDB::IsLoanHiddenById(uint64_t loanId)
{
    if (CurrentUser() == 0)
        return false;
    const TBaseEntry* entry = FindEntry(loanId, tblObjects);
    return entry && entry->GetType() == etLoan && IsLoanHidden(static_cast<const TLoan&>(*entry));
}

bool TVemarDB::MayMoveCategory(uint64_t categoryId, uint64_t parentId)
{
    const uint64_t user = CurrentUser();
    if (user == 0)
        return true;
    if (IsCategoryHiddenById(categoryId) || IsCategoryReadOnly(categoryId))
        return false;
    if (IsCategoryHiddenById(parentId) || IsCategoryReadOnly(parentId))
        return false;
    // What lies below the category: its own bytes decide, as the category above them does not
    // restrict the user (else it would have answered already).
    const auto isMoved = [categoryId](const TCategory& c) { return c.GetId() == categoryId; };
    for (const auto& [id, e] : GetTable(tblObjects)) {
        if (e->GetType() != etCategory ||
            !(Restricts(*e, user, &TBaseEntry::IsHidden) || Restricts(*e, user, &TBaseEntry::IsReadOnly)))
            continue;
        if (WalkCategories(*this, id, isMoved))
            return false;
    }
    return true;
}

bool TVemarDB::MayMoveAccount(uint64_t accountId, uint64_t groupId)
{
    if (CurrentUser() == 0)
        return true;
    if (IsAccountLocked(accountId))
        return false;
    return groupId == 0 || !IsAccGroupLocked(groupId);
}

bool TVemarDB::IsAccGroupLocked(uint64_t groupId)
{
    const uint64_t user = CurrentUser();
    if (user == 0)
        return false;
    const TBaseEntry* group = FindEntry(groupId, tblObjects);
    return group != nullptr && group->GetType() == etAccGroup &&
           (Restricts(*group, user, &TBaseEntry::IsReadOnly) || Restricts(*group, user, &TBaseEntry::IsHidden));
}

bool TVemarDB::RefusesUserEntry(const TBaseEntry& entry, const TBaseEntry* stored)
{
    const std::array<uint64_t, 2> named = AccountsNamed(&entry);
    const std::array<uint64_t, 2> before = AccountsNamed(stored);
    for (uint64_t id : named) {
        if (id != 0 && id != before[0] && id != before[1] && IsAccountLocked(id))
            return true;
    }
    switch (entry.GetType()) {
    case etTransaction:
    case etScheduledTransaction: {
        const auto* t = dynamic_cast<const TTransactionRecord*>(&entry);
        const auto* was = dynamic_cast<const TTransactionRecord*>(stored);
        if (t == nullptr)
            return false;
        // A link to a loan hidden from the user is neither made nor undone by them: either moves
        // that loan's figures.
        if (was != nullptr && was->loanId != t->loanId && IsLoanHiddenById(was->loanId))
            return true;
        return t->loanId != 0 && (was == nullptr || was->loanId != t->loanId) && IsLoanHiddenById(t->loanId);
    }
    case etLoan: {
        const auto* loan = dynamic_cast<const TLoan*>(&entry);
        const auto* was = dynamic_cast<const TLoan*>(stored);
        if (was && IsLoanHidden(*was))
            return true;
        return loan && loan->accountId != (was ? was->accountId : 0) && IsAccountHiddenById(loan->accountId);
    }
    case etAccount: {
        // An account that moves to another group takes that group's rights.
        const auto* account = dynamic_cast<const TAccount*>(&entry);
        const auto* was = dynamic_cast<const TAccount*>(stored);
        return account && was && account->groupId != was->groupId && !MayMoveAccount(was->GetId(), account->groupId);
    }
    case etCategory: {
        // A category that moves takes everything below it along.
        const auto* category = dynamic_cast<const TCategory*>(&entry);
        const auto* was = dynamic_cast<const TCategory*>(stored);
        return category && was && category->parentId != was->parentId &&
               !MayMoveCategory(category->GetId(), category->parentId);
    }
    default:
        return false;
    }
}

} // namespace vemar
