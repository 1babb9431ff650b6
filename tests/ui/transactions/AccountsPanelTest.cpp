// The rows of the accounts side panel and what a selection of them stands for, over the household:
// Cash and Bank in dollars, in the group "Everyday" kept in euros; Savings in euros in no group
// (a euro is two dollars).
#include <gtest/gtest.h>

#include <sstream>

#include "ListFixture.h"
#include "model/Account.h"
#include "ui/common/AccountsPanelModel.h"

namespace uitest {

using namespace ui;

namespace {

// Group also uses these ids as sort indexes, so Everyday (150) comes before the other group (151).
constexpr uint64_t kEveryday = 150, kEmptyGroup = 151;

} // namespace

class AccountsPanel : public ListFixture {
protected:
    // The accounts must exist before SetGroup, which reads them back from the database. No account
    // joins kEmptyGroup here, so that group gives no row until a test moves one into it.
    void SetUp() override
    {
        ListFixture::SetUp();
        AddHousehold();
        Group(kEveryday, u"Everyday", kEur);
        Group(kEmptyGroup, u"Nothing listed", kUsd);
        SetGroup(kCash, kEveryday);
        SetGroup(kBank, kEveryday);
    }

    void Group(uint64_t id, const std::u16string& name, uint64_t currency)
    {
        auto group = std::make_unique<vemar::TAccGroup>();
        group->name = name;
        group->currencyId = currency;
        group->sortIndex = static_cast<uint32_t>(id);
        Put(std::move(group), id);
    }
    // Returns a copy, so a change to it counts only once it is stored again. The flag makes
    // GetAccounts include hidden accounts, which the tests need when they move an account after
    // hiding it. An unknown id records a failure and yields a default account, so the caller still
    // runs on.
    vemar::TAccount Stored(uint64_t id)
    {
        std::vector<vemar::TAccount> all;
        db->GetAccounts(all, true);
        for (const vemar::TAccount& a : all)
            if (a.GetId() == id)
                return a;
        ADD_FAILURE() << "no account " << id;
        return {};
    }
    void SetGroup(uint64_t account, uint64_t group)
    {
        vemar::TAccount a = Stored(account);
        a.groupId = group;
        db->StoreEntry(a.Clone(), 1);
    }
    // Hiding an account twice is harmless, but nothing here shows it again: it stays hidden for
    // the rest of the test.
    void Hide(uint64_t account)
    {
        vemar::TAccount a = Stored(account);
        a.visible = 0;
        db->StoreEntry(a.Clone(), 1);
    }
    // balanceDay is an offset from today: 31 takes in the market of tomorrow, -1 stops at
    // yesterday.
    TAccountsPanelState Fill(bool showHidden, int balanceDay = 31)
    {
        return FillAccountsPanel(*db, showHidden, today + balanceDay, QStringLiteral("Overall balance"),
                                 QStringLiteral("Hidden accounts"));
    }
    // One line per row: kind, id, parent, cleared / future / uncleared, name, comment.
    static std::string Rows(const TAccountsPanelState& state)
    {
        // An empty comment still leaves the space before it, which is why most expected lines end
        // in a space before the line break.
        std::ostringstream out;
        for (const TAccRow& r : state.Rows)
            out << "kind " << r.Kind << " id " << r.Id << " under " << r.Parent << ": " << r.Cleared << " / "
                << r.Future << " / " << r.Uncleared << " " << r.Name.toStdString() << " " << r.Comment.toStdString()
                << "\n";
        return out.str();
    }
};

// Cash: 100 - 12.50 - 7.50 + 50 = 130 cleared, the coffee of today (4) not yet; Bank: 1000 + 2000 - 30
// - 50 = 2920, the market of tomorrow (100) in the future change while the balance date reaches it.
TEST_F(AccountsPanel, RowsSumTheirAccountsInTheirOwnCurrencyAndLeaveHiddenOnesOut)
{
    struct Case {
        const char* what;
        bool hideSavings;
        bool showHidden;
        int balanceDay;
        std::string rows;
        bool hasHidden;
        double hiddenSum;
    };
    // With everything listed the overall row is 130 + 2920 + 50 * 2 = 3150 dollars. Everyday is
    // (130 + 2920) / 2 = 1525 euros, and its future and uncleared sums are halved likewise: -100
    // to -50 and -4 to -2. Hiding Savings takes its 100 dollars out, leaving 3050, and puts them
    // in HiddenSum. Cases that hide Savings come last, since the database is shared by all of
    // them.
    const Case cases[] = {
        {"all listed", false, false, 31,
         "kind 0 id 0 under 0: 3150 / -100 / -4 Overall balance \n"
         "kind 1 id 150 under 0: 1525 / -50 / -2 Everyday \n" // in euros
         "kind 2 id 100 under 150: 130 / 0 / -4 Cash \n"
         "kind 2 id 101 under 150: 2920 / -100 / 0 Bank \n"
         "kind 2 id 102 under 0: 50 / 0 / 0 Savings \n",
         false, 0},
        {"a balance date before today counts nothing of tomorrow", false, false, -1,
         "kind 0 id 0 under 0: 3150 / 0 / -4 Overall balance \n"
         "kind 1 id 150 under 0: 1525 / 0 / -2 Everyday \n"
         "kind 2 id 100 under 150: 130 / 0 / -4 Cash \n"
         "kind 2 id 101 under 150: 2920 / 0 / 0 Bank \n"
         "kind 2 id 102 under 0: 50 / 0 / 0 Savings \n",
         false, 0},
        {"a hidden account goes into the overall row's second line", true, false, 31,
         "kind 0 id 0 under 0: 3050 / -100 / -4 Overall balance Hidden accounts\n"
         "kind 1 id 150 under 0: 1525 / -50 / -2 Everyday \n"
         "kind 2 id 100 under 150: 130 / 0 / -4 Cash \n"
         "kind 2 id 101 under 150: 2920 / -100 / 0 Bank \n",
         true, 100},
        {"shown hidden accounts are ordinary rows", true, true, 31,
         "kind 0 id 0 under 0: 3150 / -100 / -4 Overall balance \n"
         "kind 1 id 150 under 0: 1525 / -50 / -2 Everyday \n"
         "kind 2 id 100 under 150: 130 / 0 / -4 Cash \n"
         "kind 2 id 101 under 150: 2920 / -100 / 0 Bank \n"
         "kind 2 id 102 under 0: 50 / 0 / 0 Savings \n",
         false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.hideSavings)
            Hide(kSavings);
        const TAccountsPanelState state = Fill(c.showHidden, c.balanceDay);
        EXPECT_EQ(Rows(state), c.rows);
        EXPECT_EQ(state.HasHidden, c.hasHidden);
        // The hidden sum is in the main currency: the 50 euros of Savings count as 100 dollars.
        EXPECT_DOUBLE_EQ(state.Rows.front().HiddenSum, c.hiddenSum);
        EXPECT_EQ(state.MainCurrency, kUsd);
    }
}

TEST_F(AccountsPanel, AGroupWhoseAccountsAreAllHiddenOrGoneIsLeftOutAndAnUnknownGroupMeansNone)
{
    // With both of its accounts hidden, Everyday has nothing to list and its row goes too. Only
    // Savings is left, 50 euros or 100 dollars overall.
    Hide(kCash);
    Hide(kBank);
    EXPECT_EQ(Rows(Fill(false)),
              "kind 0 id 0 under 0: 100 / 0 / 0 Overall balance Hidden accounts\n"
              "kind 2 id 102 under 0: 50 / 0 / 0 Savings \n");
    SetGroup(kSavings, 999); // names no group
    // Cash is still hidden, so its new group shows up only because the next fill includes hidden
    // accounts.
    SetGroup(kCash, kEmptyGroup);
    const TAccountsPanelState shown = Fill(true);
    // Expected order: overall, Everyday, Bank, the second group, Cash, Savings. Accounts without a
    // valid group follow the groups with parent 0. The size is asserted because the lines below
    // index into the rows.
    ASSERT_EQ(shown.Rows.size(), 6u);
    EXPECT_EQ(shown.Rows[1].Id, kEveryday);
    EXPECT_EQ(shown.Rows[3].Id, kEmptyGroup);
    EXPECT_EQ(shown.Rows[4].Parent, kEmptyGroup);
    EXPECT_EQ(shown.Rows[5].Id, kSavings);
    EXPECT_EQ(shown.Rows[5].Parent, 0u);
}

TEST_F(AccountsPanel, ASelectionStandsForItsAccountsInTheOneCurrencyTheyShare)
{
    // Bank stays hidden in every case, so showHidden alone decides whether Bank is among the
    // accounts of a selection.
    Hide(kBank);
    struct Case {
        const char* what;
        std::vector<uint64_t> rows; // ids, in tree order; 0 is "Overall balance"
        bool showHidden;
        std::set<uint64_t> accounts;
        uint64_t currency;
        std::set<uint64_t> remembered;
    };
    // The currency is the one all selected rows share, otherwise the main one, dollars. A group
    // counts with its own currency and not that of its accounts: Everyday alone gives euros
    // although Cash is in dollars, Everyday with Savings stays in euros, and Everyday with Cash
    // falls back to dollars. The overall row overrides the rest, so only 0 is remembered.
    const Case cases[] = {
        {"nothing: every listed account", {}, false, {kCash, kSavings}, kUsd, {}},
        {"nothing, hidden ones shown", {}, true, {kCash, kBank, kSavings}, kUsd, {}},
        {"the overall row", {0}, false, {kCash, kSavings}, kUsd, {0}},
        {"the overall row with others", {0, kEveryday, kSavings}, false, {kCash, kSavings}, kUsd, {0}},
        {"one account in euros", {kSavings}, false, {kSavings}, kEur, {kSavings}},
        {"accounts in two currencies", {kCash, kSavings}, false, {kCash, kSavings}, kUsd, {kCash, kSavings}},
        {"a group: its listed accounts, in its own currency", {kEveryday}, false, {kCash}, kEur, {kEveryday}},
        {"a group with hidden ones shown", {kEveryday}, true, {kCash, kBank}, kEur, {kEveryday}},
        {"a group and an account in its currency", {kEveryday, kSavings}, false, {kCash, kSavings}, kEur,
         {kEveryday, kSavings}},
        {"a group and one of its accounts in another", {kEveryday, kCash}, false, {kCash}, kUsd, {kEveryday, kCash}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TAccountsPanelState state = Fill(c.showHidden);
        // These point into state.Rows, so state must outlive them and its rows must not change
        // before SelectionOf has run.
        std::vector<const TAccRow*> selected;
        for (uint64_t id : c.rows) {
            const TAccRow* found = nullptr;
            for (const TAccRow& r : state.Rows)
                if (r.Id == id)
                    found = &r;
            // A missing row ends the whole test here, because a null pointer must not reach
            // SelectionOf.
            ASSERT_NE(found, nullptr) << id;
            selected.push_back(found);
        }
        const TAccountsSelection got = SelectionOf(state, selected, c.showHidden);
        EXPECT_EQ(got.AccountIds, c.accounts);
        EXPECT_EQ(got.Currency, c.currency);
        EXPECT_EQ(got.Remembered, c.remembered);
    }
}

} // namespace uitest
