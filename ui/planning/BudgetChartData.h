#pragma once
// What the Budget section charts below its tree, decided without a widget: which budgets the
// selected rows stand for, which periods of a list a history or forecast of some depth shows, and
// the one period list that several budgets add up to, converted into the main currency. The chart
// panel only draws the result. User interface thread only.
#include <cstdint>
#include <functional>
#include <set>
#include <vector>

#include "model/Budget.h"

namespace platform {
class TRowNode;
}

namespace ui {

// The most periods back or ahead the chart shows; a stored depth is held to 0 .. kMaxChartDepth.
inline constexpr int kMaxChartDepth = 30;
int ClampChartDepth(int stored);

// The positions (from 0, in list order) of the periods a chart of the depth shows, picked as the chart
// panel picks them (PickBudgetPeriods) with the depth held to 0 .. kMaxChartDepth: in history mode
// the last depth + 1 periods of the list, in forecast mode the first depth + 1; of those only the
// periods that count (inRange). A period that does not count leaves a gap: it is not replaced by
// one further away.
std::vector<size_t> PickShownPeriods(const std::vector<vemar::TBudget::TBudgetHistory>& periods, int depth,
                                     bool history);

// The budgets the selected rows stand for: a budget row its own budget; any other row every budget
// row below it, as the tree shows them now (a budget the search or the shown period left without a
// row is not among them, and a category row under one interval charts only the budgets of that
// interval). A budget selected twice counts once.
std::set<uint64_t> ChartedBudgetIds(const std::vector<platform::TRowNode*>& selected);

// From one currency to another (the store's latest rate, 1 without one).
using TRateOf = std::function<double(uint64_t from, uint64_t to)>;

// The periods of the chosen budgets (those of budgets whose id is in ids, in list order) added up
// position by position: in history mode the past lists aligned on their last (current) period, in
// forecast mode the coming lists aligned on their first; each amount converted into currency. A
// merged period counts when any budget's period at its position counts, and takes the dates of the
// last budget, in list order, whose period there counts. expenseSign: whether the last chosen
// budget is an expense budget.
std::vector<vemar::TBudget::TBudgetHistory> MergeBudgetPeriods(const std::vector<vemar::TBudget>& budgets,
                                                               const std::set<uint64_t>& ids, bool history,
                                                               uint64_t currency, const TRateOf& rate,
                                                               bool& expenseSign);

} // namespace ui
