// The Calendar section through its real controls: the toolbar's menus and buttons, the accounts
// panel, the grid's mouse and keys, the section commands and printing.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QLayout>
#include <QMouseEvent>
#include <QSplitterHandle>
#include <QMenu>
#include <QPrinter>
#include <QSplitter>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "CalendarFixture.h"
#include "foundation/SettingsStorage.h"
#include "platform/rowtree/RowTreeView.h"
#include "support/ui/WidgetTestSupport.h"
#include "ui/users/AccessRestrictionsFrame.h"
#include "ui/common/AccountsFrame.h"
#include "ui/common/DateFrame.h"
#include "ui/common/DateField.h"
#include "ui/common/FiltersFrame.h"
#include "ui/planning/CalendarFiltersFrame.h"
#include "ui/planning/CalendarFrame.h"
#include "ui/planning/CalendarGrid.h"
#include "ui/planning/CalendarViewFrame.h"
#include "ui/planning/EventForm.h"
#include "ui/transactions/TransactionCommands.h"
#include "ui/transactions/TransactionsFilters.h"
#include "ui/transactions/TransactionsForm.h"
#include "ui/transactions/TransactionsFrame.h"

namespace uitest {
namespace {

using ui::TCalendarViewFrame;
using vemar::ADate;

class CalendarSectionTest : public CalendarFixture {
protected:
    std::unique_ptr<TCalendarViewFrame> Open()
    {
        db->GetViewState().periodStart = March(1);
        db->GetViewState().periodEnd = March(31);
        auto section = std::make_unique<TCalendarViewFrame>(nullptr);
        section->resize(1300, 860);
        section->SetDatabase(db.get());
        section->Init();
        section->Localize();
        section->show();
        section->Activate();
        Settle();
        return section;
    }
    static int Setting(const char* section, const char* key)
    {
        return Settings::GetSettings().ReadInteger(QString::fromLatin1(section), QString::fromLatin1(key), -99);
    }
    // Runs drive on the next transactions window that shows.
    static void WhenTransactionsWindow(std::function<void(ui::TFormTransactions*)> drive)
    {
        WhenModal([drive](QWidget* w) { drive(dynamic_cast<ui::TFormTransactions*>(w)); },
                  [](QWidget* w) { return dynamic_cast<ui::TFormTransactions*>(w) != nullptr; });
    }
    // The selected cell's day.
    static void SelectDay(TCalendarViewFrame& section, ADate day)
    {
        const auto& cells = section.CalendarFrame->Month().Cells();
        for (size_t i = 0; i < cells.size(); ++i)
            if (cells[i].day == day)
                section.CalendarFrame->CalendarGrid->SelectCell(static_cast<int>(i % 7), static_cast<int>(i / 7) + 1);
    }
    static const ui::TCalendarCell* CellOf(const TCalendarViewFrame& section, ADate day)
    {
        for (const auto& cell : section.CalendarFrame->Month().Cells())
            if (cell.day == day)
                return &cell;
        return nullptr;
    }
};

TEST_F(CalendarSectionTest, StoredChoicesAreReadWithinTheirRangesAndWrittenBack)
{
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, int>> stored;
        int viewMode, groupMode, filterMode, cellHeight;
        bool transactions, events, filtersShown, eventFiltersShown;
        int writtenViewMode;
    };
    const Case cases[] = {
        {"an empty settings file", {}, 1, 0, 0, 80, false, true, false, true, 1},
        {"view mode 2 checks neither view", {{"ViewMode", 2}}, 2, 0, 0, 80, false, false, true, true, 2},
        {"filter mode 9 is Reconciled", {{"ViewMode", 0}, {"FilterMode", 9}}, 0, 0, 3, 80, true, false, true, false, 0},
        {"cell height 150 is 80", {{"CellHeight", 150}, {"GroupMode", 7}}, 1, 4, 0, 80, false, true, false, true, 1},
        {"cell height 300", {{"CellHeight", 300}}, 1, 0, 0, 300, false, true, false, true, 1},
    };
    int file = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A settings file of its own for each case.
        Settings::FreeSettings();
        Settings::CreateSettings(dir->filePath(QStringLiteral("case%1.ini").arg(++file)));
        for (const auto& [key, value] : c.stored)
            Settings::GetSettings().WriteInteger(QStringLiteral("CalendarView_Filters"), QString::fromLatin1(key), value);
        auto section = Open();
        ui::TCalendarFiltersFrame& bar = *section->CalendarFiltersFrame;
        EXPECT_EQ(bar.Model().ViewMode(), c.viewMode);
        EXPECT_EQ(bar.Model().GroupMode(), c.groupMode);
        EXPECT_EQ(bar.Model().FilterMode(), c.filterMode);
        EXPECT_EQ(bar.GetCellHeight(), c.cellHeight);
        EXPECT_EQ(bar.BtTransactions->isChecked(), c.transactions);
        EXPECT_EQ(bar.BtEvents->isChecked(), c.events);
        EXPECT_EQ(bar.BtFilters->isVisibleTo(&bar), c.filtersShown);
        EXPECT_EQ(bar.BtEventFilters->isVisibleTo(&bar), c.eventFiltersShown);
        EXPECT_EQ(Setting("CalendarView_Filters", "ViewMode"), c.writtenViewMode);
        EXPECT_EQ(Setting("CalendarView_Filters", "GroupMode"), c.groupMode);
        EXPECT_EQ(Setting("CalendarView_Filters", "FilterMode"), c.filterMode);
        EXPECT_EQ(Setting("CalendarView_Filters", "EventFilterMode"), 0);
        // The grid was asked for what the view says, and the side panel starts hidden.
        EXPECT_EQ(section->CalendarFrame->Month().ShowTransactions(), c.transactions);
        EXPECT_EQ(section->CalendarFrame->Month().ShowEvents(), c.events);
        EXPECT_FALSE(section->LeftPanel->isVisible());
        EXPECT_EQ(section->Panel1->width(), 16);
        section->Deinit();
        EXPECT_EQ(Setting("CalendarView_Filters", "CellHeight"), c.cellHeight);
        EXPECT_EQ(Setting("CalendarView", "AccountsPanelVisible"), 0);
    }
}

TEST_F(CalendarSectionTest, ToolbarMenusChooseWhatTheGridShows)
{
    auto section = Open();
    ui::TCalendarFiltersFrame& bar = *section->CalendarFiltersFrame;
    EXPECT_EQ(section->RefreshCount(), 1);
    const ui::TCalendarCell* fifth = CellOf(*section, March(5));
    ASSERT_NE(fifth, nullptr);
    EXPECT_EQ(fifth->events.size(), 3u);
    EXPECT_TRUE(fifth->transactions.empty());

    bar.BtTransactions->trigger();
    Settle();
    EXPECT_EQ(section->RefreshCount(), 2);
    fifth = CellOf(*section, March(5));
    EXPECT_EQ(fifth->transactions.size(), 3u);
    EXPECT_EQ(Setting("CalendarView_Filters", "ViewMode"), 0);
    EXPECT_TRUE(bar.BtFilters->isVisible());
    EXPECT_FALSE(bar.BtEventFilters->isVisible());

    bar.BtCategories->trigger();
    Settle();
    EXPECT_TRUE(section->CalendarFrame->Month().Grouped());
    EXPECT_EQ(CellOf(*section, March(5))->groups.size(), 2u);
    bar.BtFlat->trigger();
    bar.BtCell300->trigger();
    bar.BtCashFlow->trigger(); // off
    Settle();
    EXPECT_FALSE(section->CalendarFrame->Month().Grouped());
    EXPECT_EQ(section->CalendarFrame->Month().MinCellHeight(), 300);
    EXPECT_FALSE(section->CalendarFrame->Month().ShowCashFlow());
    // Rows of 300 pixels do not fit: the grid scrolls.
    EXPECT_EQ(section->CalendarFrame->CalendarGrid->RowHeight(1), 300);
    EXPECT_EQ(section->CalendarFrame->CalendarGrid->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

    // Uncleared: status 0 in force; the rent of the 20th is projected and cleared, so it goes.
    bar.BtUncleared->trigger();
    Settle();
    EXPECT_TRUE(bar.IsStatusFilterOn());
    EXPECT_EQ(bar.GetTransactionStatus(), 0);
    EXPECT_TRUE(CellOf(*section, March(20))->transactions.empty());
    // Filters shows the grid's filter bar; while it shows, no status filter is in force.
    QTest::mouseClick(bar.BtFilters, Qt::LeftButton, Qt::NoModifier, QPoint(8, bar.BtFilters->height() / 2));
    Settle();
    EXPECT_TRUE(section->CalendarFrame->FilterPanel->isVisible());
    EXPECT_FALSE(bar.IsStatusFilterOn());
    EXPECT_EQ(CellOf(*section, March(20))->transactions.size(), 1u);
    // Its search box narrows the days to what names the text.
    ui::TFrameFilters* filters = section->CalendarFrame->FrameFilters;
    filters->SearchTimer->setInterval(0);
    QTest::keyClicks(filters->EdSearch, QStringLiteral("abc"));
    QTest::qWait(20);
    Settle();
    EXPECT_EQ(section->CalendarFrame->Month().SearchText(), QStringLiteral("ABC"));
    EXPECT_EQ(CellOf(*section, March(10))->transactions.size(), 1u);
    EXPECT_TRUE(CellOf(*section, March(5))->transactions.empty());
    // Command 7 hides it again, and the chosen filter is back.
    section->ExecuteCommand(ui::scSearch);
    Settle();
    EXPECT_FALSE(section->CalendarFrame->FilterPanel->isVisible());
    EXPECT_TRUE(bar.IsStatusFilterOn());
    EXPECT_EQ(Setting("CalendarView_Filters", "FilterMode"), 1);
    EXPECT_TRUE(section->CalendarFrame->Month().SearchText().isEmpty()); // the hidden bar decides nothing

    // Next period moves the period the sections share.
    section->ExecuteCommand(ui::scNextPeriod);
    Settle();
    EXPECT_EQ(db->GetViewState().periodStart, ADate::Encode(2024, 3, 1));
    EXPECT_EQ(section->CalendarFrame->Month().PeriodStart(), ADate::Encode(2024, 3, 1));
    section->Deinit();
    EXPECT_EQ(Setting("CalendarView_Filters", "ShowCashFlow"), 0);
    EXPECT_EQ(Setting("CalendarView_Filters", "CellHeight"), 300);
}

TEST_F(CalendarSectionTest, TheAccountsPanelRefillsTheGridOncePerChangeNotPerKeyOrFocus)
{
    Settings::GetSettings().AccountSelection.clear();
    auto section = Open();
    section->CalendarFiltersFrame->BtTransactions->trigger();
    Settle();
    QTest::mouseClick(section->BtAccounts, Qt::LeftButton, Qt::NoModifier, QPoint(8, section->BtAccounts->height() / 2));
    Settle();
    ASSERT_TRUE(section->LeftPanel->isVisible());
    EXPECT_EQ(section->CalendarPanel->layout()->contentsMargins().left(), 0);
    const int start = section->RefreshCount();

    // Focus moving in and out and keys released in the panel change no selection: no refill.
    platform::TRowTreeView* tree = section->AccountsFrame->AccountsTree;
    tree->setFocus();
    Settle();
    section->CalendarFrame->CalendarGrid->setFocus();
    Settle();
    tree->setFocus();
    for (Qt::Key key : {Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt}) {
        QTest::keyPress(tree, key);
        QTest::keyRelease(tree, key);
    }
    Settle();
    EXPECT_EQ(section->RefreshCount(), start);

    // A click on Cash: one refill, Cash's days only.
    const platform::TRowNode* cash = nullptr;
    std::function<void(const platform::TRowNode&)> find = [&](const platform::TRowNode& node) {
        for (const platform::TRowNode* child : node.Children()) {
            if (child->Row.Key == kCash)
                cash = child;
            find(*child);
        }
    };
    find(tree->Tree().Root());
    ASSERT_NE(cash, nullptr);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualRect(tree->IndexOf(cash)).center());
    Settle();
    EXPECT_EQ(section->RefreshCount(), start + 1);
    EXPECT_EQ(CellOf(*section, March(5))->transactions.size(), 1u); // Bread only
    EXPECT_EQ(section->CalendarFrame->Month().AccountIds(), std::set<uint64_t>{kCash});

    // A burst from three children at once (the panel, the toolbar twice): one refill.
    section->AccountsFrame->SelectAccount(kBank);
    section->CalendarFiltersFrame->ExecuteCommand(ui::scNextPeriod);
    section->CalendarFiltersFrame->BtBalance->trigger();
    Settle();
    EXPECT_EQ(section->RefreshCount(), start + 2);
    EXPECT_EQ(section->CalendarFrame->Month().AccountIds(), std::set<uint64_t>{kBank});
    EXPECT_EQ(section->CalendarFrame->Month().PeriodStart(), ADate::Encode(2024, 3, 1));

    // Dragging the splitter: the panel never passes 400 pixels, and its width is shared at once.
    QSplitterHandle* handle = section->LeftSplitter->handle(1);
    const auto drag = [&](int to) {
        const QPoint start = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, start);
        QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(to - section->LeftPanel->width(), 0)),
                         handle->mapToGlobal(QPointF(start + QPoint(to - section->LeftPanel->width(), 0))),
                         Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(handle, &move);
        QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, start + QPoint(to - section->LeftPanel->width(), 0));
        Settle();
    };
    drag(300);
    EXPECT_EQ(section->LeftPanel->width(), 300);
    EXPECT_EQ(Settings::GetSettings().AccountsPanelWidth, 300);
    drag(450);
    EXPECT_EQ(section->LeftPanel->width(), 400);
    EXPECT_EQ(Settings::GetSettings().AccountsPanelWidth, 400);
    // The spacer lines the toolbar up with the grid beside the panel.
    EXPECT_EQ(section->Panel1->width(),
              std::max(16, 400 + section->LeftSplitter->handleWidth() - section->BtAccounts->width() - 8));

    // "<all>" in the accounts menu selects the overall row.
    section->AccountsMenu->findChild<QAction*>(QStringLiteral("BtAllAccounts"))->trigger();
    Settle();
    EXPECT_EQ(section->CalendarFrame->Month().AccountIds(), (std::set<uint64_t>{kCash, kBank}));
    section->Deinit();
    EXPECT_EQ(Setting("CalendarView", "AccountsPanelVisible"), 1);
}

TEST_F(CalendarSectionTest, ADoubleClickOpensTheDaysTransactionsAndRefillsAfterwards)
{
    auto section = Open();
    section->CalendarFiltersFrame->BtTransactions->trigger();
    Settle();
    ui::TCalendarGrid* grid = section->CalendarFrame->CalendarGrid;
    SelectDay(*section, March(5));
    const QRect cell = grid->CellRect(grid->Col(), grid->Row());
    const int start = section->RefreshCount();
    int rows = -1;
    WhenTransactionsWindow([&rows](ui::TFormTransactions* form) {
        const auto& root = form->TransactionsFrame->TransactionsTreeView->Tree().Root();
        for (int i = 0; i < 100 && root.Children().empty(); ++i)
            QTest::qWait(10);
        rows = static_cast<int>(root.Children().size());
        EXPECT_EQ(form->FrameTransactionsFilters->PeriodStart(), March(5));
        EXPECT_EQ(form->FrameTransactionsFilters->PeriodEnd(), March(5));
        form->reject();
    });
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    Settle();
    EXPECT_GT(rows, 0);
    EXPECT_EQ(section->RefreshCount(), start + 1);

    // Edit opens the selected day the same way; Copy and Delete do nothing.
    bool opened = false;
    WhenTransactionsWindow([&opened](ui::TFormTransactions* form) {
        opened = true;
        form->reject();
    });
    section->ExecuteCommand(ui::scEdit);
    Settle();
    EXPECT_TRUE(opened);
    for (int code : {ui::scCopy, ui::scDelete})
        section->ExecuteCommand(code);
    Settle();
    EXPECT_EQ(section->RefreshCount(), start + 2);
    // A day outside the period opens nothing.
    SelectDay(*section, ADate::Encode(2024, 1, 26));
    section->ExecuteCommand(ui::scEdit);
    Settle();
    EXPECT_EQ(section->RefreshCount(), start + 2);
    // Arrow keys move the selection.
    SelectDay(*section, March(5));
    QTest::keyClick(grid, Qt::Key_Right);
    EXPECT_EQ(section->CalendarFrame->SelectedCell()->day, March(6));
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(section->CalendarFrame->SelectedCell()->day, March(13));
    section->Deinit();
}

// The arrows go on past the grid's edges, and Page Up and Page Down move by a month: a day the
// period does not hold (one before the grid's first, after its last, or a greyed day of the month
// beside it) moves the period to its month, the grid filled again once, and is selected there. Keys
// typed before the grid is filled again go on from the day they moved to.
TEST_F(CalendarSectionTest, TheArrowsAndPageKeysGoOnPastTheGridIntoTheNextMonth)
{
    const auto day = [](int month, int d) { return ADate::Encode(2024, static_cast<uint32_t>(month - 1), static_cast<uint32_t>(d)); };
    // March 2024 shows from Monday 26 February to Sunday 31 March.
    const struct {
        const char* what;
        ADate from;
        std::vector<Qt::Key> keys;
        ADate to;
        int month;
    } cases[] = {
        {"Left from a Monday", day(3, 4), {Qt::Key_Left}, day(3, 3), 3},
        {"Right from a Sunday", day(3, 10), {Qt::Key_Right}, day(3, 11), 3},
        {"Left into the greyed days", day(3, 1), {Qt::Key_Left}, day(2, 29), 2},
        {"Up from the first week", day(3, 2), {Qt::Key_Up}, day(2, 24), 2},
        {"Right from the last day", day(3, 31), {Qt::Key_Right}, day(4, 1), 4},
        {"Down from the last week", day(3, 28), {Qt::Key_Down}, day(4, 4), 4},
        {"Page Down", day(3, 15), {Qt::Key_PageDown}, day(4, 15), 4},
        {"Page Up to a shorter month", day(3, 31), {Qt::Key_PageUp}, day(2, 29), 2},
        {"keys before the refill", day(3, 30), {Qt::Key_Right, Qt::Key_Right, Qt::Key_Down, Qt::Key_Left}, day(4, 7), 4},
        {"two pages, from the day the first moved to", day(3, 31), {Qt::Key_PageDown, Qt::Key_PageDown}, day(5, 30), 5},
    };
    auto section = Open();
    ui::TCalendarGrid* grid = section->CalendarFrame->CalendarGrid;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        section->CalendarFiltersFrame->DateFrame1->SetPeriod(March(1), March(31));
        section->RefreshData();
        SelectDay(*section, c.from);
        ASSERT_EQ(section->CalendarFrame->SelectedCell()->day, c.from);
        const int start = section->RefreshCount();
        for (const Qt::Key key : c.keys) QTest::keyClick(grid, key);
        Settle();
        EXPECT_EQ(section->CalendarFiltersFrame->PeriodStart(), day(c.month, 1));
        EXPECT_EQ(section->RefreshCount(), start + (c.month == 3 ? 0 : 1));
        const ui::TCalendarCell* selected = section->CalendarFrame->SelectedCell();
        ASSERT_NE(selected, nullptr);
        EXPECT_EQ(selected->day, c.to) << ADate::Month(selected->day) + 1 << "/" << ADate::Day(selected->day);
        EXPECT_TRUE(selected->inPeriod);
    }
    section->Deinit();
}

// The section's keys go to the grid (Insert adds there, the arrows move the day), and Add opens the
// editor of a new entry on the selected day: a transaction where the grid shows transactions (of an
// account the grid shows), an event where it shows events; what was stored fills the grid again.
TEST_F(CalendarSectionTest, AddOpensANewEntryOnTheSelectedDay)
{
    auto section = Open();
    ui::TCalendarGrid* grid = section->CalendarFrame->CalendarGrid;
    EXPECT_EQ(section->KeysTarget(), grid);

    section->CalendarFiltersFrame->BtTransactions->trigger();
    Settle();
    std::vector<ui::TEditorRequest> asked;
    ui::SetTransactionEditors({.Transaction =
                                   [&asked](QWidget*, const ui::TEditorRequest& r) {
                                       asked.push_back(r);
                                       return true;
                                   },
                               .Split = {}});
    SelectDay(*section, March(5));
    int start = section->RefreshCount();
    section->ExecuteCommand(ui::scAdd);
    Settle();
    ui::SetTransactionEditors({});
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].Call, ui::TEditorCall::NewTransaction);
    EXPECT_EQ(asked[0].Date, March(5));
    EXPECT_TRUE(asked[0].AccountId == kCash || asked[0].AccountId == kBank) << asked[0].AccountId;
    EXPECT_EQ(section->RefreshCount(), start + 1) << "a stored transaction shows";

    section->CalendarFiltersFrame->BtEvents->trigger();
    Settle();
    SelectDay(*section, March(6));
    start = section->RefreshCount();
    vemar::ADate shown;
    uitest::WhenModalOf<ui::TFormEditEvent>([&shown](ui::TFormEditEvent* f) {
        shown = f->EdDate->Date();
        f->EdName->setFocus();
        QTest::keyClicks(f->EdName, QStringLiteral("Plumber"));
        QCoreApplication::sendPostedEvents();
        QTest::mouseClick(f->FrameAccessRestrictions1->BtOk, Qt::LeftButton);
    });
    section->ExecuteCommand(ui::scAdd);
    Settle();
    EXPECT_EQ(shown, March(6));
    EXPECT_EQ(section->RefreshCount(), start + 1);
    const ui::TCalendarCell* sixth = CellOf(*section, March(6));
    ASSERT_NE(sixth, nullptr);
    EXPECT_TRUE(std::any_of(sixth->events.begin(), sixth->events.end(),
                            [](const vemar::TEvent& e) { return e.name == u"Plumber"; }));
    section->Deinit();
}

TEST_F(CalendarSectionTest, PrintsTheMonthToAPdfFile)
{
    auto section = Open();
    section->CalendarFiltersFrame->BtTransactions->trigger();
    Settle();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageOrientation(QPageLayout::Landscape);
    const QString path = dir->filePath(QStringLiteral("month.pdf"));
    printer.setOutputFileName(path);
    ASSERT_TRUE(section->PrintTo(printer));
    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(4) == "%PDF");
    EXPECT_GT(pdf.size(), 10000);
    if (const QByteArray out = qgetenv("HOLLOWMERE_KEEP_PDF"); !out.isEmpty()) {
        QFile::remove(QString::fromLocal8Bit(out));
        QFile::copy(path, QString::fromLocal8Bit(out));
    }
    section->Deinit();
}

} // namespace
} // namespace uitest
