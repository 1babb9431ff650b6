#pragma once
// What the category frame shows and does, without the window: the entries of one category-like list
// (the transaction categories, tags, family members, payees, projects, or the lists of loans, budgets
// and events) as rows of a TRowTree, each with its record; the search; the order; and the commands
// that change entries (delete, drag onto another entry, move to the list root).
//
// The list of root 4 shows the entries under roots 4, 2 and 3 side by side; that of root 2 (3) those
// under 2 (3) and 4; any other root only its own. In picker mode a "none" row (id 0) comes first. A
// search keeps the entries whose name or comment holds the text, ignoring case, with their
// ancestors. Chains deeper than kMaxCategoryDepth are not shown. Entries whose parent chain loops (a
// damaged or crafted file) are shown in the lists of the categories, each loop broken at the first
// entry whose parent repeats, which stands at the top level (its stored parent stays until moved).
//
// Order: siblings stand by the user's stored order index ("none" first) and are numbered 1, 2, 3 ...
// depth first, children before their parent. A fill only numbers them in memory: the user's order is
// stored when the user changes it (Up, Down, Sort), and then the whole shown order, so that entries
// without a stored index keep their place; expanded flags are stored when the user opens or closes a
// row. Neither goes into the undo history. Every other change is one undo step.
// User interface thread only.
#include <QString>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "model/Category.h"
#include "platform/rowtree/RowTree.h"

namespace vemar {
class TDataBase;
}

namespace ui {

// The record of one row.
struct TCatRow {
    uint64_t id = 0;       // 0: the "none" row
    uint64_t parentId = 0; // as stored: a list root or another entry
    bool isEntry = false;
    uint32_t order = 0;       // the shown position (after a fill: 1, 2, 3 ... depth first)
    uint32_t storedOrder = 0; // the user's stored index
    uint8_t storedExpanded = 0;
    int32_t icon = 0;
    QString name;
    QString comment;
};

class TCategoryTree {
public:
    TCategoryTree(vemar::TDataBase& db, platform::TRowTree& tree) : db_(db), tree_(tree) {}

    void SetList(bool picker, uint64_t root);
    bool Picker() const { return picker_; }
    uint64_t Root() const { return root_; }
    void SetNoneCaption(const QString& caption) { noneCaption_ = caption; }
    // The search text (any case); empty shows everything.
    void SetSearch(const QString& text) { search_ = text.toUpper(); }
    bool Searching() const { return !search_.isEmpty(); }

    // Reads the entries the user may see and refills the rows; stores nothing.
    void Fill();
    // The record of a row; null for the root or a row of no fill.
    const TCatRow* RowOf(const platform::TRowNode* node) const;
    // The first row of that id, depth first from the top (0: the "none" row); null when none.
    platform::TRowNode* FindRow(uint64_t id) const;
    // Whether a row is an entry that holds the search text itself (not only below it); false
    // without a search.
    bool Matches(const platform::TRowNode* node) const;
    // The first such row, depth first from the top; null when none.
    platform::TRowNode* FirstMatch() const;

    struct TButtons {
        bool ok = false;     // a row is focused, "none" included
        bool single = false; // Add child and Edit: one entry row
        bool del = false;    // Delete: an entry row focused, rows selected
        bool up = false;
        bool down = false;
    };
    TButtons ButtonsFor(const platform::TRowNode* focused, size_t selectedRows) const;

    // The parent of an entry added beside the focused row: the focused entry's stored parent, else
    // the list root.
    uint64_t ParentForAdd(const platform::TRowNode* focused) const;

    // Up (-1) or Down (+1): the focused entry trades places with its sibling and the siblings are
    // sorted again; the user's order is stored. False without such a sibling.
    bool Move(const platform::TRowNode* node, int direction);
    // Orders every set of siblings by name (by character code, "none" first) and stores the order.
    void SortByName();
    // The user opened or closed an entry's row.
    void StoreExpanded(const platform::TRowNode* node, bool expanded);

    // Deleting the selected entries (parents before their children): first Plan, then, after the
    // user agreed, Delete as one undoable step; the "none" row is passed over.
    struct TDeletePlan {
        size_t entries = 0;   // entries to delete; 0: nothing to do
        bool allowed = false; // false when the user may not change one of them, or may not see or
                              // change what would change with it
        bool readOnly = false; // refused because that entry itself is read-only for the user
        QString refused;      // the name of the first that may not be deleted
        size_t transactions = 0;
    };
    TDeletePlan PlanDelete(const std::vector<platform::TRowNode*>& selected) const;
    // Refills; false when the database refused a delete.
    bool Delete(const std::vector<platform::TRowNode*>& selected);

    // Dragging the selected entries: never onto the "none" row, one of themselves or a row below
    // one of them. target null: empty space, which stands for the list root.
    bool CanDrop(const std::vector<platform::TRowNode*>& dragged, const platform::TRowNode* target) const;
    // Whether a drop or a move to the root may go ahead: an entry that would move carries what lies
    // below it, and when that (or the entry) is hidden from the user or read-only for them, or the
    // new parent is, the whole move is refused (TVemarDB::MayMoveCategory); refused names the first
    // entry that may not move, and why says for which reason (parent: the new parent's name).
    enum class TMoveRefusal : uint8_t {
        None,
        ReadOnly, // the entry itself is read-only for the user
        Parent,   // the new parent is read-only for the user
        Carried,  // what would move with the entry is hidden from the user or read-only for them
    };
    struct TMovePlan {
        bool allowed = true;
        QString refused;
        TMoveRefusal why = TMoveRefusal::None;
        QString parent;
    };
    TMovePlan PlanDrop(const std::vector<platform::TRowNode*>& dragged, const platform::TRowNode* target) const;
    TMovePlan PlanMoveToRoot(const std::vector<platform::TRowNode*>& selected) const;
    // Re-parents the dragged entries under the target in one undoable step; nothing when PlanDrop
    // refuses. Refills; true when an entry was changed.
    bool Drop(const std::vector<platform::TRowNode*>& dragged, const platform::TRowNode* target);
    // The selected entries become top-level entries of the list root, in one undoable step; nothing
    // when PlanMoveToRoot refuses.
    bool MoveToRoot(const std::vector<platform::TRowNode*>& selected);

private:
    bool MatchesSearch(const TCatRow& row) const;
    std::vector<uint64_t> RootsShown() const;
    bool Mark(uint64_t parentId, int depth);
    void AddBranch(platform::TRowNode& node, uint64_t parentId, int depth);
    void Renumber(platform::TRowNode& node, uint32_t& counter);
    void StoreShownOrder();
    std::vector<uint64_t> EntryIds(const std::vector<platform::TRowNode*>& nodes) const;
    bool Reparent(const std::vector<uint64_t>& ids, uint64_t parent);
    // Whether the entries that would move under the parent (those that stand elsewhere) may.
    TMovePlan PlanMove(const std::vector<uint64_t>& ids, uint64_t parent) const;

    vemar::TDataBase& db_;
    platform::TRowTree& tree_;
    bool picker_ = false;
    uint64_t root_ = vemar::rootIncomeAndExpense;
    QString search_;
    QString noneCaption_ = QStringLiteral("none");
    // One fill's working set: the entries by parent, which of them stay, the row records.
    std::unordered_map<uint64_t, std::vector<vemar::TCategory>> children_;
    std::unordered_map<uint64_t, bool> kept_;
    std::unordered_map<uint64_t, TCatRow> rows_;
};

} // namespace ui
