// The amount to pay of a loan as the editor shows and stores it: the computed figure written as an
// amount of two decimals (15 significant digits, then half away from zero).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "foundation/core/NumberText.h"
#include "model/Loan.h"
#include "model/LoanAmount.h"

namespace {

struct TermsRow {
    const char* what;
    vemar::TLoanTerms terms;
    std::string shown;
};

std::string Shown(double value)
{
    const std::u16string text = FormatAmountWith(value, 2, u'.', u',');
    return std::string(text.begin(), text.end());
}

TEST(LoanAmount, TableOfTerms)
{
    constexpr bool once = true, annual = false, annuity = true, declining = false;
    const TermsRow rows[] = {
        {"12 % annuity", {100, 12, annual, 12, annuity}, "106.62"},
        {"12 % declining balance", {100, 12, annual, 12, declining}, "106.50"},
        {"12 % once", {100, 12, once, 12, declining}, "112.00"},
        {"once, whatever the term", {100, 12, once, 480, annuity}, "112.00"},
        {"6 % annuity, two years", {1000, 6, annual, 24, annuity}, "1,063.69"},
        {"6 % declining, two years", {1000, 6, annual, 24, declining}, "1,062.50"},
        {"6 % once", {1000, 6, once, 24, declining}, "1,060.00"},
        {"one month, annuity", {100, 12, annual, 1, annuity}, "101.00"},
        {"one month, declining", {100, 12, annual, 1, declining}, "101.00"},
        {"no rate", {100, 0, annual, 12, annuity}, "100.00"},
        // A small rate is charged too (it used to be dropped up to 0.12 % a year).
        {"0.1 % annuity", {100, 0.1, annual, 12, annuity}, "100.05"},
        {"0.1 % once", {100, 0.1, once, 12, declining}, "100.10"},
        {"0.1 % annuity on a million", {1000000, 0.1, annual, 120, annuity}, "1,005,050.00"},
        // A stored term outside 1 .. 1000 is computed as held within it.
        {"stored term 0, annuity", {100, 12, annual, 0, annuity}, "101.00"},
        {"stored term 0, declining", {100, 12, annual, 0, declining}, "101.00"},
        {"stored term -5", {100, 12, annual, -5, annuity}, "101.00"},
        {"stored term 5000", {100, 12, annual, 5000, declining}, Shown(vemar::AmountToPay({100, 12, annual, 1000, declining}))},
        // A negative rate counts as its magnitude.
        {"-12 % annuity", {100, -12, annual, 12, annuity}, "106.62"},
        {"-12 % once", {100, -12, once, 12, declining}, "112.00"},
        // The tie 1.265 rounds away from zero.
        {"tie at 10 % once", {1.15, 10, once, 12, declining}, "1.27"},
        {"the demo's car loan", {9000, 6.5, annual, 36, annuity}, "9,930.28"},
    };
    for (const TermsRow& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.shown, Shown(vemar::AmountToPay(row.terms)));
    }
}

TEST(LoanAmount, StaysFiniteForAnyRateAndTerm)
{
    // r (1 + r)^n / ((1 + r)^n - 1) overflows to NaN here; the payment tends to r per month.
    const double huge = vemar::AmountToPay({100, 10000, false, 1000, true});
    ASSERT_TRUE(std::isfinite(huge));
    EXPECT_NEAR(huge, 100 * 10000.0 / 1200 * 1000, 1e-6);
    // The smallest rate above 0 gives the amount itself, not a division by zero.
    EXPECT_DOUBLE_EQ(100.0, vemar::AmountToPay({100, 1e-300, false, 12, true}));
    EXPECT_DOUBLE_EQ(100.0, vemar::AmountToPay({100, std::nan(""), false, 12, true}));
    for (int months : {1, 2, 12, 360, 1000})
        for (double rate : {0.0001, 1.0, 12.0, 500.0, 1e6}) {
            SCOPED_TRACE(months);
            const double annuity = vemar::AmountToPay({1000, rate, false, months, true});
            const double declining = vemar::AmountToPay({1000, rate, false, months, false});
            EXPECT_TRUE(std::isfinite(annuity));
            // Paying in equal instalments costs at least as much as repaying the principal evenly.
            EXPECT_GE(annuity, declining - 1e-6 * declining);
            EXPECT_GT(declining, 1000.0);
        }
}

TEST(LoanAmount, TermIsHeldWithinOneToAThousandMonths)
{
    EXPECT_EQ(1, vemar::LoanMonths(0));
    EXPECT_EQ(1, vemar::LoanMonths(-40));
    EXPECT_EQ(36, vemar::LoanMonths(36));
    EXPECT_EQ(1000, vemar::LoanMonths(1000));
    EXPECT_EQ(1000, vemar::LoanMonths(1001));
}

} // namespace

namespace {

double Sum(const std::vector<double>& parts)
{
    double sum = 0;
    for (double p : parts) sum += p;
    return vemar::RoundedAmount(sum, 2);
}

// The instalments add up to the amount to pay to the cent, the last taking what the rounded others
// leave; annual interest on the declining balance decreases month by month, unless the amount to
// pay was typed apart from its terms; no instalment is ever negative.
TEST(LoanAmount, InstalmentsAddUpToTheAmountToPay)
{
    constexpr bool once = true, annual = false, annuity = true, declining = false;
    struct Row {
        const char* what;
        vemar::TLoanTerms terms;
        double amountToPay;
        int32_t count;
        std::vector<double> first; // the first instalments
        double last;
    };
    const Row rows[] = {
        {"the demo's car loan", {9000, 6.5, annual, 36, annuity}, 9930.28, 36, {275.84, 275.84}, 275.88},
        {"declining balance", {250, 12, annual, 10, declining}, 263.75, 10, {27.5, 27.25, 27}, 25.25},
        {"declining balance, amount typed apart", {250, 12, annual, 10, declining}, 300, 10, {30, 30}, 30},
        {"once, thirds", {100, 0, once, 12, declining}, 100, 3, {33.33, 33.33}, 33.34},
        {"one instalment", {100, 5, once, 12, declining}, 105, 1, {}, 105},
        {"cents over many months", {0.1, 0, once, 12, declining}, 0.1, 15, {0.01, 0.01}, 0},
        {"nothing to pay", {0, 0, once, 12, declining}, 0, 4, {0, 0}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::vector<double> plan = vemar::LoanInstalments(row.terms, row.amountToPay, row.count, 2);
        ASSERT_EQ(plan.size(), static_cast<size_t>(row.count));
        for (size_t i = 0; i < row.first.size(); ++i) EXPECT_DOUBLE_EQ(plan[i], row.first[i]) << i;
        EXPECT_DOUBLE_EQ(plan.back(), row.last);
        EXPECT_DOUBLE_EQ(Sum(plan), row.amountToPay);
        for (double p : plan) EXPECT_GE(p, 0);
    }
}

// What is due next after a part was repaid: the next instalment, and the exact remainder as the last
// one, also when what was repaid does not fall on an instalment.
TEST(LoanAmount, NextInstalmentAfterWhatWasRepaid)
{
    const std::vector<double> plan = {40, 40, 40, 30.5}; // 150.50 in all
    struct Row {
        double paid;
        int32_t number;
        double amount;
    };
    const Row rows[] = {
        {0, 1, 40},     {40, 2, 40},   {50, 2, 40},   {120, 4, 30.5},
        {130, 4, 20.5}, {150, 4, 0.5}, {150.5, 0, 0}, {170, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.paid);
        const vemar::TDueInstalment due = vemar::NextInstalment(plan, row.paid, 2);
        EXPECT_EQ(due.Number, row.number);
        EXPECT_DOUBLE_EQ(due.Amount, row.amount);
    }
    // A last instalment larger than the others is proposed whole once it is the next.
    EXPECT_DOUBLE_EQ(vemar::NextInstalment({10, 10, 12}, 20, 2).Amount, 12);
    // Less left than an instalment before the last one: what is left.
    EXPECT_DOUBLE_EQ(vemar::NextInstalment({10, 10, 10, 0}, 25, 2).Amount, 5);
}

// The count of instalments: the term for annual interest, else the months from the loan's date to
// its repayment date with a part of a month counted whole; each due on the loan's day of the month.
TEST(LoanAmount, InstalmentCountAndDates)
{
    using vemar::ADate;
    vemar::TLoan loan;
    loan.date = ADate::Encode(2024, 0, 31); // 31 January 2024
    loan.repaymentDate = ADate::Encode(2024, 9, 31);
    loan.months = 24;
    loan.interestOnce = 0;
    EXPECT_EQ(vemar::LoanInstalmentCount(loan), 24) << "annual: its term";
    loan.interestOnce = 1;
    EXPECT_EQ(vemar::LoanInstalmentCount(loan), 9) << "once: 31 January to 31 October";
    loan.repaymentDate = ADate::Encode(2024, 10, 1);
    EXPECT_EQ(vemar::LoanInstalmentCount(loan), 10) << "a day into the next month counts it whole";
    loan.repaymentDate = loan.date - 5;
    EXPECT_EQ(vemar::LoanInstalmentCount(loan), 1) << "a repayment date before the loan's";
    loan.repaymentDate = ADate::Encode(2224, 0, 1);
    EXPECT_EQ(vemar::LoanInstalmentCount(loan), vemar::kLoanMaxMonths);

    EXPECT_EQ(vemar::InstalmentDate(loan.date, 1), ADate::Encode(2024, 1, 29)) << "February of a leap year";
    EXPECT_EQ(vemar::InstalmentDate(loan.date, 2), ADate::Encode(2024, 2, 31));
    EXPECT_EQ(vemar::InstalmentDate(loan.date, 13), ADate::Encode(2025, 1, 28));
    EXPECT_EQ(vemar::InstalmentDate(ADate::Encode(2024, 4, 15), 8), ADate::Encode(2025, 0, 15));
}

} // namespace
