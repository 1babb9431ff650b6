// The amount to pay of a loan as the editor shows and stores it: the computed figure written as an
// amount of two decimals (15 significant digits, then half away from zero).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "foundation/core/NumberText.h"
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
