// Directory getters and the category trees of TVemarDB.
#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "model/Account.h"
#include "model/Budget.h"
#include "model/Category.h"
#include "model/Currency.h"
#include "model/Event.h"
#include "model/ExRate.h"
#include "model/Loan.h"
#include "model/Event.h"
#include "model/ScheduledTransaction.h"
#include "model/TextOrder.h"
#include "model/TaggedEntry.h"
#include "model/Transaction.h"
#include "store/entries/VemarDB.h"
#include "store/queries/QueryContext.h"

namespace vemar {

namespace {

// The class the store keeps entries of T as (TBaseEntry::StoredForm).
template <class T>
struct StoredAs {
    using type = T;
};
// Selects the class that the cast in CopyEntries tests for. The table holds TTransactionRecord
// objects, so a TTransaction is built from each record as it is copied out.
template <>
struct StoredAs<TTransaction> {
    using type = TTransactionRecord;
};

// Replaces out with copies of the entries that GetEntries lists, in the order it lists them, so a
// caller can change or move its results without touching the stored entries. An entry whose class
// does not match the one expected for T is skipped, which means out may end up shorter than found.
// Texts are loaded per copy, and only on request.
template <class T>
void CopyEntries(TVemarDB& db, uint32_t type, uint32_t table, std::vector<T>& out, bool loadTexts)
{
    out.clear();
    std::vector<TBaseEntry*> found;
    db.GetEntries(type, table, found);
    out.reserve(found.size());
    for (TBaseEntry* e : found) {
        const auto* typed = dynamic_cast<const typename StoredAs<T>::type*>(e);
        if (typed == nullptr)
            continue;
        out.emplace_back(*typed);
        if (loadTexts)
            out.back().LoadStrings(db);
    }
}

} // namespace

// As with the plain getters that follow, the result is true even when nothing was found; an empty
// out is the only sign of that.
bool TVemarDB::GetAccounts(std::vector<TAccount>& out, bool loadTexts)
{
    CopyEntries(*this, etAccount, tblObjects, out, loadTexts);
    return true;
}

bool TVemarDB::GetAllCurrencies(std::vector<TCurrency>& out, bool loadTexts)
{
    CopyEntries(*this, etCurrency, tblObjects, out, loadTexts);
    return true;
}

bool TVemarDB::GetAllAccGroups(std::vector<TAccGroup>& out, bool loadTexts)
{
    CopyEntries(*this, etAccGroup, tblObjects, out, loadTexts);
    return true;
}

bool TVemarDB::GetAllCategories(std::vector<TCategory>& out, bool loadTexts)
{
    CopyEntries(*this, etCategory, tblObjects, out, loadTexts);
    return true;
}

bool TVemarDB::GetAllExRates(std::vector<TExRate>& out, bool loadTexts)
{
    CopyEntries(*this, etExRate, tblExRates, out, loadTexts);
    return true;
}

bool TVemarDB::GetTransactions(std::vector<TTransaction>& out, bool loadTexts)
{
    CopyEntries(*this, etTransaction, tblTransactions, out, loadTexts);
    return true;
}

bool TVemarDB::GetScheduledTransactions(std::vector<TScheduledTransaction>& out, bool loadTexts)
{
    CopyEntries(*this, etScheduledTransaction, tblObjects, out, loadTexts);
    return true;
}

bool TVemarDB::GetLoans(std::vector<TLoan>& out, bool loadTexts)
{
    CopyEntries(*this, etLoan, tblObjects, out, loadTexts);
    return true;
}

bool TVemarDB::GetBudgets(std::vector<TBudget>& out, bool loadTexts)
{
    CopyEntries(*this, etBudget, tblObjects, out, loadTexts);
    return true;
}

bool TVemarDB::GetEvents(std::vector<TEvent>& out, bool loadTexts)
{
    CopyEntries(*this, etEvent, tblEvents, out, loadTexts);
    return true;
}

bool TVemarDB::GetScheduledEvents(std::vector<TScheduledEvent>& out, bool loadTexts)
{
    CopyEntries(*this, etScheduledEvent, tblObjects, out, loadTexts);
    return true;
}

// Lists currencies for display, with names always loaded because the sort compares them. Unless
// all is set, those with visible at 0 are dropped after sorting.
bool TVemarDB::GetCurrencies(std::vector<TCurrency>& out, bool all)
{
    out.clear();
    std::vector<TCurrency> list;
    GetAllCurrencies(list, true);
    // Visible currencies come first, and names decide within each half, ignoring case. Comparing
    // the flags as booleans keeps two different non-zero values of visible from counting as
    // unequal.
    std::stable_sort(list.begin(), list.end(), [](const TCurrency& a, const TCurrency& b) {
        if ((a.visible != 0) != (b.visible != 0))
            return a.visible != 0;
        return TextLessNoCase(a.name, b.name);
    });
    for (TCurrency& c : list)
        if (all || c.visible != 0)
            out.push_back(std::move(c));
    // The caller gets at least one element: with nothing to list, a default TCurrency that bears
    // only a name stands in. It is not added to the store.
    if (out.empty()) {
        TCurrency none;
        none.name = u"<none>";
        out.push_back(std::move(none));
    }
    return true;
}

// Lists the account groups by sortIndex, leaving out those with nothing in them that the current
// user may see. User 0 gets the groups unfiltered.
bool TVemarDB::GetAccGroups(std::vector<TAccGroup>& out)
{
    std::vector<TAccGroup> list;
    GetAllAccGroups(list, true);
    if (CurrentUser() != 0) {
        // A group whose accounts are all hidden from the user is theirs to see no more than the
        // accounts are; an empty group stays.
        std::unordered_map<uint64_t, bool> seenIn; // group id: whether the user sees one of its accounts
        // Walks the table itself so that hidden accounts are met too. They have to leave a false
        // mark for their group, since a group without a mark is taken for an empty one.
        for (const auto& [id, e] : GetTable(tblObjects)) {
            if (e->GetType() != etAccount)
                continue;
            const auto& account = static_cast<const TAccount&>(*e);
            // The first account of a group creates its mark as false, and one account the user
            // sees turns it true for good. With two hidden accounts the mark stays false and the
            // group goes; with one hidden and one seen it stays.
            bool& seen = seenIn[account.groupId];
            seen = seen || !IsAccountHidden(account);
        }
        std::erase_if(list, [&](const TAccGroup& g) {
            const auto found = seenIn.find(g.GetId());
            return found != seenIn.end() && !found->second;
        });
    }
    std::stable_sort(list.begin(), list.end(),
                     [](const TAccGroup& a, const TAccGroup& b) { return a.sortIndex < b.sortIndex; });
    out = std::move(list);
    return true;
}

// Gives 0 both for an unknown id and for an entry that is not an account, since a dynamic_cast of
// a null pointer is null as well. The getters below rely on the same behaviour for their
// fallbacks.
uint64_t TVemarDB::GetAccountCurrency(uint64_t accountId) const
{
    const auto* a = dynamic_cast<const TAccount*>(FindEntry(accountId, tblObjects));
    return a ? a->currencyId : 0;
}

// Falls back to 2 for an unknown currency and caps a stored value at 12, so a stored 15 gives 12.
int TVemarDB::CurrencyDecimals(uint64_t currencyId) const
{
    const auto* c = dynamic_cast<const TCurrency*>(FindEntry(currencyId, tblObjects));
    return c ? std::min<int>(c->decimals, 12) : 2;
}

uint32_t TVemarDB::GetAccountImageIndex(uint64_t accountId) const
{
    const auto* a = dynamic_cast<const TAccount*>(FindEntry(accountId, tblObjects));
    return a ? a->icon : 0;
}

uint32_t TVemarDB::GetCategoryImageIndex(uint64_t categoryId) const
{
    const auto* c = dynamic_cast<const TCategory*>(FindEntry(categoryId, tblObjects));
    return c ? c->icon : 0;
}

// Setting all lifts only the account's own visible flag. Accounts hidden from the user by
// IsAccountHidden stay out either way.
void TVemarDB::GetVisibleAccountIds(std::set<uint64_t>& ids, bool all)
{
    ids.clear();
    std::vector<TBaseEntry*> found;
    GetEntries(etAccount, tblObjects, found);
    for (TBaseEntry* e : found) {
        const auto* a = dynamic_cast<const TAccount*>(e);
        if (a && (all || a->visible != 0) && !IsAccountHidden(*a))
            ids.insert(a->GetId());
    }
}

namespace {

// The parent of a stored entry of table 0 (of any kind), or nothing.
const TBaseEntry* ParentLookup(const TVemarDB& db, uint64_t id) { return db.FindEntry(id, tblObjects); }

// Accepts null and entries of other kinds, and answers 0 for both, so the callers' walk up the
// tree needs no check of the kind.
uint64_t ParentOf(const TBaseEntry* e)
{
    const auto* c = dynamic_cast<const TCategory*>(e);
    return c ? c->parentId : 0;
}

} // namespace

// Bounds the upward walks below. A table of 10 entries allows 12 steps, unless kMaxParentSteps is
// lower. The comparison is made in 64 bits, before narrowing, so a huge table cannot overflow the
// int.
int TVemarDB::ParentStepLimit() const
{
    // A chain longer than the table has repeated an id: a cycle, which never ends on its own.
    const uint64_t entries = GetTable(tblObjects).size() + 2;
    return entries < static_cast<uint64_t>(kMaxParentSteps) ? static_cast<int>(entries) : kMaxParentSteps;
}

// Walks from id up through the parents until it meets ancestor. An id counts as its own
// descendant, and that case needs no lookup. With 9 under 4 under 2, ancestor 2 is met after two
// steps. An ancestor of 0 matches a chain that ends at 0.
bool TVemarDB::IsDescendantOf(uint64_t ancestor, uint64_t id) const
{
    uint64_t current = id;
    int steps = 0;
    const int limit = ParentStepLimit();
    while (current != ancestor) {
        const TBaseEntry* e = ParentLookup(*this, current);
        // The chain has reached an id without an entry. It can still succeed at the top of the
        // tree: rootIncome and rootExpense count as lying under rootIncomeAndExpense even though
        // no stored parent link says so.
        if (e == nullptr)
            return ancestor == rootIncomeAndExpense && (current == rootIncome || current == rootExpense);
        // An entry of another kind has no parent: its chain ends at 0.
        current = ParentOf(e);
        if (++steps > limit)
            return false;
    }
    return true;
}

// Stops at the first match. An empty list of ancestors gives false, so a caller that takes an
// empty list to mean no filter must test for that first.
bool TVemarDB::IsDescendantOfAny(const std::vector<uint64_t>& ancestors, uint64_t id) const
{
    for (uint64_t a : ancestors)
        if (IsDescendantOf(a, id))
            return true;
    return false;
}

// Returns the last category passed before the walk reaches root or leaves the stored categories.
// With 9 under 4 under root, previous goes 0, 9, 4 and the answer is 4. If id is root itself or no
// category, the answer is 0, as it is for a cycle. A chain that never meets root still yields its
// topmost category.
uint64_t TVemarDB::GetTopLevelCategory(uint64_t id, uint64_t root) const
{
    uint64_t current = id;
    uint64_t previous = 0;
    const int limit = ParentStepLimit();
    for (int steps = 0;;) {
        const auto* c = dynamic_cast<const TCategory*>(FindEntry(current, tblObjects));
        if (c == nullptr || current == root)
            return previous;
        previous = current;
        current = c->parentId;
        if (++steps > limit)
            return 0;
    }
}

// Lists direct children only, without those hidden from the user. Texts and the order by sortIndex
// come together: without withTextsSorted the copies keep the order of GetAllCategories.
bool TVemarDB::GetChildCategories(uint64_t parent, std::vector<TCategory>& out, bool withTextsSorted)
{
    GetAllCategories(out, false);
    // A category filed directly under rootIncomeAndExpense belongs to both sides, so it is listed
    // under rootIncome and under rootExpense. Asking for the combined root takes in the children
    // of all three.
    const auto keep = [parent](uint64_t p) {
        if (parent == rootIncomeAndExpense)
            return p == rootIncome || p == rootExpense || p == rootIncomeAndExpense;
        if (parent == rootIncome || parent == rootExpense)
            return p == parent || p == rootIncomeAndExpense;
        return p == parent;
    };
    std::erase_if(out, [&](const TCategory& c) { return !keep(c.parentId) || IsCategoryHidden(c); });
    if (withTextsSorted) {
        // Runs after the filter, so strings are read only for the categories that are returned.
        for (TCategory& c : out)
            c.LoadStrings(*this);
        std::stable_sort(out.begin(), out.end(),
                         [](const TCategory& a, const TCategory& b) { return a.sortIndex < b.sortIndex; });
    }
    return true;
}

// Collects the descendants of root at any depth, leaving out root itself, which IsDescendantOf
// would otherwise accept. The order is that of GetAllCategories, not that of the tree.
bool TVemarDB::GetCategoryBranch(uint64_t root, std::vector<TCategory>& out)
{
    GetAllCategories(out, false);
    // Either side is widened to the combined root, because a category filed directly under
    // rootIncomeAndExpense is no descendant of rootIncome. The result for one side therefore also
    // holds categories of the other.
    const uint64_t ancestor = (root == rootIncome || root == rootExpense) ? rootIncomeAndExpense : root;
    std::erase_if(out, [&](const TCategory& c) {
        return c.GetId() == root || IsCategoryHidden(c) || !IsDescendantOf(ancestor, c.GetId());
    });
    for (TCategory& c : out)
        c.LoadStrings(*this);
    return true;
}

// Loads texts and tags for the entries with occurrence 0 and leaves the others as they are. The
// pointers gathered here point into list, so it must not be resized until the call is over.
void TVemarDB::LoadTransactionTexts(std::vector<TTransaction>& list)
{
    std::vector<TTransaction*> stored;
    stored.reserve(list.size());
    for (TTransaction& t : list)
        if (t.occurrence == 0)
            stored.push_back(&t);
    LoadTransactionTexts(stored, true, true);
}

// Gathers the string ids of the whole list for a single GetStrings call and reads the tags in one
// pass over the owners, instead of querying per transaction. The two flags work independently.
void TVemarDB::LoadTransactionTexts(const std::vector<TTransaction*>& list, bool texts, bool tags)
{
    if (texts) {
        std::vector<std::pair<uint64_t, std::u16string*>> wanted;
        wanted.reserve(list.size() * 2);
        for (TTransaction* t : list) {
            const std::pair<uint64_t, std::u16string*> slots[] = {{t->descriptionId, &t->description},
                                                                  {t->commentId, &t->comment},
                                                                  {t->custom1Id, &t->custom1},
                                                                  {t->custom3Id, &t->custom3},
                                                                  {t->filesId, &t->files}};
            for (const auto& slot : slots) {
                // Id 0 means there is no text. The field is cleared so that an object used before
                // does not keep its old string.
                if (slot.first == 0)
                    slot.second->clear();
                else
                    wanted.push_back(slot);
            }
        }
        GetStrings(wanted);
    }
    if (tags) {
        std::vector<std::pair<uint64_t, TTransaction*>> byId;
        byId.reserve(list.size());
        for (TTransaction* t : list) {
            // Clearing first keeps a repeated load from doubling the tags. The loaded flag is set
            // even for a transaction that turns out to have none.
            t->tags.clear();
            t->tagsLoaded = true;
            byId.emplace_back(t->GetId(), t);
        }
        // The visitor below only ever moves its position forward, so byId must ascend by id, and
        // it relies on the owners being visited in that same order.
        std::sort(byId.begin(), byId.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<uint64_t> owners;
        owners.reserve(byId.size());
        for (const auto& [id, t] : byId)
            owners.push_back(id);
        auto at = byId.begin();
        VisitChildren(owners, etTag, [&](uint64_t owner, const TBaseEntry& link) {
            while (at != byId.end() && at->first < owner)
                ++at;
            if (link.GetType() != etTag)
                return;
            // The list may name one transaction more than once, and each copy gets the tag. The
            // position stays on the first copy, so the owner's next tag finds them all again. For
            // ids 3, 3, 8 a tag of 3 goes to the first two.
            for (auto same = at; same != byId.end() && same->first == owner; ++same)
                same->second->tags.push_back(static_cast<const TTag&>(link).tagId);
        });
    }
}

// Starting from today makes today the latest possible answer: it is returned when there are no
// transactions or when all are dated in the future.
ADate TVemarDB::FirstTransactionDate()
{
    const ADate today = ADate::Today();
    std::vector<TBaseEntry*> found;
    GetEntries(etTransaction, tblTransactions, found);
    ADate first = today;
    for (TBaseEntry* e : found)
        if (const auto* t = dynamic_cast<const TTransactionRecord*>(e); t && t->date < first)
            first = t->date;
    return first;
}

} // namespace vemar
