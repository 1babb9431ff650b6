// What the exports write of what is hidden from the user logged in: the transfers of the accounts
// they see are written, the hidden account's name is not; a part of a split hidden from them is
// written neither in its split nor in the split's total.
#include <gtest/gtest.h>

#include "interchange/CsvExport.h"
#include "interchange/CsvFormat.h"
#include "interchange/QifFormat.h"
#include "model/Split.h"
#include "store/users/PasswordHash.h"
#include "support/TestUsers.h"
#include "tests/interchange/InterchangeFixture.h"

using namespace ExportUtils;
using namespace interchange_test;
using vemar::ADate;
using vemar::TTransaction;

namespace {

class HiddenAccountExport : public DatabaseTest {
protected:
    void SetUp() override
    {
        iterations = vemar::password::DefaultIterations();
        vemar::password::SetDefaultIterations(50);
        ASSERT_EQ(db.SetDataBasePassword(u"admin", u""), vemar::TPasswordStatus::Done);
        const uint64_t ann = AddUser(u"Ann");
        me = AddUser(u"Me");
        // Ann keeps her savings to herself.
        auto account = std::make_unique<vemar::TAccount>(*db.FindAccount(savings));
        account->LoadStrings(db);
        account->name = u"Ann's savings";
        account->SetOwner(0, 1, ann);
        db.StoreEntry(std::move(account), vemar::CurrentTimestamp());
        db.BeginUndoStep(vemar::ukAdd);
        Transfer(checking, savings, 40, 3, u"To Ann");
        Transfer(savings, checking, 15, 4, u"From Ann");
        Transfer(savings, 0, 7, 5, u"Ann's own");
    }
    void TearDown() override { vemar::password::SetDefaultIterations(iterations); }

    uint64_t AddUser(const std::u16string& name) { return testsupport::AddUser(db, name); }
    void Transfer(uint64_t from, uint64_t to, double amount, int day, const std::u16string& name)
    {
        TTransaction t;
        t.fromAccountId = from;
        t.toAccountId = to;
        t.amountOut = t.amountIn = amount;
        t.date = ADate::Encode(2026, 0, day);
        t.description = name;
        db.AddTransaction(t);
    }
    // An expense category of Ann's that she hides from the others.
    uint64_t AnnsHiddenCategory(const std::u16string& name)
    {
        auto category = std::make_unique<vemar::TCategory>();
        category->name = name;
        category->parentId = vemar::rootExpense;
        category->SetOwner(0, 1, Ann());
        return db.AddEntry(std::move(category), 0, vemar::CurrentTimestamp());
    }
    uint64_t Ann() { return db.FindEntry(savings, vemar::tblObjects)->GetOwner(); }
    // The QIF of the account for January 2026.
    static QifExportRequest JanuaryQif(uint64_t account)
    {
        QifExportRequest qif;
        qif.AccountId = account;
        qif.First = ADate::Encode(2026, 0, 1);
        qif.Last = ADate::Encode(2026, 0, 31);
        return qif;
    }

    uint32_t iterations = 0;
    uint64_t me = 0;
};

TEST_F(HiddenAccountExport, TheHiddenAccountIsNamedAsHiddenInQifAndCsv)
{
    ASSERT_TRUE(db.LoginUser(me));
    ASSERT_TRUE(db.IsAccountHiddenById(savings));
    const QifExportRequest qif = JanuaryQif(checking);
    const std::string qifText = A(BuildQifExport(db, qif));
    EXPECT_EQ(qifText.find("savings"), std::string::npos) << qifText;
    EXPECT_NE(qifText.find("L[(an account hidden from you)]\r\nMTo Ann\r\n"), std::string::npos) << qifText;
    EXPECT_NE(qifText.find("L[(an account hidden from you)]\r\nMFrom Ann\r\n"), std::string::npos) << qifText;

    CsvExportRequest csv;
    csv.AccountId = checking;
    csv.First = qif.First;
    csv.Last = qif.Last;
    csv.Columns = {{ctName, u"Name"}, {ctAccount, u"Account"}, {ctWithdrawAccount, u"From"}, {ctTargetAccount, u"To"}};
    EXPECT_EQ(A(BuildCsvExport(db, csv)),
              "Name;Account;From;To\r\n"
              "To Ann;Checking:(an account hidden from you);Checking;(an account hidden from you)\r\n"
              "From Ann;(an account hidden from you):Checking;(an account hidden from you);Checking\r\n");

    // Every account Me sees: Ann's own expense is not among them.
    csv.AccountId = 0;
    csv.Columns = {{ctName, u"Name"}};
    EXPECT_EQ(A(BuildCsvExport(db, csv)), "Name\r\nTo Ann\r\nFrom Ann\r\n");

    // Ann reads her account's name.
    ASSERT_TRUE(db.LoginUser(Ann()));
    EXPECT_EQ(A(BuildCsvExport(db, csv)), "Name\r\nTo Ann\r\nFrom Ann\r\nAnn's own\r\n");
    csv.AccountId = checking;
    csv.Columns = {{ctName, u"Name"}, {ctTargetAccount, u"To"}};
    EXPECT_EQ(A(BuildCsvExport(db, csv)), "Name;To\r\nTo Ann;Ann's savings\r\nFrom Ann;Checking\r\n");
}

// The credit card's "Hypermarket" split: Groceries 131.82 and Clothing 54.90, Clothing hidden from
// Me by Ann (the part then hidden through its category). Me's QIF writes the part Me sees and its
// total; Ann's writes both.
TEST_F(HiddenAccountExport, APartHiddenFromTheUserIsNotWritten)
{
    const uint64_t groceries = AddCategory(u"Groceries", vemar::rootExpense);
    const uint64_t clothingId = AnnsHiddenCategory(u"Clothing");
    vemar::TSplit split;
    split.accountId = checking;
    split.date = ADate::Encode(2026, 0, 9);
    split.description = u"Hypermarket";
    for (const auto& [category, amount] : {std::pair{groceries, 131.82}, std::pair{clothingId, 54.90}}) {
        TTransaction part;
        part.fromAccountId = checking;
        part.amountOut = amount;
        part.tagged.categoryId = category;
        split.lines.push_back(part);
    }
    ASSERT_TRUE(db.StoreSplit(split));

    const QifExportRequest qif = JanuaryQif(checking);
    ASSERT_TRUE(db.LoginUser(me));
    const std::string mine = A(BuildQifExport(db, qif));
    EXPECT_NE(mine.find("T-131.82\r\n"), std::string::npos) << mine;
    EXPECT_NE(mine.find("SGroceries\r\n$-131.82\r\n"), std::string::npos) << mine;
    EXPECT_EQ(mine.find("Clothing"), std::string::npos) << mine;
    EXPECT_EQ(mine.find("54.90"), std::string::npos) << mine;

    ASSERT_TRUE(db.LoginUser(Ann()));
    const std::string anns = A(BuildQifExport(db, qif));
    EXPECT_NE(anns.find("T-186.72\r\n"), std::string::npos) << anns;
    EXPECT_NE(anns.find("SClothing\r\n$-54.90\r\n"), std::string::npos) << anns;
}

// A split of Checking whose Clothing part is hidden from Me, with a transfer line to the wallet:
// the wallet's QIF writes that line as a transaction of its own for Me as for Ann, not as a split of
// the wallet's own of one line.
TEST_F(HiddenAccountExport, AnotherAccountsSplitIsOneTransactionWhateverPartsAreHidden)
{
    const uint64_t ann = Ann();
    const uint64_t wallet = AddAccount(u"Wallet");
    const uint64_t clothingId = AnnsHiddenCategory(u"Clothing");
    vemar::TSplit split;
    split.accountId = checking;
    split.date = ADate::Encode(2026, 0, 9);
    split.description = u"Market day";
    TTransaction part;
    part.fromAccountId = checking;
    part.amountOut = 54.90;
    part.tagged.categoryId = clothingId;
    split.lines.push_back(part);
    part.tagged.categoryId = 0;
    part.toAccountId = wallet;
    part.amountOut = part.amountIn = 20;
    split.lines.push_back(part);
    ASSERT_TRUE(db.StoreSplit(split));

    QifExportRequest qif = JanuaryQif(wallet);
    qif.Categories = false;
    const std::string written = "T20.00\r\nC*\r\nL[Checking]\r\nMMarket day\r\n^\r\n";
    for (const uint64_t user : {ann, me}) {
        SCOPED_TRACE(user == me ? "Me" : "Ann");
        ASSERT_TRUE(db.LoginUser(user));
        const std::string text = A(BuildQifExport(db, qif));
        EXPECT_NE(text.find(written), std::string::npos) << text;
        EXPECT_EQ(text.find("S[Checking]"), std::string::npos) << text;
    }
}

// A split stored without an account (as imports of older versions left them) whose one line moves
// Checking stays a split of Checking's own in its QIF.
TEST_F(HiddenAccountExport, ASplitWithoutAnAccountOfOneLineIsStillWrittenAsASplit)
{
    vemar::TSplit split;
    split.date = ADate::Encode(2026, 0, 9);
    split.description = u"Old import";
    TTransaction part;
    part.fromAccountId = checking;
    part.amountOut = 12.5;
    split.lines.push_back(part);
    ASSERT_TRUE(db.StoreSplit(split));

    QifExportRequest qif = JanuaryQif(checking);
    qif.Categories = false;
    const std::string text = A(BuildQifExport(db, qif));
    EXPECT_NE(text.find("$-12.50\r\n"), std::string::npos) << text;
}

} // namespace
