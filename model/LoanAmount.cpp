#include "model/LoanAmount.h"

#include <algorithm>
#include <cmath>

#include "foundation/core/NumberText.h"

namespace vemar {

int32_t LoanMonths(int32_t months) { return std::clamp(months, kLoanMinMonths, kLoanMaxMonths); }

double AmountToPay(const TLoanTerms& terms)
{
    const double a = terms.Amount;
    const double r = std::fabs(terms.RatePercent) / 1200.0;
    if (!(r > 0) || !std::isfinite(r)) return a;
    if (terms.Once) return a + a * r * 12.0;
    const int32_t n = LoanMonths(terms.Months);
    if (terms.Annuity) {
        // 1 - (1 + r)^-n through log1p and expm1: exact for the smallest rates, 1 for the largest.
        const double paidOff = -std::expm1(-static_cast<double>(n) * std::log1p(r));
        return r / paidOff * a * static_cast<double>(n);
    }
    // Equal repayments of the amount, each month's interest on what is still owed.
    const double part = a / static_cast<double>(n);
    double owed = a;
    double total = 0;
    for (int32_t i = 0; i < n; ++i) {
        total += part + owed * r;
        owed -= part;
    }
    return total;
}

double RoundedAmount(double value, int decimals)
{
    if (!std::isfinite(value)) return value;
    return ParseUserNumberWith(FormatAmountWith(value, std::clamp(decimals, 0, 12), u'.', 0), value, u'.', 0);
}

} // namespace vemar
