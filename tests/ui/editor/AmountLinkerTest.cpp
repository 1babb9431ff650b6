// The linked amount fields: which field is computed from which, the tax, the price rows, and what
// the fields hand to a record.
#include <gtest/gtest.h>

#include <QString>
#include <string>
#include <vector>

#include "foundation/core/NumberText.h"
#include "model/Transaction.h"
#include "ui/editor/AmountLinker.h"

namespace {

using ui::TAmountLinker;
using F = TAmountLinker::Field;

constexpr uint64_t kEuro = 2;
constexpr uint64_t kYen = 3; // no decimals

struct Linker {
    int changes = 0;
    TAmountLinker linker{
        [](double v, uint64_t currency) {
            return QString::number(v, 'f', currency == kYen ? 0 : 2);
        },
        [](double v) { return QString::fromStdU16String(FormatNumberWith(v, FloatFormat::General, 10, 10, u'.', 0)); },
        [this] { ++changes; }};
};

vemar::TTransactionRecord Expense(double out, double tax = 0, double quantity = 1)
{
    vemar::TTransactionRecord t;
    t.fromAccountId = 1;
    t.amountOut = out;
    t.tax = tax;
    t.quantity = quantity;
    return t;
}

void Load(TAmountLinker& l, const vemar::TTransactionRecord& t, int kind, uint64_t source = kEuro,
          uint64_t target = kEuro, double rate = 1, double reverse = 1)
{
    l.SetKind(kind);
    l.SetPriceVisible(t.tax != 0 || (kind != 2 && t.quantity != 1.0));
    l.SetCurrencies(source, target);
    l.AccountsChanged(rate, reverse);
    l.Load(t);
}

std::vector<QString> Texts(const TAmountLinker& l)
{
    return {l.Text(F::kPrice), l.Text(F::kQuantity), l.Text(F::kAmount), l.Text(F::kTax)};
}

TEST(AmountLinker, AnExpenseRecomputesTheLeastRecentlyEditedField)
{
    // Loaded with quantity 1: the order is [2, 0, 1], so each edit recomputes the field named.
    struct Step {
        F field;
        const char* typed;
        std::vector<QString> after; // price, quantity, amount, tax
    };
    const Step steps[] = {
        {F::kQuantity, "2", {"40.00", "2", "80.00", "0.00"}},              // price x 2
        {F::kAmount, "100", {"50.00", "2", "100", "0.00"}},                // price from amount
        {F::kPrice, "60", {"60", "1.666666667", "100", "0.00"}},          // quantity
    };
    Linker l;
    Load(l.linker, Expense(40, 0, 1), 0);
    l.linker.SetPriceVisible(true);
    ASSERT_EQ(l.linker.EditOrder(), (std::vector<int>{2, 0, 1}));
    for (const Step& s : steps) {
        l.linker.Edit(s.field, QString::fromUtf8(s.typed));
        EXPECT_EQ(Texts(l.linker), s.after) << s.typed;
    }
}

TEST(AmountLinker, LoadingShowsNetAmountTaxAndPriceAndStoresThemBack)
{
    Linker l;
    Load(l.linker, Expense(110, 10, 2), 0);
    EXPECT_EQ(Texts(l.linker), (std::vector<QString>{"50.00", "2", "100.00", "10.00"}));
    EXPECT_DOUBLE_EQ(l.linker.GetNetAmount(), 100);
    EXPECT_DOUBLE_EQ(l.linker.GetWithdrawAmount(), 110);
    EXPECT_DOUBLE_EQ(l.linker.GetTax(), 10);
    EXPECT_DOUBLE_EQ(l.linker.GetQuantity(), 2);
    EXPECT_EQ(l.linker.EditOrder(), (std::vector<int>{2, 1, 0}));
}

TEST(AmountLinker, HidingThePriceRowsFoldsTheTaxIntoTheAmount)
{
    Linker l;
    Load(l.linker, Expense(110, 10), 0);
    l.linker.SetPriceVisible(false);
    l.linker.PriceRowsToggled();
    EXPECT_EQ(l.linker.Text(F::kAmount), "110.00");
    EXPECT_DOUBLE_EQ(l.linker.GetWithdrawAmount(), 110);
    EXPECT_DOUBLE_EQ(l.linker.GetTax(), 0);
    l.linker.SetPriceVisible(true);
    l.linker.PriceRowsToggled();
    EXPECT_EQ(l.linker.Text(F::kAmount), "100.00");
    EXPECT_DOUBLE_EQ(l.linker.GetTax(), 10);
    EXPECT_DOUBLE_EQ(l.linker.GetWithdrawAmount(), 110);
}

TEST(AmountLinker, QuantityGetterAndDivisionGuards)
{
    struct Case {
        const char* quantity;
        double stored;
    };
    for (const Case& c : {Case{"", 0}, Case{"abc", 1}, Case{"-3", 3}, Case{"2.5", 2.5}}) {
        Linker l;
        Load(l.linker, Expense(10, 0, 2), 0);
        l.linker.Edit(F::kQuantity, QString::fromUtf8(c.quantity));
        EXPECT_DOUBLE_EQ(l.linker.GetQuantity(), c.stored) << c.quantity;
    }
    // Price 0 while the quantity is computed: the quantity becomes 1.
    Linker l;
    Load(l.linker, Expense(10, 0, 2), 0); // order [2, 1, 0]
    l.linker.Edit(F::kPrice, "0");        // computes the amount (0), order stays [2, 1, 0]
    l.linker.Edit(F::kAmount, "30");      // computes the quantity from price 0
    EXPECT_EQ(l.linker.Text(F::kQuantity), "1");
    // Quantity 0 while the price is computed: the price becomes 0.
    Linker m;
    Load(m.linker, Expense(10), 0);
    m.linker.SetPriceVisible(true);
    m.linker.Edit(F::kQuantity, "0"); // amount from price x 0 = 0, order [0, 1, 2]
    m.linker.Edit(F::kAmount, "12");  // price from quantity 0
    EXPECT_EQ(m.linker.Text(F::kPrice), "0.00");
}

TEST(AmountLinker, EditingTheTaxKeepsTheAmountAndReportsTheChange)
{
    Linker l;
    Load(l.linker, Expense(110, 10, 2), 0);
    const int before = l.changes;
    l.linker.Edit(F::kTax, "20");
    EXPECT_EQ(l.linker.Text(F::kAmount), "100.00");
    EXPECT_DOUBLE_EQ(l.linker.GetWithdrawAmount(), 120);
    EXPECT_GT(l.changes, before);
}

TEST(AmountLinker, TransferSourceRateAndTarget)
{
    auto transfer = [](double out, double in) {
        vemar::TTransactionRecord t;
        t.fromAccountId = 1;
        t.toAccountId = 2;
        t.amountOut = out;
        t.amountIn = in;
        return t;
    };
    {
        // Rate 0.9, just loaded (order [0, 2, 1]): the target amount recomputes the source.
        Linker l;
        Load(l.linker, transfer(100, 90), 2, kEuro, kYen, 0.9, 1.111111111);
        EXPECT_EQ(l.linker.Text(F::kQuantity), "0.9");
        EXPECT_EQ(l.linker.QuantityHint(), "1.111111111");
        l.linker.Edit(F::kAmount, "99");
        EXPECT_EQ(l.linker.Text(F::kPrice), "110.00");
        EXPECT_EQ(l.linker.Text(F::kQuantity), "0.9");
    }
    {
        // The source amount recomputes the target, then the target recomputes the rate.
        Linker l;
        Load(l.linker, transfer(100, 90), 2, kEuro, kYen, 0.9, 1.111111111);
        l.linker.Edit(F::kPrice, "100");
        l.linker.Edit(F::kAmount, "99");
        EXPECT_EQ(l.linker.Text(F::kQuantity), "0.99");
        EXPECT_EQ(l.linker.EditOrder(), (std::vector<int>{1, 0, 2}));
    }
    {
        // The source amount typed: the target is the source times the rate (1.25 euro to the yen).
        Linker l;
        Load(l.linker, transfer(100, 125), 2, kEuro, kYen, 1.25, 0.8);
        l.linker.Edit(F::kPrice, "200");
        EXPECT_EQ(l.linker.Text(F::kAmount), "250");
        EXPECT_DOUBLE_EQ(l.linker.GetDepositAmount(), 250);
    }
    {
        // Between different currencies with a stored rate of 0.8 the loaded rate is the entry's own.
        Linker l;
        Load(l.linker, transfer(100, 90), 2, kEuro, kYen, 0.8, 1.25);
        EXPECT_EQ(l.linker.Text(F::kQuantity), "0.9");
        EXPECT_EQ(l.linker.QuantityHint(), "1.111111111");
        EXPECT_DOUBLE_EQ(l.linker.GetWithdrawAmount(), 100);
        EXPECT_DOUBLE_EQ(l.linker.GetDepositAmount(), 90);
    }
    {
        // Within one currency the rate is 1 and disabled; the target sets the source.
        Linker l;
        Load(l.linker, transfer(50, 50), 2);
        EXPECT_TRUE(l.linker.QuantityDisabled());
        EXPECT_EQ(l.linker.Text(F::kQuantity), "1");
        l.linker.Edit(F::kAmount, "75");
        EXPECT_EQ(l.linker.Text(F::kPrice), "75.00");
    }
}

TEST(AmountLinker, SignsAsStored)
{
    Linker l;
    Load(l.linker, Expense(0), 0);
    l.linker.Edit(F::kAmount, "-12");
    EXPECT_DOUBLE_EQ(l.linker.GetWithdrawAmount(), -12);
    l.linker.SetKind(2);
    l.linker.Edit(F::kPrice, "-30");
    EXPECT_DOUBLE_EQ(l.linker.GetWithdrawAmount(), 30);
    EXPECT_DOUBLE_EQ(l.linker.GetDepositAmount(), 12);
}

// The currency frame trades the net amount both ways: what goes out comes back unchanged, with the
// tax shown or folded in.
TEST(AmountLinker, TheCurrencyFrameNeverCountsTheTaxTwice)
{
    for (bool rowsShown : {true, false}) {
        Linker l;
        Load(l.linker, Expense(110, 10), 0);
        if (!rowsShown) {
            l.linker.SetPriceVisible(false);
            l.linker.PriceRowsToggled();
        }
        const double net = l.linker.GetNetAmount();
        const double withdrawn = l.linker.GetWithdrawAmount();
        const int before = l.changes;
        l.linker.SetAmountFromCurrency(net);
        EXPECT_DOUBLE_EQ(l.linker.GetNetAmount(), net) << rowsShown;
        EXPECT_DOUBLE_EQ(l.linker.GetWithdrawAmount(), withdrawn) << rowsShown;
        l.linker.SetAmountFromCurrency(200);
        EXPECT_DOUBLE_EQ(l.linker.GetNetAmount(), 200) << rowsShown;
        EXPECT_DOUBLE_EQ(l.linker.GetWithdrawAmount(), 210) << rowsShown;
        EXPECT_EQ(l.changes, before) << "an amount from the currency frame is not reported back";
    }
}

// A number the frame writes itself (a calculator result) takes the field's currency decimals.
TEST(AmountLinker, FormatsAmountsInTheirAccountsCurrency)
{
    Linker l;
    l.linker.SetKind(2);
    l.linker.SetCurrencies(kEuro, kYen);
    EXPECT_EQ(l.linker.FormatFor(F::kPrice, 1.23456), "1.23");
    EXPECT_EQ(l.linker.FormatFor(F::kAmount, 1234.56), "1235");
    EXPECT_EQ(l.linker.FormatFor(F::kQuantity, 1.0 / 3), "0.3333333333");
    l.linker.SetKind(0);
    EXPECT_EQ(l.linker.FormatFor(F::kAmount, 2.0 / 3), "0.67");
}

} // namespace
