#pragma once
// What the Add, Copy and Edit commands of the transactions list open, by the focused row, and the one
// call point through which the editors are opened.
//
// The planner (Plan*) is plain: it reads the focused row, the selection count and the list's state,
// and answers a TEditorRequest (which editor, in which mode, with which values filled in). The list
// frame then hands the request to the installed editor (SetTransactionEditors): the transaction
// editor answers ExecuteNew, ExecuteWithValues and ExecuteEdit requests, the split editor the Split
// requests. A command whose editor is not installed stays disabled; once installed, a request that
// the editor stored makes the list ask its host to query again.
//
// Default date: the period's day when the period is one day, else the last entered date.
// User interface thread only.
#include <QString>
#include <cstdint>
#include <functional>

#include "model/ADate.h"

class QWidget;

namespace platform {
class TRowNode;
}

namespace vemar {
class TDataBase;
}

namespace ui {

enum class TEditorCall {
    None,
    NewTransaction, // TFormTransaction::ExecuteNew
    WithValues,     // TFormTransaction::ExecuteWithValues: a copy or a prefilled new transaction
    Edit,           // TFormTransaction::ExecuteEdit
    Split,          // TFormBatchTransactions::Execute
};

struct TEditorRequest {
    TEditorCall Call = TEditorCall::None;
    vemar::ADate Date;
    // NewTransaction
    bool Scheduled = false; // also Edit: the id is a scheduled transaction's
    bool MoneyOut = true;
    double Amount = 0;
    uint64_t LoanId = 0;
    uint64_t AccountId = 0; // also Split
    // WithValues
    bool FromScheduled = false;
    uint64_t SourceId = 0;
    uint64_t FromAccountId = 0;
    uint64_t ToAccountId = 0;
    uint64_t CategoryId = 0;
    uint64_t FamilyMemberId = 0;
    uint64_t PayeeId = 0;
    QString Description;
    // Edit
    uint64_t Id = 0;
    // Split
    bool Copy = false;
    uint64_t SplitId = 0;
    uint64_t PartId = 0;

    bool operator==(const TEditorRequest&) const = default;
};

// What the planner reads of the list.
struct TCommandContext {
    bool SchedulerMode = false;
    uint64_t DefaultAccountId = 0;
    vemar::ADate PeriodStart;
    vemar::ADate PeriodEnd;
    bool ShowIncomeExpense = false;
    vemar::ADate LastEnteredDate;
    int SelectedCount = 0;
    const platform::TRowNode* Focused = nullptr;
    const platform::TRowNode* IncomeRow = nullptr;
    const platform::TRowNode* ExpensesRow = nullptr;

    vemar::ADate DefaultDate() const { return PeriodStart == PeriodEnd ? PeriodStart : LastEnteredDate; }
};

// Add button and AddMenu: a new transaction (or, in the Scheduler's list, a scheduled one).
TEditorRequest PlanAddTransaction(const TCommandContext& context);
// "Add split": the focused day row's day when exactly one row is selected.
TEditorRequest PlanAddSplit(const TCommandContext& context);
// Popup "Add transaction": prefilled from a focused group or sub-group row, else a plain add.
TEditorRequest PlanMenuAdd(const TCommandContext& context);
// Copy: a copy of the focused transaction, occurrence or split, or a new transaction prefilled from
// a group or sub-group row; None unless exactly one row is selected.
TEditorRequest PlanCopy(const TCommandContext& context);
// Edit: the focused split, scheduled transaction (of an occurrence) or transaction (a part of a split
// opens its split with the part chosen); None for group rows and unless exactly one row is selected.
TEditorRequest PlanEdit(const TCommandContext& context, vemar::TDataBase& db);
// Double click: Edit, but never on a split row.
TEditorRequest PlanDoubleClick(const TCommandContext& context, vemar::TDataBase& db);

// --- the editors --------------------------------------------------------------------------------
// An editor runs one request modally over owner and answers true when it stored something.
using TEditorFunction = std::function<bool(QWidget* owner, const TEditorRequest& request)>;

struct TEditorHooks {
    TEditorFunction Transaction; // NewTransaction, WithValues and Edit
    TEditorFunction Split;       // Split
};

// Installed once by the program (app/main.cpp) when the editors exist; tests install their own.
void SetTransactionEditors(TEditorHooks hooks);
// Whether a request can be run: its editor is installed (None never).
bool CanRunEditor(TEditorCall call);
// Runs the request through its editor; false when it is None, has no editor, or nothing was stored.
bool RunEditor(QWidget* owner, const TEditorRequest& request);

} // namespace ui
