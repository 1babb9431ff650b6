#pragma once
// Copies of what the suggestions need, taken from the store by a load worker that holds StoreLock
// shared (or on the user interface thread): the visible scheduled transactions and transactions
// with their descriptions (for the auto-complete index) and the visible category tree. The workers
// then build and search from these copies, so the user interface stays free to change the store
// once the copy is taken.
//
// Visible means: not hidden from the logged-in user by its own bytes (the store leaves those out),
// and, for a transaction, by none of its two accounts and four classification categories (the
// rights tests of the database). The same test serves the transaction history (History.h).
//
// Everything here is called on the user interface thread, the snapshots also on a load worker.
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "store/history/AutoComplete.h"
#include "store/history/AutoCompleteCategories.h"
#include "store/history/HistoryThread.h"
#include "store/history/Suggestion.h"
#include "store/history/SuggestionModel.h"

namespace vemar {

class TTransactionRecord;
class TVemarDB;

// Whether a transaction refers to an account or classification hidden from the logged-in user.
// Answers for accounts and categories are remembered for the life of the object, so that a walk
// over a million transactions asks the database once per account and category.
class THiddenTransactionTest {
public:
    explicit THiddenTransactionTest(TVemarDB& db);
    bool operator()(const TTransactionRecord& transaction);

private:
    bool AccountHidden(uint64_t id);
    bool CategoryHidden(uint64_t id);

    TVemarDB& db_;
    const bool anyoneLoggedIn_;
    std::unordered_map<uint64_t, bool> accounts_;
    std::unordered_map<uint64_t, bool> categories_;
};

// What the suggestions take of the scheduled transaction (table 0) or transaction (table 1) with
// that id as the store holds it now; nothing when there is none or it is hidden from the user.
std::optional<SuggestionModel::Facts> SuggestionFacts(TVemarDB& db, uint32_t table, uint64_t id);

// The index source: visible scheduled transactions, then visible transactions, ascending id.
void CollectAutoCompleteSource(TVemarDB& db, AutoCompleteSource& source);
// Every category the logged-in user may see, with its name, icon and whether it is hidden.
std::shared_ptr<const CategorySnapshot> TakeCategorySnapshot(TVemarDB& db);
THistorySnapshot TakeHistorySnapshot(TVemarDB& db);

// The auto-complete index of the database (copy, then build). Returns the number of items.
int32_t BuildAutoComplete(TVemarDB& db, std::vector<AutoCompleteItem>& items);
// The category items of one branch (a fixed root, or the direct children of a category).
void BuildCategoryAutoComplete(TVemarDB& db, uint64_t rootId, std::vector<AutoCompleteItem>& items);

// The section titles of a search in the current language.
SectionTitles TranslatedSectionTitles();

// Starts loading the suggestion lists of the database on a worker, unless they are loaded or
// loading already and kept up to date by its changes (THistoryLoadThread::Refresh).
std::shared_ptr<THistoryLoadThread> StartHistoryLoad(TVemarDB& db);
// Starts the search for one keystroke with a fresh category tree and translated titles; the
// caller cancels the previous search first (TWorker::Cancel).
std::shared_ptr<TSearchHistoryThread> StartHistorySearch(TVemarDB& db, std::u16string_view text,
                                                         uint64_t categoryFilter, uint64_t fromAccountId,
                                                         uint64_t toAccountId,
                                                         TSearchHistoryThread::Handler onDone);

} // namespace vemar
