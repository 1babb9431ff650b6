/*
 * Fills a database with generated household data and later finds its landmark entries again.
 * GenerateHousehold adds accounts, categories and tags first, because the schedules, transactions
 * and budgets that follow refer to the ids collected from them. The random draws have fixed seeds,
 * so runs with the same arguments make the same choices, though dates shift with the current day.
 * FindHousehold relies on the generated names alone.
 */
#include "bench/support/Household.h"

#include <random>
#include <vector>

#include "model/Account.h"
#include "model/Budget.h"
#include "model/Category.h"
#include "model/CurrencyTable.h"
#include "model/ScheduledTransaction.h"
#include "model/Split.h"
#include "model/Transaction.h"
#include "model/User.h"
#include "store/DataBase.h"

using namespace vemar;

namespace bench {

namespace {

const char16_t* const kPayees[] = {u"Supermarket", u"Bakery", u"Pharmacy", u"Fuel station", u"Cinema",
                                   u"Restaurant", u"Bookshop", u"Hardware store", u"Online shop", u"Cafe"};
const char* const kWords[] = {"Lunch", "rent", "Coffee", "tea", "Groceries", "fuel", "Bakery", "cinema", "Phone",
                              "bill", "Insurance", "gift", "Taxi", "books", "Pharmacy", "water", "Gym", "parking"};

std::u16string Widen(const std::string& s) { return std::u16string(s.begin(), s.end()); }

uint64_t AddUser(TDataBase& db, const std::u16string& name)
{
    auto user = std::make_unique<TUser>();
    user->name = name;
    return db.AddEntry(std::move(user), 0, CurrentTimestamp());
}

} // namespace

void GenerateHousehold(TDataBase& db, const std::u16string& path, int transactions, const HouseholdOptions& options)
{
    std::mt19937 rng(20261213);
    db.CreateDataBase(path);
    db.OpenDataBase(path);
    db.BeginUndoStep(ukImport);

    std::vector<uint64_t> accounts;
    for (int i = 0; i < 20; ++i) {
        auto a = std::make_unique<TAccount>();
        a->name = u"Account " + std::u16string(1, static_cast<char16_t>(u'A' + i));
        // Indices 0, 4, 8, 12 and 16 take the second currency, five accounts of twenty.
        a->currencyId = kFirstBuiltInCurrencyId + (i % 4 == 0 ? 1 : 0);
        a->initialBalance = 1000.0 * i;
        accounts.push_back(db.AddEntry(std::move(a), 0, CurrentTimestamp()));
    }
    std::vector<uint64_t> categories, tags;
    for (int i = 0; i < 200; ++i) {
        auto c = std::make_unique<TCategory>();
        c->name = u"Category " + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) +
                  std::u16string(1, static_cast<char16_t>(u'0' + i / 26));
        // The first 20 are top categories, four under id 2 and sixteen under id 3. Later ones hang
        // under an id already collected, nine to each top category: number 47 goes under number 7.
        c->parentId = i < 20 ? (i < 4 ? 2 : 3) : categories[i % 20];
        categories.push_back(db.AddEntry(std::move(c), 0, CurrentTimestamp()));
    }
    for (int i = 0; i < 20; ++i) {
        auto c = std::make_unique<TCategory>();
        c->name = u"Tag " + std::u16string(1, static_cast<char16_t>(u'a' + i));
        c->parentId = 5;
        tags.push_back(db.AddEntry(std::move(c), 0, CurrentTimestamp()));
    }
    const ADate today = ADate::Today();
    for (int i = 0; i < 50; ++i) {
        TScheduledTransaction s;
        s.fromAccountId = accounts[i % 20];
        s.amountOut = 10 + i;
        s.description = u"Standing order";
        s.schedule.kind = ScheduleRecord::kMonthly;
        s.schedule.start = today + 10 + i;
        s.schedule.stepOrDay = 15;
        s.schedule.months.fill(1);
        db.AddScheduledTransaction(s);
    }
    // A generator of its own for the distinct descriptions: taking their words from rng would
    // shift every later draw, and the two variants would differ in amounts, accounts and dates
    // too.
    std::mt19937 words(42);
    uint64_t split = 0;
    for (int i = 0; i < transactions; ++i) {
        TTransaction t;
        t.fromAccountId = accounts[rng() % 20];
        if (rng() % 10 == 0) t.toAccountId = accounts[rng() % 20];
        t.amountOut = t.amountIn = (rng() % 100000) / 100.0;
        t.date = today - static_cast<int32_t>(rng() % 3650);
        t.status = rng() % 20 == 0 ? TTransaction::kUncleared : TTransaction::kCleared;
        t.tagged.categoryId = categories[rng() % 200];
        t.description = kPayees[rng() % 10];
        // The payee is drawn even when it is replaced here, which keeps rng in step; the appended
        // i makes each text unique.
        if (options.distinctDescriptions)
            t.description = Widen(std::string(kWords[words() % 18]) + " " + kWords[words() % 18] + ", " +
                                  std::to_string(i));
        t.comment = u"Receipt " + std::u16string(1, static_cast<char16_t>(u'0' + i % 10)) + u" of the week";
        if (i % 3 == 0) t.tags = {tags[rng() % 20], tags[rng() % 20]};
        // Transactions 0, 20 and 40 share the split made at 0, and 60 opens the next. Since 0 is a
        // multiple of both 20 and 60, split is set before its first use. The split copies account
        // and date from its first part only.
        if (i % 20 == 0) {
            if (i % 60 == 0) {
                TSplit s;
                s.accountId = t.fromAccountId;
                s.date = t.date;
                s.description = u"Split purchase";
                split = db.AddEntry(std::make_unique<TSplit>(s), 0, CurrentTimestamp());
            }
            t.splitId = split;
        }
        db.AddTransaction(t);
        if (i % 20000 == 0) {
            // Keep neither undo information nor the change journal of the generation.
            db.DiscardUndoStep();
            db.BeginUndoStep(ukImport);
            db.ClearJournal();
        }
    }

    // Bob hides the last account from everyone else.
    AddUser(db, u"Alice");
    const uint64_t bob = AddUser(db, u"Bob");
    // The change is made on a copy and stored back, not on the entry FindEntry returns. The last
    // account is the twentieth, Account T, the name FindHousehold looks for.
    auto hidden = std::make_unique<TAccount>(*static_cast<const TAccount*>(db.FindEntry(accounts.back(), tblObjects)));
    hidden->LoadStrings(db);
    hidden->SetOwner(0, 1, bob);
    db.StoreEntry(std::move(hidden), CurrentTimestamp());

    // Ten monthly budgets on one top expense category each (subcategories included), one yearly
    // budget on every expense.
    for (int i = 0; i < 11; ++i) {
        TBudget b;
        b.name = u"Budget " + std::u16string(1, static_cast<char16_t>(u'A' + i));
        b.amount = i < 10 ? 500 : 50000;
        b.currencyId = kFirstBuiltInCurrencyId;
        b.interval = i < 10 ? TBudget::kMonth : TBudget::kYear;
        if (i < 10) {
            TBudgetFilter f;
            f.itemKind = TBudgetFilter::kCategory;
            // Indices 4 to 13 pass over the four categories under id 2. The eleventh budget gets
            // no filter.
            f.itemId = categories[4 + i];
            b.filters.push_back(f);
        }
        db.AddBudget(b);
    }
    // Entries added since the last batch are still in the open undo step, so it is dropped before
    // the save.
    db.DiscardUndoStep();
    db.ClearJournal();
    db.SaveDataBase(true);
    db.CloseDataBase(true);
}

// Matches by name, so a name changed in GenerateHousehold must change here as well; an id stays 0
// when its name is not found.
HouseholdIds FindHousehold(TDataBase& db)
{
    HouseholdIds ids;
    std::vector<TUser> users;
    db.CollectUsers(users, true);
    for (const TUser& u : users)
        if (u.name == u"Alice") ids.alice = u.GetId();
    std::vector<TAccount> accounts;
    db.GetAccounts(accounts, true);
    for (const TAccount& a : accounts) {
        if (a.name == u"Account T") ids.hiddenAccount = a.GetId();
        if (a.name == u"Account A") ids.busyAccount = a.GetId();
        if (a.name == u"Account B") ids.anyAccount = a.GetId();
    }
    return ids;
}

} // namespace bench
