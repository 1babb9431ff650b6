// What the Transactions section shows, read through its tree view as a person sees it: the rows in
// view order with their depth, open state and sums, for a year of every account grouped by
// category, while a search typed into the filter bar narrows them, and the period box above them.
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ListFixture.h"
#include "platform/rowtree/RowTreeModel.h"
#include "ui/common/AccountsFrame.h"
#include "ui/common/DateFrame.h"
#include "ui/common/FiltersFrame.h"
#include "ui/transactions/TransactionColumns.h"
#include "ui/transactions/TransactionsFilters.h"
#include "ui/transactions/TransactionsFrame.h"
#include "ui/transactions/TransactionsViewFrame.h"

namespace uitest {

using namespace ui;

namespace {

void SettleSection()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// The view's rows from top to bottom, those in closed branches left out: two blanks per level, "+"
// before an open row with children and "-" before a closed one, the first cell, then the amount.
std::string ShownRows(TTransactionsTree& view)
{
    const platform::TRowTree& tree = view.Tree();
    const int amount = tree.ColumnOfType(tcAmount);
    std::string out;
    for (QModelIndex at = view.model()->index(0, 0); at.isValid(); at = view.indexBelow(at)) {
        int depth = 0;
        for (QModelIndex up = at.parent(); up.isValid(); up = up.parent())
            ++depth;
        std::string line(static_cast<size_t>(depth * 2), ' ');
        if (view.model()->hasChildren(at))
            line += view.isExpanded(at) ? "+ " : "- ";
        line += at.data().toString().toStdString();
        if (amount >= 0)
            line += " | " + at.siblingAtColumn(amount).data().toString().toStdString();
        out += line + "\n";
    }
    return out;
}

// Every row below parent in the model, closed branches included, in order, with the amount. Rows
// the sort holds equal (the list sorts by description) keep no particular order among themselves:
// such a run is written in a fixed order of its own.
std::string AllRowsBelow(const QAbstractItemModel& model, const QModelIndex& parent, int amount, int depth)
{
    std::string out;
    std::vector<std::string> run;
    QString runText;
    const auto endRun = [&] {
        std::sort(run.begin(), run.end());
        for (const std::string& rows : run)
            out += rows;
        run.clear();
    };
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex at = model.index(row, 0, parent);
        if (at.data().toString() != runText)
            endRun();
        runText = at.data().toString();
        std::string rows = std::string(static_cast<size_t>(depth * 2), ' ') + runText.toStdString();
        if (amount >= 0)
            rows += " | " + at.siblingAtColumn(amount).data().toString().toStdString();
        rows += "\n" + AllRowsBelow(model, at, amount, depth + 1);
        run.push_back(std::move(rows));
    }
    endRun();
    return out;
}

std::string AllRows(TTransactionsTree& view)
{
    return AllRowsBelow(*view.model(), QModelIndex(), view.Tree().ColumnOfType(tcAmount), 0);
}

// The list's top rows with their sums (Income, Expenses, Total), as one line.
std::string TopFigures(TTransactionsTree& view)
{
    const int amount = view.Tree().ColumnOfType(tcAmount);
    std::string out;
    for (int row = 0; row < view.model()->rowCount(); ++row) {
        const QModelIndex at = view.model()->index(row, 0);
        out += at.data().toString().toStdString() + " " + at.siblingAtColumn(amount).data().toString().toStdString() + "; ";
    }
    return out;
}

// At every paint of the watched widgets, what read() says a person reads on the screen then.
class TPaintWatch : public QObject {
public:
    TPaintWatch(std::function<std::string()> read, std::initializer_list<QWidget*> watched) : read_(std::move(read))
    {
        for (QWidget* widget : watched)
            widget->installEventFilter(this);
    }
    std::vector<std::string> Seen;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            Seen.push_back(read_());
        return false;
    }

private:
    std::function<std::string()> read_;
};

void CollectEntries(const platform::TRowNode& node, std::set<uint64_t>& ids)
{
    for (const platform::TRowNode* child : node.Children()) {
        if (child->Row.RowKind == platform::rkEntry) {
            EXPECT_TRUE(ids.insert(child->Row.Key).second) << child->Row.Key;
        }
        CollectEntries(*child, ids);
    }
}

// Types text key by key as a keyboard does; a letter beyond ASCII comes as the key event's text.
void TypeInto(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(widget, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

} // namespace

class SectionViewTest : public ListFixture {
protected:
    bool WantsFile() const override { return true; }
    void SetUp() override
    {
        ListFixture::SetUp();
        AddHousehold();
        // A year around the household's month: groceries every month, a cafe now and then, salary
        // each quarter, one transfer.
        uint64_t id = 1100;
        for (int month = 0; month < 12; ++month) {
            const int day = -70 + month * 30;
            Transaction(id++, {.from = kCash, .out = 20.0 + month, .day = day, .category = kGroceries,
                               .payee = kShop, .name = u"Groceries"});
            if (month % 3 == 0)
                Transaction(id++, {.to = kBank, .in = 1500, .day = day + 1, .category = kSalary, .name = u"Pay"});
            if (month % 4 == 1)
                Transaction(id++, {.from = kBank, .out = 9.25, .day = day + 2, .category = kCafe, .name = u"Café crème"});
        }
        Transaction(id++, {.from = kBank, .to = kCash, .out = 80, .in = 80, .day = -40, .name = u"Cash out"});
        db->GetViewState().periodStart = today - 14;
        db->GetViewState().periodEnd = today;
        section = std::make_unique<TTransactionsViewFrame>(nullptr);
        section->resize(1300, 800);
        section->SetDatabase(db.get());
        section->Init();
        section->Localize();
        section->show();
        section->Activate();
        section->AccountsFrame->SelectAccount(0);
        SettleSection();
    }
    void TearDown() override
    {
        section->Deinit();
        section.reset();
        ListFixture::TearDown();
    }
    TTransactionsTree& View() { return *section->TransactionsFrame->TransactionsTreeView; }
    // Whether the unfiltered year's row of transaction id shows upper in a cell (kept from before the
    // search, when every row was there).
    bool ShowsText(uint64_t id, const QString& upper)
    {
        const auto it = yearRows_.find(id);
        return it != yearRows_.end() && View().Tree().RowContainsText(it->second, upper);
    }
    void KeepYearRows(const platform::TRowNode& node)
    {
        for (const platform::TRowNode* child : node.Children()) {
            if (child->Row.RowKind == platform::rkEntry)
                yearRows_[child->Row.Key] = child->Row;
            KeepYearRows(*child);
        }
    }
    std::map<uint64_t, platform::VTRow> yearRows_;

    // The rows as shown and in full after the section filled every row anew for the same search.
    std::string RefilledRows()
    {
        TFrameFilters& bar = *section->TransactionsFrame->FrameFilters1;
        section->TransactionsFrame->Fill()->Forget();
        bar.SearchTimer->start(); // the same text searched again
        EXPECT_TRUE(QTest::qWaitFor([&] { return !bar.SearchTimer->isActive(); }));
        SettleSection();
        return ShownRows(View()) + AllRows(View());
    }

    // The year of every account with the filter bar shown, its search made at once after typing.
    TFrameFilters& YearWithSearchBox()
    {
        section->FrameTransactionsFilters->DateFrame1->BtYear->trigger();
        SettleSection();
        QTest::mouseClick(section->FrameTransactionsFilters->BtFilters, Qt::LeftButton);
        SettleSection();
        TFrameFilters& bar = *section->TransactionsFrame->FrameFilters1;
        bar.SearchTimer->setInterval(0);
        return bar;
    }

    std::unique_ptr<TTransactionsViewFrame> section;
};

TEST_F(SectionViewTest, YearOfEveryAccountByCategoryShowsTheSameRowsEachTime)
{
    section->FrameTransactionsFilters->DateFrame1->BtYear->trigger();
    SettleSection();
    const std::string year = ShownRows(View());
    // Every group under the top rows is there, the top rows open.
    for (int row = 0; row < View().model()->rowCount(); ++row) {
        const QModelIndex top = View().model()->index(row, 0);
        EXPECT_EQ(View().isExpanded(top), View().model()->hasChildren(top)) << row << "\n" << year;
    }
    // Every income and expense of the year below them, once, and nothing of another year.
    std::set<uint64_t> entries;
    CollectEntries(View().Tree().Root(), entries);
    for (uint64_t id = 1000; id < 1200; ++id) {
        const vemar::TTransactionRecord* t = Stored(id);
        if (t != nullptr && !t->IsTransfer()) {
            EXPECT_EQ(entries.count(id), 1u) << id;
        }
    }
    for (uint64_t id : entries)
        EXPECT_EQ(vemar::ADate::Year(Stored(id)->date), 2024) << id;
    // The month, then the year again: the same rows in the same order, open alike, with the same sums.
    section->FrameTransactionsFilters->DateFrame1->BtMonth->trigger();
    SettleSection();
    EXPECT_NE(ShownRows(View()), year);
    section->FrameTransactionsFilters->DateFrame1->BtYear->trigger();
    SettleSection();
    EXPECT_EQ(ShownRows(View()), year);
}

TEST_F(SectionViewTest, SearchTypedInTheFilterBarKeepsTheRowsThatShowItAndClearingBringsAllBack)
{
    section->FrameTransactionsFilters->DateFrame1->BtYear->trigger();
    SettleSection();
    const std::string all = AllRows(View());
    KeepYearRows(View().Tree().Root());
    std::set<uint64_t> before;
    CollectEntries(View().Tree().Root(), before);
    QTest::mouseClick(section->FrameTransactionsFilters->BtFilters, Qt::LeftButton);
    SettleSection();
    TFrameFilters& bar = *section->TransactionsFrame->FrameFilters1;
    bar.SearchTimer->setInterval(0); // no pause after typing
    // Letters typed one by one, a text beyond ASCII, and a figure as the amount column shows it.
    for (const QString& typed : {QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("f"), QStringLiteral("é"),
                                 QStringLiteral(" crème")}) {
        TypeInto(bar.EdSearch, typed);
        QTest::qWait(5);
        SettleSection();
        const QString upper = bar.EdSearch->text().toUpper();
        std::set<uint64_t> shown;
        CollectEntries(View().Tree().Root(), shown);
        EXPECT_FALSE(shown.empty()) << upper.toStdString();
        std::set<uint64_t> wanted;
        for (uint64_t id : before)
            if (ShowsText(id, upper))
                wanted.insert(id);
        EXPECT_EQ(shown, wanted) << upper.toStdString();
        // Each character only narrows the rows already there; the same search over rows filled
        // anew gives the same rows, sums and order.
        const std::string narrowed = ShownRows(View()) + AllRows(View());
        EXPECT_EQ(RefilledRows(), narrowed) << upper.toStdString();
    }
    bar.EdSearchClear->trigger();
    SettleSection();
    EXPECT_EQ(AllRows(View()), all);
}

TEST_F(SectionViewTest, ASearchMadeShorterOrClearedShowsWhatAFillShows)
{
    TFrameFilters& bar = YearWithSearchBox();
    const auto rows = [&] {
        QTest::qWait(5);
        SettleSection();
        return ShownRows(View()) + AllRows(View());
    };
    const std::string year = rows();
    // Longer, then shorter: the rows the longer search hid come back; then cleared.
    TypeInto(bar.EdSearch, QStringLiteral("caf"));
    const std::string caf = rows();
    EXPECT_NE(caf, year);
    QTest::keyClick(bar.EdSearch, Qt::Key_Backspace);
    const std::string ca = rows();
    EXPECT_NE(ca, caf);
    bar.EdSearchClear->trigger();
    EXPECT_EQ(rows(), year);
    // The same searches over rows filled anew.
    TypeInto(bar.EdSearch, QStringLiteral("ca"));
    EXPECT_EQ(rows(), ca);
    EXPECT_EQ(RefilledRows(), ca);
    TypeInto(bar.EdSearch, QStringLiteral("f"));
    EXPECT_EQ(rows(), caf);
    EXPECT_EQ(RefilledRows(), caf);

    // A transaction stored while a search shows: clearing shows it with the rest, as a fill does.
    bar.EdSearchClear->trigger();
    rows();
    TypeInto(bar.EdSearch, QStringLiteral("c"));
    rows();
    const uint64_t added = Transaction(1301, {.from = kCash, .out = 7.25, .day = -2, .category = kCafe, .name = u"Tea"});
    bar.EdSearchClear->trigger();
    const std::string cleared = rows();
    std::set<uint64_t> shown;
    CollectEntries(View().Tree().Root(), shown);
    EXPECT_EQ(shown.count(added), 1u);
    EXPECT_EQ(RefilledRows(), cleared);
}

TEST_F(SectionViewTest, ATransactionStoredBetweenTwoTypedCharactersIsSearchedToo)
{
    TFrameFilters& bar = YearWithSearchBox();
    TypeInto(bar.EdSearch, QStringLiteral("c"));
    QTest::qWait(5);
    SettleSection();
    std::set<uint64_t> shown;
    CollectEntries(View().Tree().Root(), shown);
    ASSERT_FALSE(shown.empty());
    // Stored while "c" is shown, as an editor's OK stores it: one more row that shows "ca", and one
    // that showed it deleted.
    const uint64_t cacao = Transaction(1300, {.from = kCash, .out = 4.5, .day = -3, .category = kCafe, .name = u"Cacao"});
    uint64_t gone = 0;
    const std::function<void(const platform::TRowNode&)> find = [&](const platform::TRowNode& node) {
        for (const platform::TRowNode* row : node.Children()) {
            if (row->Row.RowKind == platform::rkEntry && View().Tree().RowContainsText(row->Row, QStringLiteral("CA")))
                gone = row->Row.Key;
            find(*row);
        }
    };
    find(View().Tree().Root());
    ASSERT_NE(gone, 0u);
    ASSERT_TRUE(db->DeleteEntry(vemar::tblTransactions, gone));
    TypeInto(bar.EdSearch, QStringLiteral("a"));
    QTest::qWait(5);
    SettleSection();
    shown.clear();
    CollectEntries(View().Tree().Root(), shown);
    EXPECT_EQ(shown.count(cacao), 1u);
    EXPECT_EQ(shown.count(gone), 0u);
    EXPECT_EQ(RefilledRows(), ShownRows(View()) + AllRows(View()));
    bar.EdSearchClear->trigger();
    SettleSection();
    shown.clear();
    CollectEntries(View().Tree().Root(), shown);
    EXPECT_EQ(shown.count(cacao), 1u);
    EXPECT_EQ(shown.count(gone), 0u);
}

// The query and fill of a year of a large household take seconds: the period box names a new period
// only together with its rows and sums, never over the old period's, however the period changes.
TEST_F(SectionViewTest, ThePeriodBoxNamesThePeriodWhoseFiguresTheListShows)
{
    // Last year has income and expenses of its own.
    Transaction(1300, {.to = kBank, .in = 700, .day = -400, .category = kSalary, .name = u"Pay"});
    Transaction(1301, {.from = kCash, .out = 45.5, .day = -420, .category = kGroceries, .payee = kShop,
                       .name = u"Groceries"});
    TFrameTransactionsFilters& bar = *section->FrameTransactionsFilters;
    const QPushButton* box = bar.DateFrame1->BtRange;
    bar.DateFrame1->BtYear->trigger();
    SettleSection();
    ASSERT_EQ(box->text(), QStringLiteral("2024"));
    // Each period's name with the figures the list settles on for it.
    std::map<std::string, std::string> settled{{"2024", TopFigures(View())}};
    const auto screen = [&] { return box->text().toStdString() + " over " + TopFigures(View()); };
    TPaintWatch paints(screen, {bar.DateFrame1->BtRange, View().viewport()});

    struct Step {
        const char* what;
        std::function<void()> run;
        const char* caption;
    } steps[] = {
        {"the previous-period arrow", [&] { QTest::mouseClick(bar.DateFrame1->BtPrev, Qt::LeftButton); }, "2023"},
        {"the next-period arrow", [&] { QTest::mouseClick(bar.DateFrame1->BtNext, Qt::LeftButton); }, "2024"},
        {"Edit > Previous period", [&] { section->ExecuteCommand(5); }, "2023"},
        {"the Year item", [&] { bar.DateFrame1->BtYear->trigger(); }, "2024"},
        {"the section shown again after another one chose last year",
         [&] {
             db->GetViewState().periodStart = vemar::ADate::Encode(2023, 0, 1); // months from 0
             db->GetViewState().periodEnd = vemar::ADate::Encode(2023, 11, 31);
             section->Activate();
         },
         "2023"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        paints.Seen.clear();
        step.run();
        std::vector<std::string> read{screen()}; // before the posted query ran
        ASSERT_TRUE(QTest::qWaitFor([&] { return box->text() == QString::fromLatin1(step.caption); }));
        SettleSection();
        settled.emplace(step.caption, TopFigures(View()));
        EXPECT_FALSE(paints.Seen.empty()); // the watch sees the paints
        read.insert(read.end(), paints.Seen.begin(), paints.Seen.end());
        read.push_back(screen());
        for (const std::string& seen : read) {
            const std::string caption = seen.substr(0, seen.find(' '));
            EXPECT_EQ(seen, caption + " over " + settled[caption]);
        }
    }
    EXPECT_NE(settled["2023"], settled["2024"]);
}

} // namespace uitest
