// The Budget section through its real controls: the toolbar's choices and what they ask of the tree,
// kept across a restart; Prev, Today and Next without a new query; the header sort; the chart's modes
// and depth menus; the bars the chart panel draws; the printout of the tree or of one budget with its
// chart; the menu of charted periods opening a period's transactions; Delete and a batch
// action with the budgets the user may not change; the editor; the type-ahead; and the section over
// the demo database as a person sees it.
#include <gtest/gtest.h>

#include <functional>

#include <QAction>
#include <QDir>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "BudgetFixture.h"
#include "app/demo/DemoDatabase.h"
#include "foundation/RunMode.h"
#include "foundation/SettingsStorage.h"
#include "foundation/SharedKeys.h"
#include "platform/PostedMessage.h"
#include "store/schedules/Budgets.h"
#include "support/ui/RecordingCanvas.h"
#include "support/ui/WidgetTestSupport.h"
#include "ui/charts/ChartFrame.h"
#include "ui/common/EntryIcons.h"
#include "ui/common/FiltersFrame.h"
#include "ui/common/FrameMessages.h"
#include "ui/common/MessageBoxes.h"
#include "ui/editor/TransactionForm.h"
#include "ui/planning/BudgetFiltersFrame.h"
#include "ui/planning/BudgetForm.h"
#include "ui/planning/BudgetTreeFill.h"
#include "ui/planning/BudgetViewFrame.h"
#include "ui/transactions/TransactionChanges.h"
#include "ui/transactions/TransactionsForm.h"
#include "ui/transactions/TransactionsFrame.h"
#include "ui/users/AccessRestrictionsFrame.h"

namespace budgettest {
namespace {

using platform::TRowNode;

void SettleBudgetSection()
{
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
}

class BudgetSectionTest : public BudgetFixture {
protected:
    std::unique_ptr<ui::TFrameBudgetView> Open(vemar::TDataBase* database = nullptr)
    {
        auto section = std::make_unique<ui::TFrameBudgetView>(nullptr);
        section->resize(1280, 760);
        section->SetDatabase(database != nullptr ? database : db.get());
        section->Init();
        section->show();
        section->Activate();
        SettleBudgetSection();
        return section;
    }
    static void Choose(QAction* item)
    {
        item->trigger();
        SettleBudgetSection();
    }
    static void Click(QAbstractButton* button)
    {
        QTest::mouseClick(button, Qt::LeftButton);
        SettleBudgetSection();
    }
    std::string Rows(const ui::TFrameBudgetView& section, const std::vector<int32_t>& types = {ui::bcInterval})
    {
        return Outline(section.BudgetTree->Tree(), types);
    }
    static const TRowNode* Find(const ui::TFrameBudgetView& section, const QString& name)
    {
        std::vector<const TRowNode*> stack{&section.BudgetTree->Tree().Root()};
        while (!stack.empty()) {
            const TRowNode* n = stack.back();
            stack.pop_back();
            if (n->Parent() != nullptr && !n->Row.Cells.empty() && n->Row.Cells.front().Text == name) return n;
            for (const TRowNode* c : n->Children()) stack.push_back(c);
        }
        return nullptr;
    }
    static void Select(ui::TFrameBudgetView& section, const std::vector<const TRowNode*>& nodes)
    {
        QItemSelection selection;
        for (const TRowNode* node : nodes)
            selection.select(section.BudgetTree->IndexOf(node), section.BudgetTree->IndexOf(node));
        section.BudgetTree->selectionModel()->select(selection,
                                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        section.BudgetTree->selectionModel()->setCurrentIndex(section.BudgetTree->IndexOf(nodes.front()),
                                                              QItemSelectionModel::NoUpdate);
        SettleBudgetSection();
    }
    int Setting(const QString& section, const char* key)
    {
        return Settings::GetSettings().ReadInteger(section, QString::fromLatin1(key), -99);
    }
    QString DatabaseSection() const { return QStringLiteral("BudgetView_%1").arg(db->Header().databaseId); }
};

// An empty settings file: budgets by category, no status filter, the current period. The choices made
// on the toolbar are stored and come back at the next start; the filter bar starts hidden.
TEST_F(BudgetSectionTest, ToolbarChoicesAreKeptAcrossARestart)
{
    {
        auto section = Open();
        ui::TFrameBudgetFilters& bar = *section->FrameBudgetFilters1;
        EXPECT_TRUE(bar.BtBudget->isChecked());
        EXPECT_TRUE(bar.BtCategories->isChecked());
        EXPECT_EQ(Setting("BudgetView_Settings", "GroupMode"), 1);
        EXPECT_EQ(Setting("BudgetView_Settings", "FilterMode"), 0);
        EXPECT_EQ(Rows(*section, {}), "Week\n  Transport\n    Car\n      Fuel\nMonth\n  Household\n    Groceries\n    "
                                      "Flat\n  Going out\n")
            << "by name, descending until the header says otherwise; the groups before the budgets";
        Choose(bar.BtSavings);
        EXPECT_EQ(Rows(*section, {}), "Year\n  Holiday\n");
        Choose(bar.BtBudget);
        Choose(bar.BtFlat);
        Choose(bar.BtInProgress);
        EXPECT_EQ(Rows(*section, {}), "Week\n  Fuel\nMonth\n  Groceries\n  Going out\n");
        Choose(bar.BtShowAll);
        section->ExecuteCommand(ui::scSearch); // the filter bar, which takes the status filter over
        SettleBudgetSection();
        EXPECT_TRUE(section->FilterPanel->isVisible());
        EXPECT_FALSE(bar.IsStatusFilterOn());
        EXPECT_EQ(Rows(*section, {}), "Week\n  Fuel\nMonth\n  Groceries\n  Going out\n  Flat\n");
        section->Deinit();
        EXPECT_EQ(Setting("BudgetView_Settings", "FilterEnabled"), 1);
    }
    auto section = Open();
    ui::TFrameBudgetFilters& bar = *section->FrameBudgetFilters1;
    EXPECT_TRUE(bar.BtFlat->isChecked());
    EXPECT_TRUE(bar.BtInProgress->isChecked());
    EXPECT_TRUE(bar.BtShowAll->isChecked());
    EXPECT_FALSE(section->FilterPanel->isVisible()) << "the filter bar starts hidden";
    EXPECT_EQ(Rows(*section, {}), "Week\n  Fuel\nMonth\n  Groceries\n  Going out\n");
    section->Deinit();
}

// The main window sets every section up before it shows one, as a hidden page of a stack. A section
// the session never shows keeps the stored height of its chart panel (writing the height of a panel
// never laid out left the chart at its minimum, too low to draw a bar, at the next start); a section
// shown opens at that height and writes the one the user left.
TEST_F(BudgetSectionTest, TheChartPanelHeightOfASectionNeverShownIsKept)
{
    Settings::GetSettings().WriteInteger("BudgetView", "BottomPanelHeight", 320);
    for (const bool shown : {false, true}) {
        QStackedWidget window;
        window.addWidget(new QWidget);
        auto* section = new ui::TFrameBudgetView(nullptr);
        window.addWidget(section);
        window.resize(1280, 760);
        window.show();
        SettleBudgetSection();
        section->SetDatabase(db.get());
        section->Init();
        if (shown) {
            window.setCurrentWidget(section);
            section->Activate();
            SettleBudgetSection();
            EXPECT_EQ(section->BottomPanel->height(), 320);
            const QList<int> sizes = section->TopSplitter->sizes();
            section->TopSplitter->setSizes({sizes[0] + sizes[1] - 260, 260});
        }
        section->Deinit();
        EXPECT_EQ(Setting(QStringLiteral("BudgetView"), "BottomPanelHeight"), shown ? 260 : 320) << shown;
    }
}

TEST_F(BudgetSectionTest, StoredChoicesOutOfRangeAreHeldToTheMenus)
{
    Settings::GetSettings().WriteInteger("BudgetView_Settings", "ViewMode", 5);
    Settings::GetSettings().WriteInteger("BudgetView_Settings", "GroupMode", -2);
    Settings::GetSettings().WriteInteger("BudgetView_Settings", "ShowAllBudgets", 2);
    Settings::GetSettings().WriteInteger(DatabaseSection(), "HistoryDepth", 4);
    Settings::GetSettings().WriteInteger(DatabaseSection(), "ForecastDepth", -2147483647 - 1);
    auto section = Open();
    ui::TFrameBudgetFilters& bar = *section->FrameBudgetFilters1;
    EXPECT_TRUE(bar.BtSavings->isChecked());
    EXPECT_TRUE(bar.BtFlat->isChecked());
    EXPECT_FALSE(bar.BtShowAll->isChecked());
    EXPECT_EQ(section->HistoryDepth(), 4);
    EXPECT_EQ(section->ForecastDepth(), 0) << "a negative stored depth is 0";
    for (QAction* a : section->HistoryMenu->actions()) EXPECT_FALSE(a->isChecked()) << a->text().toStdString();
    section->Deinit();
}

// Prev, Today and Next rebuild the rows from the budgets held, without a new query.
TEST_F(BudgetSectionTest, PeriodButtonsRebuildWithoutAQuery)
{
    auto section = Open();
    ui::TFrameBudgetFilters& bar = *section->FrameBudgetFilters1;
    Choose(bar.BtFlat);
    const int queries = section->QueryCount();
    Click(bar.BtPrev);
    Click(bar.BtPrev);
    EXPECT_EQ(bar.PeriodOffset(), -2);
    EXPECT_EQ(Rows(*section), "Week | \n  Fuel | 2/24/2025 - 3/2/2025\nMonth | \n  Groceries | January 2025\n  "
                              "Going out | January 2025\n  Flat | January 2025\n");
    Click(bar.BtToday);
    Click(bar.BtNext);
    EXPECT_EQ(bar.PeriodOffset(), 1);
    EXPECT_NE(Rows(*section).find("April 2025"), std::string::npos);
    section->ExecuteCommand(ui::scPreviousPeriod);
    SettleBudgetSection();
    EXPECT_EQ(bar.PeriodOffset(), 0);
    EXPECT_EQ(section->QueryCount(), queries) << "a period step queries nothing";
    section->Deinit();
}

// An activation over unchanged data shows the budgets it computed last; a stored transaction, another
// day or another user computes them again, and the rows then equal those of a section opened afresh.
TEST_F(BudgetSectionTest, AnActivationOverUnchangedDataKeepsTheBudgets)
{
    auto section = Open();
    const std::vector<int32_t> figures{ui::bcInterval, ui::bcTarget, ui::bcActual, ui::bcRemainder, ui::bcProgress};
    const int computed = section->ComputeCount();
    const std::string shown = Rows(*section, figures);
    section->Activate();
    SettleBudgetSection();
    EXPECT_EQ(section->ComputeCount(), computed) << "nothing changed";
    EXPECT_EQ(Rows(*section, figures), shown);

    const auto activateAndCompare = [&](const char* what) {
        const int before = section->ComputeCount();
        section->Activate();
        SettleBudgetSection();
        EXPECT_EQ(section->ComputeCount(), before + 1) << what;
        auto fresh = Open();
        EXPECT_EQ(Rows(*section, figures), Rows(*fresh, figures)) << what;
        fresh->Deinit();
    };
    Spend(today, checking, 25, groceries);
    activateAndCompare("a stored transaction");
    EXPECT_NE(Rows(*section, figures), shown);
    clock.SetToday(vemar::CivilDay{2025, 4, 2});
    activateAndCompare("another day");
    // The first day of the week lives in the database's header, which no entry change reports.
    db->SetFirstDayOfWeek(6);
    activateAndCompare("another first day of the week");
    const TRowNode* fuelRow = Find(*section, QStringLiteral("Fuel"));
    ASSERT_NE(fuelRow, nullptr);
    EXPECT_EQ(section->BudgetTree->Tree().CellOf(fuelRow->Row, ui::bcInterval)->Text,
              QStringLiteral("3/30/2025 - 4/5/2025"))
        << "the week from Sunday";
    Login();
    activateAndCompare("another user");
    section->Deinit();
}

// A click on a header sorts by it (and stores the sort); the interval rows keep their order.
TEST_F(BudgetSectionTest, HeaderSort)
{
    auto section = Open();
    Choose(section->FrameBudgetFilters1->BtFlat);
    const int column = section->BudgetTree->Tree().ColumnOfType(ui::bcTarget);
    ASSERT_GE(column, 0);
    QHeaderView* header = section->BudgetTree->header();
    const QPoint at(header->sectionViewportPosition(column) + 5, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    SettleBudgetSection();
    EXPECT_EQ(Setting(DatabaseSection(), "SortIndex"), ui::bcTarget);
    const int first = Setting(DatabaseSection(), "SortOrder");
    const std::string once = Rows(*section, {});
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    SettleBudgetSection();
    EXPECT_NE(Setting(DatabaseSection(), "SortOrder"), first);
    const std::string ascending = first == 1 ? once : Rows(*section, {});
    EXPECT_EQ(ascending, "Week\n  Fuel\nMonth\n  Flat\n  Groceries\n  Going out\n")
        << "targets 50, 100 EUR, 650; the groups stay in their order";
    section->Deinit();
}

// The section's tree draws its rows at the budget list's heights: the first interval row 30, the
// next 50, budgets 27.
TEST_F(BudgetSectionTest, RowsTakeTheBudgetListsHeights)
{
    auto section = Open();
    Choose(section->FrameBudgetFilters1->BtFlat);
    section->BudgetTree->expandAll();
    SettleBudgetSection();
    for (const auto& [name, height] : {std::pair{"Week", 30}, std::pair{"Month", 50}, std::pair{"Fuel", 27}}) {
        const TRowNode* node = Find(*section, QString::fromLatin1(name));
        ASSERT_NE(node, nullptr) << name;
        EXPECT_EQ(section->BudgetTree->visualRect(section->BudgetTree->IndexOf(node)).height(), height) << name;
    }
    section->Deinit();
}

// The chart follows the selection; History and Forecast switch the charted lists, their menus the
// depths, which are stored per database.
TEST_F(BudgetSectionTest, ChartModesAndDepthMenus)
{
    auto section = Open();
    Choose(section->FrameBudgetFilters1->BtFlat);
    EXPECT_TRUE(section->ChartRequest().BudgetIds.empty());
    EXPECT_FALSE(section->BtTransactions->isEnabled());
    Select(*section, {Find(*section, QStringLiteral("Going out"))});
    const ui::TBudgetChartRequest& chart = section->ChartRequest();
    EXPECT_TRUE(chart.History);
    EXPECT_EQ(chart.Depth, 7);
    EXPECT_EQ(chart.Periods.size(), 4u) << "an accumulating budget keeps its depth of periods";
    EXPECT_TRUE(chart.ExpenseSign);
    EXPECT_TRUE(section->BtTransactions->isEnabled());
    EXPECT_EQ(section->TransactionsMenu->actions().size(), 4);

    Choose(section->HistoryMenu->findChild<QAction*>(QStringLiteral("BtHistory3")));
    EXPECT_EQ(Setting(DatabaseSection(), "HistoryDepth"), 3);
    EXPECT_EQ(section->ChartRequest().Depth, 3);
    EXPECT_EQ(section->TransactionsMenu->actions().size(), 4) << "3 past periods and the current one";

    Click(section->BtForecast);
    EXPECT_FALSE(section->ChartRequest().History);
    EXPECT_EQ(section->ChartRequest().Depth, 7);
    EXPECT_EQ(section->ChartRequest().Periods.size(), 30u);
    EXPECT_EQ(section->TransactionsMenu->actions().size(), 8);
    Choose(section->HistoryMenu->findChild<QAction*>(QStringLiteral("BtHistory12")));
    EXPECT_FALSE(section->ChartRequest().History) << "a history depth leaves the forecast shown";
    EXPECT_EQ(Setting(DatabaseSection(), "HistoryDepth"), 12);

    // Two budgets: the chart adds them up, the menu of one budget's periods goes.
    Select(*section, {Find(*section, QStringLiteral("Going out")), Find(*section, QStringLiteral("Groceries"))});
    EXPECT_EQ(section->ChartRequest().BudgetIds.size(), 2u);
    EXPECT_FALSE(section->BtTransactions->isEnabled());
    EXPECT_NEAR(section->ChartRequest().Periods.front().target, -650 - 110, 1e-9) << "this month, in dollars";
    section->Deinit();
}

const ui::TSeriesPlan* SeriesNamed(const ui::TChartFrame& chart, const QString& name)
{
    if (chart.Plan().panes.empty()) return nullptr;
    for (const ui::TSeriesPlan& s : chart.Plan().panes.front().series)
        if (s.name.startsWith(name)) return &s;
    return nullptr;
}

// The chart panel below the tree draws what the selection stands for, in the main currency: the
// worked example's 60 of 100 EUR as 66 reached and 44 left; last week's 70 of 50 USD of fuel as 50
// reached and 20 over, the overexpenditure in the legend only once there is one.
TEST_F(BudgetSectionTest, TheChartPanelDrawsTheSelectedBudgets)
{
    auto section = Open();
    Choose(section->FrameBudgetFilters1->BtFlat);
    const ui::TChartFrame& chart = *section->FrameChart1;
    for (const ui::TPanePlan& pane : chart.Plan().panes)
        EXPECT_TRUE(pane.series.empty() && pane.axisLabels.isEmpty()) << "nothing selected, nothing drawn";

    Select(*section, {Find(*section, QStringLiteral("Groceries"))});
    ASSERT_FALSE(chart.Plan().panes.empty());
    const ui::TPanePlan& groceries = chart.Plan().panes.front();
    ASSERT_FALSE(groceries.axisLabels.isEmpty());
    EXPECT_EQ(groceries.axisLabels.back(), QStringLiteral("March 2025"));
    const ui::TSeriesPlan* actual = SeriesNamed(chart, QStringLiteral("Actual"));
    const ui::TSeriesPlan* remainder = SeriesNamed(chart, QStringLiteral("Remainder"));
    const ui::TSeriesPlan* over = SeriesNamed(chart, QStringLiteral("Overexpenditure"));
    ASSERT_TRUE(actual != nullptr && remainder != nullptr && over != nullptr);
    EXPECT_NEAR(actual->values.back(), 66, 1e-9);
    EXPECT_NEAR(remainder->values.back(), 44, 1e-9);
    EXPECT_NEAR(over->values.back(), 0, 1e-9);
    EXPECT_FALSE(over->inLegend);

    Select(*section, {Find(*section, QStringLiteral("Fuel"))});
    over = SeriesNamed(chart, QStringLiteral("Overexpenditure"));
    actual = SeriesNamed(chart, QStringLiteral("Actual"));
    ASSERT_TRUE(over != nullptr && actual != nullptr && over->values.size() >= 2);
    EXPECT_EQ(over->values.size(), static_cast<size_t>(section->TransactionsMenu->actions().size())) << "one bar a listed period";
    EXPECT_NEAR(over->values[over->values.size() - 2], 20, 1e-9) << "last week";
    EXPECT_NEAR(actual->values[actual->values.size() - 2], 50, 1e-9);
    EXPECT_NEAR(actual->values.back(), 20, 1e-9) << "this week";
    EXPECT_TRUE(over->inLegend);
    const ui::TSeriesPlan* average = SeriesNamed(chart, QStringLiteral("Average: "));
    ASSERT_NE(average, nullptr) << "more than one period: the average line";

    // Forecast: the same budget's coming weeks, drawn from the current one on.
    Click(section->BtForecast);
    ASSERT_FALSE(chart.Plan().panes.empty());
    EXPECT_EQ(chart.Plan().panes.front().axisLabels.size(), 8) << "this week and 7 more";
    section->Deinit();
}

// A savings budget's remainder reads in the list as the chart below draws it: 700 of 1,000 still to
// save, positive, and no warning.
TEST_F(BudgetSectionTest, TheListAndTheChartAgreeOnASavingsRemainder)
{
    auto section = Open();
    Choose(section->FrameBudgetFilters1->BtSavings);
    const TRowNode* holiday = Find(*section, QStringLiteral("Holiday"));
    ASSERT_NE(holiday, nullptr);
    Select(*section, {holiday});
    const platform::VTColumn* cell = section->BudgetTree->Tree().CellOf(holiday->Row, ui::bcRemainder);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->Text, QStringLiteral("USD700.00"));
    EXPECT_FALSE(cell->Warn);
    const ui::TSeriesPlan* remainder = SeriesNamed(*section->FrameChart1, QStringLiteral("Remainder"));
    ASSERT_TRUE(remainder != nullptr && !remainder->values.empty());
    EXPECT_NEAR(remainder->values.back(), cell->Value, 1e-9);
    section->Deinit();
}

// Print prints the whole tree, or the focused budget's details with the chart as shown below them:
// under the heading of the chart's mode, the printable width wide and half as high. When less than
// half of the chart would fit below the details, the heading and the chart go to the next page;
// otherwise the chart is squeezed into what is left.
TEST_F(BudgetSectionTest, PrintsTheTreeOrOneBudgetWithItsChart)
{
    auto section = Open();
    Choose(section->FrameBudgetFilters1->BtFlat);
    Select(*section, {Find(*section, QStringLiteral("Groceries"))});
    const auto texts = [](const uitest::RecordingCanvas& canvas) {
        QStringList out;
        for (const auto* op : canvas.Ops("text")) out << op->text;
        return out;
    };

    uitest::RecordingCanvas tree(800, 3000);
    section->PrintOn(tree, false);
    EXPECT_TRUE(texts(tree).contains(QStringLiteral("Fuel")));
    EXPECT_TRUE(texts(tree).contains(QStringLiteral("Flat")));
    EXPECT_TRUE(tree.Ops("picture").empty()) << "the whole tree has no chart";

    const int u = 20; // the recording canvas's text height
    uitest::RecordingCanvas tall(800, 3000);
    section->PrintOn(tall, true);
    ASSERT_FALSE(texts(tall).isEmpty());
    EXPECT_EQ(texts(tall).front(), QStringLiteral("Target"));
    EXPECT_FALSE(texts(tall).contains(QStringLiteral("Fuel"))) << "one budget only";
    const auto headings = [](const uitest::RecordingCanvas& canvas, const QString& text) {
        std::vector<const uitest::RecordingCanvas::Op*> found;
        for (const auto* op : canvas.Ops("text"))
            if (op->text == text) found.push_back(op);
        return found;
    };
    ASSERT_EQ(headings(tall, QStringLiteral("History")).size(), 1u);
    const int headingTop = headings(tall, QStringLiteral("History")).front()->rect.top();
    ASSERT_EQ(tall.Ops("picture").size(), 1u);
    const auto* picture = tall.Ops("picture").front();
    EXPECT_EQ(picture->rect, QRect(u, headingTop + 24, 800 - 2 * u, (800 - 2 * u) / 2));
    EXPECT_FALSE(picture->picture.isNull());
    EXPECT_EQ(picture->page, 1);

    // A page that ends 100 units below the chart's heading: less than half of the 380 fits.
    const int chartTop = headingTop + 24;
    uitest::RecordingCanvas shortPage(800, chartTop + 100 + u);
    section->PrintOn(shortPage, true);
    ASSERT_EQ(shortPage.Ops("picture").size(), 1u);
    picture = shortPage.Ops("picture").front();
    EXPECT_EQ(picture->page, 2) << "the chart starts the next page";
    ASSERT_EQ(headings(shortPage, QStringLiteral("History")).size(), 1u);
    EXPECT_EQ(headings(shortPage, QStringLiteral("History")).front()->page, 2);
    EXPECT_EQ(picture->rect.top(), u + 24);
    EXPECT_EQ(picture->rect.height(), std::min(380, shortPage.PageHeight() - u - (u + 24)));
    EXPECT_GT(picture->rect.height(), 100);

    // 250 units left: more than half fits, the chart stays, squeezed.
    uitest::RecordingCanvas squeezed(800, chartTop + 250 + u);
    section->PrintOn(squeezed, true);
    ASSERT_EQ(squeezed.Ops("picture").size(), 1u);
    EXPECT_EQ(squeezed.Ops("picture").front()->page, 1);
    EXPECT_EQ(squeezed.Ops("picture").front()->rect, QRect(u, chartTop, 800 - 2 * u, 250));

    // Each page's footer begins with the program's name and version and its web address.
    const QString program = QStringLiteral("Hollowmere ") + GetVersionString(false) + QStringLiteral(" (https://hollowmere.org)");
    for (const uitest::RecordingCanvas* canvas : {&tree, &shortPage}) {
        const auto footers = headings(*canvas, program);
        ASSERT_EQ(footers.size(), static_cast<size_t>(canvas->PageNumber()));
        for (const auto* footer : footers) {
            EXPECT_EQ(footer->rect.left(), u);
            EXPECT_EQ(footer->rect.top(), canvas->PageHeight() - u);
        }
    }

    Click(section->BtForecast);
    uitest::RecordingCanvas forecast(800, 3000);
    section->PrintOn(forecast, true);
    EXPECT_EQ(headings(forecast, QStringLiteral("Forecast")).size(), 1u);
    EXPECT_TRUE(headings(forecast, QStringLiteral("History")).empty());
    section->Deinit();
}

// A charted period's transactions open in their window; the menu belongs to the budget that filled
// it, whatever row has the focus meanwhile.
TEST_F(BudgetSectionTest, ThePeriodMenuOpensTheTransactions)
{
    auto section = Open();
    Choose(section->FrameBudgetFilters1->BtFlat);
    const TRowNode* groceriesRow = Find(*section, QStringLiteral("Groceries"));
    Select(*section, {groceriesRow});
    ASSERT_EQ(section->MenuBudgetId(), groceriesBudget);
    // The focus moves to the interval row while the selection stays.
    section->BudgetTree->selectionModel()->setCurrentIndex(section->BudgetTree->IndexOf(groceriesRow->Parent()),
                                                           QItemSelectionModel::NoUpdate);
    SettleBudgetSection();
    const QList<QAction*> items = section->TransactionsMenu->actions();
    ASSERT_FALSE(items.isEmpty());
    QAction* current = items.back();
    EXPECT_EQ(current->text(), QStringLiteral("March 2025"));
    int shown = -1;
    uitest::WhenModal(
        [&](QWidget* w) {
            auto* window = dynamic_cast<ui::TFormTransactions*>(w);
            SettleBudgetSection();
        const platform::TRowTree& rows = window->TransactionsFrame->TransactionsTreeView->Tree();
            shown = static_cast<int>(rows.RowCount());
            window->reject();
        },
        [](QWidget* w) { return dynamic_cast<ui::TFormTransactions*>(w) != nullptr; });
    const int queries = section->QueryCount();
    current->trigger();
    SettleBudgetSection();
    EXPECT_GT(shown, 0) << "the 60 EUR of March";
    EXPECT_EQ(section->QueryCount(), queries + 1) << "the section queries again after the window";
    section->Deinit();
}

// Delete asks once, No the default; Ann's delete passes over Bob's read-only budget and says so; one
// Undo brings back what was deleted.
TEST_F(BudgetSectionTest, DeleteAsksAndPassesOverWhatTheUserMayNotChange)
{
    Login();
    auto section = Open();
    Choose(section->FrameBudgetFilters1->BtFlat);
    Select(*section, {Find(*section, QStringLiteral("Groceries")), Find(*section, QStringLiteral("Flat"))});
    EXPECT_FALSE(section->BtEdit->isEnabled());
    EXPECT_TRUE(section->BtDelete->isEnabled());
    std::vector<std::pair<ui::TMessageKind, QString>> boxes;
    bool answer = false;
    ui::TMessageResponder responder([&](ui::TMessageKind kind, const QString& text) {
        boxes.emplace_back(kind, text);
        return answer;
    });
    Click(section->BtDelete);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].first, ui::TMessageKind::Question);
    EXPECT_TRUE(boxes[0].second.contains(QStringLiteral("2"))) << boxes[0].second.toStdString();
    EXPECT_NE(db->FindEntry(groceriesBudget, vemar::tblObjects), nullptr) << "No deletes nothing";
    answer = true;
    Click(section->BtDelete);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[2].first, ui::TMessageKind::Warning);
    EXPECT_EQ(boxes[2].second, QStringLiteral("1 of the chosen entries was not deleted: it, or its category, family member, "
                                              "payee or project, belongs to another user and is read only."));
    EXPECT_EQ(db->FindEntry(groceriesBudget, vemar::tblObjects), nullptr);
    EXPECT_NE(db->FindEntry(flatBudget, vemar::tblObjects), nullptr);
    EXPECT_EQ(Find(*section, QStringLiteral("Groceries")), nullptr);
    // Only Bob's budget selected: nothing to ask.
    Select(*section, {Find(*section, QStringLiteral("Flat"))});
    section->BudgetTree->setFocus();
    section->ExecuteCommand(ui::scDelete);
    SettleBudgetSection();
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[3].first, ui::TMessageKind::Warning);
    db->Undo();
    EXPECT_NE(db->FindEntry(groceriesBudget, vemar::tblObjects), nullptr);
    section->Deinit();
}

// A budget whose category is read only for the user stays when the user deletes it, and the section
// says so: the store alone would refuse only another user's read-only budget.
TEST_F(BudgetSectionTest, DeletePassesOverABudgetInAReadOnlyCategory)
{
    SetCategoryOwner(household, 1, 0, bob);
    db->ClearUndoHistory();
    Login();
    auto section = Open();
    Choose(section->FrameBudgetFilters1->BtFlat);
    Select(*section, {Find(*section, QStringLiteral("Groceries"))});
    std::vector<std::pair<ui::TMessageKind, QString>> boxes;
    ui::TMessageResponder responder([&](ui::TMessageKind kind, const QString& text) {
        boxes.emplace_back(kind, text);
        return true;
    });
    section->BudgetTree->setFocus();
    section->ExecuteCommand(ui::scDelete);
    SettleBudgetSection();
    EXPECT_NE(db->FindEntry(groceriesBudget, vemar::tblObjects), nullptr);
    EXPECT_NE(Find(*section, QStringLiteral("Groceries")), nullptr);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().first, ui::TMessageKind::Warning);
    EXPECT_EQ(boxes.back().second, QStringLiteral("1 of the chosen entries was not deleted: it, or its category, family "
                                                  "member, payee or project, belongs to another user and is read only."));
    EXPECT_EQ(db->GetUndoKind(), 0u) << "nothing deleted, no step";
    // Fuel, in a category Ann may change, goes; Groceries chosen with it stays.
    Select(*section, {Find(*section, QStringLiteral("Groceries")), Find(*section, QStringLiteral("Fuel"))});
    Click(section->BtDelete);
    EXPECT_EQ(db->FindEntry(fuelBudget, vemar::tblObjects), nullptr);
    EXPECT_NE(db->FindEntry(groceriesBudget, vemar::tblObjects), nullptr);
    section->Deinit();
}

// A batch action from the panel changes the selected budgets in one step.
TEST_F(BudgetSectionTest, BatchActionOnTheSelection)
{
    auto section = Open();
    Select(*section, {Find(*section, QStringLiteral("Groceries")), Find(*section, QStringLiteral("Fuel"))});
    platform::PostMessage(section.get(), ui::kMsgBatchAction, ui::baCategory, ui::baCategory); // no category chosen
    SettleBudgetSection();
    EXPECT_EQ(StoredBudget(groceriesBudget).tagged.categoryId, 0u);
    EXPECT_EQ(StoredBudget(fuelBudget).tagged.categoryId, 0u);
    EXPECT_EQ(Rows(*section, {}), "Week\n  Fuel\nMonth\n  Household\n    Flat\n  Groceries\n  Going out\n");
    db->Undo();
    EXPECT_EQ(StoredBudget(groceriesBudget).tagged.categoryId, household);
    EXPECT_EQ(StoredBudget(fuelBudget).tagged.categoryId, car);
    section->Deinit();
}

// Commands act on the rows the list shows: given while the search box's pause still runs (typed
// fast, then the command), Edit, Delete and a batch action first run the search and leave a budget
// it hides alone.
TEST_F(BudgetSectionTest, CommandsGivenInTheSearchPauseLeaveHiddenBudgetsAlone)
{
    auto section = Open();
    Choose(section->FrameBudgetFilters1->BtFlat);
    section->ExecuteCommand(ui::scSearch);
    SettleBudgetSection();
    ASSERT_TRUE(section->FilterPanel->isVisible());
    int edits = 0;
    section->Editor = [&](QWidget*, uint64_t) {
        ++edits;
        return false;
    };
    std::vector<QString> told;
    ui::TMessageResponder responder([&](ui::TMessageKind, const QString& text) {
        told.push_back(text);
        return true;
    });
    const struct {
        const char* name;
        std::function<void()> run;
    } commands[] = {
        {"Edit", [&] { Click(section->BtEdit); }},
        {"Delete",
         [&] {
             section->BudgetTree->setFocus();
             section->ExecuteCommand(ui::scDelete);
         }},
        {"batch", [&] { platform::PostMessage(section.get(), ui::kMsgBatchAction, ui::baCategory, ui::baCategory); }},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command.name);
        section->FrameFilters1->EdSearchClear->trigger();
        SettleBudgetSection();
        Select(*section, {Find(*section, QStringLiteral("Groceries"))});
        const uint32_t before = db->UndoPosition();
        QTest::keyClicks(section->FrameFilters1->EdSearch, QStringLiteral("Fuel"));
        ASSERT_TRUE(section->FrameFilters1->SearchTimer->isActive()) << "the pause runs";
        command.run();
        SettleBudgetSection();
        EXPECT_EQ(Find(*section, QStringLiteral("Groceries")), nullptr) << "the search ran first";
        EXPECT_EQ(edits, 0);
        EXPECT_TRUE(told.empty());
        EXPECT_EQ(db->UndoPosition(), before);
        EXPECT_EQ(StoredBudget(groceriesBudget).tagged.categoryId, household);
    }
    section->Deinit();
}

// Typing in the tree finds the first row whose name begins with the text.
TEST_F(BudgetSectionTest, TypeAheadMatchesTheBeginningOfTheName)
{
    auto section = Open();
    Choose(section->FrameBudgetFilters1->BtFlat);
    section->BudgetTree->setFocus();
    QTest::keyClicks(section->BudgetTree, QStringLiteral("gro"));
    const TRowNode* focused = section->BudgetTree->FocusedNode();
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->Row.Cells.front().Text, QStringLiteral("Groceries"));
    EXPECT_FALSE(section->BudgetTree->SelectByTypeAhead(QStringLiteral("Fuels"))) << "\"Fuels\" does not find \"Fuel\"";
    EXPECT_EQ(section->BudgetTree->FocusedNode(), focused);
    section->Deinit();
}

// Add opens the editor for a new budget; OK stores it and the tree shows it. Edit of Bob's read-only
// budget opens view-only.
TEST_F(BudgetSectionTest, TheEditorThroughTheSection)
{
    auto section = Open();
    Choose(section->FrameBudgetFilters1->BtFlat);
    uitest::WhenModalOf<ui::TFormEditBudget>([](ui::TFormEditBudget* form) {
        form->EdName->setFocus();
        QTest::keyClicks(form->EdName, QStringLiteral("Books"));
        form->EdValue->selectAll();
        QTest::keyClicks(form->EdValue, QStringLiteral("75.5"));
        QTest::mouseClick(form->FrameAccessRestrictions1->BtOk, Qt::LeftButton);
    });
    Click(section->BtAdd);
    const TRowNode* books = Find(*section, QStringLiteral("Books"));
    ASSERT_NE(books, nullptr);
    EXPECT_EQ(StoredBudget(books->Row.Key).amount, 75.5);
    EXPECT_EQ(db->GetUndoKind(), vemar::ukAdd);
    section->Deinit();

    Login();
    section = Open();
    Select(*section, {Find(*section, QStringLiteral("Flat"))});
    bool okEnabled = true;
    uitest::WhenModalOf<ui::TFormEditBudget>([&](ui::TFormEditBudget* form) {
        okEnabled = form->FrameAccessRestrictions1->BtOk->isEnabled();
        QTest::mouseClick(form->FrameAccessRestrictions1->BtCancel, Qt::LeftButton);
    });
    Click(section->BtEdit);
    EXPECT_FALSE(okEnabled) << "another user's read-only budget opens view-only";
    section->Deinit();
}

// A budget's name longer than the Name column's first width shows whole below its interval and
// category rows, again once another section was shown, and the width measured for it is not stored
// as one the user chose.
TEST_F(BudgetSectionTest, ALongBudgetNameShowsWhole)
{
    const QString name = QStringLiteral("Groceries monthly budget for the family");
    AddBudget(name.toStdU16String(), TBudget::kMonth, 300, usd, household, {Filter(TBudgetFilter::kCategory, food)});
    auto section = Open();
    platform::TRowTreeView& tree = *section->BudgetTree;
    const auto shownWhole = [&]() -> ::testing::AssertionResult {
        const TRowNode* row = Find(*section, name);
        if (row == nullptr) return ::testing::AssertionFailure() << "no row";
        int level = 0;
        for (const TRowNode* n = row; n->Parent() != nullptr; n = n->Parent()) ++level;
        const int needed = level * tree.indentation() + QFontMetrics(tree.font()).horizontalAdvance(name) + 8;
        const int width = tree.columnWidth(tree.Tree().ColumnOfType(ui::bcName));
        if (width < needed) return ::testing::AssertionFailure() << width << " < " << needed;
        return ::testing::AssertionSuccess();
    };
    EXPECT_TRUE(shownWhole());
    // Another section shown, then this one again: the main window hides the frame and activates it.
    section->hide();
    SettleBudgetSection();
    section->show();
    section->Activate();
    SettleBudgetSection();
    EXPECT_TRUE(shownWhole());
    EXPECT_EQ(Settings::GetSettings().ReadInteger(
                  DatabaseSection(), Settings::PrefixedKey(SharedHeaderConstants::ColumnWidth_, ui::bcName), -1),
              -1);
}

// Once the user sizes the Name column, its width stays the user's: neither a fill, nor a return to
// the section, nor the next start widen it to a longer name.
TEST_F(BudgetSectionTest, TheNameColumnKeepsTheWidthTheUserSet)
{
    const QString name = QStringLiteral("Groceries monthly budget for the whole family, market days included");
    AddBudget(name.toStdU16String(), TBudget::kMonth, 300, usd, household, {Filter(TBudgetFilter::kCategory, food)});
    constexpr int kUsers = 180;
    {
        auto section = Open();
        platform::TRowTreeView& tree = *section->BudgetTree;
        const int column = tree.Tree().ColumnOfType(ui::bcName);
        ASSERT_GT(tree.columnWidth(column), kUsers) << "the long name widened the column first";
        // As a drag of the header's section edge ends.
        tree.header()->resizeSection(column, kUsers);
        ASSERT_EQ(tree.columnWidth(column), kUsers);
        section->Refresh(false);
        SettleBudgetSection();
        EXPECT_EQ(tree.columnWidth(column), kUsers) << "a fill";
        section->hide();
        SettleBudgetSection();
        section->show();
        section->Activate();
        SettleBudgetSection();
        EXPECT_EQ(tree.columnWidth(column), kUsers) << "back to the section";
        section->Deinit();
    }
    auto section = Open();
    EXPECT_EQ(section->BudgetTree->columnWidth(section->BudgetTree->Tree().ColumnOfType(ui::bcName)), kUsers)
        << "the next start";
    section->Deinit();
}

// The demo's budgets count what the household spends, one of them runs over; the section over it,
// with HOLLOWMERE_SCREENSHOTS set, is written there as a picture.
TEST_F(BudgetSectionTest, OverTheDemoDatabase)
{
    const std::u16string path = dir->filePath("demo.xqd").toStdU16String();
    ASSERT_EQ(demo::WriteDemoDatabase(path, demo::TLanguage::English, vemar::ADate::Today()), 0);
    vemar::TDataBase demoDb;
    ASSERT_EQ(demoDb.OpenDataBase(path), 0);
    ui::FillEntryIcons();
    std::vector<vemar::TBudget> budgets;
    vemar::TBudgetQuery all;
    demoDb.ComputeBudgets(budgets, all);
    ASSERT_GE(budgets.size(), 5u);
    bool overspent = false;
    for (const vemar::TBudget& b : budgets) {
        SCOPED_TRACE(QString::fromStdU16String(b.name).toStdString());
        double counted = 0;
        for (const auto& p : b.pastPeriods) counted += std::abs(p.actual);
        EXPECT_GT(counted, 0) << "every demo budget counts something";
        if (vemar::IsExpenseBudget(b) && b.pastPeriods.size() > 1 && b.pastPeriods[b.pastPeriods.size() - 2].remainder > 0)
            overspent = true;
    }
    EXPECT_TRUE(overspent) << "one budget ran over last period";

    Settings::GetSettings().WriteInteger("BudgetView_Settings", "GroupMode", 1);
    auto section = Open(&demoDb);
    Select(*section, {Find(*section, QStringLiteral("Groceries"))});
    QTest::qWait(200);
    for (QLabel* label : section->findChildren<QLabel*>())
        if (label->isVisible() && !label->text().isEmpty()) {
            EXPECT_GE(label->width(), label->sizeHint().width());
        }
    // Each budget's period shows whole in the Interval column, a week's too.
    {
        platform::TRowTreeView& tree = *section->BudgetTree;
        const int column = tree.Tree().ColumnOfType(ui::bcInterval);
        ASSERT_GE(column, 0);
        const QFontMetrics metrics(tree.font());
        int weeks = 0;
        std::vector<const platform::TRowNode*> stack{&tree.Tree().Root()};
        while (!stack.empty()) {
            const platform::TRowNode* node = stack.back();
            stack.pop_back();
            for (const platform::TRowNode* child : node->Children()) stack.push_back(child);
            if (node->Row.RowKind != platform::rkEntry) continue;
            const QString text = tree.model()->data(tree.IndexOf(node, column)).toString();
            if (text.contains(QLatin1Char('-'))) ++weeks;
            EXPECT_LE(metrics.horizontalAdvance(text) + 8, tree.columnWidth(column)) << text.toStdString();
        }
        EXPECT_GT(weeks, 0) << "the demo has budgets of a period with a first and a last day";
    }
    const QString shots = qEnvironmentVariable("HOLLOWMERE_SCREENSHOTS");
    if (!shots.isEmpty()) {
        section->grab().save(QDir(shots).filePath("budget-section.png"));
        for (const bool selection : {false, true}) {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QDir(shots).filePath(selection ? "budget-print-one.pdf" : "budget-print-tree.pdf"));
            EXPECT_TRUE(section->PrintTo(printer, selection));
        }
        // The Savings view with its budget and chart.
        Choose(section->FrameBudgetFilters1->BtSavings);
        Select(*section, {Find(*section, QStringLiteral("Savings for the year"))});
        QTest::qWait(200);
        section->grab().save(QDir(shots).filePath("budget-section-savings.png"));
        Choose(section->FrameBudgetFilters1->BtBudget);
        Select(*section, {Find(*section, QStringLiteral("Groceries"))});
    }

    Settings::GetSettings().WriteInteger("EditBudget", "RightPanelVisible", 1);
    Settings::GetSettings().WriteInteger("EditBudget", "WindowWidth", 900);
    Settings::GetSettings().WriteInteger("EditBudget", "WindowHeight", 560);
    uitest::WhenModalOf<ui::TFormEditBudget>([&](ui::TFormEditBudget* form) {
        QCoreApplication::sendPostedEvents();
        QTest::qWait(200);
        for (QLabel* label : form->findChildren<QLabel*>())
            if (label->isVisible() && !label->text().isEmpty() && !label->wordWrap()) {
                EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
            }
        EXPECT_EQ(form->IncludeFiltersPanel->Caption(), QStringLiteral("Include filters (2)")) << "Groceries and loans";
        if (!shots.isEmpty()) form->grab().save(QDir(shots).filePath("budget-editor.png"));
        QTest::mouseClick(form->FrameAccessRestrictions1->BtCancel, Qt::LeftButton);
    });
    Click(section->BtEdit);
    section->Deinit();
}

} // namespace
} // namespace budgettest
