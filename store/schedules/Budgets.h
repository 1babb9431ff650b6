#pragma once
// The selection of TVemarDB::ComputeBudgets (store/schedules/Budgets.cpp), which fills the periods of the
// chosen budgets with the transactions that count against them.
#include <cstdint>
#include <vector>

namespace vemar {

class TBudget;

struct TBudgetQuery {
    // -1: any interval; 8: either two-week interval (6 or 7); else only that interval.
    int32_t intervalKind = -1;
    // Each list applies when not empty: the budget's id of that kind must be one of the ids or lie
    // below one of them (for tags: at least one of the budget's tags).
    std::vector<uint64_t> categoryIds;
    std::vector<uint64_t> familyMemberIds;
    std::vector<uint64_t> payeeIds;
    std::vector<uint64_t> projectIds;
    std::vector<uint64_t> tagIds;
    // With statusFilter set: completed 1 keeps the budgets used up or reached, 0 those in progress.
    uint8_t statusFilter = 0;
    uint8_t completed = 0;
    // With typeFilter set: expenseBudgets 1 keeps expense budgets, 0 savings budgets.
    uint8_t typeFilter = 0;
    uint8_t expenseBudgets = 1;
    // 0: every budget; else only this one.
    uint64_t budgetId = 0;

    bool operator==(const TBudgetQuery&) const = default;
};

// An expense budget counts expenses and no income; every other budget is a savings budget.
bool IsExpenseBudget(const TBudget& budget);

} // namespace vemar
