// Times the row tree behind the lists on 50,000 transactions: the first fill, a refill that changes
// nothing (and how many rows it reports), a refill after a few changes, each flat and grouped into
// Income and Expenses with three levels of categories, and a header sort by a text and a number
// column; prints the heap memory per row. The tree is shown in a TRowTreeView (offscreen), so the
// model's signals and the view's bookkeeping count too; --engine-only leaves the view out.
//
//   QT_QPA_PLATFORM=offscreen bench_rowtree [--engine-only] [rows]     (default: 50000)
#include <QApplication>
#include <QString>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <malloc.h>
#include <memory>
#include <random>
#include <string>
#include <time.h>
#include <vector>

#include "foundation/SettingsStorage.h"
#include "platform/rowtree/CategoryRows.h"
#include "platform/rowtree/GroupSums.h"
#include "platform/rowtree/RowCompare.h"
#include "platform/rowtree/RowTreeView.h"

using namespace platform;

namespace {

// One generated transaction, the input to Bench::Fill. The category is one of the leaves of
// Categories, and the sign of the amount decides between Income (zero or more) and Expenses.
struct Tx {
    uint64_t id;
    int32_t day;
    uint64_t category;
    double amount;
    std::u16string name;
    std::u16string comment;
};

// A category tree held in memory, with ids handed out in sequence from 100, so that an id minus
// 100 is its index in entries. The 10 * (1 + 5 * (1 + 4)) = 260 categories therefore take the ids
// 100 to 359.
class Categories : public ICategorySource {
public:
    Categories()
    {
        // 10 top categories, 5 children each, 4 grandchildren each: 260 in all.
        uint64_t id = 100;
        // Each parent takes its id before its children do: the first top category is 100, its
        // first child 101, that child's leaves 102 to 105, and the next child 106.
        for (int top = 0; top < 10; ++top) {
            const uint64_t topId = id++;
            // The parents 2 and 3 lie below the first id, so FindCategory answers false for them
            // and the chain of parents ends at the top categories.
            Add(topId, top < 3 ? 2 : 3, "Top");
            for (int child = 0; child < 5; ++child) {
                const uint64_t childId = id++;
                Add(childId, topId, "Child");
                for (int grand = 0; grand < 4; ++grand) {
                    const uint64_t grandId = id++;
                    Add(grandId, childId, "Grand");
                    leaves.push_back(grandId);
                }
            }
        }
    }
    bool FindCategory(uint64_t id, TCategoryInfo& info, bool withTexts) override
    {
        // Accepts 100 to 359 only; 360 - 100 = 260 already equals the size. On false, info is left
        // untouched.
        if (id < 100 || id - 100 >= entries.size())
            return false;
        const TCategoryInfo& entry = entries[id - 100];
        info.ParentId = entry.ParentId;
        info.Icon = entry.Icon;
        // Without withTexts, Name and Comment keep whatever the caller had in them.
        if (withTexts) {
            info.Name = entry.Name;
            info.Comment = entry.Comment;
        }
        return true;
    }
    // The 200 lowest categories, the only ones given to transactions, so that grouped rows lie at
    // full depth.
    std::vector<uint64_t> leaves;

private:
    // Appends without looking at where the id belongs, so calls must come in id order without
    // gaps, or FindCategory would return a neighbour's entry.
    void Add(uint64_t id, uint64_t parent, const char* kind)
    {
        entries.push_back({parent, static_cast<int32_t>(id % 50), QStringLiteral("%1 %2").arg(QLatin1String(kind)).arg(id), QString()});
    }
    std::vector<TCategoryInfo> entries;
};

// Processor time of the calling thread alone; work done by other threads shows only in the wall
// time.
double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Best of a few runs: wall and processor milliseconds; prepare runs before each, untimed.
void Report(const char* what, const std::function<void()>& run, const std::function<void()>& prepare = nullptr,
            int repeats = 5)
{
    // The two minimums are kept apart, so the printed wall and processor times may come from
    // different runs.
    double best = 1e30;
    double bestCpu = 1e30;
    for (int i = 0; i < repeats; ++i) {
        if (prepare)
            prepare();
        const double cpu = ThreadCpuMs();
        const auto start = std::chrono::steady_clock::now();
        run();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        best = std::min(best, ms);
        bestCpu = std::min(bestCpu, ThreadCpuMs() - cpu);
    }
    std::printf("  %-46s %8.1f ms  (cpu %.1f ms)\n", what, best, bestCpu);
}

// Bytes in use from malloc, as glibc counts them; Run uses the difference of two readings.
size_t HeapBytes() { return mallinfo2().uordblks; }

std::vector<Settings::TColumn> Columns()
{
    // Name, Comment (hidden), Date, Amount, Category, Family member, Payee, Project, Tags, %: as the
    // transactions list shows by default, with the % column.
    std::vector<Settings::TColumn> columns;
    for (int type : {0, 1, 2, 3, 4, 5, 6, 7, 8, 23}) {
        Settings::TColumn c;
        c.ColumnType = type;
        c.Visible = type != 1;
        c.Width = 110;
        c.RightAligned = type == 3 || type == 23;
        columns.push_back(c);
    }
    return columns;
}

// Counts what the tree tells its view: for the "changes nothing" figure.
class CountingListener : public IRowTreeListener {
public:
    // Only the Begin half of a pair is counted, so an insertion, removal, reorder or reset is one
    // report however many rows it covers.
    void BeginReset() override { ++reports; }
    void EndReset() override {}
    void BeginInsertRows(TRowNode&, int, int) override { ++reports; }
    void EndInsertRows() override {}
    void BeginRemoveRows(TRowNode&, int, int) override { ++reports; }
    void EndRemoveRows() override {}
    void BeginReorder() override { ++reports; }
    void EndReorder() override {}
    void RowsChanged(TRowNode&, int first, int last) override
    {
        ++reports;
        // Both ends are included: rows 3 to 5 count as three.
        changedRows += last - first + 1;
    }
    void CheckChanged(TRowNode&) override { ++reports; }
    int reports = 0;
    int changedRows = 0;
};

// Holds the transactions and one tree, which belongs either to a view or to the bench itself. The
// counter listens only in the second case, so TakeReports has figures only without a view.
class Bench {
public:
    Bench(size_t rows, bool withView) : categories_(), withView_(withView)
    {
        // The fixed seed gives the run without a view and the run with one the same transactions,
        // so their times can be compared.
        std::mt19937 random(7);
        for (uint64_t id = 1; id <= rows; ++id) {
            // Gives -1500.00 to 499.99, so about a quarter of the rows land under Income: a draw
            // of 160000 becomes 100.00, one of 20000 becomes -1300.00.
            const double amount = static_cast<double>(static_cast<int>(random() % 200000) - 150000) / 100.0;
            list_.push_back({id, static_cast<int32_t>(19000 + random() % 3650), categories_.leaves[random() % categories_.leaves.size()],
                             amount, u"Payment to shop " + std::u16string(1, static_cast<char16_t>(u'A' + random() % 26)) +
                                         QString::number(static_cast<qulonglong>(random() % 100000)).toStdU16String(),
                             u"note"});
        }
        if (withView_) {
            view_ = std::make_unique<TRowTreeView>();
            view_->LoadColumns(Columns());
            view_->resize(1200, 800);
            view_->show();
            tree_ = &view_->Tree();
        } else {
            own_ = std::make_unique<TRowTree>();
            own_->SetColumns(Columns(), 0);
            tree_ = own_.get();
            tree_->SetListener(&counter_);
        }
    }

    TRowTree& Tree() { return *tree_; }
    std::vector<Tx>& List() { return list_; }

    void Fill(bool grouped)
    {
        TRowTree& tree = *tree_;
        tree.BeginRefill();
        TRowNode* income = nullptr;
        TRowNode* expenses = nullptr;
        if (grouped) {
            income = &tree.FindOrAddRow(tree.Root(), {rkGroup, gcIncome, 1});
            tree.SetRowCaption(income->Row, nullptr, 1, QStringLiteral("Income"));
            expenses = &tree.FindOrAddRow(tree.Root(), {rkGroup, gcExpenses, 2});
            tree.SetRowCaption(expenses->Row, nullptr, 0, QStringLiteral("Expenses"));
        }
        // Emptied on each fill, so every timed fill pays again for looking up the captions; within
        // a fill, rows of the same category share one.
        captions_.Clear();
        for (const Tx& t : list_) {
            TRowNode* parent = &tree.Root();
            // The category is drawn independently of the sign, so the same category can appear
            // under both Income and Expenses.
            if (grouped)
                parent = &FindOrAddCategoryRow(tree, t.amount >= 0 ? *income : *expenses, categories_, t.category, nullptr,
                                               gcCategory);
            // Keyed by the transaction's id, which stays the same between fills, so a refill finds
            // the rows of the previous one.
            TRowNode& node = tree.FindOrAddRow(*parent, {rkEntry, gcCombined, t.id});
            VTRow& row = node.Row;
            row.Date = t.day;
            row.Amount = t.amount;
            row.Base = t.amount < 0 ? -t.amount : t.amount;
            tree.SetCellText(row, 0, QString::fromStdU16String(t.name));
            tree.SetCellInteger(row, 2, t.day);
            tree.SetCellText(row, 2, QString::number(t.day));
            tree.SetCellNumber(row, 3, t.amount);
            tree.SetCellText(row, 3, QString::number(t.amount, 'f', 2));
            const TCaption& caption = captions_.Get(t.category, categories_);
            tree.SetCellImage(row, 4, nullptr, caption.Icon);
            tree.SetCellText(row, 4, caption.Name);
        }
        TTransactionSums sums([](double amount, bool) { return QString::number(amount, 'f', 2); });
        // Has to follow the loop, since the sums need the amounts of all rows.
        SumGroupRows(tree, sums);
        if (view_) {
            view_->EndRefill();
        } else {
            TStandardRowComparator comparator(tree.SortColumn(), false, false);
            tree.EndRefill(&comparator);
        }
        // Inside Fill, so the view's layout and painting count in the measured time.
        Settle();
    }

    void Sort(int column, bool ascending)
    {
        TStandardRowComparator comparator(column, ascending, false);
        tree_->Sort(comparator);
        Settle();
    }

    // Lets the view lay out and paint what changed.
    void Settle()
    {
        if (view_)
            QApplication::processEvents();
    }

    void Clear()
    {
        tree_->Clear();
        Settle();
    }

    // Returns the reports since the last call and starts again from zero.
    int TakeReports()
    {
        const int reports = counter_.reports;
        counter_.reports = 0;
        counter_.changedRows = 0;
        return reports;
    }

private:
    Categories categories_;
    TCaptionCache captions_;
    std::vector<Tx> list_;
    bool withView_;
    std::unique_ptr<TRowTreeView> view_;
    std::unique_ptr<TRowTree> own_;
    // Not owned: points into view_ or at own_, whichever the constructor made.
    TRowTree* tree_ = nullptr;
    CountingListener counter_;
};

void Run(size_t rows, bool withView)
{
    std::printf("%zu rows, %s\n", rows, withView ? "in a TRowTreeView (offscreen)" : "engine only");
    Bench bench(rows, withView);
    for (bool grouped : {false, true}) {
        std::printf(" %s\n", grouped ? "grouped: Income/Expenses, 3 levels of categories" : "flat");
        // Drops the rows of the previous grouping, so that the heap reading starts from an empty
        // tree.
        bench.Clear();
        const size_t before = HeapBytes();
        bench.Fill(grouped);
        const size_t heap = HeapBytes() - before;
        // Clearing is the untimed preparation, so each run builds all rows anew; the refills below
        // have none and meet the rows left by the fill before.
        Report("first fill (sorted by name)", [&] { bench.Fill(grouped); }, [&] { bench.Clear(); });
        std::printf("  %-46s %8zu rows, %.0f bytes of heap a row\n", "rows in the tree", bench.Tree().RowCount(),
                    static_cast<double>(heap) / static_cast<double>(bench.Tree().RowCount()));
        Report("refill that changes nothing", [&] { bench.Fill(grouped); });
        // What such a refill reports, counted without the view listening.
        if (!withView) {
            // Discards the reports of the earlier fills, so that the next call returns those of a
            // single refill.
            bench.TakeReports();
            bench.Fill(grouped);
            std::printf("  %-46s %8d reports\n", "  of which reported to the view", bench.TakeReports());
        }
        Report("refill after 1% of amounts changed", [&] {
            // Each run raises every hundredth amount again, 500 of 50,000 rows, so no run finds
            // its changes already made. When grouped, a row going from -0.50 to 0.50 also moves
            // from Expenses to Income.
            for (size_t i = 0; i < bench.List().size(); i += 100)
                bench.List()[i].amount += 1;
            bench.Fill(grouped);
        });
    }
    // Each run turns the direction, as a second click on the header does, so every run moves rows.
    bool ascending = false;
    // Sorts the grouped tree, which the last pass of the loop left filled.
    Report("header sort by name (text)", [&] {
        ascending = !ascending;
        bench.Sort(0, ascending);
    });
    Report("header sort by amount (number)", [&] {
        ascending = !ascending;
        bench.Sort(2, ascending);
    });
}

} // namespace

int main(int argc, char** argv)
{
    // Built before the arguments are read, because Qt takes out those it knows, such as -platform,
    // which would otherwise be parsed as row counts.
    QApplication app(argc, argv);
    bool engineOnly = false;
    size_t rows = 50000;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--engine-only") == 0)
            engineOnly = true;
        else
            rows = static_cast<size_t>(std::strtoull(argv[i], nullptr, 10));
    }
    Run(rows, false);
    if (!engineOnly)
        Run(rows, true);
    return 0;
}
