#pragma once
// What the transactions list changes in the database: delete, the batch actions, the drag-and-drop
// regrouping and the reconciliation status. Plain classes over the store; the list frame collects
// the selected rows, asks what is needed and posts its refresh afterwards.
//
// Rules common to all of them:
// - One predicate decides whether the current user may change an entry (MayChangeEntry, the store's
//   TVemarDB::MayChangeTransaction): the entry not hidden from the user (its own bytes, a
//   classification, its only account) nor read-only for them, neither account read-only nor hidden
//   for them, no classification read-only. A split is changed only when the split and every part
//   the user sees may be; its parts hidden from the user stay as they are, and a split that holds
//   one is not deleted.
// - Entries the user may not change are passed over and counted (TChangeOutcome::Passed), so that
//   the list can tell the user; nothing is changed for them.
// - A command is one undo step, opened at its first change, so a command that changes nothing
//   leaves the undo and redo history as it was. Every store is checked; a refused one counts as
//   passed over.
// User interface thread only.
#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/ADate.h"

namespace platform {
class TRowNode;
class TRowTree;
struct VTRow;
} // namespace platform

namespace vemar {
class TDataBase;
class TSplit;
class TTransaction;
class TTransactionRecord;
} // namespace vemar

namespace ui {

struct TChangeOutcome {
    int Changed = 0; // entries stored or deleted
    int Passed = 0;  // entries the user may not change, or that the store refused
};

// The undo step of a command, opened at its first change (Open), so that a command that changes
// nothing leaves the undo and redo history as it was.
class TLazyUndoStep {
public:
    TLazyUndoStep(vemar::TDataBase& db, uint32_t kind) : db_(db), kind_(kind) {}
    void Open();

private:
    vemar::TDataBase& db_;
    uint32_t kind_;
    bool open_ = false;
};

// The stored transaction of an id (a record without texts), null when the id names none.
const vemar::TTransactionRecord* StoredTransaction(vemar::TDataBase& db, uint64_t id);
// A working copy of the stored transaction with its texts and tags; null when the id names none.
std::unique_ptr<vemar::TTransaction> ReadTransaction(vemar::TDataBase& db, uint64_t id);

// May the current user change this transaction or scheduled transaction (as stored, or as it would
// be stored)? Always true while nobody is logged in.
bool MayChangeEntry(vemar::TDataBase& db, const vemar::TTransaction& entry);
// The same for a stored split and each of its parts.
bool MayChangeSplit(vemar::TDataBase& db, uint64_t splitId);

// --- delete ---------------------------------------------------------------------------------------
// Whether deleting these rows takes more than the rows show: a scheduled transaction with all its
// occurrences, a split with its parts, or a part of a split. The list asks first (No by default).
bool DeleteNeedsQuestion(vemar::TDataBase& db, const std::vector<const platform::VTRow*>& rows);
// Deletes the transactions, scheduled transactions (of occurrence rows, once each) and splits (with
// their parts) of the rows in one undo step of kind 4. A part whose split is left without parts takes
// the split with it. Rows of other kinds are ignored; entries already gone count nowhere.
TChangeOutcome DeleteRows(vemar::TDataBase& db, const std::vector<const platform::VTRow*>& rows);

// --- batch actions ----------------------------------------------------------------------------------
enum TBatchCode : int {
    baCategory = 1,
    baFamily = 2,
    baPayee = 3,
    baTags = 4,
    baFavorite = 5,
    baStatus = 6,
    baDescription = 7,
    baComment = 8,
    baCustom1 = 9,
    baCustom3 = 10,
    baReadOnly = 11,
    baHidden = 12,
    baOwner = 13,
    baProject = 14,
};

// The choices of the batch-actions panel when an action runs.
struct TBatchValues {
    uint64_t CategoryId = 0;
    uint64_t FamilyMemberId = 0;
    uint64_t PayeeId = 0;
    uint64_t ProjectId = 0;
    std::vector<uint64_t> TagIds;
    bool Favorite = false;
    int Status = 0;
    std::u16string Text;
    bool ReadOnly = false;
    bool Hidden = false;
    uint64_t OwnerId = 0;
};

// Changes one working copy by the code (in memory only). Owner changes only while currentUser is 0.
void ApplyActionToTransaction(int code, const TBatchValues& values, vemar::TTransaction& entry, uint64_t currentUser);
// Codes that belong to a whole split: a selected part changes its split instead.
bool IsSplitCode(int code);
// Runs the code on the entries of the rows (transactions, scheduled transactions of occurrences once
// each, splits once each) in one undo step of kind 3.
TChangeOutcome ApplyActionToRows(vemar::TDataBase& db, int code, const TBatchValues& values,
                                 const std::vector<const platform::VTRow*>& rows);

// --- drag and drop ----------------------------------------------------------------------------------
// The groupings a drop reads.
struct TDropGrouping {
    bool ByCategory = false;
    bool ByFamily = false;
    bool ByPayee = false;
    bool ByProject = false;
    bool ByDay = false;
};
// The row whose group a drop onto node takes: node itself, or for an entry row its parent row; null
// when there is none (no row, or an entry row at the top level).
const platform::TRowNode* DropTargetOf(const platform::TRowNode* node);
// Gives every dragged transaction row's entry the target's classifications (the sub-group's id for
// each grouping that is on, none for any other target) and, grouped by day, a day row's date
// (transactions only), in one undo step of kind 3.
TChangeOutcome DropRows(vemar::TDataBase& db, const TDropGrouping& grouping, const platform::VTRow& target,
                        const std::vector<const platform::VTRow*>& rows);

// --- apply now --------------------------------------------------------------------------------------
// Enters the scheduled transaction's next occurrence now (the store makes its own undo step), when
// the user may change the scheduled transaction; otherwise, and when the store refuses, it is passed
// over and nothing changes. A schedule that is gone counts nowhere.
TChangeOutcome ApplyScheduleNow(vemar::TDataBase& db, uint64_t scheduleId);

// --- reconciliation ---------------------------------------------------------------------------------
// The sum of the amounts of the checked top-level rows.
double CheckedTotal(const platform::TRowTree& tree);
// Settles a reconciliation in one undo step of kind 5, opened at the first change: the statement
// date becomes the last reconciliation of the accounts, every checked top-level transaction and
// split row becomes reconciled (2) and every other one uncleared (0), a split with all its parts.
// Only what changes is stored, in place (parts keep their ids); an entry the user may not change,
// or that the store refuses, keeps its state and is counted as passed over.
TChangeOutcome StoreReconciliation(vemar::TDataBase& db, const std::vector<uint64_t>& accountIds, vemar::ADate date,
                                   const platform::TRowTree& tree);

// --- selection --------------------------------------------------------------------------------------
// The sum of the selected rows' amounts (group rows of the top level left out, and a row whose
// ancestor is selected too counted only through that ancestor); false for fewer than two rows.
bool SelectionSum(const std::vector<const platform::TRowNode*>& selected, double& sum);
// The type-ahead search: the typed text is a prefix of the row's first cell, letter case aside;
// a row with an empty first cell never matches.
bool TypeAheadMatches(const platform::VTRow& row, const QString& typed);

} // namespace ui
