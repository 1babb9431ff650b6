#include "store/history/History.h"

#include <algorithm>
#include <map>

#include "model/Category.h"
#include "model/ScheduledTransaction.h"
#include "model/TextOrder.h"
#include "model/Transaction.h"
#include "store/history/HistorySnapshot.h"
#include "store/entries/VemarDB.h"

namespace vemar {

namespace {

// Which entries match the kind being entered; only whether the ids are 0 counts.
bool SameSide(const TTransactionRecord& t, uint64_t fromAccountId, uint64_t toAccountId)
{
    if (fromAccountId == 0 && toAccountId == 0)
        return true;
    return (t.fromAccountId != 0) == (fromAccountId != 0) && (t.toAccountId != 0) == (toAccountId != 0);
}

std::u16string Description(TVemarDB& db, const TTransactionRecord& t)
{
    std::u16string text;
    if (t.descriptionId != 0)
        db.GetString(t.descriptionId, text);
    return text;
}

TransactionHistory MakeRecord(TVemarDB& db, const TTransactionRecord& t, std::u16string description)
{
    TransactionHistory record;
    record.fromAccountId = t.fromAccountId;
    record.toAccountId = t.toAccountId;
    record.familyMemberId = t.tagged.familyMemberId;
    record.entryId = t.GetId();
    record.text = std::move(description);
    const TBaseEntry* found = db.FindEntry(t.tagged.categoryId, tblObjects);
    if (found != nullptr && found->GetType() == etCategory) {
        TCategory category(static_cast<const TCategory&>(*found));
        category.LoadStrings(db);
        record.categoryId = category.GetId();
        record.imageIndex = category.icon;
        record.categoryOrder = category.sortIndex;
        record.categoryName = category.name;
    }
    return record;
}

void SortByText(std::vector<TransactionHistory>& records)
{
    std::stable_sort(records.begin(), records.end(),
                     [](const TransactionHistory& a, const TransactionHistory& b) {
                         return TextLessNoCase(a.text, b.text);
                     });
}

} // namespace

void CollectTransactionHistory(TVemarDB& db, std::vector<TransactionHistory>& recent,
                               std::vector<TransactionHistory>& templates, uint32_t limit,
                               uint64_t categoryRoot, uint64_t fromAccountId, uint64_t toAccountId)
{
    THiddenTransactionTest hidden(db);

    // Recent: the newest transaction of each description, from the newest backwards.
    std::vector<TBaseEntry*> entries;
    db.GetEntries(etTransaction, tblTransactions, entries);
    std::vector<const TTransactionRecord*> transactions;
    transactions.reserve(entries.size());
    for (const TBaseEntry* entry : entries)
        transactions.push_back(static_cast<const TTransactionRecord*>(entry));
    // With a limit the walk goes from the newest by date, split link and id, and usually ends after
    // a few dozen transactions: a heap gives them in that order without sorting the whole list.
    // Without a limit it goes by descending id, the order they come in reversed.
    auto older = [](const TTransactionRecord* a, const TTransactionRecord* b) {
        if (a->date != b->date)
            return a->date < b->date;
        if (a->splitId != b->splitId)
            return a->splitId < b->splitId;
        return a->GetId() < b->GetId();
    };
    if (limit != 0)
        std::make_heap(transactions.begin(), transactions.end(), older);
    auto heapEnd = transactions.end();
    auto next = [&]() -> const TTransactionRecord* {
        if (heapEnd == transactions.begin())
            return nullptr;
        if (limit != 0)
            std::pop_heap(transactions.begin(), heapEnd, older);
        return *--heapEnd;
    };
    std::shared_ptr<const CategorySnapshot> tree;
    if (categoryRoot != 0)
        tree = TakeCategorySnapshot(db);

    // Exact order of descriptions (code unit by code unit), so that Rent and rent are two keys.
    std::map<std::u16string, TransactionHistory> byText;
    uint32_t counter = 0;
    while (limit == 0 || counter < limit) {
        const TTransactionRecord* newest = next();
        if (newest == nullptr)
            break;
        const TTransactionRecord& t = *newest;
        if (!SameSide(t, fromAccountId, toAccountId) || hidden(t))
            continue;
        if (tree && !tree->IsDescendantOf(categoryRoot, t.tagged.categoryId))
            continue;
        std::u16string description = Description(db, t);
        if (description.empty() || byText.count(description) != 0)
            continue;
        TransactionHistory record = MakeRecord(db, t, description);
        byText.emplace(std::move(description), std::move(record));
        ++counter;
    }
    recent.clear();
    recent.reserve(byText.size());
    for (auto& [text, record] : byText)
        recent.push_back(std::move(record));
    SortByText(recent);

    // Templates: every scheduled transaction of the kind that has a description.
    templates.clear();
    entries.clear();
    db.GetEntries(etScheduledTransaction, tblObjects, entries);
    for (const TBaseEntry* entry : entries) {
        const auto& t = static_cast<const TTransactionRecord&>(*entry);
        if (!SameSide(t, fromAccountId, toAccountId) || hidden(t))
            continue;
        std::u16string description = Description(db, t);
        if (description.empty())
            continue;
        templates.push_back(MakeRecord(db, t, std::move(description)));
    }
    SortByText(templates);
}

} // namespace vemar
