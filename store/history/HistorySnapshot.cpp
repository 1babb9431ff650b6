#include "store/history/HistorySnapshot.h"

#include <algorithm>

#include "foundation/core/Localization.h"
#include "model/Category.h"
#include "model/ScheduledTransaction.h"
#include "model/StringEntry.h"
#include "model/Transaction.h"
#include "store/entries/VemarDB.h"

namespace vemar {

THiddenTransactionTest::THiddenTransactionTest(TVemarDB& db)
    : db_(db), anyoneLoggedIn_(db.CurrentUser() != 0)
{
}

bool THiddenTransactionTest::AccountHidden(uint64_t id)
{
    if (id == 0)
        return false;
    const auto [it, inserted] = accounts_.try_emplace(id, false);
    if (inserted)
        it->second = db_.IsAccountHiddenById(id);
    return it->second;
}

bool THiddenTransactionTest::CategoryHidden(uint64_t id)
{
    if (id == 0)
        return false;
    const auto [it, inserted] = categories_.try_emplace(id, false);
    if (inserted)
        it->second = db_.IsCategoryHiddenById(id);
    return it->second;
}

bool THiddenTransactionTest::operator()(const TTransactionRecord& t)
{
    // Nobody logged in: nothing is hidden (the rights tests answer false at once).
    if (!anyoneLoggedIn_)
        return false;
    return AccountHidden(t.fromAccountId) || AccountHidden(t.toAccountId)
           || CategoryHidden(t.tagged.categoryId) || CategoryHidden(t.tagged.familyMemberId)
           || CategoryHidden(t.tagged.payeeId) || CategoryHidden(t.tagged.projectId);
}

namespace {

// The text of a string entry, or empty when the id names none.
std::u16string_view StoredText(TVemarDB& db, uint64_t id)
{
    if (id == 0)
        return {};
    const TBaseEntry* entry = db.FindEntry(id, tblStrings);
    if (entry == nullptr || entry->GetType() != etString)
        return {};
    return static_cast<const TStringEntry*>(entry)->Text();
}

// Whether the entry's own bytes hide it from the logged-in user (as the store's GetEntries says).
bool HiddenByOwner(const TVemarDB& db, const TBaseEntry& entry)
{
    const uint64_t user = db.CurrentUser();
    return user != 0 && entry.GetOwner() != user && entry.IsHidden();
}

// Adds the visible entries of the type in the table, ascending id, with their descriptions. The
// descriptions are read in a walk along the string table rather than one search each: text ids are
// made as the transactions are, so they mostly come in ascending order.
void AddEntries(TVemarDB& db, uint32_t type, uint32_t table, THiddenTransactionTest& hidden,
                AutoCompleteSource& source)
{
    const TCoreDB::Table& entries = db.GetTable(table);
    const TCoreDB::Table& strings = db.GetTable(tblStrings);
    if (type == etTransaction)
        source.Reserve(entries.size());
    auto text = strings.begin();
    for (const auto& [id, entry] : entries) {
        if (entry->GetType() != type || HiddenByOwner(db, *entry))
            continue;
        // Scheduled transactions derive from transactions and carry the same fields.
        const auto& t = static_cast<const TTransactionRecord&>(*entry);
        if (hidden(t))
            continue;
        std::u16string_view description;
        if (const uint64_t textId = t.descriptionId; textId != 0) {
            // Short steps forward are walked, anything else searched.
            int steps = 0;
            while (text != strings.end() && text->first < textId && steps < 16) {
                ++text;
                ++steps;
            }
            if (text == strings.end() || text->first != textId)
                text = strings.lower_bound(textId);
            if (text != strings.end() && text->first == textId && text->second->GetType() == etString)
                description = static_cast<const TStringEntry&>(*text->second).Text();
        }
        source.Add(id, TransactionKind(t.fromAccountId, t.toAccountId), t.tagged.categoryId, description,
                   t.descriptionId, type == etScheduledTransaction);
    }
}

} // namespace

std::optional<SuggestionModel::Facts> SuggestionFacts(TVemarDB& db, uint32_t table, uint64_t id)
{
    const TBaseEntry* entry = db.FindEntry(id, table);
    const uint32_t type = table == tblTransactions ? etTransaction : etScheduledTransaction;
    if (entry == nullptr || entry->GetType() != type)
        return std::nullopt;
    if (HiddenByOwner(db, *entry))
        return std::nullopt;
    // Scheduled transactions derive from transactions and carry the same fields.
    const auto& t = static_cast<const TTransactionRecord&>(*entry);
    THiddenTransactionTest hidden(db);
    if (hidden(t))
        return std::nullopt;
    return SuggestionModel::Facts{TransactionKind(t.fromAccountId, t.toAccountId), t.tagged.categoryId,
                                  t.descriptionId, type == etScheduledTransaction,
                                  std::u16string(StoredText(db, t.descriptionId))};
}

void CollectAutoCompleteSource(TVemarDB& db, AutoCompleteSource& source)
{
    THiddenTransactionTest hidden(db);
    AddEntries(db, etScheduledTransaction, tblObjects, hidden, source);
    AddEntries(db, etTransaction, tblTransactions, hidden, source);
}

std::shared_ptr<const CategorySnapshot> TakeCategorySnapshot(TVemarDB& db)
{
    auto snapshot = std::make_shared<CategorySnapshot>();
    std::vector<TBaseEntry*> entries;
    db.GetEntries(etCategory, tblObjects, entries);
    // Categories that another user hid are left out by the store; whatever lies below them is
    // hidden too, and a walk that meets their ids ends as at a missing category.
    for (const TBaseEntry* entry : entries) {
        const auto& category = static_cast<const TCategory&>(*entry);
        snapshot->Add(CategoryRecord{category.GetId(), category.parentId, category.icon,
                                     std::u16string(StoredText(db, category.nameId)),
                                     db.IsCategoryHidden(category)});
    }
    return snapshot;
}

THistorySnapshot TakeHistorySnapshot(TVemarDB& db)
{
    THistorySnapshot snapshot;
    CollectAutoCompleteSource(db, snapshot.source);
    snapshot.categories = TakeCategorySnapshot(db);
    return snapshot;
}

int32_t BuildAutoComplete(TVemarDB& db, std::vector<AutoCompleteItem>& items)
{
    AutoCompleteSource source;
    CollectAutoCompleteSource(db, source);
    return BuildAutoComplete(source, items);
}

void BuildCategoryAutoComplete(TVemarDB& db, uint64_t rootId, std::vector<AutoCompleteItem>& items)
{
    TakeCategorySnapshot(db)->BuildItems(rootId, items);
}

SectionTitles TranslatedSectionTitles()
{
    return {Translate(1007, u"Categories"), Translate(7005, u"Family members"),
            Translate(33004, u"Payee"), Translate(57, u"Projects"), Translate(408, u"Tags")};
}

std::shared_ptr<THistoryLoadThread> StartHistoryLoad(TVemarDB& db)
{
    return THistoryLoadThread::Refresh(db);
}

std::shared_ptr<TSearchHistoryThread> StartHistorySearch(TVemarDB& db, std::u16string_view text,
                                                         uint64_t categoryFilter, uint64_t fromAccountId,
                                                         uint64_t toAccountId,
                                                         TSearchHistoryThread::Handler onDone)
{
    std::shared_ptr<const CategorySnapshot> categories = TakeCategorySnapshot(db);
    UpdateSuggestionSections(*categories);
    return TSearchHistoryThread::Start(
        SearchRequest(text, categoryFilter, fromAccountId, toAccountId, TranslatedSectionTitles()),
        std::move(onDone), std::move(categories));
}

} // namespace vemar
