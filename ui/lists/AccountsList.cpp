/*
 * Builds the rows of the accounts tree from the store and carries out moves, drops and deletions
 * on them. Fill reads accounts and groups, rebuilds rows_ and the tree, sorts siblings and numbers
 * them as shown; the changing methods write to the store and then call Fill, so the view follows
 * what is stored. rows_ and the tree share the entry id as key, which is how a node leads to its
 * data. Each Fill clears rows_, so row pointers from RowOf end there. The Plan methods only look,
 * so a caller can explain a refusal before anything is changed.
 */
#include "ui/lists/AccountsList.h"

#include <algorithm>

#include "model/Account.h"
#include "platform/rowtree/RowCompare.h"
#include "store/DataBase.h"
#include "store/entries/Ids.h"

namespace ui {

namespace {

// Siblings by their order index; equal indexes keep their places.
class TAccountOrder : public platform::IRowComparator {
public:
    explicit TAccountOrder(const std::unordered_map<uint64_t, TAccountsListRow>& rows) : rows_(rows) {}
    int Compare(const platform::TRowNode& a, const platform::TRowNode& b) const override
    {
        const uint32_t x = OrderOf(a);
        const uint32_t y = OrderOf(b);
        // Compared rather than subtracted, because the indexes are unsigned and 1 - 2 would wrap
        // to a huge number.
        return x < y ? -1 : (x > y ? 1 : 0);
    }

private:
    uint32_t OrderOf(const platform::TRowNode& node) const
    {
        const auto it = rows_.find(node.Row.Key);
        // A node without a row counts as index 0 and sorts to the front.
        return it != rows_.end() ? it->second.order : 0;
    }
    const std::unordered_map<uint64_t, TAccountsListRow>& rows_;
};

QString Text(const std::u16string& text) { return QString::fromStdU16String(text); }

} // namespace

void TAccountsList::Fill()
{
    std::vector<vemar::TAccount> accounts;
    db_.GetAccountsWithBalances(accounts, true, false, vemar::ADate::Today());
    std::vector<vemar::TAccGroup> groups;
    db_.GetAccGroups(groups);

    rows_.clear();
    std::unordered_map<uint64_t, platform::TRowNode*> groupNodes;
    tree_.BeginRefill();
    // Groups go in before accounts, so that each account can find its group's node as parent.
    for (const vemar::TAccGroup& g : groups) {
        platform::TRowNode& node = tree_.FindOrAddRow(tree_.Root(), {platform::rkSubGroup, 0, g.GetId()});
        tree_.SetCellText(node.Row, 0, Text(g.name));
        groupNodes[g.GetId()] = &node;
        // The shown and the stored order both start as the stored index; Renumber changes only the
        // shown one.
        rows_[g.GetId()] = {g.GetId(), TAccountsListRow::kGroup, g.sortIndex, g.sortIndex, g.expanded,
                            g.currencyId, g.icon, 0, true, Text(g.name), Text(g.comment)};
    }
    for (const vemar::TAccount& a : accounts) {
        // An account without a group, or whose group is not among those read, is put at the top
        // level.
        const auto group = a.groupId != 0 ? groupNodes.find(a.groupId) : groupNodes.end();
        platform::TRowNode& parent = group != groupNodes.end() ? *group->second : tree_.Root();
        platform::TRowNode& node = tree_.FindOrAddRow(parent, {platform::rkEntry, 0, a.GetId()});
        tree_.SetCellText(node.Row, 0, Text(a.name));
        node.Row.Dimmed = a.visible == 0;
        rows_[a.GetId()] = {a.GetId(),      TAccountsListRow::kAccount, a.sortIndex, a.sortIndex,
                            a.expanded,     a.currencyId,               a.icon,      a.initialBalance,
                            a.visible != 0, Text(a.name),               Text(a.comment)};
    }
    // The sort reads the stored indexes from rows_, so it has to run before Renumber replaces them
    // with the shown positions.
    TAccountOrder order(rows_);
    tree_.EndRefill(&order);
    uint32_t counter = 1;
    Renumber(tree_.Root(), counter);
}

// Numbers the children before their parent with one running counter. A group G with accounts A and
// B, followed by a top-level account C, gives A 1, B 2, G 3, C 4. No number occurs twice, and
// siblings rise in the order shown.
void TAccountsList::Renumber(platform::TRowNode& node, uint32_t& counter)
{
    TAccountsListRow* parent = node.Parent() != nullptr ? &rows_[node.Row.Key] : nullptr;
    // A group's amount starts at 0 and sums its accounts converted to the group's currency: 50 at
    // a rate of 2 adds 100. Accounts keep their own amount.
    if (parent != nullptr && parent->kind == TAccountsListRow::kGroup)
        parent->amount = 0;
    for (platform::TRowNode* child : node.Children()) {
        Renumber(*child, counter);
        // The child's own call has already run, so its amount is final when it is added to the
        // parent.
        TAccountsListRow& row = rows_[child->Row.Key];
        row.order = counter++;
        if (parent != nullptr)
            parent->amount += db_.GetExRate(row.currency, parent->currency) * row.amount;
    }
}

const TAccountsListRow* TAccountsList::RowOf(const platform::TRowNode* node) const
{
    // The root node is not a row and is treated like no node at all.
    if (node == nullptr || node->Parent() == nullptr)
        return nullptr;
    const auto it = rows_.find(node->Row.Key);
    return it != rows_.end() ? &it->second : nullptr;
}

platform::TRowNode* TAccountsList::NodeOf(uint64_t id) const
{
    // Walks the tree with a stack of its own; null when no node has that id.
    std::vector<platform::TRowNode*> stack(tree_.Root().Children().begin(), tree_.Root().Children().end());
    while (!stack.empty()) {
        platform::TRowNode* node = stack.back();
        stack.pop_back();
        if (node->Row.Key == id)
            return node;
        stack.insert(stack.end(), node->Children().begin(), node->Children().end());
    }
    return nullptr;
}

TAccountsList::TButtons TAccountsList::ButtonsFor(const platform::TRowNode* focused) const
{
    TButtons buttons;
    // Also catches a null node, before Index and Parent are called on it.
    if (RowOf(focused) == nullptr)
        return buttons;
    const int index = focused->Index();
    buttons.edit = true;
    buttons.up = index > 0;
    buttons.down = index + 1 < static_cast<int>(focused->Parent()->Children().size());
    return buttons;
}

void TAccountsList::StoreShownOrder()
{
    // Writes the shown position wherever it differs from the stored index. Stored indexes may be
    // equal, and swapping two equal ones would move nothing; afterwards they are distinct. The
    // expanded state goes along unchanged because SetSortOrder takes both.
    for (auto& [id, row] : rows_) {
        if (row.order == row.storedOrder)
            continue;
        db_.SetSortOrder(id, row.order, row.storedExpanded);
        row.storedOrder = row.order;
    }
}

bool TAccountsList::Move(const platform::TRowNode* node, int direction)
{
    if (RowOf(node) == nullptr)
        return false;
    const auto& siblings = node->Parent()->Children();
    const int other = node->Index() + direction;
    if (other < 0 || other >= static_cast<int>(siblings.size()))
        return false;
    // Has to come before the swap, which relies on the stored indexes matching the shown ones.
    StoreShownOrder();
    TAccountsListRow& a = rows_[node->Row.Key];
    TAccountsListRow& b = rows_[siblings[static_cast<size_t>(other)]->Row.Key];
    // Neighbours at 3 and 4 are stored as 4 and 3. The order fields themselves stay untouched
    // until Fill, so the second call still reads the old value of a.
    db_.SetSortOrder(a.id, b.order, a.storedExpanded);
    db_.SetSortOrder(b.id, a.order, b.storedExpanded);
    Fill();
    return true;
}

void TAccountsList::StoreExpanded(const platform::TRowNode* node, bool expanded)
{
    const TAccountsListRow* found = RowOf(node);
    if (found == nullptr)
        return;
    // RowOf gives a const row; this reaches the same one for writing.
    TAccountsListRow& row = rows_[found->id];
    row.storedExpanded = expanded ? 1 : 0;
    // Passes the stored index, not the shown one, so opening or closing a row does not alter the
    // order.
    db_.SetSortOrder(row.id, row.storedOrder, row.storedExpanded);
}

bool TAccountsList::CanDrag(const platform::TRowNode* node) const
{
    const TAccountsListRow* row = RowOf(node);
    return row != nullptr && row->kind == TAccountsListRow::kAccount;
}

bool TAccountsList::CanDrop(const platform::TRowNode* target) const
{
    // No target means dropping outside the rows, which takes the account out of its group.
    if (target == nullptr)
        return true;
    const TAccountsListRow* row = RowOf(target);
    return row != nullptr && row->kind == TAccountsListRow::kGroup;
}

TAccountsList::TMovePlan TAccountsList::PlanDrop(uint64_t accountId, const platform::TRowNode* target) const
{
    TMovePlan plan;
    const vemar::TAccount* stored = db_.FindAccount(accountId);
    const uint64_t group = target != nullptr ? target->Row.Key : 0;
    // A missing account, one already in that group and one that may move all leave the plan as it
    // starts, with nothing refused.
    if (stored == nullptr || stored->groupId == group || db_.MayMoveAccount(accountId, group))
        return plan;
    plan.allowed = false;
    // The move is refused by now; if the account itself is not locked, the group is given as the
    // reason.
    plan.groupLocked = !db_.IsAccountLocked(accountId);
    const auto account = rows_.find(accountId);
    plan.refused = account != rows_.end() ? account->second.name : QString();
    const TAccountsListRow* into = RowOf(target);
    plan.group = into != nullptr ? into->name : QString();
    return plan;
}

bool TAccountsList::Drop(uint64_t accountId, const platform::TRowNode* target)
{
    // Tests again rather than relying on the caller having asked for the plan.
    if (!CanDrop(target) || !PlanDrop(accountId, target).allowed)
        return false;
    const vemar::TAccount* stored = db_.FindAccount(accountId);
    if (stored == nullptr)
        return false;
    vemar::TAccount account = *stored;
    // The copy is stored as a whole entry, so its texts are loaded into it first.
    account.LoadStrings(db_);
    const uint64_t group = target != nullptr ? target->Row.Key : 0;
    // Left before the undo step is opened, so dropping an account on its own group adds no step.
    if (account.groupId == group)
        return false;
    account.groupId = group;
    db_.BeginUndoStep(vemar::ukEdit);
    const bool stored_ = db_.StoreEntry(account.Clone(), vemar::CurrentTimestamp()) != 0;
    // Runs after a failed store too, so the tree shows what is really there.
    Fill();
    return stored_;
}

TAccountsList::TDeletePlan TAccountsList::PlanDelete(const platform::TRowNode* node)
{
    TDeletePlan plan;
    const TAccountsListRow* row = RowOf(node);
    if (row == nullptr)
        return plan;
    plan.name = row->name;
    if (row->kind == TAccountsListRow::kAccount) {
        plan.readOnly = db_.IsAccountLocked(row->id);
        const vemar::TVemarDB::TDeleteImpact impact = db_.AccountDeleteImpact(row->id);
        plan.allowed = impact.allowed && !plan.readOnly;
        plan.transactions = impact.transactions;
        return plan;
    }
    // A group's accounts keep their group id and show at the top level: the store lets the group go
    // only when the user may move each of them.
    const vemar::TBaseEntry* group = db_.FindEntry(row->id, vemar::tblObjects);
    const uint64_t user = db_.CurrentUser();
    // Read-only binds users other than the owner: with owner 5, user 7 is refused, while user 5
    // passes, and so does user 0.
    plan.readOnly = group != nullptr && user != 0 && group->IsReadOnly() && group->GetOwner() != user;
    plan.allowed = !plan.readOnly && db_.AccGroupDeleteImpact(row->id).allowed;
    return plan;
}

bool TAccountsList::Delete(const platform::TRowNode* node)
{
    const TAccountsListRow* row = RowOf(node);
    if (row == nullptr)
        return false;
    // Opened before the deletion, so that what is deleted belongs to this step.
    db_.BeginUndoStep(vemar::ukDelete);
    const bool deleted =
        row->kind == TAccountsListRow::kAccount ? db_.DeleteAccount(row->id) : db_.DeleteAccGroup(row->id);
    // Clears rows_, so row must not be read after this; the result was taken before.
    Fill();
    return deleted;
}

} // namespace ui
