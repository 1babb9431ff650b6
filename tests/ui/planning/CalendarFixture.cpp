/*
 * Gives each calendar test a temporary database with a small, fixed household around March 2024:
 * two dollar accounts, a category tree, transactions, events and two schedules. SetUp() adds the
 * currency and accounts first, then the categories, and only then the entries that refer to them
 * by id. The helpers below wrap single additions to the open database, so they can be called only
 * between SetUp() and TearDown().
 */
#include "CalendarFixture.h"

#include <QLocale>

#include "foundation/SettingsStorage.h"
#include "model/Account.h"
#include "model/Category.h"
#include "model/Currency.h"
#include "model/ScheduledTransaction.h"
#include "support/ui/WidgetTestSupport.h"

namespace uitest {

using namespace vemar;

void CalendarFixture::SetUp()
{
    // A fatal failure here or on opening the file leaves SetUp() at once; the test body is then
    // skipped, but TearDown() still runs.
    ASSERT_NO_FATAL_FAILURE(MakeFolder());
    Settings::GetSettings().SetFormats(QStringLiteral("dd.MM.yyyy"), QLatin1Char('.'), QLatin1Char(','));
    db = std::make_unique<TDataBase>();
    ASSERT_NO_FATAL_FAILURE(OpenNewFile(*db, QStringLiteral("calendar.xqd")));
    // Leaves the two accounts below as the only ones that count in the balances.
    DeleteDefaultAccounts(*db);

    db->BeginUndoStep(ukImport);
    auto usd = std::make_unique<TCurrency>();
    usd->symbol = u"$";
    db->AddEntry(std::move(usd), kUsd, 1);
    db->GetViewState().mainCurrencyId = kUsd;
    for (auto [id, name, initial] : {std::tuple{kCash, u"Cash", 100.0}, std::tuple{kBank, u"Bank", 1000.0}}) {
        auto account = std::make_unique<TAccount>();
        account->name = name;
        account->currencyId = kUsd;
        account->initialBalance = initial;
        account->sortIndex = static_cast<uint32_t>(id);
        db->AddEntry(std::move(account), id, 1);
    }
    // Parents are added before their children. The last number is the icon.
    Category(kFood, rootExpense, u"Food", 12);
    Category(kGroceries, kFood, u"Groceries", 13);
    Category(kCafe, kFood, u"Cafe", 14);
    Category(kSalary, rootIncome, u"Salary", 20);
    Category(kShop, rootPayees, u"Corner shop");
    Category(kEmployer, rootPayees, u"Employer");
    Category(kHealth, rootEvents, u"Health", 30);
    Category(kDental, kHealth, u"Dental", 31);
    Category(kHome, rootEvents, u"Home", 32);

    Expense(kCash, 40, -10, u"Old groceries", kGroceries); // 20 February
    Expense(kCash, 12.5, 5, u"Bread", kGroceries, kShop);
    Expense(kBank, 30, 5, u"Lunch", kCafe);
    Income(kBank, 50, 5, u"Bonus", kSalary);
    Income(kCash, 20, 8, u"Refund");
    Expense(kCash, 20, 8, u"Coffee beans", kCafe);
    Expense(kCash, 5, 10, u"XaBcX");
    Expense(kBank, 80, 12, u"Shoes");

    // Rent on the 20th from 20 February: February's is due (entered), March's projected.
    TScheduledTransaction rent;
    // March opens with 1,100 - 40 - 400 = 660 dollars, February's rent included. The March entries
    // bring that to 582.50, and the projected rent on the 20th to 182.50.
    rent.fromAccountId = kBank;
    rent.amountOut = 400;
    rent.description = u"Rent";
    rent.schedule.kind = ScheduleRecord::kMonthly;
    // Months count from 0, so 1 is February.
    rent.schedule.start = ADate::Encode(2024, 1, 20);
    rent.schedule.stepOrDay = 20;
    rentSchedule = db->AddScheduledTransaction(rent);

    // Day 5 gets an event and two tasks besides its three transactions, so one cell holds items of
    // several kinds.
    Event(5, u"Dentist", false, TEvent::kInProgress, kDental);
    Event(5, u"Call plumber", true, TEvent::kInProgress, kHome);
    Event(5, u"Pay school trip", true, TEvent::kCompleted);
    Event(12, u"Failed task", true, TEvent::kFailed, kHealth);

    TScheduledEvent gym;
    gym.name = u"Gym";
    gym.task = 0;
    gym.tagged.categoryId = kHealth;
    gym.schedule.kind = ScheduleRecord::kWeekly;
    gym.schedule.start = March(18);
    gym.schedule.weekdays = {1, 0, 0, 0, 0, 0, 0};
    gymSchedule = db->AddScheduledEvent(gym);
}

void CalendarFixture::TearDown()
{
    // The database goes first because its file lies in the folder removed next.
    db.reset();
    RemoveFolder();
}

uint64_t CalendarFixture::Category(uint64_t id, uint64_t parent, const std::u16string& name, int32_t icon)
{
    auto category = std::make_unique<TCategory>();
    category->parentId = parent;
    category->name = name;
    category->icon = icon;
    return db->AddEntry(std::move(category), id, 1);
}

// The amount is passed as a positive number; setting only the source account makes it an expense.
// Income() mirrors this with the target account.
uint64_t CalendarFixture::Expense(uint64_t account, double amount, int day, const std::u16string& name,
                                  uint64_t category, uint64_t payee)
{
    TTransaction t;
    t.fromAccountId = account;
    t.amountOut = amount;
    t.date = March(day);
    t.tagged.categoryId = category;
    t.tagged.payeeId = payee;
    t.description = name;
    return db->AddTransaction(t);
}

uint64_t CalendarFixture::Income(uint64_t account, double amount, int day, const std::u16string& name,
                                 uint64_t category)
{
    TTransaction t;
    t.toAccountId = account;
    t.amountIn = amount;
    t.date = March(day);
    t.tagged.categoryId = category;
    t.description = name;
    return db->AddTransaction(t);
}

uint64_t CalendarFixture::Event(int day, const std::u16string& name, bool task, uint8_t status, uint64_t category)
{
    TEvent e;
    e.name = name;
    e.date = March(day);
    e.task = task ? 1 : 0;
    e.status = status;
    e.tagged.categoryId = category;
    return db->AddEvent(e);
}

} // namespace uitest
