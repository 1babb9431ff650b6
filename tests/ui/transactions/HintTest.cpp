// The hint card of a transaction row, line by line, read from the stored entry: the account block of
// an expense, an income and a transfer, the classifications, the attached files by name only, the
// access rights and the owner.
#include <gtest/gtest.h>

#include "ListFixture.h"
#include "model/ScheduledTransaction.h"
#include "ui/transactions/TransactionHint.h"
#include "ui/transactions/TransactionIcons.h"

namespace uitest {

using namespace ui;

class HintTest : public ListFixture {
protected:
    void SetUp() override
    {
        ListFixture::SetUp();
        AddHousehold();
    }
    static platform::VTRow Row(uint64_t id, vemar::ADate day)
    {
        platform::VTRow row;
        row.RowKind = platform::rkEntry;
        row.Key = id;
        row.Date = day.value;
        return row;
    }
    // One text per line: "caption: item, item"; "--" for a separator.
    std::vector<std::string> Card(const platform::VTRow& row)
    {
        std::vector<std::string> out;
        for (const THintLine& line : BuildHintLines(*db, row, {})) {
            if (line.IsSeparator()) {
                out.push_back("--");
                continue;
            }
            QString text = line.Caption + QStringLiteral(":");
            for (size_t i = 0; i < line.Items.size(); ++i)
                text += (i == 0 ? QStringLiteral(" ") : QStringLiteral(", ")) + line.Items[i].Text;
            out.push_back(text.toStdString());
        }
        return out;
    }
    std::vector<std::string> Card(uint64_t id) { return Card(Row(id, Stored(id)->date)); }
    // Changes the stored transaction id.
    template <class F>
    void Change(uint64_t id, F change)
    {
        auto t = std::make_unique<vemar::TTransaction>(*Stored(id));
        t->LoadStrings(*db);
        change(*t);
        db->StoreEntry(std::move(t), vemar::CurrentTimestamp());
    }
};

TEST_F(HintTest, ExpenseIncomeAndTransferBlocks)
{
    Change(1001, [](vemar::TTransaction& t) {
        t.quantity = 2.5;
        t.tax = 0.5;
        t.comment = u"two loaves";
    });
    const std::vector<std::string> expense = {
        "Name: Bread", "Comment: two loaves", "Date: 06.03.2024", "Status: Cleared", "--",
        "Withdraw account: Cash", "Amount: $12.00", "Tax/Discount: $0.50", "Quantity: 2.5", "Price: 5.00", "--",
        "Category: Groceries", "Payee: Corner shop", "--", "Owner: Administrator"};
    EXPECT_EQ(Card(1001), expense);

    const std::vector<std::string> income = {"Name: March salary", "Date: 05.03.2024", "Status: Cleared", "--",
                                             "Target account: Bank", "Amount: $2,000.00", "--",
                                             "Category: Salary", "Payee: Employer", "--", "Owner: Administrator"};
    EXPECT_EQ(Card(1000), income);

    // A transfer into euros: the rate, and the credit less the tax, in the target's currency.
    Transaction(1020, {.from = kBank, .to = kSavings, .out = 100, .in = 51, .day = -1, .name = u"Save"});
    Change(1020, [](vemar::TTransaction& t) { t.tax = 1; });
    const std::vector<std::string> transfer = {
        "Name: Save", "Date: 14.03.2024", "Status: Cleared", "--", "Withdraw account: Bank", "Debit: $100.00",
        "Exchange rate: 0.5", "Target account: Savings", "Credit: 50.00 EUR", "Tax/Discount: 1.00 EUR", "--",
        "Owner: Administrator"};
    EXPECT_EQ(Card(1020), transfer);

    // Into an account hidden from the user: the card does not name it.
    Account(103, u"Secret stash", kUsd, 0, {.owner = 56, .hidden = true});
    Transaction(1021, {.from = kBank, .to = 103, .out = 20, .in = 20, .day = -1, .name = u"Put aside"});
    db->SetCurrentUser(55);
    const std::vector<std::string> hidden = {
        "Name: Put aside", "Date: 14.03.2024", "Status: Cleared", "--", "Withdraw account: Bank", "Debit: $20.00",
        "Target account: (an account hidden from you)", "Credit: $20.00", "--", "Owner: Administrator"};
    EXPECT_EQ(Card(1021), hidden);
}

TEST_F(HintTest, FilesAccessAndOwnerWithoutLookingAtTheFiles)
{
    vemar::TUser mary;
    mary.name = u"Mary";
    const uint64_t maryId = db->AddEntry(std::make_unique<vemar::TUser>(mary), 0, 1);
    Change(1003, [maryId](vemar::TTransaction& t) {
        // Paths that do not exist: the card shows their names and needs nothing of them.
        t.files = u"./receipts/lunch.pdf;;/nowhere/at/all/menu.JPG;C:\\old\\bill.txt;";
        t.custom2 = 1;
        t.custom1 = u"table 4";
        t.SetOwner(1, 1, maryId);
    });
    const std::vector<THintLine> lines = BuildHintLines(*db, Row(1003, Stored(1003)->date), {});
    std::vector<std::string> card = Card(1003);
    const std::vector<std::string> tail = {"Category: Cafe", "--", ": ", ": table 4", "--",
                                           "Files: lunch.pdf, menu.JPG, bill.txt", "--",
                                           "Access rights: Read only, Hidden", "Owner: Mary"};
    ASSERT_GE(card.size(), tail.size());
    EXPECT_EQ(std::vector<std::string>(card.end() - static_cast<long>(tail.size()), card.end()), tail);
    // The height counts what is painted: rows of 26, separators of 13, two margins of 3.
    int rows = 0, separators = 0;
    for (const THintLine& line : lines)
        line.IsSeparator() ? ++separators : rows += static_cast<int>(line.Items.size());
    EXPECT_EQ(HintHeight(lines), 6 + 26 * rows + 13 * separators);
}

TEST_F(HintTest, OnlySelectedEntryRowsAndOccurrencesFromTheirSchedule)
{
    platform::VTRow group;
    group.RowKind = platform::rkSubGroup;
    EXPECT_FALSE(HasHint(group, true));
    EXPECT_FALSE(HasHint(Row(1001, today), false));
    EXPECT_TRUE(HasHint(Row(1001, today), true));

    auto rent = std::make_unique<vemar::TScheduledTransaction>();
    rent->fromAccountId = kBank;
    rent->amountOut = 700;
    rent->description = u"Rent";
    const uint64_t schedule = db->AddEntry(std::move(rent), 0, 1);
    platform::VTRow occurrence = Row(0, today + 5);
    occurrence.IsOccurrence = true;
    occurrence.ScheduleId = schedule;
    const std::vector<std::string> card = Card(occurrence);
    ASSERT_GE(card.size(), 6u);
    EXPECT_EQ(card[0], "Name: Rent");
    EXPECT_EQ(card[1], "Date: 20.03.2024");
    EXPECT_EQ(card[5], "Amount: $700.00");
}

} // namespace uitest
