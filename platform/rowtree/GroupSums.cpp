#include "platform/rowtree/GroupSums.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "foundation/core/NumberText.h"
#include "platform/CheckedInt.h"

namespace platform {
namespace {

// Column types the sums write.
enum : int32_t {
    ctAmount = 3,
    ctDebit = 12,
    ctCredit = 13,
    ctQuantity = 15,
    ctTax = 17,
    ctNetAmount = 18,
    ctShare = 23,
};

bool MayBeEmptied(const VTRow& row)
{
    return row.RowKind == rkSubGroup || row.RowKind == rkDescription || row.RowKind == rkSplit;
}

void SumNode(TRowTree& tree, TRowNode& node, IGroupSums& sums)
{
    if (!node.HasChildren())
        return;
    const bool hasRow = node.Parent() != nullptr;
    VTRow& row = node.Row;
    if (hasRow) {
        sums.Clear(row);
        row.PresentChildren = 0;
    }
    const std::vector<TRowNode*>& children = node.Children();
    for (size_t i = 0; i < children.size(); ++i) {
        ReadAheadSibling(children, i);
        TRowNode* child = children[i];
        if (hasRow && sums.PassesOverflowDown())
            child->Row.OverflowRed = row.OverflowRed;
        SumNode(tree, *child, sums);
        if (hasRow && child->Row.Present) {
            ++row.PresentChildren;
            sums.Add(row, child->Row);
        }
    }
    if (!hasRow || sums.StopAfterChildren(row))
        return;
    if (row.PresentChildren == 0) {
        // Its children are rows of the last fill that this one left out, or rows a search hides:
        // whatever they held, the row has none to show.
        if (MayBeEmptied(row))
            row.Present = false;
        else
            sums.WriteEmpty(tree, row);
        return;
    }
    sums.WriteCells(tree, row);
    sums.WriteShares(tree, node);
}

// The texts of the shares 0 % to 100 %, made once.
const QString& ShareText(int share)
{
    static const std::vector<QString> texts = [] {
        std::vector<QString> all;
        for (int i = 0; i <= 100; ++i)
            all.push_back(QString::number(i) + QLatin1Char('%'));
        return all;
    }();
    return texts[static_cast<size_t>(share)];
}

void SetAmount(const TRowTree& tree, VTRow& row, int32_t type, double value, const QString& text, bool warn)
{
    // A group row kept from the last refill that holds this sum already stays as it is: written
    // again, it would count as changed.
    const VTColumn* cell = tree.CellOf(row, type);
    if (cell != nullptr && cell->CellKind == TCellKind::Number && std::memcmp(&cell->Value, &value, sizeof value) == 0 &&
        cell->Text == text && cell->Warn == warn)
        return;
    tree.SetCellNumber(row, type, value, warn);
    tree.SetCellText(row, type, text);
}

void SetAmount(const TRowTree& tree, VTRow& row, int32_t type, double value, const QString& text)
{
    SetAmount(tree, row, type, value, text, value < 0);
}

} // namespace

void SumGroupRows(TRowTree& tree, IGroupSums& sums)
{
    if (sums.Active())
        SumNode(tree, tree.Root(), sums);
}

// --- transactions -------------------------------------------------------------------------------

void TTransactionSums::Clear(VTRow& row)
{
    row.Amount = row.Base = row.Quantity = row.Debit = row.Credit = row.Tax = row.NetAmount = 0;
}

void TTransactionSums::Add(VTRow& row, const VTRow& child)
{
    // A child not yet in effect adds nothing to a row in effect; a split's parts and the rows under
    // "Awaiting approval" (awaiting themselves) add up what they hold.
    if (child.Awaiting && row.RowKind != rkSplit && !row.Awaiting)
        return;
    row.Amount += child.Amount;
    row.Base += std::fabs(child.Amount);
    if (quantities_)
        row.Quantity += child.Quantity;
    row.Debit += child.Debit;
    row.Credit += child.Credit;
    row.Tax += child.Tax;
    row.NetAmount += child.NetAmount;
}

void TTransactionSums::WriteCells(const TRowTree& tree, VTRow& row)
{
    SetAmount(tree, row, ctAmount, row.Amount, format_(row.Amount, false));
    if (quantities_)
        SetAmount(tree, row, ctQuantity, row.Quantity,
                  QString::fromStdU16String(FormatNumber(row.Quantity, FloatFormat::General, 4, 4)));
    SetAmount(tree, row, ctDebit, row.Debit, row.Debit != 0 ? format_(row.Debit, true) : QString());
    SetAmount(tree, row, ctCredit, row.Credit, row.Credit != 0 ? format_(row.Credit, true) : QString());
    SetAmount(tree, row, ctTax, row.Tax, format_(row.Tax, false));
    SetAmount(tree, row, ctNetAmount, row.NetAmount, format_(row.NetAmount, false));
}

void TTransactionSums::WriteEmpty(const TRowTree& tree, VTRow& row)
{
    // No figure, as a group row that never held a row shows.
    for (const int32_t type : {ctAmount, ctDebit, ctCredit, ctTax, ctNetAmount})
        SetAmount(tree, row, type, 0, QString());
    if (quantities_)
        SetAmount(tree, row, ctQuantity, 0, QString());
}

void TTransactionSums::WriteShares(const TRowTree& tree, TRowNode& node)
{
    if (tree.ColumnOfType(ctShare) < 0)
        return; // no share column: no cell to write
    const double base = node.Row.Base;
    const std::vector<TRowNode*>& children = node.Children();
    for (size_t i = 0; i < children.size(); ++i) {
        // The node some rows ahead, then the share cell of a nearer one (its node asked for already).
        ReadAheadSibling(children, i);
        constexpr size_t kCellAhead = 4;
        if (i + kCellAhead < children.size())
            if (const VTColumn* ahead = tree.CellOf(children[i + kCellAhead]->Row, ctShare))
                __builtin_prefetch(ahead);
        TRowNode* child = children[i];
        int share = 0;
        if (base > 0 && (!child->Row.Awaiting || node.Row.Awaiting))
            share = CheckedTrunc(std::fabs(child->Row.Amount) / base * 100 + 0.5, 0, 100);
        // A row kept from the last refill (or narrowed by a search) that holds its share already
        // stays as it is: written again, it would count as changed.
        const VTColumn* cell = tree.CellOf(child->Row, ctShare);
        if (cell != nullptr && cell->CellKind == TCellKind::Integer && cell->IntValue == share)
            continue;
        tree.SetCellInteger(child->Row, ctShare, share);
        tree.SetCellText(child->Row, ctShare, ShareText(share));
    }
}

// --- budgets and loans ---------------------------------------------------------------------------

void TPlanSums::Clear(VTRow& row) { row.Amount = row.Base = row.Remainder = 0; }

void TPlanSums::Add(VTRow& row, const VTRow& child)
{
    row.Amount += child.Amount;
    row.Base += child.Base;
    row.Remainder += child.Remainder;
}

void TBudgetSums::WriteCells(const TRowTree& tree, VTRow& row)
{
    SetAmount(tree, row, 3, row.Base, format_(row.Base, true));
    SetAmount(tree, row, 4, row.Amount, format_(row.Amount, true));
    // Saved beyond the target (a savings remainder below 0) is no loss: only an overspent budget warns.
    SetAmount(tree, row, 5, row.Remainder, format_(row.Remainder, true), row.OverflowRed && row.Remainder < 0);
    tree.SetCellProgress(row, 6, row.Base != 0 ? row.Amount / row.Base : 0, row.OverflowRed);
}

void TLoanSums::WriteCells(const TRowTree& tree, VTRow& row)
{
    SetAmount(tree, row, 2, row.Base, format_(row.Base, true));
    SetAmount(tree, row, 3, row.Amount, format_(row.Amount, true));
    SetAmount(tree, row, 4, row.Remainder, format_(row.Remainder, true));
    tree.SetCellProgress(row, 5, std::fabs(row.Base) > 0 ? std::fabs(row.Amount / row.Base) : 0, row.Amount < 0);
}

// --- events -------------------------------------------------------------------------------------

void TEventSums::Clear(VTRow& row) { row.TaskCount = row.DoneCount = 0; }

void TEventSums::Add(VTRow& row, const VTRow& child)
{
    row.TaskCount += child.TaskCount;
    row.DoneCount += child.DoneCount;
}

bool TEventSums::StopAfterChildren(const VTRow& row) const
{
    return row.GroupCode == gcDay || row.GroupCode == gcCombined;
}

void TEventSums::WriteCells(const TRowTree& tree, VTRow& row)
{
    if (row.TaskCount > 0)
        tree.SetCellProgress(row, 3, static_cast<double>(row.DoneCount) / static_cast<double>(row.TaskCount),
                             row.OverflowRed);
}

} // namespace platform
