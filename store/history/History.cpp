#include "store/history/History.h"

#include <algorithm>
#include <map>

#include "model/Category.h"
#include "model/ScheduledTransaction.h"
#include "model/TextOrder.h"
#include "model/Transaction.h"
#include "store/history/HistorySnapshot.h"
#include "store/queries/QueryContext.h"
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

// The recent list from the transaction index: for each description, the newest transaction of
// the kind that the user may see (with a limit, by date, split link and id; without one, by id),
// then the `limit` descriptions whose newest is the newest. Each account's rows are read once,
// newest first, and a description met again in the same account is passed over at once, so the
// cost is that of one pass over the rows, however few descriptions there are. False when the index
// cannot answer.
bool RecentFromIndex(TVemarDB& db, uint32_t limit, const CategorySnapshot* tree, uint64_t categoryRoot,
                     uint64_t fromAccountId, uint64_t toAccountId, std::vector<TransactionHistory>& recent)
{
    const TTransactionIndex& index = db.EnsureTransactionIndex();
    if (!db.UsesTransactionIndex())
        return false;
    std::lock_guard lock(index.Lock());
    TQueryContext ctx(db, 0);
    TIndexRights rights(db, index, ctx);
    const bool anyKind = fromAccountId == 0 && toAccountId == 0;
    struct Newest {
        TTransactionIndex::Key key;
        uint32_t account = 0; // number of the account whose row it is, plus one (0: none yet)
    };
    std::vector<Newest> newest(index.TextCount());
    std::vector<uint32_t> seenIn(index.TextCount(), 0);
    auto newer = [limit](const TTransactionIndex::Key& a, const TTransactionIndex::Key& b) {
        return limit != 0 ? b < a : a.id > b.id;
    };
    for (uint32_t number = 0; number < index.AccountCount(); ++number) {
        const TTransactionIndex::Account* a = number == 0 ? &index.WithoutAccount() : index.FindAccount(index.AccountId(number));
        if (a == nullptr)
            continue;
        for (auto it = a->rows.end(); it != a->rows.begin();) {
            --it;
            const auto& [key, row] = *it;
            // Each transaction once: by its from side, or its only side.
            if (key.side == 1 && row.other != 0)
                continue;
            // Rows come newest first by date: with a limit the first row of a description in an
            // account is that account's newest; without one the largest id is, wherever it lies.
            if (row.text == 0 || (limit != 0 && seenIn[row.text] == number + 1))
                continue;
            const bool from = number != 0 && key.side == 0;
            const bool to = number != 0 && (key.side == 1 || row.other != 0);
            if (!anyKind && (from != (fromAccountId != 0) || to != (toAccountId != 0)))
                continue;
            if (rights.HiddenFromLists(number, row))
                continue;
            if (tree && !tree->IsDescendantOf(categoryRoot, index.Classes(row.classes).categoryId))
                continue;
            seenIn[row.text] = number + 1;
            Newest& n = newest[row.text];
            if (n.account == 0 || newer(key, n.key))
                n = Newest{key, number + 1};
        }
    }
    std::vector<std::pair<TTransactionIndex::Key, uint32_t>> found; // newest key, text
    for (uint32_t text = 1; text < newest.size(); ++text)
        if (newest[text].account != 0)
            found.emplace_back(newest[text].key, text);
    std::sort(found.begin(), found.end(), [&](const auto& a, const auto& b) { return newer(a.first, b.first); });
    if (limit != 0 && found.size() > limit)
        found.resize(limit);
    // The map of the walk orders by description exactly.
    std::sort(found.begin(), found.end(),
              [&](const auto& a, const auto& b) { return index.Text(a.second) < index.Text(b.second); });
    recent.clear();
    recent.reserve(found.size());
    for (const auto& [key, text] : found)
        if (const TTransactionRecord* t = db.FindTransaction(key.id))
            recent.push_back(MakeRecord(db, *t, index.Text(text)));
    return true;
}

void SortByText(std::vector<TransactionHistory>& records)
{
    std::stable_sort(records.begin(), records.end(),
                     [](const TransactionHistory& a, const TransactionHistory& b) {
                         return TextLessNoCase(a.text, b.text);
                     });
}

// Templates: every scheduled transaction of the kind that has a description.
void CollectTemplates(TVemarDB& db, THiddenTransactionTest& hidden, uint64_t fromAccountId, uint64_t toAccountId,
                      std::vector<TransactionHistory>& templates)
{
    templates.clear();
    std::vector<TBaseEntry*> entries;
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

} // namespace

void CollectTransactionHistory(TVemarDB& db, std::vector<TransactionHistory>& recent,
                               std::vector<TransactionHistory>& templates, uint32_t limit,
                               uint64_t categoryRoot, uint64_t fromAccountId, uint64_t toAccountId)
{
    THiddenTransactionTest hidden(db);
    std::shared_ptr<const CategorySnapshot> tree;
    if (categoryRoot != 0)
        tree = TakeCategorySnapshot(db);
    std::vector<TBaseEntry*> entries;
    if (RecentFromIndex(db, limit, tree.get(), categoryRoot, fromAccountId, toAccountId, recent)) {
        SortByText(recent);
        CollectTemplates(db, hidden, fromAccountId, toAccountId, templates);
        return;
    }

    // Recent: the newest transaction of each description, from the newest backwards.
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
    CollectTemplates(db, hidden, fromAccountId, toAccountId, templates);
}

} // namespace vemar
