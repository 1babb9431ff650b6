/*
 * Adds up the accounts and the loans, each amount multiplied by its currency's rate to the main
 * currency, collects the currencies for the list, and works out the first and last day of a month.
 */
#include "ui/reports/TodaySummary.h"

#include "model/Account.h"
#include "model/Loan.h"
#include "store/DataBase.h"

namespace ui {

TTodaySums ComputeTodaySums(vemar::TDataBase& db, bool showHidden)
{
    TTodaySums sums;
    const uint64_t main = db.GetViewState().mainCurrencyId;
    std::vector<vemar::TAccount> accounts;
    db.GetAccountsWithBalances(accounts, showHidden, true, vemar::ADate::Today());
    for (const vemar::TAccount& a : accounts)
        sums.OverallBalance += db.GetExRate(a.currencyId, main) * a.balances[1];
    std::vector<vemar::TLoan> loans;
    db.QueryLoans(loans, vemar::TLoanQuery{});
    for (const vemar::TLoan& loan : loans)
        sums.LoansSummary += db.GetExRate(loan.currencyId, main) * loan.remainder;
    db.GetCurrencies(sums.Currencies, false);
    return sums;
}

std::pair<vemar::ADate, vemar::ADate> MonthOf(vemar::ADate day)
{
    const int year = vemar::ADate::Year(day);
    const int month = vemar::ADate::Month(day);
    // The first index picks the row for leap years: a day in February 2024 gives the 1st to the
    // 29th, one in February 2023 the 1st to the 28th.
    const int length = vemar::ADate::DaysInMonth[vemar::ADate::IsLeapYear(year)][month];
    return {vemar::ADate::Encode(year, month, 1), vemar::ADate::Encode(year, month, length)};
}

} // namespace ui
