// The Today section through its real controls: the summary's three sums and the currency rows, the
// hidden accounts read again at each activation, the calendar's month, the toolbar's stored choices
// and what they ask of the lists, the left panel's limits, the section commands, a printout, and a
// picture over the demo database.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLayout>
#include <QListWidget>
#include <QMenu>
#include <QPrinter>
#include <QRegularExpression>
#include <QSplitter>
#include <QSplitterHandle>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "app/demo/DemoDatabase.h"
#include "foundation/SettingsStorage.h"
#include "model/Account.h"
#include "model/Category.h"
#include "model/Clock.h"
#include "model/Currency.h"
#include "model/Event.h"
#include "model/Loan.h"
#include "model/Transaction.h"
#include "platform/rowtree/RowTreeView.h"
#include "store/DataBase.h"
#include "ReportsFixture.h"
#include "support/ui/WidgetTestSupport.h"
#include "ui/common/EntryIcons.h"
#include "ui/planning/CalendarFrame.h"
#include "ui/planning/EventsFrame.h"
#include "ui/reports/TodayFiltersFrame.h"
#include "ui/reports/TodaySummary.h"
#include "ui/reports/TodayViewFrame.h"
#include "ui/transactions/TransactionColumns.h"
#include "ui/transactions/TransactionCommands.h"
#include "ui/transactions/TransactionsFrame.h"

namespace {

using vemar::ADate;

int Setting(const char* section, const char* key)
{
    return Settings::GetSettings().ReadInteger(QString::fromLatin1(section), QString::fromLatin1(key), -99);
}

void Store(const char* section, const char* key, int value)
{
    Settings::GetSettings().WriteInteger(QString::fromLatin1(section), QString::fromLatin1(key), value);
}

// The entry ids of the list's rows.
std::set<uint64_t> EntryIds(const platform::TRowNode& node)
{
    std::set<uint64_t> out;
    for (const platform::TRowNode* child : node.Children()) {
        if (child->Row.RowKind == platform::rkEntry)
            out.insert(child->Row.Key);
        out.merge(EntryIds(*child));
    }
    return out;
}

// The days of a list's day rows, top to bottom.
std::vector<int32_t> Days(const platform::TRowTree& tree)
{
    std::vector<int32_t> days;
    for (const platform::TRowNode* row : tree.Root().Children())
        if (row->Row.RowKind == platform::rkGroup && row->Row.GroupCode == platform::gcDay)
            days.push_back(row->Row.Date);
    return days;
}

class TodaySectionTest : public uitest::NewDatabaseFixture {
protected:
    void SetUp() override
    {
        NewDatabaseFixture::SetUp();
        usd = CurrencyByCode(u"USD");
        eur = CurrencyByCode(u"EUR");
        db->GetViewState().mainCurrencyId = usd;
        db->GetViewState().periodStart = today - 3;
        db->GetViewState().periodEnd = today + 3;
        std::vector<vemar::TAccount> accounts;
        db->GetAccounts(accounts, true);
        main = accounts.front().GetId();
        auto first = std::make_unique<vemar::TAccount>(accounts.front());
        first->currencyId = usd;
        first->initialBalance = 500;
        db->StoreEntry(std::move(first), vemar::CurrentTimestamp());
    }

    uint64_t CurrencyByCode(const std::u16string& code)
    {
        std::vector<vemar::TCurrency> all;
        db->GetAllCurrencies(all, false);
        for (const vemar::TCurrency& c : all)
            if (c.GetCode() == code)
                return c.GetId();
        return 0;
    }

    uint64_t AddAccount(const std::u16string& name, uint64_t currency, double initial, bool visible = true)
    {
        auto account = std::make_unique<vemar::TAccount>();
        account->name = name;
        account->currencyId = currency;
        account->initialBalance = initial;
        account->visible = visible ? 1 : 0;
        return db->AddEntry(std::move(account), 0, vemar::CurrentTimestamp());
    }

    uint64_t AddExpense(uint64_t account, ADate day, double amount, const std::u16string& description,
                        uint8_t status = vemar::TTransaction::kCleared)
    {
        vemar::TTransaction t;
        t.date = day;
        t.fromAccountId = account;
        t.amountOut = amount;
        t.description = description;
        t.status = status;
        return db->AddTransaction(t);
    }

    std::unique_ptr<ui::TTodayViewFrame> Open()
    {
        auto section = std::make_unique<ui::TTodayViewFrame>(nullptr);
        section->resize(1280, 760);
        section->SetDatabase(db.get());
        section->Init();
        section->show();
        section->Activate();
        uitest::Settle();
        return section;
    }

    static std::set<uint64_t> Listed(ui::TTodayViewFrame& section)
    {
        return EntryIds(section.TransactionsFrame1->TransactionsTreeView->Tree().Root());
    }

    vemar::FixedClock clock{vemar::CivilDay{2025, 3, 12}, 17417664000000ull};
    vemar::ScopedClock pinned{clock};
    ADate today = ADate::Today();
    uint64_t usd = 0;
    uint64_t eur = 0;
    uint64_t main = 0;
};

// One account of 1,000 in a currency at 2.0 and one of 500 in the main currency, a borrowed loan
// with 300 open: 2,500, -300 and 2,200. Uncleared and future transactions change nothing; the
// currency rows show one unit of each enabled currency in the main one (1.0 without a rate).
TEST_F(TodaySectionTest, TheSummaryAddsAccountsAndLoansInTheMainCurrency)
{
    ASSERT_TRUE(db->SetExRate(eur, usd, 2.0));
    AddAccount(u"Euro savings", eur, 1000);
    AddExpense(main, today, 40, u"Not yet cleared", vemar::TTransaction::kUncleared);
    AddExpense(main, today + 2, 60, u"Cleared next week");
    vemar::TLoan loan;
    loan.name = u"Car";
    loan.currencyId = usd;
    loan.borrowed = 1;
    loan.fixed = 1;
    loan.amount = 300;
    loan.amountToPay = 300;
    loan.date = today - 10;
    loan.repaymentDate = today + 300;
    ASSERT_NE(db->AddLoan(loan), 0u);

    auto section = Open();
    EXPECT_DOUBLE_EQ(section->OverallBalance(), 2500.0);
    EXPECT_DOUBLE_EQ(section->LoansSummary(), -300.0);
    const double amounts[] = {2500.0, -300.0, 2200.0};
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(section->SummaryAmountText(row), QString::fromStdU16String(db->FormatCurrencyAmount(amounts[row], usd, true)))
            << row;

    ASSERT_EQ(section->LBCurrencies->count(), static_cast<int>(section->Currencies().size()));
    std::map<uint64_t, QString> values;
    for (int row = 0; row < section->LBCurrencies->count(); ++row)
        values[section->Currencies()[static_cast<size_t>(row)].GetId()] = section->CurrencyValueText(row);
    EXPECT_EQ(values.at(usd), QString());
    EXPECT_EQ(values.at(eur), QString::fromStdU16String(db->FormatCurrencyAmount(2.0, usd, true)));
    const uint64_t gbp = CurrencyByCode(u"GBP");
    EXPECT_EQ(values.at(gbp), QString::fromStdU16String(db->FormatCurrencyAmount(1.0, usd, true)));
    EXPECT_FALSE(section->CurrencyName(0).isEmpty());

    // The rows are painted from those values.
    const QImage picture = section->grab().toImage();
    EXPECT_FALSE(picture.isNull());
    section->Deinit();
}

// A hidden account stays out of the balance and the list until the accounts panel's option says
// otherwise, and the option is read when the section is shown, not at every refresh; the calendar
// counts every account the user may see.
TEST_F(TodaySectionTest, HiddenAccountsAreReadAgainAtActivation)
{
    const uint64_t safe = AddAccount(u"Safe", usd, 700, false);
    const uint64_t fromSafe = AddExpense(safe, today, 25, u"From the safe");
    const uint64_t fromChecking = AddExpense(main, today, 10, u"From checking");
    const uint64_t earlier = AddExpense(safe, today - 1, 5, u"Earlier from the safe");
    auto section = Open();
    EXPECT_DOUBLE_EQ(section->OverallBalance(), 490.0);
    EXPECT_EQ(Listed(*section), std::set<uint64_t>{fromChecking});
    const ui::TCalendarCell* cell = nullptr;
    for (const ui::TCalendarCell& c : section->CalendarFrame1->Month().Cells())
        if (c.day == today - 1)
            cell = &c;
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->hasEntries) << "the calendar takes hidden accounts too";

    Store("Accounts", "ShowHiddenAccounts", 1);
    section->TodayFiltersFrame1->BtCategories->trigger(); // a refresh, not an activation
    uitest::Settle();
    EXPECT_DOUBLE_EQ(section->OverallBalance(), 490.0);
    section->Activate();
    uitest::Settle();
    EXPECT_TRUE(section->ShowHiddenAccounts());
    EXPECT_DOUBLE_EQ(section->OverallBalance(), 1160.0);
    EXPECT_EQ(Listed(*section), (std::set<uint64_t>{fromSafe, fromChecking, earlier}));
    section->Deinit();
}

// Showing the section again over unchanged data computes the sums but keeps the calendar and the
// list as they are; a change in the store, the hidden-accounts option, a new day, another first day
// of the week (a merge brings one in without a change of an entry), a new language or any request of
// the toolbar fills them again.
TEST_F(TodaySectionTest, AnActivationOverUnchangedDataKeepsTheList)
{
    const uint64_t first = AddExpense(main, today, 10, u"Bread");
    auto section = Open();
    const int filled = section->ListRefillCount();
    const int refreshed = section->RefreshCount();
    section->Activate();
    uitest::Settle();
    EXPECT_EQ(section->ListRefillCount(), filled);
    EXPECT_EQ(section->RefreshCount(), refreshed + 1);

    struct Step {
        const char* what;
        std::function<void()> act;
    };
    uint64_t second = 0;
    const Step steps[] = {
        {"a transaction added", [&] { second = AddExpense(main, today, 5, u"Milk"); }},
        {"the hidden-accounts option", [&] { Store("Accounts", "ShowHiddenAccounts", 1); }},
        {"a new day", [&] { clock.SetToday({2025, 3, 13}); }},
        {"another first day of the week", [&] { db->SetFirstDayOfWeek(db->FirstDayOfWeek() == 6 ? 5 : 6); }},
        {"a new language", [&] { section->Localize(); }},
    };
    for (const Step& step : steps) {
        const int before = section->ListRefillCount();
        step.act();
        section->Activate();
        uitest::Settle();
        EXPECT_EQ(section->ListRefillCount(), before + 1) << step.what;
        EXPECT_EQ(section->CalendarFrame1->Month().FirstDayOfWeek(), db->FirstDayOfWeek()) << step.what;
    }
    EXPECT_EQ(Listed(*section), (std::set<uint64_t>{first, second}));

    // Requests of the toolbar always fill the list, whatever the activation left.
    const int before = section->ListRefillCount();
    section->TodayFiltersFrame1->BtPayee->trigger();
    uitest::Settle();
    EXPECT_EQ(section->ListRefillCount(), before + 1);
    section->Deinit();
}

// "Awaiting approval" reads what it holds, flat and grouped by categories; the summary's balance
// leaves it out.
TEST_F(TodaySectionTest, AwaitingApprovalReadsWhatItHolds)
{
    const uint64_t food = db->AddEntry(
        [] {
            auto c = std::make_unique<vemar::TCategory>();
            c->name = u"Food";
            c->parentId = vemar::rootExpense;
            return c;
        }(),
        0, vemar::CurrentTimestamp());
    vemar::TTransaction t;
    t.date = today - 1;
    t.fromAccountId = main;
    t.amountOut = 23.40;
    t.description = u"Market";
    t.tagged.categoryId = food;
    t.status = vemar::TTransaction::kUncleared;
    db->AddTransaction(t);
    AddExpense(main, today - 1, 10, u"Bread");
    auto section = Open();
    const auto amountOf = [&](const QString& caption) {
        const platform::TRowTree& tree = section->TransactionsFrame1->TransactionsTreeView->Tree();
        for (const platform::TRowNode* row : tree.Root().Children())
            if (!row->Row.Cells.empty() && row->Row.Cells.front().Text == caption) {
                const platform::VTColumn* cell = tree.CellOf(row->Row, ui::tcAmount);
                return cell != nullptr ? cell->Text : QStringLiteral("(no amount)");
            }
        return QStringLiteral("(no row)");
    };
    EXPECT_EQ(amountOf(QStringLiteral("Awaiting approval")), QStringLiteral("-23.40"));
    section->TodayFiltersFrame1->BtCategories->trigger();
    uitest::Settle();
    EXPECT_EQ(amountOf(QStringLiteral("Awaiting approval")), QStringLiteral("-23.40"));
    EXPECT_DOUBLE_EQ(section->OverallBalance(), 490);
    section->Deinit();
}

// What the list held each time its rows were painted: the section's refills begun and the rows.
class TListPaints : public QObject {
public:
    explicit TListPaints(ui::TTodayViewFrame& section) : section_(section)
    {
        section.TransactionsFrame1->TransactionsTreeView->viewport()->installEventFilter(this);
    }
    struct TPaint {
        int refreshes;
        size_t rows;
    };
    std::vector<TPaint> paints;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            paints.push_back({section_.RefreshCount(),
                              section_.TransactionsFrame1->TransactionsTreeView->Tree().Root().Children().size()});
        return false;
    }

private:
    ui::TTodayViewFrame& section_;
};

// A section shown and activated for the first time is painted once its refill ran: its list is
// never painted empty first (a person would see the section without its rows, then painted again).
TEST_F(TodaySectionTest, AFirstActivationPaintsTheListAfterItsRefill)
{
    AddExpense(main, today, 10, u"Bread");
    auto section = std::make_unique<ui::TTodayViewFrame>(nullptr);
    section->resize(1280, 760);
    section->SetDatabase(db.get());
    section->Init();
    section->show();
    const TListPaints log(*section);
    const int before = section->RefreshCount();
    section->Activate();
    uitest::Settle();
    ASSERT_FALSE(log.paints.empty());
    for (const TListPaints::TPaint& paint : log.paints) {
        EXPECT_GT(paint.refreshes, before);
        EXPECT_GT(paint.rows, 0u);
    }
    EXPECT_EQ(section->RefreshCount(), before + 1);
    section->Deinit();
}

TEST(TodayMonth, TheCurrentMonthEndsOnItsLastDay)
{
    struct Case {
        int year, month, day;   // today, month 1..12
        int lastDay;            // of that month
    } const cases[] = {
        {2024, 2, 10, 29}, {2100, 2, 10, 28}, {2000, 2, 29, 29}, {2025, 12, 31, 31}, {2025, 4, 1, 30},
    };
    for (const Case& c : cases) {
        const ADate day = ADate::Encode(c.year, c.month - 1, c.day);
        const auto [first, last] = ui::MonthOf(day);
        EXPECT_EQ(first, ADate::Encode(c.year, c.month - 1, 1)) << c.year << "-" << c.month;
        EXPECT_EQ(last, ADate::Encode(c.year, c.month - 1, c.lastDay)) << c.year << "-" << c.month;
    }
}

// With "Current month" checked the calendar shows this month (29 February in a leap year, 28 in
// 2100) while the list shows the toolbar's week; unchecked, the calendar follows the week.
TEST_F(TodaySectionTest, CurrentMonthKeepsTheCalendarOnThisMonth)
{
    clock.SetToday({2024, 2, 10});
    const ADate day = ADate::Today();
    db->GetViewState().periodStart = day - 2;
    db->GetViewState().periodEnd = day + 4;
    auto section = Open();
    ASSERT_TRUE(section->BtCurrentMonth->isChecked());
    const ui::TCalendarMonth& month = section->CalendarFrame1->Month();
    EXPECT_EQ(month.PeriodStart(), ADate::Encode(2024, 1, 1));
    EXPECT_EQ(month.PeriodEnd(), ADate::Encode(2024, 1, 29));
    EXPECT_EQ(section->TransactionsFrame1->PeriodStart(), day - 2);
    EXPECT_EQ(section->TransactionsFrame1->PeriodEnd(), day + 4);

    clock.SetToday({2100, 2, 10});
    section->Activate();
    uitest::Settle();
    EXPECT_EQ(month.PeriodEnd(), ADate::Encode(2100, 1, 28));

    section->BtCurrentMonth->trigger();
    uitest::Settle();
    EXPECT_EQ(month.PeriodStart(), day - 2);
    EXPECT_EQ(month.PeriodEnd(), day + 4);
    section->Deinit();
    EXPECT_EQ(Setting("TodayView", "CalendarCurrentMonth"), 0);
}

// A first run: no grouping, the transactions list, no row per empty day, ascending days, no status
// filter, the lists' buttons hidden; the modes are stored at the first activation.
TEST_F(TodaySectionTest, TheToolbarStartsWithItsDefaults)
{
    auto section = Open();
    ui::TTodayFiltersFrame& bar = *section->TodayFiltersFrame1;
    EXPECT_TRUE(bar.BtFlat->isChecked());
    EXPECT_TRUE(bar.BtTransactions->isChecked());
    EXPECT_FALSE(bar.BtAllDays->isChecked());
    EXPECT_TRUE(bar.BtAscending->isChecked());
    EXPECT_FALSE(bar.IsStatusFilterOn());
    EXPECT_FALSE(bar.BtActions->isChecked());
    EXPECT_TRUE(section->TransactionsFrame1->isVisible());
    EXPECT_FALSE(section->EventsFrame1->isVisible());
    EXPECT_FALSE(section->TransactionsFrame1->ButtonsPanel->isVisible());
    EXPECT_TRUE(bar.BtFilters->isVisible());
    EXPECT_FALSE(bar.BtEventFilters->isVisible());
    EXPECT_EQ(Setting("TodayView_Filters", "GroupMode"), 0);
    EXPECT_EQ(Setting("TodayView_Filters", "ViewMode"), 0);
    EXPECT_EQ(Setting("TodayView_Filters", "FilterMode"), 0);
    EXPECT_TRUE(section->TransactionsFrame1->Options().GroupBySplit) << "<none> keeps a split's parts under it";
    EXPECT_TRUE(section->TransactionsFrame1->Options().DayGrouping);

    // Actions shows both lists' buttons.
    QTest::mouseClick(bar.BtActions, Qt::LeftButton);
    uitest::Settle();
    EXPECT_TRUE(section->TransactionsFrame1->ButtonsPanel->isVisible());
    EXPECT_FALSE(section->EventsFrame1->ButtonsPanel->isHidden());
    section->Deinit();
    EXPECT_EQ(Setting("TodayView_Filters", "AllDays"), 0);
    EXPECT_EQ(Setting("TodayView_Filters", "DateSorting"), 1);
}

// View > Date sorting turns the days at once, in the transactions list and in the events list
// alike; a header click orders the rows within the days and leaves the days as chosen.
TEST_F(TodaySectionTest, DateSortingTurnsTheDaysAtOnceInBothLists)
{
    for (const int d : {-2, 0, 2})
        AddExpense(main, today + d, 10 + d, u"Purchase");
    for (const int d : {-1, 1}) {
        vemar::TEvent event;
        event.SetDefaults();
        event.name = u"Visit";
        event.task = 0; // a task still open stands under "Awaiting approval", not its day
        event.date = event.secondDate = today + d;
        ASSERT_NE(db->AddEvent(event), 0u);
    }
    auto section = Open();
    ui::TTodayFiltersFrame& bar = *section->TodayFiltersFrame1;
    const int32_t day = static_cast<int32_t>(today);
    const platform::TRowTree& transactions = section->TransactionsFrame1->TransactionsTreeView->Tree();
    ASSERT_EQ(Days(transactions), (std::vector<int32_t>{day - 2, day, day + 2}));

    bar.BtDescending->trigger();
    uitest::Settle();
    EXPECT_EQ(Days(transactions), (std::vector<int32_t>{day + 2, day, day - 2}));

    QHeaderView* header = section->TransactionsFrame1->TransactionsTreeView->header();
    const int amount = transactions.ColumnOfType(ui::tcAmount);
    ASSERT_GE(amount, 0);
    const QPoint at(header->sectionViewportPosition(amount) + header->sectionSize(amount) / 2, header->height() / 2);
    for (int click = 0; click < 2; ++click) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        uitest::Settle();
        EXPECT_EQ(Days(transactions), (std::vector<int32_t>{day + 2, day, day - 2})) << "header click " << click;
    }

    bar.BtAscending->trigger();
    uitest::Settle();
    EXPECT_EQ(Days(transactions), (std::vector<int32_t>{day - 2, day, day + 2}));

    bar.BtEvents->trigger();
    uitest::Settle();
    const platform::TRowTree& events = section->EventsFrame1->EventsTree->Tree();
    ASSERT_EQ(Days(events), (std::vector<int32_t>{day - 1, day + 1}));
    bar.BtDescending->trigger();
    uitest::Settle();
    EXPECT_EQ(Days(events), (std::vector<int32_t>{day + 1, day - 1}));
    bar.BtAscending->trigger();
    uitest::Settle();
    EXPECT_EQ(Days(events), (std::vector<int32_t>{day - 1, day + 1}));
    section->Deinit();
}

// Stored values out of range are held to their ranges; a view mode other than 0 and 1 checks
// neither view, and the section then shows the events.
TEST_F(TodaySectionTest, StoredChoicesAreHeldToTheirRanges)
{
    Store("TodayView_Filters", "GroupMode", 9);
    Store("TodayView_Filters", "FilterMode", -1);
    Store("TodayView_Filters", "EventFilterMode", 2);
    Store("TodayView_Filters", "ViewMode", 5);
    Store("TodayView_Filters", "AllDays", 1);
    Store("TodayView_Filters", "DateSorting", 0);
    auto section = Open();
    ui::TTodayFiltersFrame& bar = *section->TodayFiltersFrame1;
    EXPECT_TRUE(bar.BtProjects->isChecked());
    EXPECT_TRUE(bar.BtFilterNone->isChecked());
    EXPECT_TRUE(bar.BtInProgress->isChecked());
    EXPECT_FALSE(bar.BtTransactions->isChecked());
    EXPECT_FALSE(bar.BtEvents->isChecked());
    EXPECT_TRUE(bar.BtAllDays->isChecked());
    EXPECT_TRUE(bar.BtDescending->isChecked());
    EXPECT_TRUE(section->EventsFrame1->isVisible());
    EXPECT_FALSE(section->TransactionsFrame1->isVisible());
    EXPECT_EQ(Setting("TodayView_Filters", "GroupMode"), 4);
    EXPECT_EQ(Setting("TodayView_Filters", "ViewMode"), 5) << "kept until a view is chosen";
    section->Deinit();
}

// "Cleared" stores FilterMode 2 and the list shows status 1 only; showing the filter bar lifts the
// status filter and keeps the stored mode; hiding it applies the filter again. Events and tasks
// have a Filters button of their own, with a filter bar flag of its own.
TEST_F(TodaySectionTest, StatusFiltersApplyWhileTheFilterBarIsHidden)
{
    const uint64_t cleared = AddExpense(main, today, 10, u"Cleared one");
    const uint64_t uncleared = AddExpense(main, today, 20, u"Uncleared one", vemar::TTransaction::kUncleared);
    auto section = Open();
    ui::TTodayFiltersFrame& bar = *section->TodayFiltersFrame1;
    const std::set<uint64_t> both{cleared, uncleared};
    EXPECT_EQ(Listed(*section), both);

    bar.BtCleared->trigger();
    uitest::Settle();
    EXPECT_EQ(Setting("TodayView_Filters", "FilterMode"), 2);
    EXPECT_TRUE(bar.IsStatusFilterOn());
    EXPECT_EQ(bar.GetStatusFilter(), 1);
    EXPECT_EQ(Listed(*section), std::set<uint64_t>{cleared});

    QTest::mouseClick(bar.BtFilters, Qt::LeftButton, {}, QPoint(8, bar.BtFilters->height() / 2));
    uitest::Settle();
    EXPECT_TRUE(bar.BtFilters->isChecked());
    EXPECT_TRUE(section->TransactionsFrame1->FilterPanel->isVisible());
    EXPECT_FALSE(bar.IsStatusFilterOn());
    EXPECT_EQ(Listed(*section), both);
    bar.BtReconciled->trigger(); // chosen while the bar is shown: not stored
    uitest::Settle();
    EXPECT_EQ(Setting("TodayView_Filters", "FilterMode"), 2);

    QTest::mouseClick(bar.BtFilters, Qt::LeftButton, {}, QPoint(8, bar.BtFilters->height() / 2));
    uitest::Settle();
    EXPECT_FALSE(section->TransactionsFrame1->FilterPanel->isVisible());
    EXPECT_EQ(Setting("TodayView_Filters", "FilterMode"), 3);
    EXPECT_TRUE(Listed(*section).empty());

    // The events view: its own button and flag.
    bar.BtEvents->trigger();
    uitest::Settle();
    EXPECT_EQ(Setting("TodayView_Filters", "ViewMode"), 1);
    EXPECT_FALSE(bar.BtFilters->isVisible());
    EXPECT_TRUE(bar.BtEventFilters->isVisible());
    EXPECT_TRUE(section->EventsFrame1->isVisible());
    EXPECT_FALSE(bar.EventsFilterBarShown());
    bar.BtCompleted->trigger();
    uitest::Settle();
    EXPECT_EQ(Setting("TodayView_Filters", "EventFilterMode"), 3);
    EXPECT_TRUE(bar.IsEventFilterOn());
    EXPECT_EQ(bar.GetEventFilter(), 2);
    section->Deinit();
}

// Search (7) toggles the visible list's filter bar only; Previous and Next (5, 6) move the toolbar's
// period, which the sections share, and the list and calendar follow.
TEST_F(TodaySectionTest, SectionCommandsActOnTheToolbarAndTheVisibleList)
{
    auto section = Open();
    section->BtCurrentMonth->trigger(); // the calendar follows the toolbar
    uitest::Settle();
    const ADate start = section->TodayFiltersFrame1->PeriodStart();
    const ADate end = section->TodayFiltersFrame1->PeriodEnd();
    section->ExecuteCommand(ui::scNextPeriod);
    uitest::Settle();
    const ADate next = section->TodayFiltersFrame1->PeriodStart();
    EXPECT_GT(next, start);
    EXPECT_EQ(db->GetViewState().periodStart, next);
    EXPECT_EQ(section->TransactionsFrame1->PeriodStart(), next);
    EXPECT_EQ(section->CalendarFrame1->Month().PeriodStart(), next);
    section->ExecuteCommand(ui::scPreviousPeriod);
    uitest::Settle();
    EXPECT_EQ(section->TodayFiltersFrame1->PeriodStart(), start);
    EXPECT_EQ(section->TodayFiltersFrame1->PeriodEnd(), end);

    section->ExecuteCommand(ui::scSearch);
    uitest::Settle();
    EXPECT_TRUE(section->TransactionsFrame1->FilterPanel->isVisible());
    EXPECT_TRUE(section->TodayFiltersFrame1->TransactionsFilterBarShown());
    EXPECT_FALSE(section->TodayFiltersFrame1->EventsFilterBarShown());
    section->ExecuteCommand(ui::scSearch);
    uitest::Settle();
    EXPECT_FALSE(section->TransactionsFrame1->FilterPanel->isVisible());
    section->Deinit();
}

// The keyboard alone: the section opens with the list focused; Tab goes round the toolbar's buttons
// and back to the list, each stop drawing its focus; Space opens the View menu and Enter chooses in
// it; Alt+Down opens the menu of a button whose menu hangs at its arrow; Down walks the list to a
// transaction, which the window's Edit command (the main window's Return key) opens.
TEST_F(TodaySectionTest, TheKeyboardWalksTheSection)
{
    const uint64_t bread = AddExpense(main, today, 10, u"Bread");
    std::vector<ui::TEditorRequest> opened;
    ui::SetTransactionEditors({[&opened](QWidget*, const ui::TEditorRequest& r) {
                                   opened.push_back(r);
                                   return false;
                               },
                               {}});
    auto section = Open();
    // The main window's Edit command and its key.
    QAction edit(section.get());
    edit.setShortcut(QKeySequence(Qt::Key_Return));
    section->addAction(&edit);
    int edits = 0;
    QObject::connect(&edit, &QAction::triggered, section.get(), [&] {
        ++edits;
        section->ExecuteCommand(ui::scEdit);
    });
    section->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(section.get()));
    ui::TTodayFiltersFrame& bar = *section->TodayFiltersFrame1;
    QWidget* tree = section->TransactionsFrame1->TransactionsTreeView;
    ASSERT_EQ(QApplication::focusWidget(), tree);

    std::vector<QWidget*> stops;
    for (int i = 0; i < 60 && (stops.empty() || QApplication::focusWidget() != tree); ++i) {
        QWidget* from = QApplication::focusWidget();
        QTest::keyClick(from, Qt::Key_Tab);
        QWidget* to = QApplication::focusWidget();
        ASSERT_NE(to, nullptr);
        ASSERT_NE(to, from) << "Tab is stuck in " << from->objectName().toStdString();
        EXPECT_TRUE(to->isVisible() && to->isEnabled()) << to->objectName().toStdString();
        stops.push_back(to);
    }
    EXPECT_EQ(QApplication::focusWidget(), tree) << "Tab comes back to the list";
    for (QWidget* w : std::initializer_list<QWidget*>{section->BtCalendar, bar.BtView, bar.BtGroup, bar.BtFilters,
                                                      bar.BtActions})
        EXPECT_NE(std::find(stops.begin(), stops.end(), w), stops.end()) << w->objectName().toStdString();

    // A focused button looks focused.
    for (int i = 0; i < 60 && QApplication::focusWidget() != bar.BtView; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), bar.BtView);
    const QImage focused = bar.BtView->grab().toImage();
    QTest::keyClick(bar.BtView, Qt::Key_Tab);
    EXPECT_NE(bar.BtView->grab().toImage(), focused);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), bar.BtView);

    // Space opens the View menu; Down to the events and tasks and Enter choose them.
    QMenu* shown = nullptr;
    QTimer::singleShot(0, [&] {
        shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (shown == nullptr)
            return;
        for (int i = 0; i < 8 && shown->activeAction() != bar.BtEvents; ++i)
            QTest::keyClick(shown, Qt::Key_Down);
        QTest::keyClick(shown, Qt::Key_Return);
    });
    QTest::keyClick(bar.BtView, Qt::Key_Space);
    uitest::Settle();
    EXPECT_EQ(shown, bar.ViewMenu);
    EXPECT_TRUE(bar.BtEvents->isChecked());
    EXPECT_FALSE(section->TransactionsShown());
    bar.BtTransactions->trigger();
    uitest::Settle();

    // Alt+Down opens the status filter's menu; Escape closes it.
    shown = nullptr;
    QTimer::singleShot(0, [&] {
        shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (shown != nullptr)
            QTest::keyClick(shown, Qt::Key_Escape);
    });
    bar.BtFilters->setFocus();
    QTest::keyClick(bar.BtFilters, Qt::Key_Down, Qt::AltModifier);
    uitest::Settle();
    EXPECT_EQ(shown, bar.FiltersMenu);

    // On the list: Down to the transaction's row, then the window's Edit command opens it.
    auto* view = section->TransactionsFrame1->TransactionsTreeView;
    view->setFocus();
    view->expandAll();
    view->setCurrentIndex(view->model()->index(0, 0));
    for (int i = 0; i < 5 && (view->FocusedNode() == nullptr || view->FocusedNode()->Row.RowKind != platform::rkEntry); ++i)
        QTest::keyClick(view, Qt::Key_Down);
    edit.trigger();
    EXPECT_EQ(edits, 1);
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(opened.front().Call, ui::TEditorCall::Edit);
    EXPECT_EQ(opened.front().Id, bread);
    ui::SetTransactionEditors({});
    section->Deinit();
}

// The left panel: a drag beyond 400 pixels is refused and never stored, a larger stored width still
// applies at start, and hiding the panel leaves a 16-pixel spacer and a list margin of 8.
TEST_F(TodaySectionTest, TheLeftPanelKeepsItsLimits)
{
    auto section = Open();
    QSplitterHandle* handle = section->LeftSplitter->handle(1);
    auto drag = [&](int dx) {
        const QPoint from(handle->width() / 2, handle->height() / 2);
        QTest::mousePress(handle, Qt::LeftButton, {}, from);
        QTest::mouseMove(handle, from + QPoint(dx, 0));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, from + QPoint(dx, 0));
        uitest::Settle();
    };
    EXPECT_EQ(section->LeftPanel->width(), 300);
    drag(50);
    EXPECT_EQ(section->LeftPanel->width(), 350);
    EXPECT_EQ(Setting("TodayView", "LeftPanelWidth"), 350);
    drag(200);
    EXPECT_EQ(section->LeftPanel->width(), 400);
    EXPECT_LE(Setting("TodayView", "LeftPanelWidth"), 400);
    EXPECT_EQ(section->Panel2->width(), 400 + section->LeftSplitter->handleWidth() - section->BtCalendar->width() - 8);

    QTest::mouseClick(section->BtCalendar, Qt::LeftButton, {}, QPoint(8, section->BtCalendar->height() / 2));
    uitest::Settle();
    EXPECT_FALSE(section->LeftPanel->isVisible());
    EXPECT_FALSE(section->BtCalendar->isChecked());
    EXPECT_EQ(section->Panel2->width(), 16);
    EXPECT_EQ(section->ListPanel->layout()->contentsMargins().left(), 8);
    section->Deinit();
    EXPECT_EQ(Setting("TodayView", "CalendarPanelVisible"), 0);

    Store("TodayView", "LeftPanelWidth", 450);
    Store("TodayView", "CalendarPanelVisible", 1);
    auto again = Open();
    EXPECT_TRUE(again->LeftPanel->isVisible());
    EXPECT_EQ(again->LeftPanel->width(), 450);
    EXPECT_EQ(again->ListPanel->layout()->contentsMargins().left(), 0);
    again->Deinit();
}

// A narrow window hides the Filters captions; widening it by more than 10 pixels beyond their width
// shows them again.
TEST_F(TodaySectionTest, ANarrowToolbarHidesTheFiltersCaption)
{
    auto section = Open();
    ui::TTodayFiltersFrame& bar = *section->TodayFiltersFrame1;
    ASSERT_TRUE(bar.CaptionsShown());
    const int panel = bar.FiltersPanel->width();
    const int needed = bar.ActionsToolBar->sizeHint().width();
    section->resize(section->width() - (panel - needed) - 20, section->height());
    uitest::Settle();
    EXPECT_FALSE(bar.CaptionsShown());
    EXPECT_EQ(bar.BtFilters->toolButtonStyle(), Qt::ToolButtonIconOnly);
    section->resize(1280, 760);
    uitest::Settle();
    EXPECT_TRUE(bar.CaptionsShown());
    section->Deinit();
}

// The printout of the visible list: the title line, the list's rows, page footers.
TEST_F(TodaySectionTest, PrintsTheVisibleList)
{
    for (int i = 0; i < 60; ++i)
        AddExpense(main, today - 3 + i % 7, 5 + i, u"Purchase " + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)));
    auto section = Open();
    const QString pdfPath = dir->filePath(QStringLiteral("today.pdf"));
    {
        QPrinter pdf(QPrinter::HighResolution);
        pdf.setOutputFormat(QPrinter::PdfFormat);
        pdf.setOutputFileName(pdfPath);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        ASSERT_TRUE(section->PrintTo(pdf));
    }
    QFile file(pdfPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    const auto pages = QString::fromLatin1(bytes).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]")));
    EXPECT_GE(pages, 2);
    // To look at it: HOLLOWMERE_KEEP_PDF=/tmp/today.pdf, then pdftoppm -png -r 60 /tmp/today.pdf /tmp/page.
    if (const char* keep = std::getenv("HOLLOWMERE_KEEP_PDF")) {
        QFile::remove(QString::fromLocal8Bit(keep));
        QFile::copy(pdfPath, QString::fromLocal8Bit(keep));
    }
    section->Deinit();
}

// The section over the demo database, as a person sees it: every pane has content, and the list's
// texts show whole at the default font size and at the largest the settings offer. With
// HOLLOWMERE_SCREENSHOTS set, the pictures are written there.
TEST_F(TodaySectionTest, OverTheDemoDatabase)
{
    const std::u16string path = dir->filePath("demo.xqd").toStdU16String();
    ASSERT_EQ(demo::WriteDemoDatabase(path, demo::TLanguage::English, ADate::Today()), 0);
    ui::FillEntryIcons();
    const auto [first, last] = ui::MonthOf(today);
    const QString shots = qEnvironmentVariable("HOLLOWMERE_SCREENSHOTS");
    Settings::CSettingsStorage& settings = Settings::GetSettings();
    const int defaultSize = settings.FontSize;
    for (const int fontSize : {defaultSize, 18}) {
        SCOPED_TRACE(fontSize);
        settings.FontSize = fontSize;
        // As in the program, the section is set up before the database opens (its main currency
        // is known only then).
        vemar::TDataBase demoDb;
        ui::TTodayViewFrame section(nullptr);
        section.resize(1280, 760);
        section.SetDatabase(&demoDb);
        section.Init();
        ASSERT_EQ(demoDb.OpenDataBase(path), 0);
        demoDb.GetViewState().periodStart = first;
        demoDb.GetViewState().periodEnd = last;
        section.show();
        section.Activate();
        uitest::Settle();
        QTest::qWait(200);
        EXPECT_GT(section.OverallBalance(), 0.0);
        EXPECT_LT(section.LoansSummary(), 0.0);
        for (int row = 0; row < static_cast<int>(section.Currencies().size()); ++row)
            if (section.Currencies()[static_cast<size_t>(row)].GetId() != demoDb.GetViewState().mainCurrencyId) {
                EXPECT_NE(section.CurrencyValueText(row), QString::fromStdU16String(demoDb.FormatCurrencyAmount(
                                                              1.0, demoDb.GetViewState().mainCurrencyId, true)))
                    << "a rate for " << section.CurrencyName(row).toStdString();
            }
        EXPECT_FALSE(Listed(section).empty());
        // The list's names, dates, amounts, categories and payees show whole, pictures beside them
        // included.
        ui::TTransactionsTree& list = *section.TransactionsFrame1->TransactionsTreeView;
        const QFontMetrics metrics(list.font());
        EXPECT_EQ(list.font().pointSize(), fontSize);
        std::vector<const platform::TRowNode*> stack{&list.Tree().Root()};
        while (!stack.empty()) {
            const platform::TRowNode* node = stack.back();
            stack.pop_back();
            for (const platform::TRowNode* child : node->Children())
                stack.push_back(child);
            if (node->Row.RowKind != platform::rkEntry)
                continue;
            for (const int32_t type : {ui::tcName, ui::tcDate, ui::tcAmount, ui::tcCategory, ui::tcPayee}) {
                const int column = list.Tree().ColumnOfType(type);
                ASSERT_GE(column, 0) << type;
                const platform::VTColumn* cell = list.Tree().CellOf(node->Row, type);
                ASSERT_NE(cell, nullptr);
                const QString text = cell->Text;
                const int pictures = cell->Images != nullptr ? 20 * static_cast<int>(cell->ImageIndexes.size()) : 0;
                // The first column gives up the indentation of the row's level.
                int indent = 0;
                if (column == 0) {
                    int level = list.rootIsDecorated() ? 1 : 0;
                    for (const platform::TRowNode* up = node->Parent(); up != nullptr && up != &list.Tree().Root();
                         up = up->Parent())
                        ++level;
                    indent = level * list.indentation();
                }
                EXPECT_LE(indent + (column == 0 ? 4 : 2) + pictures + metrics.horizontalAdvance(text) + 6,
                          list.columnWidth(column))
                    << text.toStdString();
            }
        }
        // Every caption of the summary shows whole beside its amount at the panel's first width (at
        // a large font size the summary's own font gives way first, then its captions are cut).
        if (fontSize == defaultSize) {
            const QFontMetrics summary(section.SummaryFont());
            for (int row = 0; row < 3; ++row)
                EXPECT_LE(36 + summary.horizontalAdvance(section.SummaryCaption(row)) + 12 +
                              summary.horizontalAdvance(section.SummaryAmountText(row)) + 6,
                          section.SummaryPB->width())
                    << section.SummaryCaption(row).toStdString() << " " << section.SummaryAmountText(row).toStdString();
        }
        const QString suffix = fontSize == defaultSize ? QString() : QStringLiteral("-%1pt").arg(fontSize);
        if (!shots.isEmpty())
            section.grab().save(QDir(shots).filePath(QStringLiteral("today-section%1.png").arg(suffix)));
        section.TodayFiltersFrame1->BtEvents->trigger();
        uitest::Settle();
        if (!shots.isEmpty())
            section.grab().save(QDir(shots).filePath(QStringLiteral("today-events%1.png").arg(suffix)));
        section.TodayFiltersFrame1->BtTransactions->trigger();
        uitest::Settle();
        section.Deinit();
    }
    settings.FontSize = defaultSize;
}

} // namespace
