/*
 * Turns loan terms into the amount to pay, splits that amount into monthly instalments and finds
 * the one due next. AmountToPay works in unrounded doubles, while the plan is built from values
 * passed through RoundedAmount, so that it adds up in the decimals shown. NextInstalment walks
 * such a plan with the sum already paid, and LoanInstalmentCount relies on InstalmentDate to see
 * whether a started month adds one.
 */
#include "model/LoanAmount.h"

#include <algorithm>
#include <cmath>

#include "foundation/core/NumberText.h"
#include "model/Loan.h"

namespace vemar {

int32_t LoanMonths(int32_t months) { return std::clamp(months, kLoanMinMonths, kLoanMaxMonths); }

double AmountToPay(const TLoanTerms& terms)
{
    const double a = terms.Amount;
    const double r = std::fabs(terms.RatePercent) / 1200.0;
    // The negated test also catches a rate that is not a number, which r <= 0 would let through.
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
    // 1200 at 12 percent over 12 months: r is 0.01 and part is 100, so the months cost 112, 111
    // and so on down to 101, 1278 in all.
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

std::vector<double> LoanInstalments(const TLoanTerms& terms, double amountToPay, int32_t count, int decimals)
{
    const int32_t n = LoanMonths(count);
    std::vector<double> parts(static_cast<size_t>(n), 0.0);
    const double total = RoundedAmount(std::max(amountToPay, 0.0), decimals);
    if (!std::isfinite(total)) return parts;
    const double r = std::fabs(terms.RatePercent) / 1200.0;
    // The declining balance only where the amount to pay is what these terms come to.
    const bool declining = !terms.Once && !terms.Annuity && r > 0 && std::isfinite(r) && LoanMonths(terms.Months) == n &&
                           RoundedAmount(AmountToPay(terms), decimals) == total;
    const double principal = terms.Amount / static_cast<double>(n);
    double left = total;
    for (int32_t i = 0; i + 1 < n; ++i) {
        const double owed = terms.Amount - principal * static_cast<double>(i);
        const double part = RoundedAmount(declining ? principal + owed * r : total / static_cast<double>(n), decimals);
        // left starts at 0 or more and no part exceeds it, so the clamp's bounds stay in order.
        // 100 in 3 parts at 2 decimals gives 33.33, 33.33 and, as the rest, 33.34.
        parts[static_cast<size_t>(i)] = std::clamp(part, 0.0, left);
        left = RoundedAmount(left - parts[static_cast<size_t>(i)], decimals);
    }
    parts.back() = std::max(left, 0.0);
    return parts;
}

int32_t LoanInstalmentCount(const TLoan& loan)
{
    if (loan.interestOnce == 0) return LoanMonths(loan.months);
    if (loan.repaymentDate <= loan.date) return kLoanMinMonths;
    const int64_t whole = (int64_t{ADate::Year(loan.repaymentDate)} - ADate::Year(loan.date)) * 12 +
                          (ADate::Month(loan.repaymentDate) - ADate::Month(loan.date));
    // Clamped in 64 bits before narrowing. From 15 January to 20 March whole is 2; instalment 2
    // falls on 15 March, before the repayment, so the count becomes 3.
    const int32_t months = static_cast<int32_t>(std::clamp<int64_t>(whole, kLoanMinMonths, kLoanMaxMonths));
    // A part of a month counts whole.
    return InstalmentDate(loan.date, months) < loan.repaymentDate ? LoanMonths(months + 1) : months;
}

TDueInstalment NextInstalment(const std::vector<double>& plan, double paid, int decimals)
{
    // Half the last decimal, 0.005 for 2 decimals: a tiny binary remainder in the sums must not
    // leave a paid instalment due.
    const double unit = 0.5 * std::pow(10.0, -std::clamp(decimals, 0, 12));
    double total = 0;
    for (double p : plan) total += p;
    const double left = RoundedAmount(total - paid, decimals);
    double due = 0;
    for (size_t i = 0; i < plan.size(); ++i) {
        due += plan[i];
        if (due <= paid + unit) continue;
        const bool last = i + 1 == plan.size();
        return {static_cast<int32_t>(i) + 1, last || left < plan[i] ? left : plan[i]};
    }
    return {};
}

ADate InstalmentDate(ADate date, int32_t number)
{
    // Months count from 0 here: 31 January 2023 plus 1 gives 24277, hence year 2023 and m 1, and
    // the day drops to 28.
    const int64_t month = int64_t{ADate::Year(date)} * 12 + ADate::Month(date) + number;
    const int64_t year = month / 12;
    const int m = static_cast<int>(month % 12);
    if (year < 1 || year > 9999) return date;
    const int y = static_cast<int>(year);
    const int day = std::min(ADate::Day(date), ADate::DaysInMonth[ADate::IsLeapYear(y)][m]);
    return ADate::Encode(static_cast<uint32_t>(y), static_cast<uint32_t>(m), static_cast<uint32_t>(day));
}

} // namespace vemar
