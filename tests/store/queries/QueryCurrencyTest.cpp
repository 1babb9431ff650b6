/*
 * Checks when a currency may be deleted and that exchange rates stay consistent through it.
 * CurrencyUses reports what refers to a currency and DeleteCurrency refuses while anything does;
 * exchange rates do not count as a use but are deleted along with the currency. The tests also
 * follow GetExRate through undo, redo and direct deletes, and check that rights on a currency or
 * on its rates block the deletion. Changes are made inside an undo step opened beforehand.
 */
#include <gtest/gtest.h>

#include "model/Account.h"
#include "model/Budget.h"
#include "model/ExRate.h"
#include "model/Loan.h"
#include "model/User.h"
#include "tests/store/queries/QueryFixture.h"

namespace vemar::testing {
namespace {

constexpr uint64_t kEuro = 500;
constexpr uint64_t kPound = 501;
constexpr uint64_t kYen = 502;

class CurrencyUse : public QueryTest {
protected:
    // Also called directly by the first test, which empties the database between its cases.
    void SetUp() override
    {
        Currency(kEuro);
        Currency(kPound);
        Currency(kYen);
    }
    uint64_t Group(uint64_t id, uint64_t currency, Access a = {})
    {
        auto g = std::make_unique<TAccGroup>();
        g->currencyId = currency;
        return Put(std::move(g), id, a);
    }
};

// Each row puts one kind of reference to the pound in the store; the pound then cannot go.
TEST_F(CurrencyUse, EveryKindOfReferenceKeepsTheCurrency)
{
    // refer stores a single reference to the pound, and seen checks that it is reported in the
    // field meant for that kind.
    struct Case {
        const char* what;
        std::function<void()> refer;
        std::function<bool(const TCurrencyUses&)> seen;
    };
    const std::vector<Case> cases = {
        {"an account hidden from the user",
         [this] { Account(1000, kPound, 0, 0, {.owner = kOther, .hidden = true}); },
         [](const TCurrencyUses& u) { return u.AccountIds == std::vector<uint64_t>{1000}; }},
        {"an account group", [this] { Group(1100, kPound); },
         [](const TCurrencyUses& u) { return u.GroupIds == std::vector<uint64_t>{1100}; }},
        {"a transaction in that currency",
         [this] {
             // The account is in euros, so the transaction's own currency is the only link to the
             // pound.
             Account(1000, kEuro);
             auto x = std::make_unique<TTransaction>();
             x->fromAccountId = 1000;
             x->currencyId = kPound;
             x->currencyAmount = 3;
             Put(std::move(x), 2000);
         },
         [](const TCurrencyUses& u) { return u.Transactions == 1; }},
        {"a scheduled transaction",
         [this] {
             auto s = std::make_unique<TScheduledTransaction>();
             s->currencyId = kPound;
             Put(std::move(s), 3000);
         },
         [](const TCurrencyUses& u) { return u.ScheduledTransactions == 1; }},
        {"a loan",
         [this] {
             auto l = std::make_unique<TLoan>();
             l->currencyId = kPound;
             Put(std::move(l), 3100);
         },
         [](const TCurrencyUses& u) { return u.Loans == 1; }},
        {"a budget",
         [this] {
             auto b = std::make_unique<TBudget>();
             b->currencyId = kPound;
             Put(std::move(b), 3200);
         },
         [](const TCurrencyUses& u) { return u.Budgets == 1; }},
        {"a user's main currency",
         [this] {
             auto user = std::make_unique<TUser>();
             user->view.mainCurrencyId = kPound;
             Put(std::move(user), kMe);
         },
         [](const TCurrencyUses& u) { return u.Users == 1; }},
        {"the working main currency", [this] { db.GetViewState().mainCurrencyId = kPound; },
         [](const TCurrencyUses& u) { return u.MainCurrency; }},
        {"the database's main currency", [this] { db.Header().viewState.mainCurrencyId = kPound; },
         [](const TCurrencyUses& u) { return u.MainCurrency; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db.ClearDatabase();
        // The case of the working main currency leaves the pound in the view state. Without this
        // reset it would count as a use in the case after it, whatever that one stores.
        db.GetViewState() = ViewState();
        SetUp();
        c.refer();
        db.SetCurrentUser(kMe); // the reference counts even where this user cannot see it
        const TCurrencyUses uses = db.CurrencyUses(kPound);
        EXPECT_TRUE(uses.Any());
        EXPECT_TRUE(c.seen(uses));
        // The unused yen guards against an answer that reports a use for any currency.
        EXPECT_FALSE(db.CurrencyUses(kYen).Any());
        db.BeginUndoStep(ukDelete);
        EXPECT_FALSE(db.DeleteCurrency(kPound));
        EXPECT_NE(nullptr, db.FindEntry(kPound, tblObjects));
        // Back to no user, so the next case stores its entries without one.
        db.SetCurrentUser(0);
    }
}

TEST_F(CurrencyUse, AnUnusedCurrencyGoesWithItsRatesInOneUndoableStep)
{
    ASSERT_TRUE(db.SetExRate(kEuro, kPound, 0.85));
    // Two of the three rates involve the pound, so just the euro to yen rate may remain after the
    // deletion.
    ASSERT_TRUE(db.SetExRate(kPound, kYen, 190));
    ASSERT_TRUE(db.SetExRate(kEuro, kYen, 160));
    db.BeginUndoStep(ukDelete);
    ASSERT_TRUE(db.DeleteCurrency(kPound));
    EXPECT_EQ(nullptr, db.FindEntry(kPound, tblObjects));
    std::vector<TExRate> rates;
    db.GetAllExRates(rates, false);
    ASSERT_EQ(rates.size(), 1u);
    EXPECT_EQ(rates[0].firstId, kEuro);
    // A pair without a stored rate answers 1.0, which here also shows that the cached 0.85 is
    // gone.
    EXPECT_DOUBLE_EQ(db.GetExRate(kEuro, kPound), 1.0);

    // One undo brings back the currency together with both of its rates.
    db.Undo();
    EXPECT_NE(nullptr, db.FindEntry(kPound, tblObjects));
    db.GetAllExRates(rates, false);
    EXPECT_EQ(rates.size(), 3u);
    EXPECT_DOUBLE_EQ(db.GetExRate(kEuro, kPound), 0.85);
}

// The rate cache follows every change of the stored rates, whoever makes it.
TEST_F(CurrencyUse, TheRateCacheFollowsUndoRedoAndDeletes)
{
    db.BeginUndoStep(ukEdit);
    ASSERT_TRUE(db.SetExRate(kEuro, kPound, 0.85));
    // A second step, so that the first undo returns to 0.85 and not to a state without rates.
    db.BeginUndoStep(ukEdit);
    // Only the result for the first pair is checked here; the yen rate is proved by the value read
    // after the redo.
    ASSERT_TRUE(db.SetExRates({{kEuro, kPound, 0.9}, {kYen, kEuro, 0.006}})[0]);
    // Asked the other way round, a stored rate answers with its reciprocal.
    EXPECT_DOUBLE_EQ(db.GetExRate(kPound, kEuro), 1 / 0.9);
    db.Undo();
    EXPECT_DOUBLE_EQ(db.GetExRate(kEuro, kPound), 0.85);
    EXPECT_DOUBLE_EQ(db.GetExRate(kYen, kEuro), 1.0);
    db.Redo();
    EXPECT_DOUBLE_EQ(db.GetExRate(kEuro, kPound), 0.9);
    EXPECT_DOUBLE_EQ(db.GetExRate(kYen, kEuro), 0.006);
    for (const auto& [id, e] : db.GetTable(tblExRates))
        if (static_cast<const TExRate&>(*e).secondId == kYen) {
            // The rate was given as yen to euro but is looked up with the yen as second id. The
            // loop must end right after the delete, because the table it walks has just changed.
            ASSERT_TRUE(db.DeleteEntry(tblExRates, id));
            break;
        }
    EXPECT_DOUBLE_EQ(db.GetExRate(kYen, kEuro), 1.0);

    // A rate another user hid is not used while a user works.
    db.SetCurrentUser(kMe);
    auto hidden = std::make_unique<TExRate>();
    hidden->firstId = kEuro;
    hidden->secondId = kYen;
    hidden->rate = 160;
    hidden->date = today;
    hidden->SetOwner(false, true, kOther);
    ASSERT_NE(0u, db.AddEntry(std::move(hidden), 0, 2));
    // The earlier yen rate was deleted above, so the hidden one is the only candidate, and the
    // answer falls back to 1.0.
    EXPECT_DOUBLE_EQ(db.GetExRate(kEuro, kYen), 1.0);
}

TEST_F(CurrencyUse, RefusedForAnotherUsersReadOnlyRateOrCurrencyAndForOtherEntries)
{
    // Nothing refers to currency 600, so only its rights can cause the refusal.
    Put(std::make_unique<TCurrency>(), 600, {.owner = kOther, .readOnly = true});
    auto rate = std::make_unique<TExRate>();
    rate->firstId = kEuro;
    rate->secondId = kYen;
    rate->rate = 160;
    Put(std::move(rate), 0, {.owner = kOther, .readOnly = true});
    Account(1000, kEuro);
    // Set after the entries are stored, so that the rights apply to the deletions alone.
    db.SetCurrentUser(kMe);
    db.BeginUndoStep(ukDelete);
    EXPECT_FALSE(db.DeleteCurrency(600));  // read-only, another user's
    EXPECT_FALSE(db.DeleteCurrency(kYen)); // its rate is another user's, read-only
    EXPECT_FALSE(db.DeleteCurrency(1000)); // an account, not a currency
    EXPECT_FALSE(db.DeleteCurrency(0));
    EXPECT_NE(nullptr, db.FindEntry(kYen, tblObjects));
    EXPECT_NE(nullptr, db.FindEntry(1000, tblObjects));
    // A refusal must leave everything in place: the rate may not be removed first and the currency
    // then kept.
    EXPECT_EQ(db.GetTable(tblExRates).size(), 1u);
}

// A currency another user hid, or one whose rate another user hid, is not the user's to delete:
// the rate would go with it.
TEST_F(CurrencyUse, RefusedForACurrencyOrARateHiddenFromTheUser)
{
    // Again without references or rates of its own, so being hidden is the sole ground for
    // refusing 600.
    Put(std::make_unique<TCurrency>(), 600, {.owner = kOther, .hidden = true});
    auto rate = std::make_unique<TExRate>();
    rate->firstId = kEuro;
    rate->secondId = kYen;
    rate->rate = 160;
    Put(std::move(rate), 0, {.owner = kOther, .hidden = true});
    db.SetCurrentUser(kMe);
    db.BeginUndoStep(ukDelete);
    EXPECT_FALSE(db.DeleteCurrency(600));
    EXPECT_FALSE(db.DeleteCurrency(kYen));
    EXPECT_NE(nullptr, db.FindEntry(600, tblObjects));
    EXPECT_NE(nullptr, db.FindEntry(kYen, tblObjects));
    EXPECT_EQ(db.GetTable(tblExRates).size(), 1u);
    db.SetCurrentUser(0);
    // With no user set the same deletion succeeds and takes the rate along, so the refusal above
    // came from the user's rights and not from a use of the yen.
    EXPECT_TRUE(db.DeleteCurrency(kYen));
    EXPECT_TRUE(db.GetTable(tblExRates).empty());
}

} // namespace
} // namespace vemar::testing
