/*
 * Turns a tree selection into budget ids, then folds the period lists of those budgets into a
 * single list for the chart. The functions keep no state: the ids from ChartedBudgetIds are meant
 * as input to MergeBudgetPeriods, and depth is applied separately by PickShownPeriods.
 */
#include "ui/planning/BudgetChartData.h"

#include <algorithm>

#include "platform/rowtree/RowTree.h"
#include "store/schedules/Budgets.h"
#include "ui/charts/BudgetChart.h"

namespace ui {

using vemar::TBudget;
using THistory = TBudget::TBudgetHistory;

int ClampChartDepth(int stored) { return std::clamp(stored, 0, kMaxChartDepth); }

std::vector<size_t> PickShownPeriods(const std::vector<THistory>& periods, int depth, bool history)
{
    return PickBudgetPeriods(periods, ClampChartDepth(depth), history);
}

// Walks each selected subtree with an explicit stack instead of recursion. An entry row ends its
// branch, so rows below it are not visited; the set absorbs budgets reached twice, as when a group
// and a row inside it are both selected.
std::set<uint64_t> ChartedBudgetIds(const std::vector<platform::TRowNode*>& selected)
{
    std::set<uint64_t> ids;
    std::vector<const platform::TRowNode*> stack;
    for (const platform::TRowNode* node : selected) {
        stack.assign(1, node);
        while (!stack.empty()) {
            const platform::TRowNode* n = stack.back();
            stack.pop_back();
            if (n->Row.RowKind == platform::rkEntry) {
                ids.insert(n->Row.Key);
                continue;
            }
            for (const platform::TRowNode* child : n->Children()) stack.push_back(child);
        }
    }
    return ids;
}

std::vector<THistory> MergeBudgetPeriods(const std::vector<TBudget>& budgets, const std::set<uint64_t>& ids,
                                         bool history, uint64_t currency, const TRateOf& rate, bool& expenseSign)
{
    // Built from the aligned end: in history mode position 0 is the current period and the list is
    // turned round at the end.
    std::vector<THistory> merged;
    expenseSign = false;
    for (const TBudget& b : budgets) {
        if (ids.count(b.GetId()) == 0) continue;
        expenseSign = vemar::IsExpenseBudget(b);
        // One rate serves all periods of the budget, past ones included.
        const double r = rate(b.currencyId, currency);
        const std::vector<THistory>& source = history ? b.pastPeriods : b.comingPeriods;
        for (size_t j = 0; j < source.size(); ++j) {
            // Counts back from the last period in history mode. At rate 1, past targets 10, 20, 30
            // and 5, 7 merge to 37, 25, 10, and the final reverse gives 10, 25, 37.
            const THistory& from = history ? source[source.size() - 1 - j] : source[j];
            // j grows by one, so the new element lands exactly at position j. A period that does
            // not count is still added as a placeholder, otherwise later periods would shift.
            if (j >= merged.size()) {
                THistory added;
                added.inRange = from.inRange;
                if (from.inRange) {
                    added.start = from.start;
                    added.end = from.end;
                    added.target = from.target * r;
                    added.actual = from.actual * r;
                    added.remainder = from.remainder * r;
                }
                merged.push_back(added);
            } else if (from.inRange) {
                THistory& to = merged[j];
                to.inRange = true;
                to.start = from.start;
                to.end = from.end;
                to.target += from.target * r;
                to.actual += from.actual * r;
                to.remainder += from.remainder * r;
            }
        }
    }
    if (history) std::reverse(merged.begin(), merged.end());
    return merged;
}

} // namespace ui
