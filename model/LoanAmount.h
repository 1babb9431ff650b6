#pragma once
// What a loan costs in all: the amount to pay back, worked out from the amount lent or borrowed, a
// yearly interest rate in percent, the kind of interest and the term in months. Plain functions, no
// store and no widgets, so that the loan editor recomputes on every keystroke without a query and
// the demo writes loans that agree with their terms.
//
// The monthly rate is |rate| / 1200; any rate above 0 is charged, a rate of 0 gives the amount
// itself. The term is held within 1 .. 1000 months whatever is stored. Interest charged once is the
// yearly rate on the whole amount; annual interest is charged on the declining balance of equal
// monthly repayments of the amount, or, as an annuity, in equal monthly payments
// r / (1 - (1 + r)^-n) per unit of the amount (a form that stays finite for any rate and term).
// The caller shows the result as an amount text of the loan's currency, which rounds it.
#include <cstdint>
#include <vector>

#include "model/ADate.h"

namespace vemar {

class TLoan;

inline constexpr int32_t kLoanMinMonths = 1;
inline constexpr int32_t kLoanMaxMonths = 1000;

struct TLoanTerms {
    double Amount = 0;
    double RatePercent = 0; // per year; a negative rate counts as its magnitude
    bool Once = true;       // false: annual interest
    int32_t Months = 12;
    bool Annuity = false;   // annual interest in equal monthly payments
};

// The term the computation uses: months held within 1 .. 1000.
int32_t LoanMonths(int32_t months);

// The amount to pay back, unrounded; the amount itself when the rate is 0 (or not a number).
double AmountToPay(const TLoanTerms& terms);

// An amount as a currency of that many decimals shows it: its first 15 significant digits, rounded
// half away from zero.
double RoundedAmount(double value, int decimals);

// A loan is repaid in monthly instalments, the first a month after its date.
//
// The instalments of an amount to pay: `count` parts, each rounded to `decimals` decimals, the last
// what the others leave, so that they add up to the amount to pay exactly (none below 0). Annual
// interest on the declining balance pays each month's part of the amount with that month's interest,
// so its instalments decrease; every other loan, and one whose amount to pay is not what its terms
// come to (typed by hand), pays equal parts.
std::vector<double> LoanInstalments(const TLoanTerms& terms, double amountToPay, int32_t count, int decimals);

// How many instalments: the term of a loan with annual interest; else the months from its date to
// its repayment date, a part of a month counted whole, at least one. Within 1 .. 1000.
int32_t LoanInstalmentCount(const TLoan& loan);

// The instalment due once `paid` of the plan was repaid: its number (from 1; 0 when nothing is left)
// and its amount - the instalment, or what is left when that is less, and exactly what is left for
// the last one.
struct TDueInstalment {
    int32_t Number = 0;
    double Amount = 0;
};
TDueInstalment NextInstalment(const std::vector<double>& plan, double paid, int decimals);

// The day instalment `number` of a loan made on `date` falls due: `number` months later on the same
// day of the month, or on that month's last day when it is shorter.
ADate InstalmentDate(ADate date, int32_t number);

} // namespace vemar
