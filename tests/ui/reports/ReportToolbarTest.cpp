// The report toolbar through its real controls: the choices of a first run, stored choices out of
// range, which items show and which are enabled for each report kind, which choices compute the
// report again and which only draw it again, the settings written as choices change and at the end.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <vector>

#include "ReportsFixture.h"
#include "foundation/SettingsStorage.h"
#include "platform/PostedMessage.h"
#include "support/ui/WidgetTestSupport.h"
#include "ui/common/DateFrame.h"
#include "ui/reports/ReportFiltersFrame.h"

namespace {

using platform::TMessage;
using ui::TReportFiltersFrame;

// Records what the toolbar posts to its host.
class THost : public QObject {
public:
    // In the order of arrival, until Open clears them or Posted takes them.
    std::vector<TMessage> messages;

protected:
    // The message is copied, since Qt deletes a posted event once it is delivered. Returning true
    // marks it as handled; other events go on to QObject.
    bool event(QEvent* e) override
    {
        if (const TMessage* m = platform::TakeMessage(e)) {
            messages.push_back(*m);
            return true;
        }
        return QObject::event(e);
    }
};

const QString kSection = QStringLiteral("ReportSettings_Settings");

// The default of -99 stands for "nothing stored", as no choice has that value. The section is a
// parameter because the switch for hidden accounts is kept outside the toolbar's own section.
int Stored(const QString& section, const char* key)
{
    return Settings::GetSettings().ReadInteger(section, QString::fromLatin1(key), -99);
}
// Called before Open, it plays the part of an earlier run that left this value behind.
void Store(const char* key, int value) { Settings::GetSettings().WriteInteger(kSection, QString::fromLatin1(key), value); }

// Each test opens the toolbar, works its actions and then looks at three things: its getters, the
// messages that reached the host and the stored settings.
class ReportToolbarTest : public uitest::ReportsFixture {
protected:
    void Open()
    {
        // A second Open within a test builds the new toolbar before the old one is destroyed, and
        // Init then reads what the settings hold at that moment.
        bar = std::make_unique<TReportFiltersFrame>();
        bar->resize(1200, 50);
        bar->Init(&host, kSection, db.get());
        bar->show();
        uitest::Settle();
        // Messages caused by opening are dropped, so Posted reports what the test itself set off.
        host.messages.clear();
    }
    // Messages are posted, not sent, so events must be processed before the list is read. The list
    // is emptied by the swap, and a second call returns only what came after the first.
    std::vector<TMessage> Posted()
    {
        uitest::Settle();
        std::vector<TMessage> m;
        m.swap(host.messages);
        return m;
    }
    bool Shown(QAction* a) const { return a->isVisible(); }

    // Declared before the toolbar, which holds on to its address: members are destroyed in reverse
    // order, so the host outlives the bar.
    THost host;
    std::unique_ptr<TReportFiltersFrame> bar;
};

TEST_F(ReportToolbarTest, AFirstRunShowsTheExpensesByCategoryAsAPieWithTheUsualOptions)
{
    Open();
    TReportFiltersFrame& b = *bar;
    EXPECT_EQ(b.GetReportType(), 1);
    EXPECT_EQ(b.GetGroup(), 1);
    EXPECT_EQ(b.GetSummaryChartKind(), 0);
    EXPECT_EQ(b.GetTrendChartKind(), 0);
    EXPECT_EQ(b.GetGraphBy(), 0);
    EXPECT_EQ(b.GetStackMode(), 0);
    EXPECT_TRUE(b.BtNoStacked->isChecked());
    struct Item {
        QAction* item;
        bool checked;
    };
    // Covers both states, so a default that turns the wrong way is noticed for the items that
    // start on and for those that start off.
    for (const Item& i : {Item{b.BtTransfers, true}, Item{b.BtLoans, true}, Item{b.BtHiddenAccounts, false},
                          Item{b.BtShowLegend, true}, Item{b.BtShowValues, false}, Item{b.BtAmount, true},
                          Item{b.BtPrice, true}, Item{b.BtQuantity, false}})
        EXPECT_EQ(i.item->isChecked(), i.checked) << i.item->objectName().toStdString();
    EXPECT_TRUE(b.BtLegend->isChecked());
    EXPECT_FALSE(b.BtFilters->isChecked());
    // Init writes back what it read.
    EXPECT_EQ(Stored(kSection, "ReportType"), 1);
    EXPECT_EQ(Stored(kSection, "Group"), 1);
    EXPECT_EQ(Stored(kSection, "GraphBy"), 0);
    EXPECT_EQ(Stored(kSection, "ChartSummary"), 0);
    EXPECT_EQ(Stored(kSection, "ChartTrend"), -99); // written only while a trend is chosen
    EXPECT_TRUE(Posted().empty());
}

// Numbers out of range go to the nearest end: type 9 becomes 5, group -3 becomes 0, trend chart 5
// becomes 2. Stacking is not clamped: 7 checks none of the three items and counts as mode 0. A
// switch stored as 2 is off.
TEST_F(ReportToolbarTest, StoredChoicesOutOfRangeAreClampedAndAStrangeStackingChecksNone)
{
    for (auto [key, value] : {std::pair{"ReportType", 9}, std::pair{"Group", -3}, std::pair{"GraphBy", 7},
                              std::pair{"ChartSummary", 2}, std::pair{"ChartTrend", 5}, std::pair{"StackedChart", 7},
                              std::pair{"ShowValues", 2}, std::pair{"IncludeLoans", 0}})
        Store(key, value);
    Open();
    EXPECT_EQ(bar->GetReportType(), 5);
    EXPECT_EQ(bar->GetGroup(), 0);
    EXPECT_EQ(bar->GetGraphBy(), 4);
    EXPECT_EQ(bar->GetSummaryChartKind(), 1);
    EXPECT_EQ(bar->GetTrendChartKind(), 2);
    for (QAction* a : {bar->BtNoStacked, bar->BtStacked, bar->BtStackedPercentage}) EXPECT_FALSE(a->isChecked());
    EXPECT_EQ(bar->GetStackMode(), 0);
    EXPECT_FALSE(bar->BtShowValues->isChecked());
    EXPECT_FALSE(bar->BtLoans->isChecked());
    EXPECT_EQ(Stored(kSection, "ReportType"), 5);
    // Written already on opening, because the clamped type 5 is a trend; after a first run, which
    // starts with a summary, this key stays unwritten.
    EXPECT_EQ(Stored(kSection, "ChartTrend"), 2);
    // The stacking and the switches still hold their strange stored values until Deinit replaces
    // them with the state in effect, here 7 and 2 both with 0.
    bar->Deinit();
    EXPECT_EQ(Stored(kSection, "StackedChart"), 0);
    EXPECT_EQ(Stored(kSection, "ShowValues"), 0);
    EXPECT_EQ(Stored(kSection, "IncludeLoans"), 0);
}

TEST_F(ReportToolbarTest, OnlyTheChoicesOfTheChosenKindShow)
{
    Open();
    TReportFiltersFrame& b = *bar;
    struct Case {
        QAction* kind;
        // Two flags suffice: the period and chart items depend on trend alone, while the amount,
        // quantity, price and stacking items need a trend of income or expenses.
        bool trend, incomeOrExpenses;
    } cases[] = {{b.BtCashFlow, true, false}, {b.BtExpense, true, true}, {b.BtSummaryIncome, false, false},
                 {b.BtBalance, true, false}, {b.BtIncome, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind->objectName().toStdString());
        c.kind->trigger();
        uitest::Settle(); // the toolbar lays its buttons out again
        EXPECT_EQ(b.IsTrend(), c.trend);
        EXPECT_EQ(b.BtGraphBy->isVisible(), c.trend);
        for (QAction* a : {b.BtPie, b.BtBarSummary}) EXPECT_EQ(Shown(a), !c.trend);
        for (QAction* a : {b.BtLine, b.BtBar, b.BtArea}) EXPECT_EQ(Shown(a), c.trend);
        for (QAction* a : {b.BtAmount, b.BtQuantity, b.BtPrice, b.BtNoStacked, b.BtStacked, b.BtStackedPercentage})
            EXPECT_EQ(Shown(a), c.incomeOrExpenses);
    }
    // Lines cannot be stacked: the stacking items show but are disabled until bars or areas are chosen.
    b.BtLine->trigger();
    // The loop ended on the income trend, so the stacking items are visible here. setChecked works
    // on a disabled item as well, and the choice takes effect as soon as bars are chosen: the mode
    // is then 1.
    b.BtStacked->setChecked(true);
    EXPECT_FALSE(b.BtStacked->isEnabled());
    b.BtBar->trigger();
    EXPECT_TRUE(b.BtStacked->isEnabled());
    EXPECT_EQ(b.GetStackMode(), 1);
    b.BtCashFlow->trigger();
    EXPECT_EQ(b.GetStackMode(), 0); // stacking is for the trends of income and expenses
    // The chart button carries the icon of the chosen chart, which stays bars when the kind
    // changes from one trend to another. Names are compared because QIcon has no equality
    // operator.
    EXPECT_EQ(b.BtChart->icon().name(), b.BtBar->icon().name());
}

TEST_F(ReportToolbarTest, DataChoicesComputeAgainAndChartChoicesOnlyDrawAgain)
{
    Open();
    TReportFiltersFrame& b = *bar;
    b.BtIncome->trigger(); // a trend, so that every chart item shows
    // Takes away the message of the switch to the income trend, which would otherwise be counted
    // for the first case.
    Posted();
    // Both requests share one message number; the two values after it tell a new computation (0,
    // 0) from a mere redraw (1, 1).
    const TMessage compute{1034, 0, 0}, redraw{1034, 1, 1};
    struct Case {
        QAction* item;
        // The order of the cases matters. Bars and areas come before stacking, which is disabled
        // for lines, and the income summary comes before the bar and pie items, which are hidden
        // while a trend is chosen.
        TMessage posted;
    } cases[] = {
        {b.BtExpense, compute},   {b.BtHiddenAccounts, compute}, {b.BtTransfers, compute}, {b.BtLoans, compute},
        {b.BtAccounts, compute},  {b.BtDescription, compute},    {b.BtWeek, compute},      {b.BtYear, compute},
        {b.BtBar, redraw},        {b.BtArea, redraw},            {b.BtStacked, redraw},    {b.BtAmount, redraw},
        {b.BtQuantity, redraw},   {b.BtPrice, redraw},           {b.BtShowLegend, redraw}, {b.BtShowValues, redraw},
        {b.BtSummaryIncome, compute}, {b.BtBarSummary, redraw},  {b.BtPie, redraw},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item->objectName().toStdString());
        c.item->trigger();
        // Compares the whole list, so a choice that posts twice, or both computes and redraws,
        // fails too.
        EXPECT_EQ(Posted(), std::vector<TMessage>{c.posted});
    }
    // The period selector changes the shared period and computes again.
    b.DateFrame1->ExecuteCommand(6);
    EXPECT_EQ(Posted(), std::vector<TMessage>{compute});
    EXPECT_EQ(db->GetViewState().periodStart, b.PeriodStart());
}

TEST_F(ReportToolbarTest, SwitchingFromATrendToASummaryLeavesOneKindChecked)
{
    Open();
    bar->BtIncome->trigger();
    EXPECT_EQ(Stored(kSection, "ReportType"), 2);
    bar->BtSummaryIncome->trigger();
    // Counts over all six kinds, so that the trend left behind is noticed as well as a third one
    // checked by mistake.
    int checked = 0;
    for (QAction* a : {bar->BtSummaryIncome, bar->BtSummaryExpense, bar->BtIncome, bar->BtExpense, bar->BtCashFlow,
                       bar->BtBalance})
        checked += a->isChecked() ? 1 : 0;
    EXPECT_EQ(checked, 1);
    EXPECT_EQ(bar->GetReportType(), 0);
    EXPECT_EQ(Stored(kSection, "ReportType"), 0);
}

// Kind, grouping, period length, chart and hidden accounts are stored at once. Stacking and the
// switches for transfers, loans, values, legend and columns wait for Deinit, so they are still -99
// just before it.
TEST_F(ReportToolbarTest, ChoicesAreStoredAsTheyChangeAndTheRestAtTheEnd)
{
    Open();
    TReportFiltersFrame& b = *bar;
    b.BtExpense->trigger();
    b.BtPayee->trigger();
    b.BtMonth->trigger();
    b.BtArea->trigger();
    b.BtStackedPercentage->trigger();
    b.BtHiddenAccounts->trigger();
    // Triggering toggles: transfers and legend go from on to off and are stored as 0, quantity and
    // values from off to on and are stored as 1. Loans, amount and price are not touched and keep
    // their initial 1.
    for (QAction* a : {b.BtTransfers, b.BtQuantity, b.BtShowValues, b.BtShowLegend}) a->trigger();
    EXPECT_EQ(Stored(kSection, "ReportType"), 3);
    EXPECT_EQ(Stored(kSection, "Group"), 3);
    EXPECT_EQ(Stored(kSection, "GraphBy"), 2);
    EXPECT_EQ(Stored(kSection, "ChartTrend"), 2);
    EXPECT_EQ(Stored(QStringLiteral("Accounts"), "ShowHiddenAccounts"), 1);
    EXPECT_EQ(Stored(kSection, "StackedChart"), -99);
    EXPECT_EQ(Stored(kSection, "IncludeTransfers"), -99);
    // Clears the messages of the choices above, so that the check after Deinit sees nothing but
    // what comes later.
    Posted();
    b.Deinit();
    EXPECT_EQ(Stored(kSection, "StackedChart"), 2);
    EXPECT_EQ(Stored(kSection, "IncludeTransfers"), 0);
    EXPECT_EQ(Stored(kSection, "IncludeLoans"), 1);
    EXPECT_EQ(Stored(kSection, "ShowQuantity"), 1);
    EXPECT_EQ(Stored(kSection, "ShowValues"), 1);
    EXPECT_EQ(Stored(kSection, "ShowLegend"), 0);
    EXPECT_EQ(Stored(kSection, "ShowAmount"), 1);
    EXPECT_EQ(Stored(kSection, "ShowPrice"), 1);
    // Nothing reaches the host after the end.
    b.BtCashFlow->trigger();
    EXPECT_TRUE(Posted().empty());

    // The next run starts where this one ended; hidden accounts come from the accounts panel's key.
    Settings::GetSettings().WriteInteger(QStringLiteral("Accounts"), QStringLiteral("ShowHiddenAccounts"), 0);
    Open();
    bar->Refresh();
    // Still the expense trend: the cash flow triggered after Deinit was not stored either.
    EXPECT_EQ(bar->GetReportType(), 3);
    EXPECT_TRUE(bar->BtStackedPercentage->isChecked());
    EXPECT_FALSE(bar->BtHiddenAccounts->isChecked());
}

TEST_F(ReportToolbarTest, TheLegendAndFiltersButtonsAndTheLegendMenuTellTheHost)
{
    Open();
    // The point lies near the left edge; without one, mouseClick would press the centre of the
    // button.
    QTest::mouseClick(bar->BtLegend, Qt::LeftButton, {}, QPoint(8, bar->BtLegend->height() / 2));
    EXPECT_EQ(Posted(), (std::vector<TMessage>{{1037, 0, 0}}));
    EXPECT_FALSE(bar->BtLegend->isChecked());
    QTest::mouseClick(bar->BtFilters, Qt::LeftButton);
    // The last value is the new state of the button: 1 as the filters open, 0 when the command
    // below closes them again.
    EXPECT_EQ(Posted(), (std::vector<TMessage>{{1036, 0, 1}}));
    EXPECT_TRUE(bar->BtFilters->isChecked());
    bar->ExecuteCommand(7); // the Search command
    EXPECT_EQ(Posted(), (std::vector<TMessage>{{1036, 0, 0}}));
    bar->BtLevelUp->trigger();
    bar->BtSelectAll->trigger();
    bar->BtClearAll->trigger();
    // Three triggers are checked at once, which also fixes their order. Selecting and clearing all
    // share a message number and differ in the last value, 1 against 0.
    EXPECT_EQ(Posted(), (std::vector<TMessage>{{1039, 0, 0}, {1040, 0, 1}, {1040, 0, 0}}));
    bar->BtShowTransactions->trigger();
    EXPECT_EQ(Posted(), (std::vector<TMessage>{{1047, 0, 0}}));
}

} // namespace
