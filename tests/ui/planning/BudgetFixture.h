#pragma once
// A small household for the Budget section's tests, on the events fixture's database (clock pinned
// on Wednesday 12 March 2025): US dollars the main currency, euros at 1 EUR = 1.1 USD, a checking
// account in dollars, a euro account and a savings account; expense categories Food (Groceries below
// it) and Fuel; budget categories Household and Car (Transport above it); and these budgets:
//   - Groceries: monthly, 100 EUR, Household, counting Food; 60 EUR spent this month (worked example);
//   - Fuel: weekly, 50 USD, Car, counting Fuel; 20 USD this week, 70 USD last week;
//   - Going out: monthly, 200 USD, accumulating over 3 periods, no category;
//   - Holiday: a savings budget, yearly, 1,000 USD, counting transfers into savings; 300 saved;
//   - Flat: the read-only budget of another user (Bob), monthly, 50 USD, Household.
// The ids of users, accounts, categories and budgets stay in members; Login logs Ann in (another user
// than Bob).
#include <cstdint>
#include <string>
#include <vector>

#include "EventsFixture.h"
#include "model/Budget.h"

namespace budgettest {

class BudgetFixture : public eventstest::EventsFixture {
protected:
    void SetUp() override;

    uint64_t AddBudget(const std::u16string& name, uint32_t interval, double amount, uint64_t currency,
                       uint64_t category, const std::vector<vemar::TBudgetFilter>& filters, bool savings = false);
    static vemar::TBudgetFilter Filter(uint8_t kind, uint64_t id, bool exclude = false);
    uint64_t Spend(vemar::ADate day, uint64_t account, double amount, uint64_t category);
    vemar::TBudget StoredBudget(uint64_t id);
    // Gives a stored category (or list entry) the owner and flags.
    void SetCategoryOwner(uint64_t id, uint8_t readOnly, uint8_t hidden, uint64_t owner);
    // Logs Ann in.
    void Login();

    uint64_t usd = 0, eur = 0;
    uint64_t checking = 0, euroAccount = 0, savings = 0;
    uint64_t food = 0, groceries = 0, fuel = 0;
    uint64_t household = 0, transport = 0, car = 0;
    uint64_t ann = 0, bob = 0;
    uint64_t groceriesBudget = 0, fuelBudget = 0, goingOutBudget = 0, holidayBudget = 0, flatBudget = 0;
};

} // namespace budgettest
