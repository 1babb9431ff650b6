// Prints what a user of the lists dialogs waits for: the accounts dialog filled with 100 accounts in
// 10 groups, the category tree filled with 1,000 categories three levels deep (state alone and the
// whole frame), and a category deleted (its 10 children moving up) while 100,000 transactions name
// its list, 10,000 of them the category itself. Each figure is the best and the median of a few runs.
//
//   lists_bench [--runs N]
//
// Runs offscreen; build in a release tree. The machine's load is printed with the table.
#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "foundation/SettingsStorage.h"
#include "model/Account.h"
#include "model/Category.h"
#include "model/Transaction.h"
#include "platform/rowtree/RowTree.h"
#include "store/DataBase.h"
#include "ui/lists/AccountsDialog.h"
#include "ui/lists/AccountsList.h"
#include "ui/lists/CategoriesFrame.h"
#include "ui/lists/CategoryTree.h"

using namespace bench;

namespace {

uint64_t Add(vemar::TDataBase& db, std::unique_ptr<vemar::TBaseEntry> entry)
{
    return db.AddEntry(std::move(entry), 0, vemar::CurrentTimestamp());
}

uint64_t AddCategory(vemar::TDataBase& db, const std::string& name, uint64_t parent)
{
    auto c = std::make_unique<vemar::TCategory>();
    c->name = QString::fromStdString(name).toStdU16String();
    c->parentId = parent;
    return Add(db, std::move(c));
}

// The target is printed as text beside the figures for the reader to compare; nothing here checks
// it.
void Print(const char* what, const char* target, const std::vector<double>& runs)
{
    std::printf("%-58s %8s  %s\n", what, target, Format(Summarise(runs), 1).c_str());
}

} // namespace

int main(int argc, char** argv)
{
    int runs = 7;
    // The bound leaves room for a value after the option. At least one run is kept, as a value of
    // 0 or one that is not a number would leave nothing to summarise.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[i + 1]));
    // Must come before QApplication, which picks its platform plugin while being constructed; this
    // also replaces a value set outside.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Holds the bench's own settings file and database. Declared before db, it is destroyed after
    // it, so the folder is removed once the database object is gone.
    QTemporaryDir dir;
    Settings::CreateSettings(dir.filePath(QStringLiteral("bench.ini")));
    vemar::TDataBase db;
    const std::u16string path = dir.filePath(QStringLiteral("bench.xqd")).toStdU16String();
    if (db.CreateDataBase(path) != 0 || db.OpenDataBase(path) != 0) {
        std::fprintf(stderr, "cannot make the database\n");
        return 1;
    }

    // 100 accounts in 10 groups; 1,000 categories: 10 top, 90 below them, 900 below those.
    std::vector<uint64_t> accounts;
    for (int g = 0; g < 10; ++g) {
        auto group = std::make_unique<vemar::TAccGroup>();
        group->name = u"Group " + QString::number(g).toStdU16String();
        const uint64_t groupId = Add(db, std::move(group));
        for (int a = 0; a < 10; ++a) {
            auto account = std::make_unique<vemar::TAccount>();
            account->name = u"Account " + QString::number(g * 10 + a).toStdU16String();
            account->groupId = groupId;
            accounts.push_back(Add(db, std::move(account)));
        }
    }
    std::vector<uint64_t> tops, middles, leaves;
    for (int t = 0; t < 10; ++t) {
        tops.push_back(AddCategory(db, "Top " + std::to_string(t), vemar::rootExpense));
        for (int m = 0; m < 9; ++m) {
            // Parents are added before children because each child needs the id its parent got.
            // Numbers run on across the tops: t = 2 and m = 3 give Middle 21.
            middles.push_back(AddCategory(db, "Middle " + std::to_string(t * 9 + m), tops.back()));
            for (int l = 0; l < 10; ++l)
                leaves.push_back(AddCategory(db, "Leaf " + std::to_string(middles.size() * 10 + l), middles.back()));
        }
    }
    // 100,000 transactions over the categories; the deleted middle category is named by 10,000.
    const uint64_t doomed = middles.front();
    for (int i = 0; i < 100000; ++i) {
        auto t = std::make_unique<vemar::TTransaction>();
        t->fromAccountId = accounts[static_cast<size_t>(i) % accounts.size()];
        t->amountOut = 1 + i % 100;
        t->date = vemar::ADate::Today() - i % 3000;
        // Every tenth transaction names the doomed category, 10,000 in all. The other 90,000 go to
        // the leaves by i % 900; as 900 is a multiple of 10, the first leaf under each middle
        // category gets none, and i = 901 lands on leaf 1.
        t->tagged.categoryId = i % 10 == 0 ? doomed : leaves[static_cast<size_t>(i) % leaves.size()];
        Add(db, std::move(t));
    }
    // Drops the steps that built the data, so the Undo after each delete further down has just
    // that delete to take back.
    db.ClearUndoHistory();

    std::printf("lists_bench: 100 accounts, 1,000 categories, 100,000 transactions; %d runs; %s\n", runs,
                LoadAverage().c_str());
    std::printf("%-58s %8s  %s\n", "", "target", "best / median ms");

    std::vector<double> times;
    for (int r = 0; r < runs; ++r) {
        // New rows and a new list for each run, so every fill starts from nothing; building the
        // objects is not timed.
        platform::TRowTree rows;
        ui::TAccountsList list(db, rows);
        times.push_back(TimeMs([&] { list.Fill(); }));
    }
    Print("accounts list: fill (state)", "50", times);

    times.clear();
    for (int r = 0; r < runs; ++r) {
        ui::TFormAccounts form(nullptr, &db);
        times.push_back(TimeMs([&] { form.Prepare(); }));
    }
    Print("accounts dialog: prepare (window settings, fill, rows open)", "50", times);

    times.clear();
    for (int r = 0; r < runs; ++r) {
        platform::TRowTree rows;
        ui::TCategoryTree tree(db, rows);
        tree.SetList(false, vemar::rootIncomeAndExpense);
        times.push_back(TimeMs([&] { tree.Fill(); }));
    }
    Print("category tree: fill (state)", "50", times);

    times.clear();
    {
        // One frame serves all runs here, so from the second on the list is shown again over what
        // the run before left. Deinit is called while db is still open.
        ui::TFrameCategories frame;
        frame.resize(700, 500);
        frame.Init(nullptr, &db);
        for (int r = 0; r < runs; ++r)
            times.push_back(TimeMs([&] { frame.ShowList(false, 0, vemar::rootIncomeAndExpense); }));
        frame.Deinit();
    }
    Print("category frame: show the list (fill, rows opened as stored)", "50", times);

    std::vector<double> plans;
    times.clear();
    for (int r = 0; r < runs; ++r) {
        platform::TRowTree rows;
        ui::TCategoryTree tree(db, rows);
        tree.SetList(false, vemar::rootIncomeAndExpense);
        tree.Fill();
        // Looked up after Fill, since the row belongs to this tree; a pointer kept from an earlier
        // run would point into rows already destroyed.
        const std::vector<platform::TRowNode*> chosen{tree.FindRow(doomed)};
        // Planning is timed by itself and comes before deleting, as it needs the chosen rows still
        // in place.
        plans.push_back(TimeMs([&] { tree.PlanDelete(chosen); }));
        times.push_back(TimeMs([&] { tree.Delete(chosen); }));
        // Brings the category and the references to it back, so that the next run's FindRow finds
        // it again; not part of the time.
        db.Undo();
    }
    Print("category delete: what it changes (asked before)", "", plans);
    Print("category delete: 10 children up, 10,000 references, refill", "200", times);
    Settings::FreeSettings();
    return 0;
}
