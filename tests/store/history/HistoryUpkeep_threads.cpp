#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <thread>

#include "tests/store/history/HistoryFixture.h"
#include "store/entries/StoreLock.h"
#include "store/history/HistorySnapshot.h"
#include "store/history/HistoryThread.h"

// The suggestion lists kept up to date by the store's changes, compared with lists built from
// scratch after random stores, edits, deletes, undos, redos and bulk changes, some of them made
// while the load runs on its worker; with the transaction index built (as the program has it,
// which then tells whose description a changed text is) and without.

using namespace vemar;
using namespace std::chrono_literals;

namespace {

class HistoryUpkeep : public historytest::HistoryFixture, public ::testing::WithParamInterface<bool> {
protected:
    HistoryUpkeep() { StopHistoryWork(); }
    ~HistoryUpkeep() override { StopHistoryWork(); }

    void SetUp() override
    {
        // Two category trees (expense and income), a payee.
        Category(30, 3, u"Food", 5);
        Category(31, 30, u"Lunches", 6);
        Category(20, 2, u"Salary", 7);
        Category(70, 7, u"Lunch bar", 8);
        if (GetParam())
            db.EnsureTransactionIndex();
    }

    std::u16string RandomText()
    {
        static const char16_t* const kTexts[] = {u"Lunch",  u"LUNCH",       u"lunch",  u"Lunch break", u"Rent",
                                                 u"rent.",  u"Coffee & tea", u"",       u"   ",        u"Lu",
                                                 u"Bus 12", u"Übung",        u"lunch b"};
        return kTexts[random() % std::size(kTexts)];
    }
    uint64_t RandomCategory()
    {
        static const uint64_t kCategories[] = {0, 30, 31, 20, 99};
        return kCategories[random() % std::size(kCategories)];
    }
    historytest::Entry RandomEntry(uint64_t id)
    {
        historytest::Entry e;
        e.id = id;
        e.description = RandomText();
        e.category = RandomCategory();
        switch (random() % 3) {
        case 0: e.from = 1, e.to = 0; break;
        case 1: e.from = 0, e.to = 2; break;
        default: e.from = 1, e.to = 2; break;
        }
        if (random() % 6 == 0)
            e.access = {historytest::kOther, false, true}; // hidden from me once I log in
        return e;
    }

    // A stored transaction or scheduled transaction taken again with some of its fields changed.
    void Edit(uint64_t id)
    {
        const TBaseEntry* found = db.FindEntry(id, tblTransactions);
        const bool scheduled = found == nullptr;
        if (scheduled)
            found = db.FindEntry(id, tblObjects);
        if (found == nullptr)
            return;
        std::unique_ptr<TTransaction> copy;
        if (scheduled)
            copy = std::make_unique<TScheduledTransaction>(static_cast<const TScheduledTransaction&>(*found));
        else
            copy = std::make_unique<TTransaction>(static_cast<const TTransactionRecord&>(*found));
        copy->LoadStrings(db);
        switch (random() % 3) {
        case 0: copy->description = RandomText(); break;
        case 1: copy->tagged.categoryId = RandomCategory(); break;
        default: std::swap(copy->fromAccountId, copy->toAccountId); break;
        }
        db.BeginUndoStep(ukEdit);
        db.StoreEntry(std::move(copy), 0);
    }

    // One random change of the store.
    void Change()
    {
        const uint64_t id = 1000 + random() % 60;
        const int what = static_cast<int>(random() % 10);
        TStoreChange change;
        if (what <= 2) {
            db.BeginUndoStep(ukAdd);
            const historytest::Entry e = RandomEntry(id);
            if (db.FindEntry(id, tblTransactions) == nullptr && db.FindEntry(id, tblObjects) == nullptr) {
                if (random() % 5 == 0)
                    Scheduled(e);
                else
                    Transaction(e);
            }
        } else if (what <= 4) {
            Edit(id);
        } else if (what == 5) {
            db.BeginUndoStep(ukDelete);
            if (!db.DeleteEntry(tblTransactions, id))
                db.DeleteEntry(tblObjects, id);
        } else if (what == 6) {
            db.Undo();
        } else if (what == 7) {
            db.Redo();
        } else if (what == 8) {
            // A description changed alone, as a merge of another copy's text would.
            if (const TBaseEntry* found = db.FindEntry(id, tblTransactions)) {
                const uint64_t text = static_cast<const TTransaction&>(*found).descriptionId;
                if (text != 0)
                    db.SetString(text, random() % 2 ? std::u16string(u"Lunch") : std::u16string(u"Tram"));
            }
        } else {
            // Several changes as one, with an entry changed twice.
            TCoreDB::TBulkChange bulk(db);
            db.BeginUndoStep(ukEdit);
            for (int i = 0; i < 4; ++i) {
                const uint64_t other = 1000 + random() % 60;
                if (random() % 2)
                    Edit(other);
                else if (!db.DeleteEntry(tblTransactions, other))
                    db.DeleteEntry(tblObjects, other);
            }
            Edit(id);
            Edit(id);
        }
    }

    // The kept-up lists and the answers from them equal those of lists built from scratch.
    void ExpectSameAsBuilt(const std::string& when)
    {
        SCOPED_TRACE(when);
        const THistorySnapshot snapshot = TakeHistorySnapshot(db);
        const SuggestionListSet built = BuildSuggestionLists(snapshot.source, *snapshot.categories);
        const SuggestionListSet kept = CopySuggestionLists();
        ASSERT_EQ(kept[0].size(), built[0].size());
        for (size_t i = 0; i < built[0].size(); ++i) {
            EXPECT_EQ(kept[0][i].id, built[0][i].id) << i;
            EXPECT_EQ(kept[0][i].text, built[0][i].text) << i;
            EXPECT_EQ(kept[0][i].kind, built[0][i].kind) << i;
            EXPECT_EQ(kept[0][i].categoryId, built[0][i].categoryId) << i;
        }
        for (size_t list = 1; list < built.size(); ++list)
            EXPECT_EQ(kept[list], built[list]) << "list " << list;

        const std::atomic<bool> running{false};
        for (const char16_t* text : {u"", u"L", u"lu", u"LUNCH B", u"r", u"tea", u"ü", u"x"}) {
            for (const auto& [from, to] : {std::pair<uint64_t, uint64_t>{1, 0}, {0, 2}, {1, 2}}) {
                for (uint64_t filter : {uint64_t{0}, uint64_t{30}}) {
                    const SearchRequest request(text, filter, from, to, DefaultSectionTitles());
                    SuggestionList expected;
                    SearchSuggestions(request, built, *snapshot.categories, running, expected);
                    SuggestionList answer;
                    bool answered = false;
                    TSearchHistoryThread::Start(
                        request,
                        [&](SuggestionAnswer a) {
                            answer = a.ToList();
                            answered = true;
                        },
                        snapshot.categories, 0ms)
                        ->Join();
                    ASSERT_TRUE(answered);
                    EXPECT_EQ(answer, expected) << "search \"" << std::string(text, text + std::char_traits<char16_t>::length(text))
                                                << "\" from " << from << " to " << to << " in " << filter;
                }
            }
        }
    }

    // Stores an account, group or category again with a change, as an editor's OK does.
    template <class T>
    void Restore(uint64_t id, const std::function<void(T&)>& change)
    {
        auto copy = std::make_unique<T>(static_cast<const T&>(*db.FindEntry(id, tblObjects)));
        copy->LoadStrings(db);
        change(*copy);
        TStoreChange storing;
        db.BeginUndoStep(ukEdit);
        db.StoreEntry(std::move(copy), 0);
    }

    // Until every worker started so far is done.
    static void WaitForLoads()
    {
        while (HistoryWorkers().Reap(), HistoryWorkers().Count() > 0)
            std::this_thread::sleep_for(1ms);
    }

    std::mt19937 random{2024};
};

TEST_P(HistoryUpkeep, ChangesKeepTheListsAsABuildFromScratchWouldMakeThem)
{
    for (int i = 0; i < 30; ++i)
        Change();
    auto load = StartHistoryLoad(db);
    ASSERT_TRUE(load);
    load->Join();
    ExpectSameAsBuilt("loaded");
    for (int step = 1; step <= 240; ++step) {
        Change();
        // An editor that opens meanwhile takes the kept lists: nothing is loaded again.
        EXPECT_EQ(StartHistoryLoad(db), nullptr);
        if (step % 20 == 0)
            ExpectSameAsBuilt("after step " + std::to_string(step));
    }
}

TEST_P(HistoryUpkeep, ChangesMadeWhileTheLoadRunsAreTakenInWhenItEnds)
{
    for (int round = 0; round < 6; ++round) {
        for (int i = 0; i < 10; ++i)
            Change();
        StopHistoryWork();
        auto load = StartHistoryLoad(db);
        ASSERT_TRUE(load);
        for (int i = 0; i < 15; ++i)
            Change();
        load->Join();
        ExpectSameAsBuilt("round " + std::to_string(round));
        for (int i = 0; i < 15; ++i)
            Change();
        ExpectSameAsBuilt("round " + std::to_string(round) + ", after the load");
    }
}

TEST_P(HistoryUpkeep, AnotherUserOrAChangedRightLoadsAgain)
{
    for (int i = 0; i < 40; ++i)
        Change();
    StartHistoryLoad(db)->Join();
    db.SetCurrentUser(historytest::kMe);
    // The user changed: the next change (or editor) loads the lists for the user.
    auto load = StartHistoryLoad(db);
    ASSERT_TRUE(load);
    load->Join();
    ExpectSameAsBuilt("logged in");
    for (int i = 0; i < 60; ++i)
        Change();
    ExpectSameAsBuilt("changes while logged in");

    // The payee list's category hidden from me: its transactions leave the history.
    Transaction({.id = 2000, .description = u"Lunch bar visit", .payee = 70});
    ExpectSameAsBuilt("with a payee");
    {
        auto hidden = std::make_unique<TCategory>(static_cast<const TCategory&>(*db.FindEntry(70, tblObjects)));
        hidden->LoadStrings(db);
        hidden->SetOwner(false, true, historytest::kOther);
        TStoreChange change;
        db.BeginUndoStep(ukEdit);
        db.StoreEntry(std::move(hidden), 0);
    }
    EXPECT_EQ(StartHistoryLoad(db), nullptr) << "the change of the category started the load already";
    WaitForLoads();
    ExpectSameAsBuilt("payee hidden");

    // Accounts, groups and categories: loaded again only where the change may hide or show
    // entries (others' rights stay as their owners set them; where an entry hangs may change).
    Put(std::make_unique<TAccGroup>(), 600, {historytest::kOther, false, true}); // hidden from me
    WaitForLoads();
    // The user may not move an account into or out of a group hidden from them: such a move comes
    // from another copy, taken in by a merge, which the store lets pass as the program's own doing.
    const auto intoGroup = [this](uint64_t account, uint64_t group) {
        TCoreDB::TProgramChange merged(db);
        Restore<TAccount>(account, [group](TAccount& a) {
            a.groupId = group;
            a.inGroup = group != 0;
        });
    };
    const struct {
        const char* what;
        std::function<void()> change;
        bool loads;
    } cases[] = {
        {"an account's balance and name",
         [this] {
             Restore<TAccount>(1, [](TAccount& a) {
                 a.initialBalance += 5;
                 a.name = u"Cash";
             });
         },
         false},
        {"an account put into a group hidden from me", [&] { intoGroup(2, 600); }, true},
        {"the group renamed", [this] { Restore<TAccGroup>(600, [](TAccGroup& g) { g.name = u"Savings"; }); }, false},
        {"the account taken out of the group", [&] { intoGroup(2, 0); }, true},
        {"a category renamed", [this] { Restore<TCategory>(31, [](TCategory& c) { c.name = u"Meals"; }); }, false},
        {"a category moved under one hidden from me",
         [this] { Restore<TCategory>(31, [](TCategory& c) { c.parentId = 70; }); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WaitForLoads(); // and the searches of the last comparison
        c.change();
        EXPECT_EQ(HistoryWorkers().Count() > 0, c.loads);
        WaitForLoads();
        UpdateSuggestionSections(*TakeHistorySnapshot(db).categories); // as an editor's search does first
        ExpectSameAsBuilt(c.what);
    }
}

INSTANTIATE_TEST_SUITE_P(IndexBuiltOrNot, HistoryUpkeep, ::testing::Bool());

} // namespace
