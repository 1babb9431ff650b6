#pragma once
// Group sums of the list trees: after a refill has filled its rows, one pass adds each row's present
// children into the row, writes the sums into the row's cells and unmarks sub-group, description
// and split rows left without a present child (so that EndRefill removes them). The pass is common;
// what a list sums and writes is its IGroupSums. The four lists' sums are here:
// TTransactionSums, TBudgetSums, TLoanSums and TEventSums.
//
// The pass (SumGroupRows), for each node, children first:
// 1. A node without children keeps what its filler wrote; nothing is done without sums (Active).
// 2. A node with a row has its sums cleared (Clear) and PresentChildren set to 0.
// 3. For each child: when the sums pass the overflow colour down, the child takes the row's
//    OverflowRed before it is visited; the child is summed first; a present child counts in
//    PresentChildren and is added (Add decides what an added child brings).
// 4. StopAfterChildren may end the node here (the events list's date and top rows).
// 5. A row of kind 1, 2 or 3 without a present child loses its mark and gets no cells; another row
//    without a present child (its rows of the last fill left out by this one, or hidden by a
//    search) gets WriteEmpty.
// 6. Otherwise WriteCells; then WriteShares (the transactions' %).
// The walk is as deep as the tree. User interface thread only.
#include <QString>
#include <functional>

#include "platform/rowtree/RowTree.h"

namespace platform {

class IGroupSums {
public:
    virtual ~IGroupSums() = default;
    // False: the pass does nothing (a list without a database).
    virtual bool Active() const { return true; }
    virtual bool PassesOverflowDown() const { return false; }
    virtual void Clear(VTRow& row) = 0;
    virtual void Add(VTRow& row, const VTRow& child) = 0;
    virtual bool StopAfterChildren(const VTRow& row) const
    {
        (void)row;
        return false;
    }
    virtual void WriteCells(const TRowTree& tree, VTRow& row) = 0;
    // The cells of a row none of whose children is present; the sums' cells (of zeros) unless the
    // list shows such a row otherwise.
    virtual void WriteEmpty(const TRowTree& tree, VTRow& row) { WriteCells(tree, row); }
    virtual void WriteShares(const TRowTree& tree, TRowNode& node)
    {
        (void)tree;
        (void)node;
    }
};

void SumGroupRows(TRowTree& tree, IGroupSums& sums);

// An amount as text in the list's currency, with or without the currency symbol.
using TAmountFormatter = std::function<QString(double amount, bool withSymbol)>;

// Transactions: Amount (3), Quantity (15), Debit (12), Credit (13), Tax/Discount (17), Amount without
// tax (18); the % cell (23) of every child of a row holds the child's share of the row. A child that
// is not yet effective (Awaiting) counts but adds nothing, except below a split row or a row that is
// awaiting itself (the "Awaiting approval" group and the groups under it, which add up what they
// hold), and has no share there either.
// Base is the sum of the children's absolute amounts, and a child's share is its own absolute amount
// over it, so the shares of a row's children add up to 100.
class TTransactionSums : public IGroupSums {
public:
    // quantities: the list shows a quantity column, whose sums are then made; otherwise a group
    // row's quantity stays 0.
    explicit TTransactionSums(TAmountFormatter format, bool quantities = true)
        : format_(std::move(format)), quantities_(quantities)
    {
    }
    bool Active() const override { return static_cast<bool>(format_); }
    void Clear(VTRow& row) override;
    void Add(VTRow& row, const VTRow& child) override;
    void WriteCells(const TRowTree& tree, VTRow& row) override;
    // No figure: a group whose rows all went (another period, a search, rows hidden from the user)
    // reads as one that never held a row, never 0.00.
    void WriteEmpty(const TRowTree& tree, VTRow& row) override;
    void WriteShares(const TRowTree& tree, TRowNode& node) override;

private:
    TAmountFormatter format_;
    bool quantities_;
};

// The sums of the plan lists: Amount, Base and Remainder, with the overflow colour passed down.
class TPlanSums : public IGroupSums {
public:
    explicit TPlanSums(TAmountFormatter format) : format_(std::move(format)) {}
    bool Active() const override { return static_cast<bool>(format_); }
    bool PassesOverflowDown() const override { return true; }
    void Clear(VTRow& row) override;
    void Add(VTRow& row, const VTRow& child) override;

protected:
    TAmountFormatter format_;
};

// Budgets: Target (3) Base, Actual (4) Amount, Remainder (5), Progress (6) Amount / Base; a negative
// remainder warns only below expense budgets (OverflowRed).
class TBudgetSums : public TPlanSums {
public:
    using TPlanSums::TPlanSums;
    void WriteCells(const TRowTree& tree, VTRow& row) override;
};

// Loans: Repayment amount (2) Base, Paid (3) Amount, Remainder (4), Progress (5) |Amount / Base|,
// drawn red when the paid sum is negative.
class TLoanSums : public TPlanSums {
public:
    using TPlanSums::TPlanSums;
    void WriteCells(const TRowTree& tree, VTRow& row) override;
};

// Events and tasks: Status (3) as the share of done tasks; date rows (11) and the top rows (0)
// stop after their children.
class TEventSums : public IGroupSums {
public:
    bool PassesOverflowDown() const override { return true; }
    void Clear(VTRow& row) override;
    void Add(VTRow& row, const VTRow& child) override;
    bool StopAfterChildren(const VTRow& row) const override;
    void WriteCells(const TRowTree& tree, VTRow& row) override;
};

} // namespace platform
