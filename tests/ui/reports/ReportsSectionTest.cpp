// The Reports section on the small household (ReportsFixture.h), through its real controls: what the
// chart panel holds after a computation, the legend's check boxes, Select all and Clear all, drilling
// down and "Level up", the filter bar and the legend buttons, "Transactions", the legend's width and the
// printed page.
#include <gtest/gtest.h>

#include <QAction>
#include <QBarSet>
#include <QDir>
#include <QBarSeries>
#include <QChartView>
#include <QFile>
#include <QItemSelectionModel>
#include <QLineSeries>
#include <QListView>
#include <QPieSeries>
#include <QPieSlice>
#include <QPrinter>
#include <QPushButton>
#include <QSplitter>
#include <QSplitterHandle>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <map>
#include <optional>

#include "ReportsFixture.h"
#include "app/demo/DemoDatabase.h"
#include "foundation/SettingsStorage.h"
#include "model/Account.h"
#include "platform/rowtree/PrintCanvas.h"
#include "store/users/PasswordHash.h"
#include "support/TestUsers.h"
#include "support/ui/PaintedTexts.h"
#include "support/ui/ScreenSize.h"
#include "support/ui/WidgetTestSupport.h"
#include "ui/charts/ChartFrame.h"
#include "ui/charts/ChartPlan.h"
#include "ui/charts/ChartScene.h"
#include "ui/common/DateFrame.h"
#include "ui/reports/ReportFiltersFrame.h"
#include "ui/reports/ReportsViewFrame.h"
#include "ui/transactions/TransactionColumns.h"
#include "ui/transactions/TransactionsForm.h"
#include "ui/transactions/TransactionsFrame.h"

namespace {

using namespace ui;

QColor Palette(size_t i) { return ColourFromValue(kSeriesPalette[i % kSeriesPalette.size()]); }

class ReportsSectionTest : public uitest::ReportsFixture {
protected:
    // Opens the report's transactions window (View > Transactions), hands its list to `read` once it
    // settled, and closes it again.
    void ReadTransactionsWindow(const std::function<void(const platform::TRowTree&)>& read)
    {
        uitest::WhenModal(
            [&](QWidget* w) {
            auto* window = dynamic_cast<TFormTransactions*>(w);
            ASSERT_NE(window, nullptr);
            uitest::Settle();
            read(window->TransactionsFrame->TransactionsTreeView->Tree());
            window->reject();
        },
            [](QWidget* w) { return dynamic_cast<TFormTransactions*>(w) != nullptr; });
        Bar().BtShowTransactions->trigger();
        uitest::Settle();
    }
    // Writes the demo database into the test's folder and opens it on the year up to today.
    void OpenDemoYear(vemar::TDataBase& demoDb)
    {
        const std::u16string path = dir->filePath("demo.xqd").toStdU16String();
        ASSERT_EQ(demo::WriteDemoDatabase(path, demo::TLanguage::English, vemar::ADate::Today()), 0);
        ASSERT_EQ(demoDb.OpenDataBase(path), 0);
        demoDb.GetViewState().periodStart = vemar::ADate::Today() - 364;
        demoDb.GetViewState().periodEnd = vemar::ADate::Today();
    }
    void SetUp() override
    {
        ReportsFixture::SetUp();
        db->GetViewState().periodStart = Day(3, 1);
        db->GetViewState().periodEnd = Day(3, 31);
    }
    void TearDown() override
    {
        if (section) section->Deinit();
        section.reset();
        ReportsFixture::TearDown();
    }
    void Open()
    {
        section = std::make_unique<TFrameReportsView>(nullptr);
        section->SetDatabase(db.get());
        section->resize(1100, 700);
        section->Init();
        section->Localize();
        section->show();
        section->Activate();
        uitest::Settle();
    }
    TReportFiltersFrame& Bar() const { return *section->ReportFiltersFrame1; }
    // Chooses a menu item of the toolbar and lets the section act on what it posted.
    void Choose(QAction* item)
    {
        item->trigger();
        uitest::Settle();
    }
    std::vector<QString> Names() const
    {
        std::vector<QString> names;
        for (const TTrendData& s : section->Report().Series()) names.push_back(section->Report().Name(s));
        return names;
    }
    std::vector<QString> Hidden() const
    {
        std::vector<QString> names;
        for (const TTrendData& s : section->Report().Series())
            if (s.shown == 0) names.push_back(section->Report().Name(s));
        return names;
    }
    int Row(const QString& name) const
    {
        const auto& series = section->Report().Series();
        for (size_t i = 0; i < series.size(); ++i)
            if (section->Report().Name(series[i]) == name) return static_cast<int>(i);
        ADD_FAILURE() << "no row " << name.toStdString();
        return -1;
    }
    QRect RowRect(int row) const
    {
        QListView* legend = section->CBLegend;
        return legend->visualRect(legend->model()->index(row, 0));
    }
    // Double-clicks the row's text.
    void DoubleClick(const QString& name)
    {
        const QRect r = RowRect(Row(name));
        QTest::mouseDClick(section->CBLegend->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 60, r.center().y()));
        uitest::Settle();
    }
    void SelectRows(std::initializer_list<int> rows)
    {
        QItemSelectionModel* selection = section->CBLegend->selectionModel();
        selection->clearSelection();
        for (int row : rows) {
            const QRect r = RowRect(row);
            QTest::mouseClick(section->CBLegend->viewport(), Qt::LeftButton, Qt::ControlModifier,
                              QPoint(r.left() + 60, r.center().y()));
        }
    }
    QAbstractSeries* FirstSeries(int pane = 0) const
    {
        const QList<QAbstractSeries*> list = section->ChartFrame1->Pane(pane)->series();
        return list.isEmpty() ? nullptr : list.front();
    }

    std::unique_ptr<TFrameReportsView> section;
};

TEST_F(ReportsSectionTest, TheChartPanelShowsTheComputedReport)
{
    Open();
    EXPECT_EQ(section->ComputeCount(), 1);
    // A first run: the expenses by category as a pie, one slice per series in the palette's colours.
    EXPECT_EQ(Names(), (std::vector<QString>{"Other", "Rent", "Food"}));
    auto* pie = qobject_cast<QPieSeries*>(FirstSeries());
    ASSERT_NE(pie, nullptr);
    ASSERT_EQ(pie->count(), 3);
    const double totals[] = {300, 400, 121.5};
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(pie->slices()[i]->value(), totals[i]);
        EXPECT_EQ(pie->slices()[i]->brush().color().rgb(), Palette(static_cast<size_t>(i)).rgb());
    }
    EXPECT_EQ(section->CBLegend->model()->rowCount(), 3);

    // The trend of expenses by week: one line per series, one point and one label per period.
    Choose(Bar().BtExpense);
    Choose(Bar().BtWeek);
    EXPECT_EQ(section->ComputeCount(), 3);
    const TReportData& report = section->Report();
    EXPECT_EQ(report.PeriodCount(), 6);
    const TPanePlan& amounts = section->ChartFrame1->Plan().panes.at(0);
    EXPECT_EQ(amounts.axisLabels.size(), report.PeriodCount());
    const QList<QAbstractSeries*> lines = section->ChartFrame1->Pane(0)->series();
    ASSERT_EQ(lines.size(), 3);
    for (int i = 0; i < 3; ++i) {
        auto* line = qobject_cast<QLineSeries*>(lines[i]);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->count(), report.PeriodCount());
        EXPECT_EQ(line->color().rgb(), Palette(static_cast<size_t>(i)).rgb());
        EXPECT_EQ(line->name(), Names()[static_cast<size_t>(i)]);
    }
    // Rent is projected on 25 March: the fifth week.
    EXPECT_DOUBLE_EQ(qobject_cast<QLineSeries*>(lines[1])->at(4).y(), 400);
    // A trend of expenses has the amount and the price pane by default.
    EXPECT_TRUE(section->ChartFrame1->Plan().panes.at(2).shown);
    EXPECT_FALSE(section->ChartFrame1->Plan().panes.at(1).shown);

    // A chart option only draws again.
    const int draws = section->DrawCount();
    Choose(Bar().BtBar);
    EXPECT_EQ(section->ComputeCount(), 3);
    EXPECT_EQ(section->DrawCount(), draws + 1);
    auto* bars = qobject_cast<QBarSeries*>(FirstSeries());
    ASSERT_NE(bars, nullptr);
    EXPECT_EQ(bars->count(), 3);

    // The balance by accounts as lines: "Overall balance" first, its own pane only, ending at the total.
    Choose(Bar().BtLine);
    Choose(Bar().BtBalance);
    Choose(Bar().BtAccounts);
    EXPECT_EQ(Names(), (std::vector<QString>{"Overall balance", "Bank", "Euro", "Cash"}));
    EXPECT_FALSE(section->ChartFrame1->Plan().panes.at(2).shown);
    auto* overall = qobject_cast<QLineSeries*>(FirstSeries());
    ASSERT_NE(overall, nullptr);
    EXPECT_EQ(overall->count(), 6);
    EXPECT_DOUBLE_EQ(overall->at(5).y(), 4996);
}

TEST_F(ReportsSectionTest, LegendCheckBoxesHideSeriesUntilTheSectionShowsAgain)
{
    Open();
    ASSERT_EQ(Names(), (std::vector<QString>{"Other", "Rent", "Food"}));
    // The check box of "Rent", clicked; the keyboard's space unchecks "Food".
    QListView* legend = section->CBLegend;
    QStyleOptionViewItem option;
    option.rect = RowRect(1);
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect box = legend->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, legend);
    QTest::mouseClick(legend->viewport(), Qt::LeftButton, {}, box.center());
    uitest::Settle();
    EXPECT_EQ(Hidden(), std::vector<QString>{"Rent"});
    legend->setCurrentIndex(legend->model()->index(2, 0));
    QTest::keyClick(legend, Qt::Key_Space);
    uitest::Settle();
    EXPECT_EQ(Hidden(), (std::vector<QString>{"Rent", "Food"}));
    EXPECT_EQ(section->ComputeCount(), 1);
    // The pie keeps the colour of "Other" and drops the others.
    auto* pie = qobject_cast<QPieSeries*>(FirstSeries());
    ASSERT_NE(pie, nullptr);
    EXPECT_EQ(pie->count(), 1);

    // Another period computes again; the series stay hidden.
    Bar().DateFrame1->ExecuteCommand(5);
    uitest::Settle();
    EXPECT_EQ(section->ComputeCount(), 2);
    EXPECT_EQ(Names(), (std::vector<QString>{"Food"})); // February
    EXPECT_EQ(Hidden(), std::vector<QString>{"Food"});
    Bar().DateFrame1->ExecuteCommand(6);
    uitest::Settle();
    EXPECT_EQ(Hidden(), (std::vector<QString>{"Rent", "Food"}));

    // Showing the section again checks every row.
    section->Activate();
    uitest::Settle();
    EXPECT_TRUE(Hidden().empty());
}

TEST_F(ReportsSectionTest, SelectAllAndClearAllActOnTheSelectedRowsOrOnAll)
{
    Open();
    Choose(Bar().BtDescription);
    ASSERT_EQ(section->Report().Series().size(), 6u);
    const std::vector<QString> names = Names();
    const auto hiddenRows = [&] {
        std::vector<int> rows;
        for (size_t i = 0; i < section->Report().Series().size(); ++i)
            if (section->Report().Series()[i].shown == 0) rows.push_back(static_cast<int>(i));
        return rows;
    };

    // No row selected: all of them.
    section->CBLegend->selectionModel()->clearSelection();
    section->BtClearAll->trigger();
    uitest::Settle();
    EXPECT_EQ(hiddenRows(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(section->ComputeCount(), 2);
    // One row selected: still all of them.
    SelectRows({2});
    EXPECT_EQ(section->CBLegend->selectionModel()->selectedRows().size(), 1);
    section->BtSelectAll->trigger();
    uitest::Settle();
    EXPECT_TRUE(hiddenRows().empty());
    // Three rows selected: only those; the toolbar's legend menu does the same.
    SelectRows({0, 2, 4});
    EXPECT_EQ(section->CBLegend->selectionModel()->selectedRows().size(), 3);
    Bar().BtClearAll->trigger();
    uitest::Settle();
    EXPECT_EQ(hiddenRows(), (std::vector<int>{0, 2, 4}));
    EXPECT_EQ(qobject_cast<QPieSeries*>(FirstSeries())->count(), 3);
    EXPECT_EQ(section->ComputeCount(), 2);
    // Remembered by their descriptions across recomputations.
    Choose(Bar().BtLoans);
    Choose(Bar().BtLoans);
    EXPECT_EQ(Names(), names);
    EXPECT_EQ(hiddenRows(), (std::vector<int>{0, 2, 4}));
}

TEST_F(ReportsSectionTest, DoubleClickDrillsIntoAnEntryWithChildrenAndLevelUpGoesBack)
{
    Open();
    ASSERT_EQ(Names(), (std::vector<QString>{"Other", "Rent", "Food"}));
    DoubleClick("Rent"); // no children
    DoubleClick("Other");
    EXPECT_EQ(section->DrillLevel(), 0u);
    EXPECT_EQ(section->ComputeCount(), 1);

    DoubleClick("Food");
    EXPECT_EQ(section->DrillLevel(), kFood);
    EXPECT_EQ(Names(), (std::vector<QString>{"Other", "Cafe", "Groceries"}));
    DoubleClick("Groceries");
    EXPECT_EQ(section->DrillLevel(), kGroceries);
    EXPECT_EQ(Names(), (std::vector<QString>{"Other", "Organic"}));
    // The legend's popup menu, then the toolbar's legend menu.
    section->BtLevelUp->trigger();
    uitest::Settle();
    EXPECT_EQ(section->DrillLevel(), kFood);
    Bar().BtLevelUp->trigger();
    uitest::Settle();
    EXPECT_EQ(section->DrillLevel(), 0u);
    EXPECT_EQ(Names(), (std::vector<QString>{"Other", "Rent", "Food"}));
    // At the top, the same report again.
    const int computed = section->ComputeCount();
    section->BtLevelUp->trigger();
    uitest::Settle();
    EXPECT_EQ(section->ComputeCount(), computed + 1);
    EXPECT_EQ(section->DrillLevel(), 0u);

    // Enter on the current row drills as a double click does.
    section->CBLegend->setCurrentIndex(section->CBLegend->model()->index(Row("Food"), 0));
    QTest::keyClick(section->CBLegend, Qt::Key_Return);
    uitest::Settle();
    EXPECT_EQ(section->DrillLevel(), kFood);
    section->BtLevelUp->trigger();
    uitest::Settle();

    // Accounts and descriptions do not drill.
    Choose(Bar().BtAccounts);
    DoubleClick("Bank");
    EXPECT_EQ(section->DrillLevel(), 0u);
    // Showing the section again forgets the drill level.
    Choose(Bar().BtCategories);
    DoubleClick("Food");
    ASSERT_EQ(section->DrillLevel(), kFood);
    section->Activate();
    uitest::Settle();
    EXPECT_EQ(section->DrillLevel(), 0u);
}

TEST_F(ReportsSectionTest, TransactionsOpensTheWindowWithThePeriodsRowsOnly)
{
    Open();
    // A balance reads every transaction since the first one, and the opening rows; the window lists
    // what lies in March.
    Choose(Bar().BtBalance);
    Choose(Bar().BtIncomeExpense);
    size_t listed = 0;
    std::vector<vemar::ADate> dates;
    const int computed = section->ComputeCount();
    ReadTransactionsWindow([&](const platform::TRowTree& tree) {
        std::function<void(const platform::TRowNode&)> walk = [&](const platform::TRowNode& node) {
            for (const platform::TRowNode* child : node.Children()) {
                if (child->Row.RowKind == platform::rkEntry) ++listed;
                walk(*child);
            }
        };
        walk(tree.Root());
    });
    EXPECT_EQ(listed, 14u);
    for (const vemar::TTransaction& t : section->ReportTransactions()) {
        EXPECT_GE(t.date, Day(3, 1));
        EXPECT_TRUE(t.GetId() != 0 || t.occurrence != 0); // never a made-up opening row
    }
    // The report is computed again after the window.
    EXPECT_EQ(section->ComputeCount(), computed + 1);
}

// The window's groups add up what the pie beside it counts: the rent of the 25th, a scheduled
// occurrence still to come, shows its 400.00 and counts in its group. What has no category (payee)
// stands ungrouped in the window and is the pie's "Other"; the uncleared transaction of the past,
// listed but not yet effective, counts in neither.
TEST_F(ReportsSectionTest, TheTransactionsWindowsGroupsAddUpAsThePie)
{
    Open();
    Choose(Bar().BtSummaryExpense);
    Choose(Bar().BtPie);
    for (QAction* grouping : {Bar().BtCategories, Bar().BtPayee}) {
        SCOPED_TRACE(grouping->objectName().toStdString());
        Choose(grouping);
        std::map<QString, double> pie;
        const TSeriesPlan& slices = section->ChartFrame1->Plan().panes.at(0).series.at(0);
        ASSERT_EQ(slices.shape, TSeriesShape::Pie);
        for (size_t i = 0; i < slices.values.size(); ++i)
            pie[slices.pointNames[static_cast<qsizetype>(i)]] = slices.values[i];
        std::map<QString, double> groups;
        QString rentAmount;
        ReadTransactionsWindow([&](const platform::TRowTree& tree) {
            for (const platform::TRowNode* top : tree.Root().Children()) {
                const platform::VTRow& row = top->Row;
                if (row.RowKind == platform::rkSubGroup)
                    groups[row.Cells.at(0).Text] += -row.Amount;
                else if (!row.Awaiting)
                    groups[QStringLiteral("Other")] += -row.Amount;
            }
            std::function<void(const platform::TRowNode&)> walk = [&](const platform::TRowNode& node) {
                for (const platform::TRowNode* child : node.Children()) {
                    if (child->Row.IsOccurrence && tree.CellOf(child->Row, tcAmount) != nullptr)
                        rentAmount = tree.CellOf(child->Row, tcAmount)->Text;
                    walk(*child);
                }
            };
            walk(tree.Root());
        });
        EXPECT_EQ(rentAmount, QStringLiteral("-400.00"));
        ASSERT_EQ(groups.size(), pie.size());
        for (const auto& [name, total] : pie) {
            SCOPED_TRACE(name.toStdString());
            EXPECT_NEAR(groups[name], total, 1e-9);
        }
    }
}

// For a user from whom Euro is hidden, the report's window shows a transfer between Bank and Euro
// on Bank's side, as the report and the user's own list count it: 200.00 out of Bank on the 9th
// in the expenses, 130.00 into it on the 11th in the income.
TEST_F(ReportsSectionTest, TheWindowShowsATransferWithAHiddenAccountOnTheSideTheUserSees)
{
    const uint32_t iterations = vemar::password::DefaultIterations();
    vemar::password::SetDefaultIterations(50);
    const uint64_t ann = testsupport::AddUser(*db, u"Ann");
    const uint64_t me = testsupport::AddUser(*db, u"Me");
    vemar::password::SetDefaultIterations(iterations);
    auto euro = std::make_unique<vemar::TAccount>(*db->FindAccount(kEuro));
    euro->LoadStrings(*db);
    euro->SetOwner(0, 1, ann);
    db->StoreEntry(std::move(euro), vemar::CurrentTimestamp());
    ASSERT_TRUE(db->LoginUser(me));
    Open();
    Choose(Bar().BtAccounts);
    for (QAction* kind : {Bar().BtSummaryExpense, Bar().BtSummaryIncome}) {
        SCOPED_TRACE(kind->objectName().toStdString());
        Choose(kind);
        const vemar::ADate day = kind == Bar().BtSummaryExpense ? Day(3, 9) : Day(3, 11);
        QString shown;
        double amount = 0;
        ReadTransactionsWindow([&](const platform::TRowTree& tree) {
            for (const platform::TRowNode* row : tree.Root().Children())
                if (row->Row.Date == day && tree.CellOf(row->Row, tcAmount) != nullptr) {
                    shown = tree.CellOf(row->Row, tcAmount)->Text;
                    amount = row->Row.Amount;
                }
        });
        EXPECT_EQ(shown, kind == Bar().BtSummaryExpense ? QStringLiteral("-200.00") : QStringLiteral("130.00"));
        EXPECT_DOUBLE_EQ(amount, kind == Bar().BtSummaryExpense ? -200.0 : 130.0);
    }
}

TEST_F(ReportsSectionTest, TheFilterBarAppliesWhileShownAndTheLegendButtonOnlyHidesTheList)
{
    Open();
    EXPECT_TRUE(section->FilterPanel->isHidden());
    QTest::mouseClick(Bar().BtFilters, Qt::LeftButton);
    uitest::Settle();
    EXPECT_TRUE(section->FilterPanel->isVisible());
    EXPECT_TRUE(section->FilterBarShown());
    EXPECT_EQ(section->ComputeCount(), 2);
    QTest::mouseClick(Bar().BtFilters, Qt::LeftButton);
    uitest::Settle();
    EXPECT_TRUE(section->FilterPanel->isHidden());
    EXPECT_EQ(section->ComputeCount(), 3);

    QTest::mouseClick(Bar().BtLegend, Qt::LeftButton, {}, QPoint(8, Bar().BtLegend->height() / 2));
    uitest::Settle();
    EXPECT_FALSE(section->CBLegend->isVisible());
    EXPECT_EQ(section->ComputeCount(), 3);
    QTest::mouseClick(Bar().BtLegend, Qt::LeftButton, {}, QPoint(8, Bar().BtLegend->height() / 2));
    uitest::Settle();
    EXPECT_TRUE(section->CBLegend->isVisible());
}

TEST_F(ReportsSectionTest, TheLegendIsDraggedToFourHundredPixelsAtMostAndAStoredWidthApplies)
{
    Open();
    QSplitter* splitter = section->RightSplitter;
    EXPECT_EQ(section->CBLegend->width(), 150);
    const auto drag = [&](int dx) {
        QSplitterHandle* handle = splitter->handle(1);
        const QPoint from = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, {}, from);
        QTest::mouseMove(handle, from + QPoint(dx, 0));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, from + QPoint(dx, 0));
        uitest::Settle();
    };
    drag(-200);
    EXPECT_EQ(section->CBLegend->width(), 350);
    drag(-100); // 450: refused
    EXPECT_EQ(section->CBLegend->width(), 350);
    EXPECT_EQ(section->LegendWidth(), 350);
    section->Deinit();
    EXPECT_EQ(Settings::GetSettings().ReadInteger(QStringLiteral("ReportSettings"), QStringLiteral("RightPanelWidth"), 0),
              350);
    section.reset();

    Settings::GetSettings().WriteInteger(QStringLiteral("ReportSettings"), QStringLiteral("RightPanelWidth"), 500);
    Open();
    EXPECT_EQ(section->CBLegend->width(), 500);
}

TEST_F(ReportsSectionTest, PrintsThePieAndTheTrendOnAPage)
{
    Open();
    for (const char* name : {"pie", "trend"}) {
        SCOPED_TRACE(name);
        if (QString::fromLatin1(name) == "trend") {
            Choose(Bar().BtExpense);
            Choose(Bar().BtWeek);
            Choose(Bar().BtBar);
        }
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString path = dir->filePath(QString::fromLatin1(name) + QStringLiteral(".pdf"));
        printer.setOutputFileName(path);
        {
            platform::TPainterPrintCanvas canvas(printer, section->font().family());
            ASSERT_TRUE(canvas.IsActive());
            section->PrintReport(canvas);
        }
        QFile pdf(path);
        ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
        EXPECT_TRUE(pdf.read(4) == "%PDF");
        EXPECT_GT(pdf.size(), 10000);
        if (const QByteArray out = qgetenv("HOLLOWMERE_KEEP_PDF"); !out.isEmpty()) {
            const QString kept = QString::fromLocal8Bit(out) + QLatin1Char('-') + QString::fromLatin1(name) +
                                 QStringLiteral(".pdf");
            QFile::remove(kept);
            QFile::copy(path, kept);
        }
    }
}

} // namespace

namespace {

// The section over the demo database, as a person sees it: the expenses by category as a pie, a trend
// of expenses by month as bars, the balance by accounts as lines, each with content in the chart and the
// legend. With HOLLOWMERE_SCREENSHOTS set, the pictures are written there.
// At every paint of the watched widgets, what read() says a person reads on the screen then, and in
// which of the window's paints (one per update request) that was.
class TPaintWatch : public QObject {
public:
    TPaintWatch(std::function<std::string()> read, QWidget* window, std::initializer_list<QWidget*> watched)
        : read_(std::move(read)), window_(window)
    {
        window->installEventFilter(this);
        for (QWidget* widget : watched) widget->installEventFilter(this);
    }
    struct Seen {
        int paint;    // the window's paint it belongs to
        QObject* widget;
        std::string screen;
    };
    std::vector<Seen> seen;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_ && event->type() == QEvent::UpdateRequest) ++paints_;
        if (watched != window_ && event->type() == QEvent::Paint) seen.push_back({paints_, watched, read_()});
        return false;
    }

private:
    std::function<std::string()> read_;
    QWidget* window_;
    int paints_ = 0;
};

// A year of a large household takes the Reports section a while to compute: the period box names a
// new year only in the same paint as the chart of that year, never over the old year's chart, however
// the year changes (the arrows, Edit > Previous period, the Year item, the section shown again).
TEST_F(ReportsSectionTest, ThePeriodBoxNamesTheYearWhoseChartIsShown)
{
    Open();
    Choose(Bar().BtExpense);
    Choose(Bar().BtMonth);
    Choose(Bar().DateFrame1->BtYear);
    const QPushButton* box = Bar().DateFrame1->BtRange;
    ASSERT_EQ(box->text(), QStringLiteral("2025"));
    // The months of the chart ("January 2025 - December 2025"), and those of the period a caption names.
    const auto chart = [&] {
        const QStringList& labels = section->ChartFrame1->Plan().panes.at(0).axisLabels;
        return labels.isEmpty() ? std::string("none") : (labels.front() + " - " + labels.back()).toStdString();
    };
    const auto monthsOf = [](const std::string& caption) {
        return caption.size() == 4 ? "January " + caption + " - December " + caption : caption + " - " + caption;
    };
    ASSERT_EQ(chart(), monthsOf("2025"));
    const auto screen = [&] { return box->text().toStdString() + " over " + chart(); };
    QWidget* view = section->ChartFrame1->PaneView(0)->viewport();
    TPaintWatch paints(screen, section->window(), {Bar().DateFrame1->BtRange, view});
    // What a person reads is a period over its own chart.
    const auto agrees = [&](const std::string& seen) {
        const size_t over = seen.find(" over ");
        return over != std::string::npos && seen.substr(over + 6) == monthsOf(seen.substr(0, over));
    };

    struct Step {
        const char* what;
        std::function<void()> run;
        const char* caption;
    } steps[] = {
        {"the previous-period arrow", [&] { QTest::mouseClick(Bar().DateFrame1->BtPrev, Qt::LeftButton); }, "2024"},
        {"the next-period arrow", [&] { QTest::mouseClick(Bar().DateFrame1->BtNext, Qt::LeftButton); }, "2025"},
        {"Edit > Previous period", [&] { section->ExecuteCommand(5); }, "2024"},
        {"Edit > Next period", [&] { section->ExecuteCommand(6); }, "2025"},
        {"the Month item", [&] { Bar().DateFrame1->BtMonth->trigger(); }, "March 2025"},
        {"the Year item", [&] { Bar().DateFrame1->BtYear->trigger(); }, "2025"},
        {"the section shown again after another one chose last year",
         [&] {
             db->GetViewState().periodStart = vemar::ADate::Encode(2024, 0, 1); // months from 0
             db->GetViewState().periodEnd = vemar::ADate::Encode(2024, 11, 31);
             section->Activate();
         },
         "2024"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        paints.seen.clear();
        step.run();
        const std::string before = screen(); // before the posted computation ran
        ASSERT_TRUE(QTest::qWaitFor([&] { return screen() == std::string(step.caption) + " over " + monthsOf(step.caption); }));
        uitest::Settle();
        EXPECT_TRUE(agrees(before)) << before;
        ASSERT_FALSE(paints.seen.empty()); // the watch sees the paints
        std::optional<int> named;
        for (const TPaintWatch::Seen& seen : paints.seen) {
            EXPECT_TRUE(agrees(seen.screen)) << seen.screen;
            if (!named && seen.widget != view && seen.screen.rfind(std::string(step.caption) + " over", 0) == 0)
                named = seen.paint;
        }
        // The paint that names the new period paints its chart too.
        ASSERT_TRUE(named);
        EXPECT_TRUE(std::any_of(paints.seen.begin(), paints.seen.end(), [&](const TPaintWatch::Seen& seen) {
            return seen.widget == view && seen.paint == *named;
        }));
    }
}

TEST_F(ReportsSectionTest, OverTheDemoDatabase)
{
    vemar::TDataBase demoDb;
    ASSERT_NO_FATAL_FAILURE(OpenDemoYear(demoDb));
    const QString shots = qEnvironmentVariable("HOLLOWMERE_SCREENSHOTS");
    TFrameReportsView view(nullptr);
    view.resize(1280, 760);
    view.SetDatabase(&demoDb);
    view.Init();
    view.Localize();
    view.show();
    view.Activate();
    uitest::Settle();
    TReportFiltersFrame& bar = *view.ReportFiltersFrame1;
    const auto shoot = [&](const char* name, size_t atLeast) {
        uitest::Settle();
        QTest::qWait(100);
        EXPECT_GE(view.Report().Series().size(), atLeast) << name;
        EXPECT_FALSE(view.ChartFrame1->Pane(0)->series().isEmpty()) << name;
        if (!shots.isEmpty()) view.grab().save(QDir(shots).filePath(QString::fromLatin1(name) + ".png"));
    };
    shoot("reports-expenses-pie", 5);
    bar.BtExpense->trigger();
    bar.BtMonth->trigger();
    bar.BtBar->trigger();
    shoot("reports-trend-bars", 5);
    EXPECT_EQ(view.Report().PeriodCount(), view.ChartFrame1->Plan().panes.at(0).axisLabels.size());
    bar.BtBalance->trigger();
    bar.BtAccounts->trigger();
    bar.BtLine->trigger();
    shoot("reports-balance-lines", 3);
    view.Deinit();
}

// The texts a pane of the chart writes, as painted.
std::vector<QString> PaintedPaneTexts(QChartView& view)
{
    uitest::PaintedTexts painted(view.viewport()->size());
    {
        QPainter painter(&painted);
        view.scene()->render(&painter, QRectF(QPointF(0, 0), view.viewport()->size()),
                             QRectF(QPointF(0, 0), view.viewport()->size()));
    }
    std::vector<QString> texts;
    for (const uitest::PaintedText& t : painted.Texts()) texts.push_back(t.text);
    return texts;
}

// A trend of amount, quantity and price is three panes of one width and one height, each with its
// lines, its title (once), its legend and its months, at either window size and again after the
// section was opened anew with the same choices.
TEST_F(ReportsSectionTest, ATrendOfThreePanesDrawsEachOfThem)
{
    vemar::TDataBase demoDb;
    ASSERT_NO_FATAL_FAILURE(OpenDemoYear(demoDb));
    for (const QSize size : {QSize(1400, 900), QSize(1024, 768)}) {
        uitest::ScopedScreenSize screen(size);
        for (const bool again : {false, true}) {
            SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height() << (again ? ", opened again" : ""));
            TFrameReportsView view(nullptr);
            view.resize(size);
            view.SetDatabase(&demoDb);
            view.Init();
            view.Localize();
            view.show();
            view.Activate();
            uitest::Settle();
            TReportFiltersFrame& bar = *view.ReportFiltersFrame1;
            if (!again) {
                bar.BtExpense->trigger();
                bar.BtMonth->trigger();
                bar.BtLine->trigger();
                if (!bar.BtShowLegend->isChecked()) bar.BtShowLegend->trigger();
                for (QAction* item : {bar.BtAmount, bar.BtQuantity, bar.BtPrice})
                    if (!item->isChecked()) item->trigger();
            }
            uitest::Settle();
            QTest::qWait(50);
            const TChartFrame& chart = *view.ChartFrame1;
            ASSERT_EQ(chart.Plan().ShownPaneCount(), 3);
            const double height = chart.PaneView(0)->viewport()->height();
            for (int i = 0; i < 3; ++i) {
                SCOPED_TRACE(i);
                QChartView& paneView = *chart.PaneView(i);
                const TChartPane& pane = *chart.Pane(i);
                const TPanePlan& plan = chart.Plan().panes.at(static_cast<size_t>(i));
                ASSERT_FALSE(plan.series.empty());
                EXPECT_LE(std::fabs(pane.size().width() - paneView.viewport()->width()), 1.0);
                EXPECT_LE(std::fabs(pane.size().height() - paneView.viewport()->height()), 1.0);
                EXPECT_LE(std::fabs(paneView.viewport()->height() - height), 2.0);
                EXPECT_GT(pane.plotArea().height(), height / 3);
                EXPECT_TRUE(QRectF(QPointF(0, 0), pane.size()).contains(pane.plotArea()));
                EXPECT_EQ(pane.series().size(), static_cast<qsizetype>(plan.series.size()));
                EXPECT_EQ(pane.ShownLegend().size(), plan.series.size());
                EXPECT_GE(pane.ShownAxisLabels().size(), 2);
                const std::vector<QString> texts = PaintedPaneTexts(paneView);
                EXPECT_EQ(std::count(texts.begin(), texts.end(), plan.title), 1) << plan.title.toStdString();
                EXPECT_EQ(std::count(texts.begin(), texts.end(), plan.axisLabels.back()), 1);
                EXPECT_EQ(std::count(texts.begin(), texts.end(), plan.series.front().name), 1);
            }
            view.Deinit();
        }
    }
}

// The demo's expenses by payee as a pie, shares or amounts, named or not, at either window size: no
// slice goes without its label while a smaller one has one (a small slice's arm at the top of the
// pie once kept a larger neighbour's label out).
TEST_F(ReportsSectionTest, APieLabelsTheLargerSlicesFirst)
{
    vemar::TDataBase demoDb;
    ASSERT_NO_FATAL_FAILURE(OpenDemoYear(demoDb));
    for (const QSize size : {QSize(1400, 900), QSize(1024, 768)}) {
        uitest::ScopedScreenSize screen(size);
        TFrameReportsView view(nullptr);
        view.resize(size);
        view.SetDatabase(&demoDb);
        view.Init();
        view.Localize();
        view.show();
        view.Activate();
        uitest::Settle();
        TReportFiltersFrame& bar = *view.ReportFiltersFrame1;
        bar.BtPayee->trigger();
        for (const bool amounts : {false, true})
            for (const bool names : {false, true}) {
                SCOPED_TRACE(testing::Message() << size.width() << (amounts ? " amounts" : " shares") << (names ? ", named" : ""));
                if (bar.BtShowValues->isChecked() != amounts) bar.BtShowValues->trigger();
                if (bar.BtShowLegend->isChecked() != names) bar.BtShowLegend->trigger();
                uitest::Settle();
                TChartPane& pane = *view.ChartFrame1->Pane(0);
                auto* pie = qobject_cast<QPieSeries*>(pane.series().value(0));
                ASSERT_NE(pie, nullptr);
                ASSERT_GE(pie->count(), 6);
                const auto shown = pane.ShownPieLabels();
                const auto labelled = [&](const QPieSlice* slice) {
                    const QString figure = slice->label().section(QStringLiteral(": "), -1);
                    return std::any_of(shown.begin(), shown.end(), [&](const auto& l) { return l.first.endsWith(figure); });
                };
                double smallestShown = 1e300;
                for (const QPieSlice* slice : pie->slices())
                    if (labelled(slice)) smallestShown = std::min(smallestShown, slice->value());
                for (const QPieSlice* slice : pie->slices())
                    if (slice->value() > smallestShown) {
                        EXPECT_TRUE(labelled(slice)) << slice->label().toStdString();
                    }
            }
        view.Deinit();
    }
}

} // namespace
