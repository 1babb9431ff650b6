#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <map>
#include <random>

#include "tests/store/history/HistoryFixture.h"
#include "model/Clock.h"
#include "store/history/HistorySnapshot.h"
#include "store/history/HistoryThread.h"
#include "store/DataBase.h"
#include "tests/store/TempDir.h"

using namespace vemar;
using namespace std::chrono_literals;

namespace {

// A plain stand-in for what the user interface thread keeps: descriptions by transaction id and
// the category tree. Only the test's main thread (the "user interface") touches it.
struct Book {
    std::map<uint64_t, std::pair<uint64_t, std::u16string>> transactions; // id -> category, text
    std::map<uint64_t, CategoryRecord> categories;

    THistorySnapshot Snapshot() const
    {
        THistorySnapshot snapshot;
        for (const auto& [id, entry] : transactions)
            snapshot.source.Add(id, kindExpense, entry.first, entry.second);
        auto tree = std::make_shared<CategorySnapshot>();
        for (const auto& [id, record] : categories)
            tree->Add(record);
        snapshot.categories = std::move(tree);
        return snapshot;
    }
};

Book SmallBook()
{
    Book book;
    book.categories[30] = {30, 3, 3, u"Food", false};
    book.categories[70] = {70, 7, 7, u"Lunchbox", false};
    book.transactions[1] = {30, u"Lunch"};
    book.transactions[2] = {30, u"Rent"};
    return book;
}

std::vector<std::u16string> Texts(const SuggestionList& list)
{
    std::vector<std::u16string> texts;
    for (const SuggestionItem& item : list)
        texts.push_back(item.text);
    return texts;
}

class HistoryWorkersTest : public ::testing::Test {
protected:
    void SetUp() override { StopHistoryWork(); }
    void TearDown() override { StopHistoryWork(); }

    // Starts a search and waits for its answer; nullopt when no handler was called.
    static std::optional<SuggestionList> SearchAndWait(std::u16string_view text)
    {
        auto promise = std::make_shared<std::promise<SuggestionList>>();
        auto answer = promise->get_future();
        auto worker = TSearchHistoryThread::Start(
            SearchRequest(text, 0, 1, 0, DefaultSectionTitles()),
            [promise](SuggestionAnswer answer) { promise->set_value(answer.ToList()); }, nullptr,
            0ms);
        worker->Join();
        if (answer.wait_for(0s) != std::future_status::ready)
            return std::nullopt;
        return answer.get();
    }
};

TEST_F(HistoryWorkersTest, ASearchBeforeAnyLoadFindsNothingAndALoadedOneFindsItsLists)
{
    EXPECT_EQ(SearchAndWait(u"lu"), SuggestionList{});
    THistoryLoadThread::Start(SmallBook().Snapshot())->Join();
    const auto answer = SearchAndWait(u"lu");
    ASSERT_TRUE(answer);
    EXPECT_EQ(Texts(*answer), (std::vector<std::u16string>{u"Lunch", u"-", u"Payee", u"Lunchbox"}));
}

TEST_F(HistoryWorkersTest, AWorkerThatFinishesAtOnceStillReachesItsHandler)
{
    // The handler is in place before the thread exists, however quickly the job ends.
    for (int i = 0; i < 50; ++i) {
        std::atomic<bool> called{false};
        auto worker = TSearchHistoryThread::Start(SearchRequest(u"", 0, 1, 0, DefaultSectionTitles()),
                                                  [&called](SuggestionAnswer) { called = true; },
                                                  nullptr, 0ms);
        worker->Join();
        EXPECT_TRUE(called.load());
    }
}

TEST_F(HistoryWorkersTest, ACancelledSearchCallsNoHandlerAndStopsAtOnce)
{
    std::atomic<bool> called{false};
    auto worker = TSearchHistoryThread::Start(SearchRequest(u"lu", 0, 1, 0, DefaultSectionTitles()),
                                              [&called](SuggestionAnswer) { called = true; }, nullptr,
                                              10s);
    worker->Cancel();
    worker->Join(); // the ten-second pause ends with the cancel
    EXPECT_TRUE(worker->Finished());
    EXPECT_FALSE(called.load());
}

TEST_F(HistoryWorkersTest, TheLoadStartedLastWinsWhateverOrderTheyFinishIn)
{
    Book older = SmallBook();
    Book newer = SmallBook();
    newer.transactions[3] = {30, u"Lunch later"};
    std::shared_ptr<THistoryLoadThread> first;
    std::shared_ptr<THistoryLoadThread> second;
    {
        // Both build their lists, then wait for the lock; either may get it first.
        std::lock_guard<std::mutex> hold(HistoryLock());
        first = THistoryLoadThread::Start(older.Snapshot());
        second = THistoryLoadThread::Start(newer.Snapshot());
        std::this_thread::sleep_for(20ms);
    }
    first->Join();
    second->Join();
    EXPECT_EQ(Texts(CopySuggestionLists()[0]),
              (std::vector<std::u16string>{u"Lunch", u"Lunch later", u"Rent"}));
}

TEST_F(HistoryWorkersTest, StoppingJoinsEveryWorkerAndForgetsTheLists)
{
    THistoryLoadThread::Start(SmallBook().Snapshot())->Join();
    std::atomic<int> calls{0};
    for (int i = 0; i < 5; ++i)
        TSearchHistoryThread::Start(SearchRequest(u"lu", 0, 1, 0, DefaultSectionTitles()),
                                    [&calls](SuggestionAnswer) { ++calls; }, nullptr, 10s);
    EXPECT_EQ(HistoryWorkers().Count(), 5u); // the finished load was reaped by the next start
    StopHistoryWork();
    EXPECT_EQ(HistoryWorkers().Count(), 0u);
    EXPECT_EQ(calls.load(), 0);
    for (const SuggestionList& list : CopySuggestionLists())
        EXPECT_TRUE(list.empty());
}

// The user interface thread edits its data, takes snapshots, starts loads and a search per
// keystroke (cancelling the one before), while the workers build and search; ThreadSanitizer
// watches the whole run. No handler may run after its search was cancelled.
TEST_F(HistoryWorkersTest, StressOfLoadsSearchesAndEdits)
{
    std::mt19937 random(7);
    Book book = SmallBook();
    struct Pending {
        std::shared_ptr<TSearchHistoryThread> worker;
        std::shared_ptr<std::atomic<bool>> cancelled;
    };
    Pending search;
    std::atomic<int> answers{0};
    std::atomic<int> lateHandlers{0};
    const std::u16string words[] = {u"lunch", u"rent", u"lu", u"r", u"", u"food", u"x"};

    for (int step = 0; step < 400; ++step) {
        // Edits on the user interface thread.
        const uint64_t id = 100 + random() % 300;
        if (random() % 4 == 0)
            book.transactions.erase(id);
        else
            book.transactions[id] = {random() % 2 ? 30u : 0u,
                                     words[random() % 7] + u" " + std::u16string(1, u'a' + step % 26)};
        if (step % 50 == 0)
            book.categories[200 + step] = {static_cast<uint64_t>(200 + step), 7, 1, u"Lux", false};
        if (step % 20 == 0)
            THistoryLoadThread::Start(book.Snapshot());

        // A keystroke: the old search is cancelled before the new one starts.
        if (search.worker) {
            search.worker->Cancel();
            search.cancelled->store(true);
        }
        auto cancelled = std::make_shared<std::atomic<bool>>(false);
        search.cancelled = cancelled;
        search.worker = TSearchHistoryThread::Start(
            SearchRequest(words[random() % 7], random() % 2 ? 30 : 0, 1, 0, DefaultSectionTitles()),
            [cancelled, &answers, &lateHandlers](SuggestionAnswer results) {
                if (cancelled->load())
                    ++lateHandlers;
                answers += results.empty() ? 0 : 1;
            },
            nullptr, std::chrono::milliseconds(random() % 3));
        if (random() % 8 == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(random() % 4));
    }
    search.worker->Join();
    EXPECT_GT(answers.load(), 0);
    StopHistoryWork();
    EXPECT_EQ(lateHandlers.load(), 0);
}

// The workers beside the real store ------------------------------------------------------------

class StoreWorkers : public historytest::HistoryFixture {
protected:
    StoreWorkers() : scopedClock(clock) { StopHistoryWork(); }
    ~StoreWorkers() override { StopHistoryWork(); }

    FixedClock clock{CivilDay{2024, 3, 1}};
    ScopedClock scopedClock;
};

TEST_F(StoreWorkers, ALoadOfTheStoreAnswersASearch)
{
    Category(30, 3, u"Food", 5);
    Category(70, 7, u"Lunchbox", 8);
    Transaction({.id = 101, .description = u"Lunch", .category = 30});
    StopHistoryWork();
    StartHistoryLoad(db)->Join();
    SuggestionList answer;
    auto search = StartHistorySearch(db, u"lu", 0, 1, 0,
                                     [&answer](SuggestionAnswer results) { answer = results.ToList(); });
    search->Join();
    ASSERT_EQ(answer.size(), 4u);
    EXPECT_EQ(answer[0].text, u"Lunch");
    EXPECT_EQ(answer[0].imageIndex, 5);
    EXPECT_EQ(answer[2].text, u"Payee");
    EXPECT_EQ(answer[3].text, u"Lunchbox");
    StopHistoryWork();
}

TEST_F(StoreWorkers, AnEditorThatOpensLoadsOnlyWhenTheUserChanged)
{
    Transaction({.id = 101, .description = u"Lunch"});
    StopHistoryWork();
    auto first = THistoryLoadThread::Refresh(db);
    ASSERT_TRUE(first);
    first->Join();
    EXPECT_EQ(THistoryLoadThread::Refresh(db), nullptr);

    // A change is taken in as it is made: the next editor loads nothing.
    Transaction({.id = 102, .description = u"Rent"});
    EXPECT_EQ(THistoryLoadThread::Refresh(db), nullptr);
    ASSERT_EQ(CopySuggestionLists()[0].size(), 2u);
    EXPECT_EQ(CopySuggestionLists()[0][1].text, u"Rent");

    db.SetCurrentUser(historytest::kMe);
    auto third = THistoryLoadThread::Refresh(db);
    ASSERT_TRUE(third);
    third->Join();
    // Closing forgets the lists and what they were loaded from.
    StopHistoryWork();
    EXPECT_TRUE(THistoryLoadThread::Refresh(db));
    StopHistoryWork();
}


TEST_F(StoreWorkers, TheAccountsWorkerCountsWhatTheUserInterfaceEnteredBeforeIt)
{
    // Every day from 1 February: the days up to today are entered on the user interface thread
    // before the worker starts, so the worker reads a store that nothing changes under it.
    auto schedule = std::make_unique<TScheduledTransaction>();
    schedule->fromAccountId = 1;
    schedule->amountOut = 10;
    schedule->schedule.kind = ScheduleRecord::kEveryNDays;
    schedule->schedule.stepOrDay = 1;
    schedule->schedule.start = ADate::Encode(2024, 1, 1);
    Put(std::move(schedule), 50, {});
    const size_t before = db.GetTable(tblTransactions).size();

    std::vector<TAccount> accounts;
    auto worker = TAccountsLoadThread::Start(
        db, [&accounts](std::vector<TAccount> result) { accounts = std::move(result); });
    EXPECT_GT(db.GetTable(tblTransactions).size(), before); // entered before the worker ran
    worker->Join();
    std::vector<TAccount> expected;
    db.GetAccountsWithBalances(expected, true, true, ADate::Today());
    ASSERT_EQ(accounts.size(), expected.size());
    for (size_t i = 0; i < accounts.size(); ++i) {
        EXPECT_EQ(accounts[i].GetId(), expected[i].GetId());
        EXPECT_EQ(accounts[i].balances, expected[i].balances);
    }
}

// The user interface thread changes the store (under the store lock), starts loads, a search per
// keystroke and accounts workers, and moves the date on, while the workers run; ThreadSanitizer
// watches. Handlers of cancelled workers never run.
TEST_F(StoreWorkers, StressOfWorkersBesideEditsAndAChangeOfDate)
{
    std::mt19937 random(11);
    Category(30, 3, u"Food", 5);
    Category(70, 7, u"Lunchbox", 8);
    auto schedule = std::make_unique<TScheduledTransaction>();
    schedule->fromAccountId = 2;
    schedule->amountOut = 3;
    schedule->description = u"Lunch plan";
    schedule->schedule.kind = ScheduleRecord::kEveryNDays;
    schedule->schedule.stepOrDay = 1;
    schedule->schedule.start = ADate::Encode(2024, 1, 25);
    Put(std::move(schedule), 50, {});

    const std::u16string words[] = {u"Lunch", u"Rent", u"lu", u"Food market", u"", u"x"};
    std::shared_ptr<TSearchHistoryThread> search;
    std::shared_ptr<TAccountsLoadThread> accountsWorker;
    auto searchCancelled = std::make_shared<std::atomic<bool>>(false);
    auto accountsCancelled = std::make_shared<std::atomic<bool>>(false);
    std::atomic<int> lateHandlers{0};
    std::atomic<int> answers{0};
    int32_t day = ADate::Encode(2024, 2, 1);

    for (int step = 0; step < 300; ++step) {
        {
            TStoreChange change;
            const uint64_t id = 1000 + random() % 200;
            if (random() % 5 == 0) {
                db.DeleteEntry(tblTransactions, id);
            } else {
                auto t = std::make_unique<TTransaction>();
                t->description = words[random() % 6] + u" " + std::u16string(1, u'a' + step % 26);
                t->fromAccountId = 1 + random() % 2;
                t->amountOut = 1;
                t->tagged.categoryId = random() % 2 ? 30 : 0;
                t->date = day - static_cast<int32_t>(random() % 40);
                db.BeginUndoStep(ukAdd);
                db.AddEntry(std::move(t), id, 0);
            }
            if (step % 37 == 0)
                db.Undo();
            if (step % 45 == 0)
                Category(200 + step, 7, u"Lux", 1);
        }
        if (step % 60 == 59) {
            ++day; // midnight passes while the workers run
            clock.SetToday(CivilDay{ADate::Year(day), ADate::Month(day) + 1, ADate::Day(day)});
        }
        if (step % 10 == 0)
            StartHistoryLoad(db);
        if (step % 15 == 0) {
            if (accountsWorker) {
                accountsWorker->Cancel();
                accountsCancelled->store(true);
            }
            accountsCancelled = std::make_shared<std::atomic<bool>>(false);
            accountsWorker = TAccountsLoadThread::Start(
                db, [flag = accountsCancelled, &lateHandlers](std::vector<TAccount>) {
                    if (flag->load())
                        ++lateHandlers;
                });
        }
        if (search) {
            search->Cancel();
            searchCancelled->store(true);
        }
        searchCancelled = std::make_shared<std::atomic<bool>>(false);
        search = StartHistorySearch(db, words[random() % 6], random() % 2 ? 30 : 0, 1, 0,
                                    [flag = searchCancelled, &lateHandlers, &answers](SuggestionAnswer) {
                                        if (flag->load())
                                            ++lateHandlers;
                                        ++answers;
                                    });
        if (random() % 10 == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(random() % 3));
    }
    search->Join();
    EXPECT_GT(answers.load(), 0);
    // Closing: every worker is cancelled and joined before the database goes.
    StopHistoryWork();
    EXPECT_EQ(lateHandlers.load(), 0);
    EXPECT_EQ(HistoryWorkers().Count(), 0u);
}

// The program's database with one account of the given opening balance, saved at the path.
void MakeDatabase(const std::string& path, double balance)
{
    TDataBase maker;
    const std::u16string name(path.begin(), path.end());
    ASSERT_EQ(0, maker.CreateDataBase(name));
    ASSERT_EQ(0, maker.OpenDataBase(name));
    std::vector<TBaseEntry*> accounts;
    maker.GetEntries(etAccount, tblObjects, accounts);
    ASSERT_EQ(1u, accounts.size());
    auto account = std::make_unique<TAccount>(static_cast<const TAccount&>(*accounts[0]));
    account->LoadStrings(maker);
    account->initialBalance = balance;
    ASSERT_NE(0u, maker.StoreEntry(std::move(account), CurrentTimestamp()));
    ASSERT_EQ(0, maker.CloseDataBase(false));
}

// An accounts worker of one database never answers about the next one, nor after the database it
// read has gone: opening, closing or replacing the program's database stops the workers first.
TEST_F(HistoryWorkersTest, ClosingOrOpeningTheDatabaseStopsTheWorkersFirst)
{
    test::TempDir dir;
    const std::string first = dir.File("first.xqd");
    const std::string second = dir.File("second.xqd");
    MakeDatabase(first, 100);
    MakeDatabase(second, 200);
    const std::u16string firstName(first.begin(), first.end());
    const std::u16string secondName(second.begin(), second.end());
    TDataBase& db = DataBase();

    struct Answers {
        std::mutex lock;
        std::vector<double> balances;
        int afterTheChange = 0;
        std::atomic<bool> changed{false};
    };
    auto record = [](Answers& answers) {
        return [&answers](std::vector<TAccount> accounts) {
            std::lock_guard<std::mutex> hold(answers.lock);
            for (const TAccount& a : accounts) answers.balances.push_back(a.initialBalance);
            if (answers.changed) ++answers.afterTheChange;
        };
    };

    const std::pair<const char*, std::function<void()>> changes[] = {
        {"open another", [&] { ASSERT_EQ(0, db.OpenDataBase(secondName)); }},
        {"close", [&] { ASSERT_EQ(0, db.CloseDataBase(true)); }},
        {"create another", [&] {
             const std::string third = dir.File("third.xqd");
             ASSERT_EQ(0, db.CreateDataBase(std::u16string(third.begin(), third.end())));
         }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        ASSERT_EQ(0, db.OpenDataBase(firstName));
        Answers answers;
        for (int i = 0; i < 5; ++i) TAccountsLoadThread::Start(db, record(answers));
        change();
        answers.changed = true;
        // Opening starts the suggestion load of the database it opens.
        const size_t started = std::string(name) == "open another" ? 1 : 0;
        EXPECT_EQ(HistoryWorkers().Count(), started) << "every worker was joined before the change";
        std::this_thread::sleep_for(20ms);
        std::lock_guard<std::mutex> hold(answers.lock);
        EXPECT_EQ(answers.afterTheChange, 0);
        for (double balance : answers.balances) EXPECT_EQ(balance, 100) << "an answer about the first database";
    }

    // A worker still waiting for the store lock while the database is replaced (inside a change of
    // the store, where workers cannot be joined): it is cancelled, reads nothing, answers nothing.
    ASSERT_EQ(0, db.OpenDataBase(firstName));
    Answers answers;
    {
        TStoreChange inTheMiddleOfAChange;
        TAccountsLoadThread::Start(db, record(answers));
        std::this_thread::sleep_for(20ms);
        ASSERT_EQ(0, db.OpenDataBase(secondName));
    }
    StopHistoryWork();
    EXPECT_TRUE(answers.balances.empty());
    db.CloseDataBase(true);
}

// With users, the program's database builds its suggestion lists once someone has logged in, for
// that user: a load at the open would be for nobody in particular and thrown away at the login.
TEST_F(HistoryWorkersTest, WithUsersTheListsAreBuiltAtTheLoginNotAtTheOpen)
{
    test::TempDir dir;
    const std::string path = dir.File("users.xqd");
    const std::u16string name(path.begin(), path.end());
    uint64_t alice = 0;
    {
        TDataBase maker;
        ASSERT_EQ(0, maker.CreateDataBase(name));
        ASSERT_EQ(0, maker.OpenDataBase(name));
        auto user = std::make_unique<TUser>();
        user->name = u"Alice";
        alice = maker.AddEntry(std::move(user), 0, CurrentTimestamp());
        ASSERT_EQ(0, maker.CloseDataBase(false));
    }
    TDataBase& db = DataBase();
    ASSERT_EQ(0, db.OpenDataBase(name));
    EXPECT_FALSE(FollowingHistoryOf(db));
    EXPECT_EQ(HistoryWorkers().Count(), 0u);
    ASSERT_TRUE(db.LoginUser(alice));
    EXPECT_TRUE(FollowingHistoryOf(db));

    // A copy of the structure that is refused (asked by a user other than the Administrator) changes
    // nothing: the lists stay those of the user, followed.
    const std::string copy = dir.File("copy.xqd");
    EXPECT_EQ(db.FillDefaultContents(std::u16string(copy.begin(), copy.end()), true, true, true, true), dbFileError);
    EXPECT_TRUE(FollowingHistoryOf(db));
    EXPECT_FALSE(std::filesystem::exists(copy));
    StopHistoryWork();
    db.CloseDataBase(true);

    // Without users the open starts it, and the Administrator's login keeps it.
    MakeDatabase(path, 100);
    ASSERT_EQ(0, db.OpenDataBase(name));
    EXPECT_TRUE(FollowingHistoryOf(db));
    ASSERT_TRUE(db.LoginUser(0));
    EXPECT_TRUE(FollowingHistoryOf(db));
    // Nor does one refused for naming the open file.
    EXPECT_EQ(db.FillDefaultContents(name, true, true, true, true), dbFileError);
    EXPECT_TRUE(FollowingHistoryOf(db));
    db.CloseDataBase(true);
}

} // namespace
