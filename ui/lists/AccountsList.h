#pragma once
// What the accounts dialog shows and does, without the window: the account groups with their
// accounts (accounts without a stored group at the top level beside the groups) as rows of a
// TRowTree, each with its record, in the user's order; the enabled commands; Up and Down; dragging
// an account onto a group or the top level; deleting with its question.
//
// Order: the rows are sorted by the user's stored order index and numbered 1, 2, 3 ... depth first,
// the accounts of a group before the group. A fill only numbers them in memory; the user's order is
// stored when the user changes it (Up, Down), and then the whole shown order is stored, so that
// entries without a stored index keep their place. Expanded flags are stored when the user opens or
// closes a group. Neither goes into the undo history.
// User interface thread only.
#include <QString>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/rowtree/RowTree.h"

namespace vemar {
class TDataBase;
}

namespace ui {

// The record of one row.
struct TAccountsListRow {
    enum Kind : uint8_t { kGroup = 1, kAccount = 2 };
    uint64_t id = 0;
    Kind kind = kAccount;
    uint32_t order = 0;       // the shown position (after a fill: 1, 2, 3 ... depth first)
    uint32_t storedOrder = 0; // the user's stored index
    uint8_t storedExpanded = 1;
    uint64_t currency = 0;
    int32_t icon = 0;
    // Account: its initial balance; group: its accounts' amounts converted into its currency.
    double amount = 0;
    bool shown = true; // false: a hidden account
    QString name;
    QString comment;
};

class TAccountsList {
public:
    TAccountsList(vemar::TDataBase& db, platform::TRowTree& tree) : db_(db), tree_(tree) {}

    // Reads the accounts (hidden ones included) and groups and refills the rows; stores nothing.
    void Fill();
    // The record of a row; null for the root or a row of no fill.
    const TAccountsListRow* RowOf(const platform::TRowNode* node) const;
    platform::TRowNode* NodeOf(uint64_t id) const;

    struct TButtons {
        bool edit = false; // Edit and Delete
        bool up = false;
        bool down = false;
    };
    TButtons ButtonsFor(const platform::TRowNode* focused) const;

    // Up (-1) or Down (+1): the row trades places with its sibling; the user's order is stored and
    // the rows refilled. False when there is no such sibling.
    bool Move(const platform::TRowNode* node, int direction);
    // The user opened or closed a group.
    void StoreExpanded(const platform::TRowNode* node, bool expanded);

    // Only accounts are dragged; they drop onto a group or onto empty space (target null), never
    // onto an account.
    bool CanDrag(const platform::TRowNode* node) const;
    bool CanDrop(const platform::TRowNode* target) const;
    // Whether the account may move into the target group (the top level for null): refused when
    // the account is read-only for the user (by its own bytes or its group), or the target group is
    // (TVemarDB::MayMoveAccount); refused names the account, group the target group.
    struct TMovePlan {
        bool allowed = true;
        bool groupLocked = false; // refused for the target group, not for the account itself
        QString refused;
        QString group;
    };
    TMovePlan PlanDrop(uint64_t accountId, const platform::TRowNode* target) const;
    // Moves the account into the target group (the top level for null) in one undoable step and
    // refills. False, changing nothing, when the account is gone or already stands there, or when
    // PlanDrop refuses.
    bool Drop(uint64_t accountId, const platform::TRowNode* target);

    // Deleting a row: first Plan (whether the user may, and how many transactions change), then
    // Delete after the user agreed, as one undoable step.
    struct TDeletePlan {
        bool allowed = false;
        bool readOnly = false; // refused because the row itself is read-only for the user
        size_t transactions = 0;
        QString name;
    };
    TDeletePlan PlanDelete(const platform::TRowNode* node);
    // False when the database refused (nothing changed then).
    bool Delete(const platform::TRowNode* node);

private:
    void Renumber(platform::TRowNode& node, uint32_t& counter);
    // Stores the shown order of every row whose stored index differs.
    void StoreShownOrder();

    vemar::TDataBase& db_;
    platform::TRowTree& tree_;
    std::unordered_map<uint64_t, TAccountsListRow> rows_;
};

} // namespace ui
