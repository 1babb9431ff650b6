/*
 * Turns the flat list of stored entries into the rows of a tree and writes the user's changes back
 * to the database. A fill groups the entries by parent, breaks loops, marks what a search keeps,
 * adds those rows, sorts them and numbers them in memory. Rows carry only an id as key, and the
 * records in rows_, rebuilt by each fill, are what the lookups, button states and commands
 * consult. Deletes and moves are planned first, work on ids taken from the given rows, and end in
 * a new fill.
 */
#include "ui/lists/CategoryTree.h"

#include <algorithm>

#include "platform/rowtree/CategoryRows.h"
#include "platform/rowtree/RowCompare.h"
#include "store/DataBase.h"
#include "store/entries/Ids.h"

namespace ui {

namespace {

using platform::TRowNode;

// The "none" row first; then by the order index (equal ones keep their places) or by name, by
// character code.
class TCategoryOrder : public platform::IRowComparator {
public:
    // Keeps a reference to the records, so the comparator must not outlive the map it was given.
    TCategoryOrder(const std::unordered_map<uint64_t, TCatRow>& rows, bool byName) : rows_(rows), byName_(byName) {}
    int Compare(const TRowNode& a, const TRowNode& b) const override
    {
        const TCatRow* x = Find(a);
        const TCatRow* y = Find(b);
        // A row without a record compares equal to everything, leaving its place to the sort.
        if (x == nullptr || y == nullptr)
            return 0;
        // Tested before name and number, so the "none" row stays on top in both orders, whatever
        // number it carries.
        if (x->isEntry != y->isEntry)
            return x->isEntry ? 1 : -1;
        if (byName_)
            return x->name.compare(y->name);
        // The numbers are unsigned: a difference such as 1 - 2 would wrap to a huge value, hence
        // the comparisons.
        return x->order < y->order ? -1 : (x->order > y->order ? 1 : 0);
    }

private:
    const TCatRow* Find(const TRowNode& node) const
    {
        const auto it = rows_.find(node.Row.Key);
        return it != rows_.end() ? &it->second : nullptr;
    }
    const std::unordered_map<uint64_t, TCatRow>& rows_;
    bool byName_;
};

constexpr platform::TRowKey RowKey(uint64_t id) { return {platform::rkSubGroup, 0, id}; }

struct TLoopBreak {
    uint64_t id = 0;
    uint64_t parentId = 0;
};

// Where the loops of the parent chains are broken: climbing from each entry in turn, the first entry
// whose parent was already passed on that climb. No entry is climbed past twice.
std::vector<TLoopBreak> LoopBreaks(const std::vector<vemar::TCategory>& all)
{
    // Example: 10 has parent 11, 11 has parent 12 and 12 has parent 10. The climb from 10 passes
    // 11 and 12, then meets 10 again, so the break is {12, 10}: 12 leaves the children of 10 and
    // heads the chain 12, 11, 10.
    std::unordered_map<uint64_t, uint64_t> parents;
    parents.reserve(all.size());
    for (const vemar::TCategory& c : all)
        parents.emplace(c.GetId(), c.parentId);
    std::unordered_map<uint64_t, size_t> climbOf; // the climb that passed an entry first
    climbOf.reserve(all.size());
    std::vector<TLoopBreak> breaks;
    for (size_t climb = 0; climb < all.size(); ++climb) {
        uint64_t current = all[climb].GetId();
        if (!climbOf.emplace(current, climb).second)
            continue;
        for (;;) {
            // at() finds its key each time: the climb starts at a listed entry and goes on only to
            // parents that are listed too.
            const uint64_t parent = parents.at(current);
            if (parents.count(parent) == 0)
                break; // a list root, or a parent that is not stored
            const auto [passed, first] = climbOf.emplace(parent, climb);
            if (!first) {
                // An entry passed on an earlier climb means the rest of this chain was already
                // examined, so only a meeting within the same climb closes a new loop. Without
                // this test, a branch leading into a known loop would report a further break.
                if (passed->second == climb)
                    breaks.push_back({current, parent});
                break;
            }
            current = parent;
        }
    }
    return breaks;
}

} // namespace

// The rows stay as they are until the next Fill, but adding and moving to the root use the new
// root_ at once.
void TCategoryTree::SetList(bool picker, uint64_t root)
{
    picker_ = picker;
    root_ = root;
}

std::vector<uint64_t> TCategoryTree::RootsShown() const
{
    if (root_ == vemar::rootIncomeAndExpense)
        return {vemar::rootIncomeAndExpense, vemar::rootIncome, vemar::rootExpense};
    if (root_ == vemar::rootIncome || root_ == vemar::rootExpense)
        return {root_, vemar::rootIncomeAndExpense};
    return {root_};
}

// The order of the steps matters. Loops are sought while the entries are still in one vector, Mark
// creates the records that AddBranch and the comparator read, and numbering follows the sort
// because it overwrites the indexes the sort goes by.
void TCategoryTree::Fill()
{
    std::vector<vemar::TCategory> all;
    db_.GetAllCategories(all, false);
    children_.clear();
    kept_.clear();
    rows_.clear();
    const std::vector<TLoopBreak> breaks = LoopBreaks(all);
    for (vemar::TCategory& c : all)
        children_[c.parentId].push_back(std::move(c));
    // Entries whose parent chain loops (a damaged or crafted file) reach no root. Each loop is
    // broken where it closes and shown at the top of the categories, where the user can move it.
    const std::vector<uint64_t> roots = RootsShown();
    if (std::find(roots.begin(), roots.end(), vemar::rootIncomeAndExpense) != roots.end())
        for (const TLoopBreak& at : breaks) {
            // The entry is surely found, as a break names an entry together with its stored
            // parent. Only this working list changes; parentId in the record still holds the
            // stored value.
            std::vector<vemar::TCategory>& siblings = children_[at.parentId];
            const auto it = std::find_if(siblings.begin(), siblings.end(),
                                         [&](const vemar::TCategory& c) { return c.GetId() == at.id; });
            children_[vemar::rootIncomeAndExpense].push_back(std::move(*it));
            siblings.erase(it);
        }
    for (uint64_t root : roots)
        Mark(root, 0);
    tree_.BeginRefill();
    if (picker_) {
        TRowNode& none = tree_.FindOrAddRow(tree_.Root(), RowKey(0));
        tree_.SetCellText(none.Row, 0, noneCaption_);
        TCatRow row;
        row.name = noneCaption_;
        rows_[0] = row;
    }
    for (uint64_t root : roots)
        AddBranch(tree_.Root(), root, 0);
    TCategoryOrder order(rows_, false);
    tree_.EndRefill(&order);
    uint32_t counter = 1;
    Renumber(tree_.Root(), counter);
    children_.clear();
}

// Creates the records below a parent and decides which entries stay; returns whether one of them
// does. With the search "bus", Transport stays because its child Bus matches, while a child
// Tickets of Bus is dropped unless it or something below it matches too.
bool TCategoryTree::Mark(uint64_t parentId, int depth)
{
    const auto found = children_.find(parentId);
    if (found == children_.end() || depth >= platform::kMaxCategoryDepth)
        return false;
    bool any = false;
    for (vemar::TCategory& c : found->second) {
        const uint64_t id = c.GetId();
        // If an id occurs twice, the first record stands.
        if (rows_.count(id) == 0) {
            c.LoadStrings(db_);
            TCatRow row;
            row.id = id;
            row.parentId = c.parentId;
            row.isEntry = true;
            row.order = row.storedOrder = c.sortIndex;
            row.storedExpanded = c.expanded;
            row.icon = c.icon;
            row.name = QString::fromStdU16String(c.name);
            row.comment = QString::fromStdU16String(c.comment);
            rows_[id] = std::move(row);
        }
        const TCatRow& row = rows_[id];
        const bool matches = search_.isEmpty() || MatchesSearch(row);
        // Called on its own line and not inside the || below, which would skip it for a matching
        // entry and leave its descendants without records or marks.
        const bool below = Mark(id, depth + 1);
        kept_[id] = matches || below;
        any = any || matches || below;
    }
    return any;
}

// Must follow Mark, whose marks and records it reads. Passing over an unmarked entry loses nothing
// below it, since a match further down would have marked it. The depth limit is the same as in
// Mark.
void TCategoryTree::AddBranch(TRowNode& node, uint64_t parentId, int depth)
{
    const auto found = children_.find(parentId);
    if (found == children_.end() || depth >= platform::kMaxCategoryDepth)
        return;
    for (const vemar::TCategory& c : found->second) {
        const uint64_t id = c.GetId();
        if (!kept_[id])
            continue;
        TRowNode& child = tree_.FindOrAddRow(node, RowKey(id));
        const TCatRow& row = rows_[id];
        tree_.SetCellText(child.Row, 0, row.name);
        tree_.SetCellText(child.Row, 1, row.comment);
        AddBranch(child, id, depth + 1);
    }
}

// Numbers the children of a row before the row itself, with one counter for the whole tree. For A
// with children A1 and A2, followed by B, the numbers are A1 = 1, A2 = 2, A = 3, B = 4. In picker
// mode the "none" row takes 1 and the entries start at 2.
void TCategoryTree::Renumber(TRowNode& node, uint32_t& counter)
{
    for (TRowNode* child : node.Children()) {
        Renumber(*child, counter);
        rows_[child->Row.Key].order = counter++;
    }
}

// The tree's root is told by its missing parent. The pointer leads into rows_ and is good only
// until the next Fill clears it.
const TCatRow* TCategoryTree::RowOf(const TRowNode* node) const
{
    if (node == nullptr || node->Parent() == nullptr)
        return nullptr;
    const auto it = rows_.find(node->Row.Key);
    return it != rows_.end() ? &it->second : nullptr;
}

TRowNode* TCategoryTree::FindRow(uint64_t id) const
{
    // Children are pushed last to first, here and below, so that the topmost is popped first and
    // the walk follows the shown order.
    std::vector<TRowNode*> stack(tree_.Root().Children().rbegin(), tree_.Root().Children().rend());
    while (!stack.empty()) {
        TRowNode* node = stack.back();
        stack.pop_back();
        if (node->Row.Key == id)
            return node;
        stack.insert(stack.end(), node->Children().rbegin(), node->Children().rend());
    }
    return nullptr;
}

// SetSearch has already put the search text in upper case, so only the row's texts need
// converting. An empty search text matches every row, so callers test for it first.
bool TCategoryTree::MatchesSearch(const TCatRow& row) const
{
    return row.name.toUpper().contains(search_) || row.comment.toUpper().contains(search_);
}

bool TCategoryTree::Matches(const TRowNode* node) const
{
    const TCatRow* row = RowOf(node);
    return !search_.isEmpty() && row != nullptr && row->isEntry && MatchesSearch(*row);
}

// Passes over ancestors that are shown only because something below them matches.
TRowNode* TCategoryTree::FirstMatch() const
{
    std::vector<TRowNode*> stack(tree_.Root().Children().rbegin(), tree_.Root().Children().rend());
    while (!stack.empty()) {
        TRowNode* node = stack.back();
        stack.pop_back();
        if (Matches(node))
            return node;
        stack.insert(stack.end(), node->Children().rbegin(), node->Children().rend());
    }
    return nullptr;
}

// The "none" row can be picked but not changed, so it gets ok alone. Up and Down need exactly one
// selected row with a neighbour on that side.
TCategoryTree::TButtons TCategoryTree::ButtonsFor(const TRowNode* focused, size_t selectedRows) const
{
    TButtons buttons;
    const TCatRow* row = RowOf(focused);
    buttons.ok = row != nullptr;
    if (row == nullptr || !row->isEntry)
        return buttons;
    buttons.single = selectedRows == 1;
    buttons.del = selectedRows >= 1;
    buttons.up = buttons.single && focused->Index() > 0;
    buttons.down = buttons.single && focused->Index() + 1 < static_cast<int>(focused->Parent()->Children().size());
    return buttons;
}

// In the list of root 4, a top-level entry stored under 2 gives 2, so the new entry joins its real
// siblings and not root_.
uint64_t TCategoryTree::ParentForAdd(const TRowNode* focused) const
{
    const TCatRow* row = RowOf(focused);
    if (row == nullptr || !row->isEntry)
        return root_;
    const vemar::TCategory* stored = db_.FindCategory(row->id);
    return stored != nullptr ? stored->parentId : root_;
}

// Writes only the numbers that differ from the stored ones. The database takes index and expanded
// flag together, so the stored flag is passed along unchanged.
void TCategoryTree::StoreShownOrder()
{
    for (auto& [id, row] : rows_) {
        if (!row.isEntry || row.order == row.storedOrder)
            continue;
        db_.SetSortOrder(id, row.order, row.storedExpanded);
        row.storedOrder = row.order;
    }
}

bool TCategoryTree::Move(const TRowNode* node, int direction)
{
    const TCatRow* found = RowOf(node);
    if (found == nullptr || !found->isEntry)
        return false;
    const auto& siblings = node->Parent()->Children();
    const int other = node->Index() + direction;
    if (other < 0 || other >= static_cast<int>(siblings.size()))
        return false;
    // Stores all shown numbers before the swap. Say A, B and C all have the stored index 0 and
    // show as 1, 2, 3: Down on A makes B 1 and A 2, and a C still stored as 0 would jump to the
    // front at the next fill.
    StoreShownOrder();
    TCatRow& a = rows_[node->Row.Key];
    TCatRow& b = rows_[siblings[static_cast<size_t>(other)]->Row.Key];
    std::swap(a.order, b.order);
    for (TCatRow* row : {&a, &b}) {
        if (!row->isEntry)
            continue; // the "none" row stores nothing
        db_.SetSortOrder(row->id, row->order, row->storedExpanded);
        row->storedOrder = row->order;
    }
    TCategoryOrder order(rows_, false);
    tree_.Sort(order);
    return true;
}

void TCategoryTree::SortByName()
{
    TCategoryOrder byName(rows_, true);
    tree_.Sort(byName);
    // Numbering must wait for the sort, since it turns the places the rows now have into the order
    // to store.
    uint32_t counter = 1;
    Renumber(tree_.Root(), counter);
    StoreShownOrder();
}

void TCategoryTree::StoreExpanded(const TRowNode* node, bool expanded)
{
    const TCatRow* found = RowOf(node);
    if (found == nullptr || !found->isEntry)
        return;
    TCatRow& row = rows_[found->id];
    row.storedExpanded = expanded ? 1 : 0;
    // Passes the stored index, not the shown one, so that opening a row does not store a position
    // the user never chose.
    db_.SetSortOrder(row.id, row.storedOrder, row.storedExpanded);
}

std::vector<uint64_t> TCategoryTree::EntryIds(const std::vector<TRowNode*>& nodes) const
{
    std::vector<uint64_t> ids;
    for (const TRowNode* node : nodes)
        if (const TCatRow* row = RowOf(node); row != nullptr && row->isEntry)
            ids.push_back(row->id);
    return ids;
}

// Stops at the first refused entry, so readOnly speaks of the entry named in refused, and
// transactions is a full sum only when allowed is true. A selection without entries gives allowed
// with entries 0.
TCategoryTree::TDeletePlan TCategoryTree::PlanDelete(const std::vector<TRowNode*>& selected) const
{
    TDeletePlan plan;
    const std::vector<uint64_t> ids = EntryIds(selected);
    plan.entries = ids.size();
    plan.allowed = true;
    for (uint64_t id : ids) {
        const vemar::TVemarDB::TDeleteImpact impact = db_.CategoryDeleteImpact(id, false);
        plan.readOnly = db_.IsCategoryReadOnly(id);
        if (plan.readOnly || !impact.allowed) {
            plan.allowed = false;
            plan.refused = rows_.at(id).name;
            return plan;
        }
        plan.transactions += impact.transactions;
    }
    return plan;
}

bool TCategoryTree::Delete(const std::vector<TRowNode*>& selected)
{
    const std::vector<uint64_t> ids = EntryIds(selected);
    // Returns before an undo step is begun, so that an empty selection leaves none behind.
    if (ids.empty())
        return true;
    db_.BeginUndoStep(vemar::ukDelete);
    bool all = true;
    for (uint64_t id : ids)
        all = db_.DeleteCategory(id, false) && all;
    Fill();
    return all;
}

bool TCategoryTree::CanDrop(const std::vector<TRowNode*>& dragged, const TRowNode* target) const
{
    if (EntryIds(dragged).empty())
        return false;
    if (target == nullptr)
        return true;
    const TCatRow* row = RowOf(target);
    if (row == nullptr || !row->isEntry)
        return false;
    // Never onto a dragged row or below one: an entry cannot become its own descendant.
    for (const TRowNode* up = target; up != nullptr && up->Parent() != nullptr; up = up->Parent())
        for (const TRowNode* node : dragged)
            if (node == up)
                return false;
    return true;
}

// Expects ids that PlanMove has allowed. Each one goes directly under the parent: when 10 and its
// child 11 are both moved to 20, they end as siblings there.
bool TCategoryTree::Reparent(const std::vector<uint64_t>& ids, uint64_t parent)
{
    bool opened = false;
    for (uint64_t id : ids) {
        const vemar::TCategory* stored = db_.FindCategory(id);
        if (stored == nullptr || stored->parentId == parent)
            continue;
        vemar::TCategory copy = *stored;
        copy.LoadStrings(db_);
        copy.parentId = parent;
        // The undo step begins with the first entry that really moves, so a drop that changes
        // nothing adds no step and returns false.
        if (!opened) {
            db_.BeginUndoStep(vemar::ukEdit);
            opened = true;
        }
        // The plan has let every entry move; the store judges again all the same.
        db_.StoreEntry(copy.Clone(), vemar::CurrentTimestamp());
    }
    Fill();
    return opened;
}

// Entries already under the parent are passed over before the checks, so a read-only one among
// them refuses nothing. The checks go from the entry to the new parent to what is carried along,
// and the first that fails gives the reason.
TCategoryTree::TMovePlan TCategoryTree::PlanMove(const std::vector<uint64_t>& ids, uint64_t parent) const
{
    TMovePlan plan;
    const auto refuse = [&](uint64_t id, TMoveRefusal why) {
        plan.allowed = false;
        plan.why = why;
        const auto row = rows_.find(id);
        plan.refused = row != rows_.end() ? row->second.name : QString();
        // The parent may be a list root, which has no record; its name then stays empty.
        const auto above = rows_.find(parent);
        plan.parent = above != rows_.end() ? above->second.name : QString();
        return plan;
    };
    for (uint64_t id : ids) {
        const vemar::TCategory* stored = db_.FindCategory(id);
        if (stored == nullptr || stored->parentId == parent)
            continue; // stays where it is
        if (db_.IsCategoryReadOnly(id) || db_.IsCategoryHiddenById(id))
            return refuse(id, TMoveRefusal::ReadOnly);
        if (db_.IsCategoryReadOnly(parent) || db_.IsCategoryHiddenById(parent))
            return refuse(id, TMoveRefusal::Parent);
        if (!db_.MayMoveCategory(id, parent))
            return refuse(id, TMoveRefusal::Carried);
    }
    return plan;
}

TCategoryTree::TMovePlan TCategoryTree::PlanDrop(const std::vector<TRowNode*>& dragged, const TRowNode* target) const
{
    return PlanMove(EntryIds(dragged), target != nullptr ? target->Row.Key : root_);
}

TCategoryTree::TMovePlan TCategoryTree::PlanMoveToRoot(const std::vector<TRowNode*>& selected) const
{
    return PlanMove(EntryIds(selected), root_);
}

// Repeats the checks of CanDrop and PlanMove itself, so a refused drop changes nothing even if the
// caller did not ask before.
bool TCategoryTree::Drop(const std::vector<TRowNode*>& dragged, const TRowNode* target)
{
    if (!CanDrop(dragged, target))
        return false;
    const uint64_t parent = target != nullptr ? target->Row.Key : root_;
    const std::vector<uint64_t> ids = EntryIds(dragged);
    if (!PlanMove(ids, parent).allowed)
        return false;
    return Reparent(ids, parent);
}

// Goes by the stored parent, not the shown place: a top-level row stored under 2 in the list of
// root 4 does move to 4, and an entry shown on top because its loop was broken gets root_ as its
// stored parent.
bool TCategoryTree::MoveToRoot(const std::vector<TRowNode*>& selected)
{
    const std::vector<uint64_t> ids = EntryIds(selected);
    if (!PlanMove(ids, root_).allowed)
        return false;
    return Reparent(ids, root_);
}

} // namespace ui
