/*
 * Builds the small household the budget tests run on. SetUp works in dependency order: currencies,
 * accounts and categories come first, because budgets and transactions refer to them by the ids
 * those calls return. Budgets find their spending through filters; Spend never names a budget.
 * Settings that AddBudget takes no argument for are made afterwards, by changing the copy from
 * StoredBudget and passing it to UpdateBudget.
 */
#include "BudgetFixture.h"

#include "model/Account.h"
#include "model/Category.h"
#include "model/Currency.h"
#include "model/Transaction.h"

namespace budgettest {

using namespace vemar;

namespace {

// Returns 0 when no currency has the code; SetUp asserts against that value and stops before
// building anything on it.
uint64_t BudgetCurrencyByCode(TDataBase& db, const std::u16string& code)
{
    std::vector<TCurrency> all;
    db.GetAllCurrencies(all, false);
    for (const TCurrency& c : all)
        if (c.GetCode() == code) return c.GetId();
    return 0;
}

} // namespace

void BudgetFixture::SetUp()
{
    EventsFixture::SetUp();
    usd = BudgetCurrencyByCode(*db, u"USD");
    eur = BudgetCurrencyByCode(*db, u"EUR");
    ASSERT_NE(usd, 0u);
    ASSERT_NE(eur, 0u);
    db->GetViewState().mainCurrencyId = usd;
    db->SetExRate(eur, usd, 1.1);
    auto account = [this](const std::u16string& name, uint64_t currency) {
        auto a = std::make_unique<TAccount>();
        a->name = name;
        a->currencyId = currency;
        return db->AddEntry(std::move(a), 0, CurrentTimestamp());
    };
    checking = account(u"Checking", usd);
    euroAccount = account(u"Euro account", eur);
    savings = account(u"Savings", usd);
    food = AddListEntry(u"Food", 3);
    // The second argument is the parent's id, so Food has to exist before Groceries.
    groceries = AddListEntry(u"Groceries", food);
    fuel = AddListEntry(u"Fuel", 3);
    const uint64_t leisure = AddListEntry(u"Leisure", 3);
    household = AddListEntry(u"Household", 9);
    transport = AddListEntry(u"Transport", 9);
    car = AddListEntry(u"Car", transport);

    const ADate march5 = today - 7;
    groceriesBudget = AddBudget(u"Groceries", TBudget::kMonth, 100, eur, household, {Filter(TBudgetFilter::kCategory, food)});
    // Booked on Groceries while the filter names Food, so the 60 EUR count only if the filter
    // reaches subcategories.
    Spend(march5, euroAccount, 60, groceries);
    fuelBudget = AddBudget(u"Fuel", TBudget::kWeek, 50, usd, car, {Filter(TBudgetFilter::kCategory, fuel)});
    Spend(today - 1, checking, 20, fuel);
    // With today on Wednesday 12 March, this is Tuesday 4 March, a week before the 20 USD payment
    // of 11 March.
    Spend(today - 8, checking, 70, fuel);
    goingOutBudget = AddBudget(u"Going out", TBudget::kMonth, 200, usd, 0, {Filter(TBudgetFilter::kCategory, leisure)});
    {
        TBudget b = StoredBudget(goingOutBudget);
        b.accumulate = 1;
        b.historyDepth = 3;
        db->UpdateBudget(b);
    }
    // Leaves 200 - 150 = 50 USD of February's amount unspent for accumulation to work on.
    Spend(today - 20, checking, 150, leisure); // 20 February
    Spend(today - 2, checking, 50, leisure);
    holidayBudget = AddBudget(u"Holiday", TBudget::kYear, 1000, usd, 0, {Filter(TBudgetFilter::kAccount, savings)}, true);
    {
        TBudget b = StoredBudget(holidayBudget);
        // The 300 below moves between two own accounts, so it counts towards the budget only with
        // transfers switched on.
        b.transfers = 1;
        db->UpdateBudget(b);
        TTransaction t;
        t.date = march5;
        t.fromAccountId = checking;
        t.toAccountId = savings;
        t.amountOut = t.amountIn = 300;
        db->AddTransaction(t);
    }
    ann = AddUser(u"Ann");
    bob = AddUser(u"Bob");
    // Shares the Fuel filter, but by month: both payments fall in March, giving 20 + 70 = 90
    // against 50.
    flatBudget = AddBudget(u"Flat", TBudget::kMonth, 50, usd, household, {Filter(TBudgetFilter::kCategory, fuel)});
    {
        TBudget b = StoredBudget(flatBudget);
        b.SetOwner(1, 0, bob);
        db->UpdateBudget(b);
    }
    // Has to stay last, so that a test's undo history starts with its own changes.
    db->ClearUndoHistory();
}

uint64_t BudgetFixture::AddBudget(const std::u16string& name, uint32_t interval, double amount, uint64_t currency,
                                  uint64_t category, const std::vector<TBudgetFilter>& filters, bool savingsBudget)
{
    TBudget b;
    b.name = name;
    b.interval = interval;
    b.amount = amount;
    b.currencyId = currency;
    b.tagged.categoryId = category;
    b.filters = filters;
    // Spend sets no cleared state, so uncleared transactions must not be left out.
    b.leaveOutUncleared = 0;
    b.incomes = savingsBudget ? 1 : 0;
    return db->AddBudget(b);
}

TBudgetFilter BudgetFixture::Filter(uint8_t kind, uint64_t id, bool exclude)
{
    TBudgetFilter f;
    f.itemKind = kind;
    f.itemId = id;
    f.mode = exclude ? TBudgetFilter::kExclude : TBudgetFilter::kInclude;
    return f;
}

// The amount is in the account's own currency: 60 on the euro account means 60 EUR.
uint64_t BudgetFixture::Spend(ADate day, uint64_t account, double amount, uint64_t category)
{
    TTransaction t;
    t.date = day;
    t.fromAccountId = account;
    t.amountOut = amount;
    t.tagged.categoryId = category;
    return db->AddTransaction(t);
}

TBudget BudgetFixture::StoredBudget(uint64_t id)
{
    const TBaseEntry* e = db->FindEntry(id, tblObjects);
    EXPECT_NE(e, nullptr);
    // EXPECT_NE records a failure but carries on, so null must be caught here; the type check
    // guards the cast below.
    if (e == nullptr || e->GetType() != etBudget) return {};
    TBudget copy(static_cast<const TBudget&>(*e));
    copy.LoadStrings(*db);
    return copy;
}

// The id must belong to an existing category. Changes are made on a copy, which StoreEntry then
// takes over.
void BudgetFixture::SetCategoryOwner(uint64_t id, uint8_t readOnly, uint8_t hidden, uint64_t owner)
{
    auto copy = std::make_unique<TCategory>(*db->FindCategory(id));
    copy->LoadStrings(*db);
    copy->SetOwner(readOnly, hidden, owner);
    db->StoreEntry(std::move(copy), CurrentTimestamp());
}

void BudgetFixture::Login() { ASSERT_TRUE(db->LoginUser(ann)); }

} // namespace budgettest
