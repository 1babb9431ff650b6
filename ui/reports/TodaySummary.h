#pragma once
// What the Today section shows beside its list, worked out without widgets: the overall balance of
// the accounts (cleared and reconciled transactions up to today plus the opening balances), the open
// loans and the enabled currencies, all in the main currency; and the days of the current month.
// A pair of currencies without a stored rate converts at 1.0. User interface thread only: the
// balance query enters the scheduled transactions due by today first.
#include <utility>
#include <vector>

#include "model/ADate.h"
#include "model/Currency.h"

namespace vemar {
class TDataBase;
}

namespace ui {

struct TTodaySums {
    double OverallBalance = 0.0;
    double LoansSummary = 0.0; // negative: money still owed on borrowed loans
    double Total() const { return OverallBalance + LoansSummary; }
    // The enabled currencies, enabled first then by name (a single "<none>" one when there is none).
    std::vector<vemar::TCurrency> Currencies;
};

// showHidden: hidden accounts count too.
TTodaySums ComputeTodaySums(vemar::TDataBase& db, bool showHidden);

// The first and last day of the month of day.
std::pair<vemar::ADate, vemar::ADate> MonthOf(vemar::ADate day);

} // namespace ui
