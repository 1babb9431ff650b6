#pragma once
// A small household for the transactions list tests: a pinned clock (today is 15 March 2024), a
// database in a temporary folder with a settings file beside it, two accounts in dollars and one in
// euros, a few categories, payees and transactions, and a tree with the list's default columns (and
// Balance). Outline prints a tree as indented lines for golden comparisons.
#include <QString>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "model/Clock.h"
#include "model/Transaction.h"
#include "platform/rowtree/RowTree.h"
#include "platform/rowtree/RowTreeView.h"
#include "store/DataBase.h"
#include "support/ui/WidgetTestSupport.h"
#include "ui/transactions/TransactionTreeFill.h"

namespace uitest {

struct ListDB : vemar::TDataBase {
    using TCoreDB::SetCurrentUser;
};

struct Access {
    uint64_t owner = 0;
    bool readOnly = false;
    bool hidden = false;
};

struct Tx {
    uint64_t from = 0;
    uint64_t to = 0;
    double out = 0;
    double in = 0;
    int day = 0; // from today
    uint8_t status = vemar::TTransaction::kCleared;
    uint64_t category = 0;
    uint64_t payee = 0;
    std::u16string name;
    uint64_t split = 0;
    Access access{};
};

// The cells of the given column types in the entry rows of a list (closed branches included) that
// their columns cut, as the list paints them: after the indentation of the row's level in the first
// column, the cell's margin and its pictures. Each as "text: needed > width".
std::vector<std::string> CutCells(platform::TRowTreeView& view, const std::vector<int32_t>& types);

class ListFixture : public DatabaseFolderFixture {
protected:
    // Ids of the household.
    static constexpr uint64_t kUsd = 9001, kEur = 9002;
    static constexpr uint64_t kCash = 100, kBank = 101, kSavings = 102; // kSavings in euros
    static constexpr uint64_t kFood = 200, kGroceries = 201, kCafe = 202, kSalary = 210;
    static constexpr uint64_t kShop = 300, kEmployer = 301;

    void SetUp() override;
    void TearDown() override;
    // Widget tests work on a database file that is open, as the program's windows do.
    virtual bool WantsFile() const { return false; }

    uint64_t Put(std::unique_ptr<vemar::TBaseEntry> entry, uint64_t id, Access a = {});
    uint64_t Account(uint64_t id, const std::u16string& name, uint64_t currency, double initial = 0, Access a = {});
    uint64_t Category(uint64_t id, uint64_t parent, const std::u16string& name, Access a = {});
    uint64_t Transaction(uint64_t id, const Tx& t);
    uint64_t Split(uint64_t id, int day, const std::u16string& name, uint8_t status = vemar::TTransaction::kCleared);
    const vemar::TTransactionRecord* Stored(uint64_t id);
    // The household's transactions (ids 1000 on) around today.
    void AddHousehold();

    // The list's columns: the defaults and Balance.
    void LoadColumns(int sortType = 0, bool ascending = false);
    // Queries the accounts in [start, end] (days from today) and fills the tree.
    void Show(const std::set<uint64_t>& accounts, int start, int end, uint64_t currency = kUsd);
    // The tree, one line per row, children indented by two blanks: the first cell, then the cells of
    // the given column types joined by " | ".
    std::string Outline(const std::vector<int32_t>& types) const;

    vemar::FixedClock clock{vemar::CivilDay{2024, 3, 15}, 17104896000000ull};
    vemar::ScopedClock pinned{clock};
    vemar::ADate today = vemar::ADate::Today();
    std::unique_ptr<ListDB> db;
    platform::TRowTree tree;
    std::unique_ptr<ui::TTransactionTreeFill> fill;
    bool ascending = false;
};

} // namespace uitest
