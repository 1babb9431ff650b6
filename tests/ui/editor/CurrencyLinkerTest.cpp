// The transaction-currency panel: amount, rate and base amount linked; the entry's own currency kept
// when it was disabled; a foreign amount that is not a number refused.
#include <gtest/gtest.h>

#include <QString>
#include <map>

#include "foundation/core/NumberText.h"
#include "model/Transaction.h"
#include "ui/editor/CurrencyLinker.h"

namespace currencylinkertest {
namespace {

using ui::TCurrencyLinker;
using F = TCurrencyLinker::Field;

// Ids as the linker sees them. Id 0 is not among them: it stands for the account's own currency in
// an entry.
constexpr uint64_t kDollar = 1; // the account's
constexpr uint64_t kEuro = 2;
constexpr uint64_t kPound = 3;
constexpr uint64_t kFranc = 4; // disabled

// Surrounds the linker with fixed answers. The callbacks hold this, so a Linker must stay where it
// was made, and the counters and rates are declared before linker so that they exist whenever a
// callback runs.
struct Linker {
    int baseChanges = 0;
    int changes = 0;
    // How many of the second currency one of the first is worth: 40 dollars at 0.5 are 20 euros. A
    // pair not listed counts as 1.
    std::map<std::pair<uint64_t, uint64_t>, double> rates{{{kDollar, kEuro}, 0.5}};
    TCurrencyLinker linker{{
        [](double v, uint64_t, bool symbol) { return QString::number(v, 'f', 2) + (symbol ? " X" : ""); },
        [](double v) { return QString::fromStdU16String(FormatNumberWith(v, FloatFormat::General, 10, 10, u'.', 0)); },
        [this](uint64_t a, uint64_t b) {
            auto it = rates.find({a, b});
            return it == rates.end() ? 1.0 : it->second;
        },
        [](uint64_t id) {
            static const char* names[] = {"", "Dollar", "Euro", "Pound", "Franc"};
            return id < 5 ? QString::fromUtf8(names[id]) : QString();
        },
        [this] { ++baseChanges; },
        [this] { ++changes; },
        [](uint64_t) { return 2; },
    }};
    Linker()
    {
        // Franc is left out, as a disabled currency would be, although the name callback above
        // knows it.
        linker.SetCurrencies({{kDollar, "Dollar"}, {kEuro, "Euro"}, {kPound, "Pound"}});
    }
};

TEST(CurrencyLinker, LoadingShowsTheEntrysOwnRateOrTheStoredOne)
{
    struct Case {
        double base, stored;
        uint64_t currency;
        QString rate, amount;
        bool foreign;
    };
    // A stored amount decides the rate: 50 / 40 is 1.25, not the 0.5 of the table. Without one the
    // amount is worked out instead: 40 * 0.5 = 20.
    const Case cases[] = {
        {40, 50, kEuro, "1.25", "50.00", true},  // the rate its own amounts imply
        {40, 0, kEuro, "0.5", "20.00", true},    // no stored amount: today's rate
        {40, 0, 0, "1", "40.00", false},         // the account's own currency
    };
    for (const Case& c : cases) {
        Linker l;
        l.linker.LoadValues(false, c.base, c.stored, c.currency, kDollar);
        EXPECT_EQ(l.linker.Text(F::kRate), c.rate);
        EXPECT_EQ(l.linker.Text(F::kAmount), c.amount);
        EXPECT_EQ(l.linker.Foreign(), c.foreign);
        vemar::TTransactionRecord t;
        l.linker.StoreValues(t);
        // The account's own currency is stored as id 0 with amount 0, even though the panel shows
        // 40.00 for it.
        EXPECT_EQ(t.currencyId, c.foreign ? c.currency : 0);
        EXPECT_DOUBLE_EQ(t.currencyAmount, c.foreign ? c.amount.toDouble() : 0);
    }
}

TEST(CurrencyLinker, EditsRecomputeTheLeastRecentlyEdited)
{
    Linker l;
    l.linker.LoadValues(false, 40, 0, kEuro, kDollar); // order [0, 2, 1]
    // 100 * 0.5 = 50. Each later step keeps two of the three values and derives the third: 80 /
    // 100 = 0.8, then 80 / 0.4 = 200.
    l.linker.SetBaseAmount(100);                      // the foreign amount follows: 50
    EXPECT_EQ(l.linker.Text(F::kAmount), "50.00");
    l.linker.Edit(F::kAmount, "80");                  // the rate follows: 0.8
    EXPECT_EQ(l.linker.Text(F::kRate), "0.8");
    // Counted from here, so that only the edit of the rate matters: it must report the new base
    // amount exactly once.
    const int before = l.baseChanges;
    l.linker.Edit(F::kRate, "0.4");                   // the base amount follows: 200
    EXPECT_DOUBLE_EQ(l.linker.GetBaseAmount(), 200);
    EXPECT_EQ(l.baseChanges, before + 1);
    // Editing the same field twice in a row still moves the base amount. 80 / 0 has no result, so
    // the base amount becomes 0.
    l.linker.Edit(F::kRate, "0");                     // order [2, 0, 1]: the base amount again
    EXPECT_DOUBLE_EQ(l.linker.GetBaseAmount(), 0);
}

TEST(CurrencyLinker, WithBaseZeroTheRateBecomesZero)
{
    Linker l;
    l.linker.LoadValues(false, 0, 0, kEuro, kDollar);
    l.linker.SetBaseAmount(0);           // order [0, 1, 2]
    // 15 / 0 has no result either; the rate must read 0.
    l.linker.Edit(F::kAmount, "15");     // the rate, from a base of 0
    EXPECT_EQ(l.linker.Text(F::kRate), "0");
}

TEST(CurrencyLinker, ChoosingACurrencyTakesItsRate)
{
    Linker l;
    l.linker.LoadValues(false, 40, 0, 0, kDollar);
    EXPECT_EQ(l.linker.ChosenId(), kDollar);
    // The argument is a position in the list given to SetCurrencies, not an id: position 1 is
    // Euro, whose id is 2.
    l.linker.ChooseCurrency(1);
    EXPECT_EQ(l.linker.ChosenId(), kEuro);
    EXPECT_EQ(l.linker.Text(F::kAmount), "20.00");
    EXPECT_EQ(l.linker.SummaryText(), "Euro (20.00 X)");
    // The first argument locks the currency, so position 2, Pound, is not taken and Euro stays.
    l.linker.LoadValues(true, 40, 0, kEuro, kDollar);
    l.linker.ChooseCurrency(2);
    EXPECT_EQ(l.linker.ChosenId(), kEuro) << "the choice is locked while a loan is linked";
}

// A transaction whose currency was disabled since it was stored keeps that currency.
TEST(CurrencyLinker, ADisabledCurrencyStaysTheEntrysOwn)
{
    Linker l;
    l.linker.LoadValues(false, 40, 60, kFranc, kDollar);
    EXPECT_EQ(l.linker.ChosenId(), kFranc);
    // The three currencies offered plus the entry's own, which is put at the end and marked.
    ASSERT_EQ(l.linker.Currencies().size(), 4u);
    EXPECT_TRUE(l.linker.Currencies().back().disabled);
    vemar::TTransactionRecord t;
    l.linker.StoreValues(t);
    EXPECT_EQ(t.currencyId, kFranc);
    EXPECT_DOUBLE_EQ(t.currencyAmount, 60);
}

TEST(CurrencyLinker, AnAmountThatIsNoNumberIsRefused)
{
    Linker l;
    l.linker.LoadValues(false, 40, 0, kEuro, kDollar);
    l.linker.Edit(F::kAmount, "12x");
    EXPECT_FALSE(l.linker.AmountValid());
    // Clearing the field lifts the refusal: validity follows the present text, not an earlier one.
    l.linker.Edit(F::kAmount, "");
    EXPECT_TRUE(l.linker.AmountValid()) << "an empty amount is 0";
    l.linker.LoadValues(false, 40, 0, 0, kDollar);
    EXPECT_TRUE(l.linker.AmountValid()) << "the account's own currency stores no amount";
}

} // namespace
} // namespace currencylinkertest
