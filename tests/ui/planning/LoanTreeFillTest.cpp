// The loans tree's rows against a real temporary database: the groupings, "Debtors and Creditors"
// on and off, the sums in the main currency and the Total (lent minus borrowed, the same however
// often the tree is refilled), the status filter, what the cells show, the search, and the
// repayments each loan keeps with their progress and remainder in the loan's own currency.
#include <gtest/gtest.h>

#include "LoansFixture.h"
#include "foundation/SettingsStorage.h"
#include "platform/rowtree/RowCompare.h"
#include "store/queries/QueryTypes.h"
#include "ui/planning/LoanTreeFill.h"

namespace loanstest {
namespace {

using ui::TLoanTreeFill;

// Each test reads loans from the fixture's database, lets the fill build rows in a tree that has
// no window, and compares those rows as text. Options and search text stay on the fill between
// calls of Show, so a test sets them once and they hold until it changes them.
class LoanTreeFillTest : public LoansFixture {
protected:
    void SetUp() override
    {
        // The fixture's own setup must come first, because the fill below dereferences the
        // database it opens.
        LoansFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the lines below would run on a half-built fixture.
        if (HasFatalFailure()) return;
        fill = std::make_unique<TLoanTreeFill>(tree, *db);
        // Group rows and the Total are summed in this currency, while a loan's own row stays in
        // the loan's currency.
        fill->ViewCurrency = usd;
        std::vector<Settings::TColumn> columns;
        Settings::GetSettings().LoadColumnSettings(QStringLiteral("LoansView_1"), columns, ui::kLoanColumnCount);
        for (Settings::TColumn& c : columns) c.Visible = true; // every cell, whatever the defaults
        tree.SetColumns(columns, ui::lcName);
    }
    // Goes the whole way from query to sorted rows, so a change written to the database beforehand
    // shows up in the tree. The default query lists completed and running loans alike.
    void Show(vemar::TLoanQuery query = {})
    {
        std::vector<vemar::TLoan> loans;
        db->QueryLoans(loans, query);
        fill->Fill(loans);
        platform::TStandardRowComparator comparator(tree.SortColumn(), false, false); // by name, descending
        // Sorting happens here, after the fill. Groups stay ahead of single loans and the Total
        // stays last, even where descending names alone would order them otherwise.
        tree.EndRefill(&comparator);
    }
    // Gives one line per row, the name first and then the asked cells, indented by two spaces per
    // level. Comparing this text checks nesting, order and cell values at once.
    std::string Rows(const std::vector<int32_t>& types = {ui::lcAmountToPay, ui::lcPaid, ui::lcRemainder}) const
    {
        return Outline(tree, types);
    }

    // Declared before the fill that works on it, so that it is destroyed after it.
    platform::TRowTree tree;
    std::unique_ptr<TLoanTreeFill> fill;
};

TEST_F(LoanTreeFillTest, GroupingsDebtorsCreditorsAndTotal)
{
    struct Case {
        const char* name;
        ui::TLoanListOptions options;
        std::string rows;
    };
    // The euro counts as 1.10 dollars here. Debtors is 500 + 300 * 1.1 = 830, Credits taken is
    // -(2,000 * 1.1 + 1,000) = -3,200, and the Total is 830 - 3,200 = -2,370. Borrowed loans carry
    // negative amounts, so a plain sum gives lent minus borrowed. A loan with nothing to group by,
    // such as Loan to Bob without a category, stands beside the groups.
    const std::vector<Case> cases = {
        {"debtors and creditors, by category", {},
         "Debtors | USD830.00 | USD200.00 | USD630.00\n"
         "  Family | USD330.00 | USD0.00 | USD330.00\n"
         "    Kate's tuition | EUR300.00 | EUR0.00 | EUR300.00\n"
         "  Loan to Bob | USD500.00 | USD200.00 | USD300.00\n"
         "Credits taken | USD-3,200.00 | USD-2,210.00 | USD-990.00\n"
         "  Banks | USD-3,200.00 | USD-2,210.00 | USD-990.00\n"
         "    Flat in Lyon | EUR-2,000.00 | EUR-1,100.00 | EUR-900.00\n"
         "    Car loan | USD-1,000.00 | USD-1,000.00 | USD0.00\n"
         "Total | USD-2,370.00 | USD-2,010.00 | USD-360.00\n"},
        {"no grouping", {.Grouping = 0},
         "Debtors | USD830.00 | USD200.00 | USD630.00\n"
         "  Loan to Bob | USD500.00 | USD200.00 | USD300.00\n"
         "  Kate's tuition | EUR300.00 | EUR0.00 | EUR300.00\n"
         "Credits taken | USD-3,200.00 | USD-2,210.00 | USD-990.00\n"
         "  Flat in Lyon | EUR-2,000.00 | EUR-1,100.00 | EUR-900.00\n"
         "  Car loan | USD-1,000.00 | USD-1,000.00 | USD0.00\n"
         "Total | USD-2,370.00 | USD-2,010.00 | USD-360.00\n"},
        {"by family member, without debtors and creditors", {.DebtorsAndCreditors = false, .Grouping = 2},
         "Kate | USD330.00 | USD0.00 | USD330.00\n"
         "  Kate's tuition | EUR300.00 | EUR0.00 | EUR300.00\n"
         "Loan to Bob | USD500.00 | USD200.00 | USD300.00\n"
         "Flat in Lyon | EUR-2,000.00 | EUR-1,100.00 | EUR-900.00\n"
         "Car loan | USD-1,000.00 | USD-1,000.00 | USD0.00\n"
         "Total | USD-2,370.00 | USD-2,010.00 | USD-360.00\n"},
        {"by payee, no total", {.Total = false, .Grouping = 3},
         "Debtors | USD830.00 | USD200.00 | USD630.00\n"
         "  Bob | USD500.00 | USD200.00 | USD300.00\n"
         "    Loan to Bob | USD500.00 | USD200.00 | USD300.00\n"
         "  Kate's tuition | EUR300.00 | EUR0.00 | EUR300.00\n"
         "Credits taken | USD-3,200.00 | USD-2,210.00 | USD-990.00\n"
         "  Flat in Lyon | EUR-2,000.00 | EUR-1,100.00 | EUR-900.00\n"
         "  Car loan | USD-1,000.00 | USD-1,000.00 | USD0.00\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fill->Options = c.options;
        Show();
        EXPECT_EQ(c.rows, Rows());
        // Filled again, the groups and the Total add nothing of the fill before.
        Show();
        EXPECT_EQ(c.rows, Rows());
    }
}

// A group row shows its sums, zero without loans, whatever the fill before it held.
TEST_F(LoanTreeFillTest, GroupRowsStayWithoutLoansAndTheTotalAddsUpFromZero)
{
    // Leaves non-zero sums behind, so that the empty fill that follows would show any that were
    // carried over.
    Show();
    vemar::TLoanQuery none;
    none.LoanId = 1; // names no loan
    Show(none);
    EXPECT_EQ("Debtors | USD0.00 | USD0.00 | USD0.00\n"
              "Credits taken | USD0.00 | USD0.00 | USD0.00\n"
              "Total | USD0.00 | USD0.00 | USD0.00\n",
              Rows());
    EXPECT_TRUE(fill->Listings().empty());
}

TEST_F(LoanTreeFillTest, StatusFilterAndCompletion)
{
    vemar::TLoanQuery completed;
    // StatusOn makes the query look at Completed at all; left off, loans of both kinds are listed.
    completed.StatusOn = true;
    completed.Completed = true;
    fill->Options.Grouping = 0;
    Show(completed);
    EXPECT_EQ("Debtors | USD0.00 | USD0.00 | USD0.00\n"
              "Credits taken | USD-1,000.00 | USD-1,000.00 | USD0.00\n"
              "  Car loan | USD-1,000.00 | USD-1,000.00 | USD0.00\n"
              "Total | USD-1,000.00 | USD-1,000.00 | USD0.00\n",
              Rows());
    // Child 1 of the root is Credits taken, and its only loan is the car loan. Progress is held as
    // a fraction, so 1,000 paid of 1,000 is 1.0.
    const platform::VTColumn* progress = tree.CellOf(tree.Root().Children()[1]->Children()[0]->Row, ui::lcProgress);
    ASSERT_NE(progress, nullptr);
    EXPECT_NEAR(progress->Value, 1.0, 1e-12);

    // Completed stays false here, which together with StatusOn asks for the loans still running.
    vemar::TLoanQuery inProgress;
    inProgress.StatusOn = true;
    Show(inProgress);
    EXPECT_EQ(std::string::npos, Rows().find("Car loan"));
    EXPECT_NE(std::string::npos, Rows().find("Flat in Lyon"));
}

TEST_F(LoanTreeFillTest, CellsOfALoan)
{
    fill->Options.Grouping = 0;
    vemar::TLoan kates = StoredLoan(tuition);
    kates.tags = {AddListEntry(u"School", 5)};
    kates.SetOwner(1, 1, 0);
    // The change has to be stored before Show, which reads the loans from the database again.
    db->UpdateLoan(kates);
    vemar::TLoan bobs = StoredLoan(bobLoan);
    bobs.interestRate = -12; // stored negative by an older program: charged, and shown, as 12
    bobs.interestOnce = 0;
    bobs.months = 0;         // held within 1 .. 1000
    db->UpdateLoan(bobs);
    Show();
    // Group rows and the Total leave these cells blank. The zero months of Bob's loan show as 1,
    // the lower bound, and a rate charged once shows no term.
    EXPECT_EQ("Debtors |  |  |  |  | \n"
              "  Loan to Bob | 12% Annual, 1 Month |  | Bob |  | Administrator\n"
              "  Kate's tuition | 7.5% Once | Family |  | School | Administrator\n"
              "Credits taken |  |  |  |  | \n"
              "  Flat in Lyon |  | Banks |  |  | Administrator\n"
              "  Car loan |  | Banks |  |  | Administrator\n"
              "Total |  |  |  |  | \n",
              Rows({ui::lcRate, ui::lcCategory, ui::lcPayee, ui::lcTags, ui::lcOwner}));
    // Names descend, so Loan to Bob is child 0 of Debtors and Kate's tuition is child 1.
    const platform::TRowNode* kate = tree.Root().Children()[0]->Children()[1];
    const platform::VTColumn* access = tree.CellOf(kate->Row, ui::lcAccess);
    ASSERT_NE(access, nullptr);
    EXPECT_EQ((std::vector<int32_t>{ui::liHidden, ui::liReadOnly}), access->ImageIndexes);
    EXPECT_EQ(QStringLiteral("EUR300.00"), tree.CellOf(kate->Row, ui::lcAmount)->Text);
    EXPECT_EQ(QStringLiteral("23 Mar 2023"), tree.CellOf(kate->Row, ui::lcDate)->Text);
}

TEST_F(LoanTreeFillTest, SearchKeepsTheGroupsAndTheLoansThatShowTheText)
{
    // The capitals still find "Flat in Lyon", so case does not matter. Sums take in matching loans
    // only: 2,000 * 1.1 = 2,200, without the car loan's 1,000.
    fill->SearchText = QStringLiteral("LYON");
    Show();
    EXPECT_EQ("Debtors | USD0.00 | USD0.00 | USD0.00\n"
              "Credits taken | USD-2,200.00 | USD-1,210.00 | USD-990.00\n"
              "  Banks | USD-2,200.00 | USD-1,210.00 | USD-990.00\n"
              "    Flat in Lyon | EUR-2,000.00 | EUR-1,100.00 | EUR-900.00\n"
              "Total | USD-2,200.00 | USD-1,210.00 | USD-990.00\n",
              Rows());
    ASSERT_EQ(1u, fill->Listings().size());
    EXPECT_NE(nullptr, fill->Listing(flat));
    fill->SearchText = QStringLiteral("NOWHERE");
    Show();
    EXPECT_TRUE(fill->Listings().empty());
}

// Each loan keeps its repayments, as the query listed them, with the running progress and the
// remainder after each in its own currency.
TEST_F(LoanTreeFillTest, RepaymentsOfEachLoan)
{
    Show();
    const ui::TLoanListing* lyon = fill->Listing(flat);
    ASSERT_NE(lyon, nullptr);
    EXPECT_EQ(eur, lyon->CurrencyId);
    EXPECT_TRUE(lyon->Borrowed);
    EXPECT_DOUBLE_EQ(-900, lyon->Remainder);
    ASSERT_EQ(2u, lyon->Repayments.size());
    // The first repayment is 600 of 2,000, so progress is 0.3 and -1,400 remains. The second adds
    // 500, giving 1,100 / 2,000 = 0.55 and -900.
    EXPECT_DOUBLE_EQ(0.3, lyon->Repayments[0].loanProgress);
    EXPECT_DOUBLE_EQ(-1400, lyon->Repayments[0].loanRemainder);
    EXPECT_DOUBLE_EQ(0.55, lyon->Repayments[1].loanProgress);
    EXPECT_DOUBLE_EQ(-900, lyon->Repayments[1].loanRemainder);

    const ui::TLoanListing* car = fill->Listing(carLoan);
    ASSERT_NE(car, nullptr);
    ASSERT_EQ(24u, car->Repayments.size());
    // Progress builds up over 24 repayments, so rounding is allowed for instead of asking for an
    // exact 1.
    EXPECT_NEAR(1.0, car->Repayments.back().loanProgress, 1e-12);
    EXPECT_NEAR(0.0, car->Repayments.back().loanRemainder, 1e-9);

    // Bob's monthly 50 is listed until the loan's repayment date, in June: April, May and June.
    const ui::TLoanListing* bobs = fill->Listing(bobLoan);
    ASSERT_NE(bobs, nullptr);
    ASSERT_EQ(4u, bobs->Repayments.size());
    EXPECT_DOUBLE_EQ(300, bobs->Remainder); // what is to come counts once it is paid
    // The running remainder does count planned repayments: 500 - 200 paid - 3 * 50 to come = 150.
    EXPECT_DOUBLE_EQ(150, bobs->Repayments.back().loanRemainder);
}

TEST_F(LoanTreeFillTest, RowHeightsFollowTheGroupCode)
{
    Show();
    const auto& top = tree.Root().Children();
    // Stops the test before the indexing below if a top row is missing.
    ASSERT_EQ(3u, top.size());
    EXPECT_EQ(30, ui::LoanRowHeight(*top[0]));               // Debtors
    EXPECT_EQ(50, ui::LoanRowHeight(*top[1]));               // Credits taken
    EXPECT_EQ(50, ui::LoanRowHeight(*top[2]));               // Total
    EXPECT_EQ(29, ui::LoanRowHeight(*top[0]->Children()[0])); // Family
    EXPECT_EQ(27, ui::LoanRowHeight(*top[0]->Children()[1])); // Loan to Bob
    EXPECT_EQ(QStringLiteral("Column #17"), ui::LoanColumnCaption(17));
}

} // namespace
} // namespace loanstest
