#pragma once
// A small list over the row tree as the program's lists use it: transactions with a date, a
// category (with parents), an amount and an awaiting flag, filled flat, by day, or into Income and
// Expenses with category sub-groups; a listener that writes down what the tree reports; and the
// outline of a tree as text, to compare with golden outlines.
#include <QString>
#include <map>
#include <string>
#include <vector>

#include "foundation/SettingsStorage.h"
#include "platform/rowtree/CategoryRows.h"
#include "platform/rowtree/GroupSums.h"
#include "platform/rowtree/RowCompare.h"
#include "platform/rowtree/RowTree.h"

namespace platformtest {

using namespace platform;

// Column types of the little list: name 0, comment 1, date 2, amount 3, category 4, % 23.
inline std::vector<Settings::TColumn> ListColumns(bool withComment = false)
{
    std::vector<Settings::TColumn> columns;
    const int types[] = {0, 1, 2, 3, 4, 23};
    for (int i = 0; i < 6; ++i) {
        Settings::TColumn c;
        c.ColumnType = types[i];
        c.Order = i;
        c.Visible = types[i] != 1 || withComment;
        c.Width = i == 0 ? 150 : 90;
        c.RightAligned = types[i] == 3 || types[i] == 23;
        c.Caption = QStringLiteral("C%1").arg(types[i]);
        columns.push_back(c);
    }
    return columns;
}

class FakeCategories : public ICategorySource {
public:
    void Add(uint64_t id, uint64_t parent, const QString& name, int32_t icon = 0)
    {
        entries[id] = {parent, icon, name, name + QStringLiteral(" comment")};
    }
    bool FindCategory(uint64_t id, TCategoryInfo& info, bool withTexts) override
    {
        ++lookups;
        auto found = entries.find(id);
        if (found == entries.end())
            return false;
        info.ParentId = found->second.ParentId;
        info.Icon = found->second.Icon;
        info.Name = withTexts ? found->second.Name : QString();
        info.Comment = withTexts ? found->second.Comment : QString();
        return true;
    }
    std::map<uint64_t, TCategoryInfo> entries;
    int lookups = 0;
};

struct Tx {
    uint64_t id;
    int32_t day;
    uint64_t category;
    double amount;
    bool awaiting = false;
    QString name = QString();
};

enum class Grouping { Flat, IncomeExpenses, Days };

// Fills tree as a transactions list does (refill, sums, sweep and sort by column `sortColumn`).
inline void FillList(TRowTree& tree, FakeCategories& categories, const std::vector<Tx>& list, Grouping grouping,
                     int sortColumn = 2, bool ascending = true)
{
    tree.BeginRefill();
    TRowNode* income = nullptr;
    TRowNode* expenses = nullptr;
    if (grouping == Grouping::IncomeExpenses) {
        income = &tree.FindOrAddRow(tree.Root(), {rkGroup, gcIncome, 1});
        tree.SetRowCaption(income->Row, nullptr, 1, QStringLiteral("Income"));
        expenses = &tree.FindOrAddRow(tree.Root(), {rkGroup, gcExpenses, 2});
        tree.SetRowCaption(expenses->Row, nullptr, 0, QStringLiteral("Expenses"));
    }
    TRowNode& total = tree.FindOrAddRow(tree.Root(), {rkGroup, gcTotal, 5});
    tree.SetRowCaption(total.Row, nullptr, 0, QStringLiteral("Total"));
    for (const Tx& t : list) {
        TRowNode* parent = &tree.Root();
        if (grouping == Grouping::IncomeExpenses) {
            parent = t.amount >= 0 ? income : expenses;
            parent = &FindOrAddCategoryRow(tree, *parent, categories, t.category, nullptr, gcCategory);
        } else if (grouping == Grouping::Days) {
            bool existed = false;
            parent = &tree.FindOrAddRow(tree.Root(), {rkGroup, gcDay, static_cast<uint64_t>(t.day)}, &existed);
            parent->Row.Date = t.day;
            if (!existed)
                tree.SetRowCaption(parent->Row, nullptr, 17, QStringLiteral("Day %1").arg(t.day));
        }
        TRowNode& row = tree.FindOrAddRow(*parent, {rkEntry, gcCombined, t.id});
        row.Row.Date = t.day;
        row.Row.Amount = t.amount;
        row.Row.Base = t.amount < 0 ? -t.amount : t.amount;
        row.Row.Awaiting = t.awaiting;
        row.Row.Dimmed = t.awaiting;
        tree.SetCellText(row.Row, 0, t.name.isEmpty() ? QStringLiteral("T%1").arg(t.id) : t.name);
        tree.SetCellInteger(row.Row, 2, t.day);
        tree.SetCellText(row.Row, 2, QStringLiteral("d%1").arg(t.day));
        tree.SetCellNumber(row.Row, 3, t.amount);
        tree.SetCellText(row.Row, 3, QString::number(t.amount, 'f', 2));
        tree.SetCellText(row.Row, 4, categories.entries.count(t.category) ? categories.entries[t.category].Name : QString());
    }
    TTransactionSums sums([](double amount, bool withSymbol) {
        return QString::number(amount, 'f', 2) + (withSymbol ? QStringLiteral(" $") : QString());
    });
    SumGroupRows(tree, sums);
    TStandardRowComparator comparator(sortColumn, ascending, true);
    tree.EndRefill(&comparator);
}

// One line per row: indentation, kind, group code, key, amount, base, present children and the
// texts of the amount and % cells.
inline void Outline(const TRowTree& tree, const TRowNode& node, int depth, std::string& out)
{
    for (const TRowNode* child : node.Children()) {
        const VTRow& r = child->Row;
        const VTColumn* amount = tree.CellOf(r, 3);
        const VTColumn* share = tree.CellOf(r, 23);
        out += std::string(static_cast<size_t>(depth) * 2, ' ') + "k" + std::to_string(r.RowKind) + " g" +
               std::to_string(r.GroupCode) + " #" + std::to_string(r.Key) + " " +
               (r.Cells.empty() ? std::string() : r.Cells[0].Text.toStdString()) + " amount " +
               QString::number(r.Amount).toStdString() + " base " + QString::number(r.Base).toStdString() +
               " n" + std::to_string(r.PresentChildren) + " [" + (amount ? amount->Text.toStdString() : "") + "|" +
               (share ? share->Text.toStdString() : "") + "]" + (r.Stripe ? " s" : "") + "\n";
        Outline(tree, *child, depth + 1, out);
    }
}

inline std::string Outline(const TRowTree& tree)
{
    std::string out;
    Outline(tree, tree.Root(), 0, out);
    return out;
}

// Writes down every report of the tree, one line each.
class RecordingListener : public IRowTreeListener {
public:
    std::vector<std::string> events;
    static std::string Name(const TRowNode& node)
    {
        if (node.Parent() == nullptr)
            return "root";
        // Appended rather than "#" + ...: GCC 12 at -O3 takes the insert at the front for an overflow.
        std::string name("#");
        name += std::to_string(node.Row.Key);
        return name;
    }
    void BeginReset() override { events.push_back("reset"); }
    void EndReset() override {}
    void BeginInsertRows(TRowNode& parent, int first, int last) override
    {
        events.push_back("insert " + Name(parent) + " " + std::to_string(first) + ".." + std::to_string(last));
    }
    void EndInsertRows() override {}
    void BeginRemoveRows(TRowNode& parent, int first, int last) override
    {
        events.push_back("remove " + Name(parent) + " " + std::to_string(first) + ".." + std::to_string(last));
    }
    void EndRemoveRows() override {}
    void BeginReorder() override { events.push_back("reorder"); }
    void EndReorder() override {}
    void RowsChanged(TRowNode& parent, int first, int last) override
    {
        events.push_back("changed " + Name(parent) + " " + std::to_string(first) + ".." + std::to_string(last));
    }
    void CheckChanged(TRowNode& node) override { events.push_back("check " + Name(node)); }
};

} // namespace platformtest
