// The split editor's document: opening in its three modes, the net-of-tax form, the line commands and
// linked fields, and storing as one all-or-nothing step that keeps part ids and hidden parts.
#include <gtest/gtest.h>

#include <cmath>

#include "../editor/EditorFixture.h"
#include "model/Currency.h"
#include "store/entries/Ids.h"
#include "ui/splits/SplitDocument.h"

namespace {

using ui::TSplitDocument;
using ui::TSplitOutcome;
using vemar::TTransaction;

// The helpers store and read splits directly through the database, so a test can compare what the
// document's Commit wrote with the stored rows and not with the document's own lines.
class SplitDocumentTest : public editortest::EditorFixture {
protected:
    // A stored split on cash with the given parts (their split link and date are set here).
    uint64_t StoreSplit(std::vector<TTransaction> parts, std::u16string description = u"Shop")
    {
        // The parts must not be empty, because the split's id is read back from the first line
        // after storing. Amounts are given as stored, that is with their tax included: 50 with a
        // tax of 5 opens in the editor as 45.
        vemar::TSplit split;
        split.accountId = cash;
        split.description = std::move(description);
        split.lines = std::move(parts);
        db->BeginUndoStep(vemar::ukAdd);
        // The qualified name calls the base class's version even where the class of db overrides
        // it, so storing the setup does not depend on a switch such as failSplitStores.
        EXPECT_TRUE(db->vemar::TDataBase::StoreSplit(split));
        // Without this the setup would stay as an undo step of its own, and checks such as
        // GetUndoKind being 0 would see it instead of the document's work.
        db->ClearUndoHistory();
        return split.lines.front().splitId;
    }
    static TTransaction Expense(uint64_t account, double out, double tax = 0, std::u16string text = u"")
    {
        // Setting just the withdrawing account makes the line an expense; toAccountId keeps its
        // default. Income does the reverse, and a line with both accounts is a transfer.
        TTransaction t;
        t.fromAccountId = account;
        t.amountOut = out;
        t.tax = tax;
        t.description = std::move(text);
        return t;
    }
    static TTransaction Income(uint64_t account, double in, double tax = 0)
    {
        TTransaction t;
        t.toAccountId = account;
        t.amountIn = in;
        t.tax = tax;
        return t;
    }
    std::vector<TTransaction> Parts(uint64_t splitId, bool texts = true)
    {
        std::vector<TTransaction> parts;
        db->GetSplitParts(splitId, parts, texts);
        // Sorting by id makes an index mean the same part before and after an edit. Kept parts
        // hold their place and a new part, whose id is higher, comes last.
        std::sort(parts.begin(), parts.end(), [](const TTransaction& a, const TTransaction& b) {
            return a.GetId() < b.GetId();
        });
        return parts;
    }
    // Every part of the split, hidden ones included.
    size_t AllPartCount(uint64_t splitId)
    {
        // This counts in the transaction table itself because Parts asks for the split's parts as
        // the current user sees them, which would miss the hidden ones.
        size_t n = 0;
        for (const auto& [id, e] : db->GetTable(vemar::tblTransactions))
            if (static_cast<const vemar::TTransactionRecord&>(*e).splitId == splitId) ++n;
        return n;
    }
    // Bank belongs to user 77 and is read only for the others; user 55 works now.
    void LogInWithReadOnlyBank()
    {
        // The account is changed on a clone and handed back through StoreEntry, which takes over
        // the pointer, so the entry in the table is not touched directly.
        auto account = std::unique_ptr<vemar::TBaseEntry>(db->FindEntry(bank, vemar::tblObjects)->Clone());
        // The first argument marks the entry read only for others and the second hides it from
        // them; the hidden parts test uses (0, 1, 77) for the latter.
        account->SetOwner(1, 0, 77);
        db->StoreEntry(std::move(account), vemar::CurrentTimestamp());
        db->ClearUndoHistory();
        // The user changes last, so that the account is still stored under the earlier user and
        // not by user 55, for whom it is read only.
        db->SetCurrentUser(55);
    }
};

TEST_F(SplitDocumentTest, NewSplitIsOneExpenseLineOfTheChosenOrFirstAccount)
{
    TSplitDocument doc(*db);
    // Begin takes the copy flag, the date, the id of the split to open (0 for a new one) and the
    // account to use for a new split.
    ASSERT_TRUE(doc.Begin(false, vemar::ADate(20000), 0, bank));
    EXPECT_EQ(doc.Mode(), ui::TSplitMode::New);
    EXPECT_EQ(doc.AccountId(), bank);
    ASSERT_EQ(doc.LineCount(), 1);
    EXPECT_EQ(doc.Lines()[0].fromAccountId, bank);
    EXPECT_EQ(doc.Lines()[0].toAccountId, 0u);
    EXPECT_EQ(doc.Split().date, vemar::ADate(20000));

    TSplitDocument first(*db);
    // With account 0 the document falls back to the first entry of its own account list, and the
    // starting line must be on that same account.
    ASSERT_TRUE(first.Begin(false, vemar::ADate(20000), 0, 0));
    EXPECT_EQ(first.AccountId(), first.Accounts().front().GetId());
    EXPECT_EQ(first.Lines()[0].fromAccountId, first.AccountId());
}

TEST_F(SplitDocumentTest, NoAccountMeansTheEditorDoesNotOpen)
{
    // With both accounts of the fixture deleted there is nothing a new split could belong to, so
    // Begin returns false instead of opening with an empty list.
    for (uint64_t id : {cash, bank}) db->DeleteEntry(vemar::tblObjects, id);
    TSplitDocument doc(*db);
    EXPECT_FALSE(doc.Begin(false, vemar::ADate(20000), 0, 0));
}

TEST_F(SplitDocumentTest, TheSplitsOwnAccountIsListedWhenTheListsHideIt)
{
    const uint64_t split = StoreSplit({Expense(cash, 10)});
    // The account is hidden only after the split was stored on it. Begin then has to add it to the
    // list, or the account box would have no entry for the split being edited.
    static_cast<vemar::TAccount*>(db->FindEntryForChange(cash, vemar::tblObjects))->visible = 0; // not in the lists

    TSplitDocument doc(*db);
    ASSERT_TRUE(doc.Begin(false, vemar::ADate(0), split, 0));
    EXPECT_EQ(doc.AccountId(), cash);
    // This stops the test on a negative index, which the cast to size_t below would turn into a
    // read far past the end.
    ASSERT_GE(doc.AccountIndex(), 0);
    EXPECT_EQ(doc.Accounts()[static_cast<size_t>(doc.AccountIndex())].GetId(), cash);
}

TEST_F(SplitDocumentTest, NetOfTaxLinesRoundTrip)
{
    // A tax this small is not taken out of the amount: the line opens with 22 and is stored with
    // 22 again, although the tax itself still counts in TaxTotal.
    TTransaction tiny = Expense(cash, 22, 0.00005);
    const uint64_t split = StoreSplit({Income(cash, 110, 10), Expense(cash, 50, 5), tiny});
    const std::vector<TTransaction> before = Parts(split);

    TSplitDocument doc(*db);
    ASSERT_TRUE(doc.Begin(false, vemar::ADate(0), split, 0));
    ASSERT_EQ(doc.LineCount(), 3);
    // Lines are looked up by part id, so the test does not depend on the order in which the
    // document lists them.
    auto line = [&](uint64_t id) -> TTransaction& { return doc.Lines()[static_cast<size_t>(doc.LineOfPart(id))]; };
    for (const TTransaction& p : before) {
        const TTransaction& l = line(p.GetId());
        // Each line holds its amount without tax: 110 - 10 = 100 for the income and 50 - 5 = 45
        // for the larger expense.
        if (p.toAccountId != 0) EXPECT_DOUBLE_EQ(l.amountIn, 100);
        else if (p.tax > 1) EXPECT_DOUBLE_EQ(l.amountOut, 45);
        else EXPECT_DOUBLE_EQ(l.amountOut, 22);
    }
    // The total is net as well, with income added and expenses subtracted: 100 - 45 - 22 = 33. The
    // tax total is 10 + 5 + 0.00005.
    EXPECT_DOUBLE_EQ(doc.AccountTotal(), 100 - 45 - 22);
    EXPECT_DOUBLE_EQ(doc.TaxTotal(), 15.00005);

    // The net amount stays at 45 when the tax changes, so Commit has to store 45 + 7 = 52 and not
    // the earlier 50.
    line(before[1].GetId()).tax = 7; // the user changed the tax of the 50 expense
    const ui::TSplitResult result = doc.Commit();
    ASSERT_EQ(result.outcome, TSplitOutcome::Stored);
    EXPECT_EQ(result.id, split);
    const std::vector<TTransaction> after = Parts(split);
    ASSERT_EQ(after.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(after[i].GetId(), before[i].GetId());
    EXPECT_DOUBLE_EQ(after[0].amountIn, 110);
    EXPECT_DOUBLE_EQ(after[1].amountOut, 52);
    EXPECT_DOUBLE_EQ(after[2].amountOut, 22);
}

TEST_F(SplitDocumentTest, PartIdsAreKeptAcrossAnEdit)
{
    const uint64_t split = StoreSplit({Expense(cash, 10, 0, u"Bread"), Expense(cash, 20, 0, u"Milk"),
                                       Expense(cash, 30, 0, u"Eggs")});
    const std::vector<TTransaction> before = Parts(split);
    TSplitDocument doc(*db);
    ASSERT_TRUE(doc.Begin(false, vemar::ADate(0), split, 0));
    // LineOfPart is asked again before each command, since deleting a line shifts the indexes of
    // those below it.
    doc.Lines()[static_cast<size_t>(doc.LineOfPart(before[1].GetId()))].amountOut = 25;
    doc.DeleteLine(doc.LineOfPart(before[2].GetId()));
    // CopyLine returns the index of the new line. The copy must not keep Bread's part id, or
    // Commit would write two lines to one part.
    const int copied = doc.CopyLine(doc.LineOfPart(before[0].GetId()));
    doc.Lines()[static_cast<size_t>(copied)].description = u"Rolls";
    ASSERT_EQ(doc.Commit().outcome, TSplitOutcome::Stored);

    const std::vector<TTransaction> after = Parts(split);
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0].GetId(), before[0].GetId());
    EXPECT_EQ(after[0].description, u"Bread");
    EXPECT_EQ(after[1].GetId(), before[1].GetId());
    EXPECT_DOUBLE_EQ(after[1].amountOut, 25);
    EXPECT_GT(after[2].GetId(), before[2].GetId()); // the copy is a new part; Eggs went
    EXPECT_EQ(after[2].description, u"Rolls");
    EXPECT_EQ(db->FindEntry(before[2].GetId(), vemar::tblTransactions), nullptr);

    // One undo step takes the whole edit back.
    db->Undo();
    // Change, deletion and insertion belong to one undo step, so a single Undo must bring back
    // Eggs under its old id, remove Rolls and return Milk from 25 to 20.
    const std::vector<TTransaction> undone = Parts(split);
    ASSERT_EQ(undone.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(undone[i].GetId(), before[i].GetId());
    EXPECT_DOUBLE_EQ(undone[1].amountOut, 20);
}

// A part is hidden from the user by its own bytes or through a classification hidden from them: the
// editor never shows it, an edit keeps it as it is (its price included), a copy leaves it out, and
// the split cannot move to another account, which the hidden part would have to follow.
TEST_F(SplitDocumentTest, PartsHiddenFromTheUserAreKept)
{
    const uint64_t clothing = AddCategory(u"Clothing", vemar::rootExpense);
    const uint64_t sam = AddCategory(u"Sam", vemar::rootFamilyMembers);
    // Both classifications are hidden from everyone but user 77, so a part that refers to one of
    // them is hidden from user 55 even if its own bytes are open.
    for (uint64_t id : {clothing, sam}) db->FindEntryForChange(id, vemar::tblObjects)->SetOwner(0, 1, 77);
    // Each case names one way to hide a part. The functions get the part and then the ids of
    // clothing and sam, and use the one they need.
    const struct {
        const char* what;
        void (*hide)(vemar::TBaseEntry&, uint64_t, uint64_t);
    } cases[] = {
        {"by its own bytes", [](vemar::TBaseEntry& e, uint64_t, uint64_t) { e.SetOwner(0, 1, 77); }},
        {"through its category",
         [](vemar::TBaseEntry& e, uint64_t c, uint64_t) { static_cast<TTransaction&>(e).tagged.categoryId = c; }},
        {"through its family member",
         [](vemar::TBaseEntry& e, uint64_t, uint64_t f) { static_cast<TTransaction&>(e).tagged.familyMemberId = f; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case left user 55 logged in; the setup has to run as user 0 again.
        db->SetCurrentUser(0);
        const uint64_t split = StoreSplit({Expense(cash, 10, 0, u"Bread"), Expense(cash, 99, 0, u"Gift")});
        // Parts sorts by id and Gift was stored second, so the last part is the one to hide.
        const uint64_t secretId = Parts(split).back().GetId();
        auto hidden = std::make_unique<TTransaction>(Parts(split).back());
        c.hide(*hidden, clothing, sam);
        // The changed copy still carries the part's id, so storing it replaces Gift instead of
        // adding a third part.
        ASSERT_NE(db->StoreEntry(std::move(hidden), vemar::CurrentTimestamp()), 0u);
        db->ClearUndoHistory();
        db->SetCurrentUser(55);

        TSplitDocument doc(*db);
        ASSERT_TRUE(doc.Begin(false, vemar::ADate(0), split, 0));
        ASSERT_EQ(doc.LineCount(), 1);
        // A hidden part locks the split's account but not its visible lines, which can still be
        // edited. A read-only line is what makes the whole split view only.
        EXPECT_TRUE(doc.AccountLocked());
        EXPECT_FALSE(doc.ViewOnly());
        // ChangeAccount is called in spite of the lock to show that Commit itself refuses the
        // move, whatever the form allows. The index just has to differ from the current one.
        doc.ChangeAccount(doc.AccountIndex() == 0 ? 1 : 0);
        // An unchanged journal length shows that the refusal comes before anything is written, not
        // that writes were made and then taken back.
        const size_t journal = db->Journal().size();
        EXPECT_EQ(doc.Commit().outcome, TSplitOutcome::HiddenParts);
        EXPECT_EQ(db->Journal().size(), journal);
        EXPECT_EQ(db->GetUndoKind(), 0u);

        // Opening the split again on the same document drops the refused account change, so the
        // next Commit starts from the stored state.
        ASSERT_TRUE(doc.Begin(false, vemar::ADate(0), split, 0));
        doc.Lines()[0].amountOut = 12;
        doc.NewLine();
        ASSERT_EQ(doc.Commit().outcome, TSplitOutcome::Stored);
        // Three parts are the edited Bread, the hidden Gift and the new line, which is stored
        // although nothing was entered in it.
        EXPECT_EQ(AllPartCount(split), 3u);
        const auto* kept = static_cast<const vemar::TTransactionRecord*>(db->FindEntry(secretId, vemar::tblTransactions));
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(kept->splitId, split);
        EXPECT_EQ(kept->fromAccountId, cash);
        EXPECT_DOUBLE_EQ(kept->amountOut, 99);

        TSplitDocument copy(*db);
        ASSERT_TRUE(copy.Begin(true, vemar::ADate(21000), split, 0));
        EXPECT_EQ(copy.LineCount(), 2) << "the hidden part is not copied";
        // No hidden part comes along into the copy, so nothing ties it to the account and the lock
        // is off.
        EXPECT_FALSE(copy.AccountLocked());
        const ui::TSplitResult copied = copy.Commit();
        ASSERT_EQ(copied.outcome, TSplitOutcome::Stored);
        EXPECT_EQ(AllPartCount(copied.id), 2u);
    }
}

TEST_F(SplitDocumentTest, ALineOnAReadOnlyAccountStoresNothingAndSaysWhich)
{
    const uint64_t split = StoreSplit({Expense(cash, 10, 0, u"Bread")});
    // The split is stored before this call, while the accounts are still open to the current user.
    LogInWithReadOnlyBank();
    TSplitDocument doc(*db);
    ASSERT_TRUE(doc.Begin(false, vemar::ADate(0), split, 0));
    EXPECT_FALSE(doc.ViewOnly());
    doc.Lines()[0].amountOut = 11;
    const int line = doc.NewLine();
    doc.Lines()[static_cast<size_t>(line)].fromAccountId = bank;
    const uint32_t undo = db->UndoPosition();

    const ui::TSplitResult result = doc.Commit();
    EXPECT_EQ(result.outcome, TSplitOutcome::Restricted);
    // The line number counts from 0 and names the offending line, so the editor can point to it.
    EXPECT_EQ(result.line, 1);
    EXPECT_EQ(db->UndoPosition(), undo);
    const std::vector<TTransaction> parts = Parts(split);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_DOUBLE_EQ(parts[0].amountOut, 10);
}

TEST_F(SplitDocumentTest, ASplitWithAReadOnlyLineOpensViewOnly)
{
    // One of the two parts is on the bank account, and that is enough to make the whole split view
    // only.
    const uint64_t split = StoreSplit({Expense(cash, 10), Expense(bank, 5)});
    LogInWithReadOnlyBank();
    TSplitDocument doc(*db);
    ASSERT_TRUE(doc.Begin(false, vemar::ADate(0), split, 0));
    EXPECT_TRUE(doc.ViewOnly());
}

TEST_F(SplitDocumentTest, ARefusalHalfWayTakesBackWhatWasWritten)
{
    const uint64_t split = StoreSplit({Expense(cash, 10, 0, u"Bread"), Expense(cash, 20, 0, u"Milk")});
    const std::vector<TTransaction> before = Parts(split);
    const size_t entries = db->GetTable(vemar::tblTransactions).size();
    TSplitDocument doc(*db);
    ASSERT_TRUE(doc.Begin(false, vemar::ADate(0), split, 0));
    // The edit changes a line, deletes one and adds one, so that all three kinds of work have to
    // be undone when the store fails.
    doc.Lines()[0].amountOut = 15;
    doc.DeleteLine(1);
    doc.NewLine();
    // The switch is set only now, after the split to be edited has been stored and opened. It
    // stays on for the new split further down.
    db->failSplitStores = true;
    const uint32_t undo = db->UndoPosition();

    EXPECT_EQ(doc.Commit().outcome, TSplitOutcome::Refused);
    EXPECT_EQ(db->UndoPosition(), undo);
    // The rollback must not leave the withdrawn changes behind as a redo step, or the user could
    // bring the refused edit back with Redo.
    EXPECT_EQ(db->GetRedoKind(), 0u);
    EXPECT_EQ(db->GetTable(vemar::tblTransactions).size(), entries);
    const std::vector<TTransaction> after = Parts(split);
    ASSERT_EQ(after.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(after[i].GetId(), before[i].GetId());
        EXPECT_DOUBLE_EQ(after[i].amountOut, before[i].amountOut);
        EXPECT_EQ(after[i].description, before[i].description);
    }

    // A new split refused half-way leaves nothing behind.
    TSplitDocument fresh(*db);
    ASSERT_TRUE(fresh.Begin(false, vemar::ADate(0), 0, cash));
    EXPECT_EQ(fresh.Commit().outcome, TSplitOutcome::Refused);
    EXPECT_EQ(db->GetTable(vemar::tblTransactions).size(), entries);
}

TEST_F(SplitDocumentTest, CopyIsANewSplitOfTheCurrentUserWithNewParts)
{
    TTransaction owned = Expense(cash, 10, 1, u"Bread");
    // The source part is marked read only. The copy's lines must not inherit the mark, which is
    // checked with IsReadOnly below.
    owned.SetOwner(1, 0, 0);
    const uint64_t split = StoreSplit({owned, Income(cash, 4)});
    const std::vector<TTransaction> source = Parts(split);
    TSplitDocument doc(*db);
    ASSERT_TRUE(doc.Begin(true, vemar::ADate(21000), split, 0));
    EXPECT_EQ(doc.Mode(), ui::TSplitMode::Copy);
    EXPECT_EQ(doc.Split().GetId(), 0u);
    // An id of 0 makes Commit store each line as a new part; a line keeping its source id would
    // overwrite the original's part.
    for (const TTransaction& l : doc.Lines()) {
        EXPECT_EQ(l.GetId(), 0u);
        EXPECT_FALSE(l.IsReadOnly());
    }
    const ui::TSplitResult result = doc.Commit();
    ASSERT_EQ(result.outcome, TSplitOutcome::Stored);
    EXPECT_NE(result.id, split);
    const std::vector<TTransaction> copy = Parts(result.id);
    ASSERT_EQ(copy.size(), 2u);
    // The copy takes the date given to Begin, not the date of the source split.
    EXPECT_EQ(copy[0].date, vemar::ADate(21000));
    // The expense of 10 with a tax of 1 is held as 9 in the copy's line and stored as 9 + 1 = 10.
    EXPECT_DOUBLE_EQ(copy[0].amountOut, 10); // the tax went out and back in
    EXPECT_EQ(Parts(split).size(), 2u);
    EXPECT_EQ(Parts(split)[0].GetId(), source[0].GetId());
}

TEST_F(SplitDocumentTest, EditOfAPartFindsItsLineAndAGoneSplitIsNotStored)
{
    const uint64_t split = StoreSplit({Expense(cash, 10), Expense(cash, 20)});
    const std::vector<TTransaction> parts = Parts(split);
    TSplitDocument doc(*db);
    ASSERT_TRUE(doc.Begin(false, vemar::ADate(0), split, bank));
    EXPECT_EQ(doc.AccountId(), cash); // the split's own account wins
    EXPECT_GE(doc.LineOfPart(parts[1].GetId()), 0);
    EXPECT_EQ(doc.LineOfPart(12345), -1);

    // The split is deleted behind the open document. Commit has to notice this and report Gone,
    // and must not create the split again from the lines it still holds.
    db->DeleteTransaction(split);
    EXPECT_EQ(doc.Commit().outcome, TSplitOutcome::Gone);
    EXPECT_EQ(AllPartCount(split), 0u);
}

TEST_F(SplitDocumentTest, KindCellCyclesExpenseIncomeTransfer)
{
    TSplitDocument doc(*db);
    ASSERT_TRUE(doc.Begin(false, vemar::ADate(0), 0, cash));
    // The reference stays valid through the loop because CycleKind changes the line in place and
    // no line is added or removed.
    TTransaction& t = doc.Lines()[0];
    t.amountOut = 30;
    t.tax = 3;
    struct Step {
        uint64_t from, to;
        double out, in;
    };
    // Starting from an expense of 30, the amount first moves to the deposited side, then stands on
    // both sides of a transfer, and returns to the withdrawn side alone. Until another account is
    // chosen, both sides of the transfer are the split's account. The tax of 3 is kept throughout.
    const Step steps[] = {{0, cash, 0, 30}, {cash, cash, 30, 30}, {cash, 0, 30, 0}};
    for (const Step& s : steps) {
        doc.CycleKind(0);
        EXPECT_EQ(t.fromAccountId, s.from);
        EXPECT_EQ(t.toAccountId, s.to);
        EXPECT_DOUBLE_EQ(t.amountOut, s.out);
        EXPECT_DOUBLE_EQ(t.amountIn, s.in);
        EXPECT_DOUBLE_EQ(t.tax, 3);
    }
}

TEST_F(SplitDocumentTest, ChangingTheAccountRepointsTheLines)
{
    const uint64_t other = AddAccount(u"Card");
    TSplitDocument doc(*db);
    ASSERT_TRUE(doc.Begin(false, vemar::ADate(0), 0, cash));
    // The starting line is removed so that the four added lines have the indexes 0 to 3 used in
    // the comparison.
    doc.Lines().clear();
    auto add = [&](uint64_t from, uint64_t to) {
        TTransaction t;
        t.fromAccountId = from;
        t.toAccountId = to;
        doc.AddLine(t);
    };
    add(cash, 0);      // expense
    add(0, cash);      // income
    add(other, cash);  // transfer into the split's account
    add(cash, other);  // transfer out of it
    int bankIndex = -1;
    // ChangeAccount wants a position in the document's account list, whose order the test does not
    // assume.
    for (size_t i = 0; i < doc.Accounts().size(); ++i)
        if (doc.Accounts()[i].GetId() == bank) bankIndex = static_cast<int>(i);
    doc.ChangeAccount(bankIndex);
    EXPECT_EQ(doc.AccountId(), bank);
    // Wherever a line named cash it must now name bank, while the card side of the two transfers
    // stays as it was.
    const std::pair<uint64_t, uint64_t> expected[] = {{bank, 0}, {0, bank}, {other, bank}, {bank, other}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(doc.Lines()[i].fromAccountId, expected[i].first) << i;
        EXPECT_EQ(doc.Lines()[i].toAccountId, expected[i].second) << i;
    }
}

TEST_F(SplitDocumentTest, TheFieldEditedLongestAgoFollows)
{
    TSplitDocument doc(*db);
    ASSERT_TRUE(doc.Begin(false, vemar::ADate(0), 0, cash));
    TTransaction& t = doc.Lines()[0];

    // Quantity 1: price 12.5 gives the amount; then the amount 30 gives the quantity 2.4.
    doc.ResetEditOrder(t);
    // The edit order runs from the field edited longest ago to the latest. Recalculate moves the
    // edited field to the back, then computes the one now at the front and returns it. The
    // computed field keeps its place, so after price and then amount the quantity is at the front:
    // 30 / 12.5 = 2.4.
    double price = 12.5;
    EXPECT_EQ(doc.Recalculate(0, ui::lfPrice, price), ui::lfAmount);
    EXPECT_DOUBLE_EQ(t.amountOut, 12.5);
    t.amountOut = 30;
    EXPECT_EQ(doc.Recalculate(0, ui::lfAmount, price), ui::lfQuantity);
    EXPECT_DOUBLE_EQ(t.quantity, 2.4);
    EXPECT_EQ(doc.EditOrder(), (std::vector<uint8_t>{ui::lfQuantity, ui::lfPrice, ui::lfAmount}));

    // Quantity 1 and the amount first: the price follows, the quantity stays.
    t.quantity = 1;
    // The order has to be reset, since the quantity is still at its front from the edits above and
    // would follow again. With a quantity of 1 the reset puts it behind the price.
    doc.ResetEditOrder(t);
    t.amountOut = 30;
    EXPECT_EQ(doc.Recalculate(0, ui::lfAmount, price), ui::lfPrice);
    EXPECT_DOUBLE_EQ(price, 30);
    EXPECT_DOUBLE_EQ(t.quantity, 1);

    // Quantity 4: the amount gives the quantity from the price; without a price the quantity is 1.
    t.quantity = 4;
    // For a quantity other than 1 the reset puts the quantity first, so an edited amount
    // recomputes it: 10 / 2.5 = 4.
    doc.ResetEditOrder(t);
    t.amountOut = 10;
    price = 2.5;
    EXPECT_EQ(doc.Recalculate(0, ui::lfAmount, price), ui::lfQuantity);
    EXPECT_DOUBLE_EQ(t.quantity, 4);
    t.quantity = 4;
    doc.ResetEditOrder(t);
    price = 0;
    doc.Recalculate(0, ui::lfAmount, price);
    EXPECT_DOUBLE_EQ(t.quantity, 1);

    // An income line takes the amount on its deposited side; a quantity of 0 empties the price.
    t.fromAccountId = 0;
    t.toAccountId = cash;
    t.quantity = 0;
    doc.ResetEditOrder(t);
    // The edited quantity gives the amount 0 * 3 = 0. When the amount is edited next, the price
    // would be 0 / 0, and NaN is the document's value for an empty price.
    price = 3;
    doc.Recalculate(0, ui::lfQuantity, price); // front: amount
    EXPECT_DOUBLE_EQ(t.amountIn, 0);
    doc.Recalculate(0, ui::lfAmount, price); // front: price
    EXPECT_TRUE(std::isnan(price));
}

TEST_F(SplitDocumentTest, TaxRateSetsEveryLineFromItsTaxSide)
{
    TSplitDocument doc(*db);
    ASSERT_TRUE(doc.Begin(false, vemar::ADate(0), 0, cash));
    doc.Lines()[0].amountOut = 50;
    doc.AddLine(Income(cash, 80));
    TTransaction transfer = Expense(bank, 40);
    transfer.toAccountId = cash;
    // A transfer is taxed on what is deposited: 60 * 0.1 = 6, where the withdrawn 40 would give 4.
    transfer.amountIn = 60;
    doc.AddLine(transfer);
    doc.ApplyTaxRate(0.1);
    EXPECT_DOUBLE_EQ(doc.Lines()[0].tax, 5);
    EXPECT_DOUBLE_EQ(doc.Lines()[1].tax, 8);
    EXPECT_DOUBLE_EQ(doc.Lines()[2].tax, 6);
    doc.ApplyTaxRate(2.5); // held at 100 %
    EXPECT_DOUBLE_EQ(doc.Lines()[0].tax, 50);
    // A rate that is not a number counts as 0, so NaN does not get into the lines and their
    // totals.
    doc.ApplyTaxRate(std::nan(""));
    EXPECT_DOUBLE_EQ(doc.Lines()[0].tax, 0);
}

// What the lines hold is what the grid shows: a computed amount and a tax from a rate are rounded to
// the decimals of their account's currency (none for yen).
TEST_F(SplitDocumentTest, ComputedAmountsAndTaxesAreRoundedToTheirCurrency)
{
    const uint64_t jpy = CurrencyOf(u"JPY");
    // The decimals are set before the document opens and before any rounding takes place.
    static_cast<vemar::TCurrency*>(db->FindEntryForChange(jpy, vemar::tblObjects))->decimals = 0;
    const uint64_t yen = AddAccount(u"Yen", jpy);
    TSplitDocument doc(*db);
    ASSERT_TRUE(doc.Begin(false, vemar::ADate(0), 0, cash));
    EXPECT_EQ(doc.Decimals(), 2);
    TTransaction& t = doc.Lines()[0];
    t.quantity = 3;
    doc.ResetEditOrder(t);
    double price = 1.111;
    doc.Recalculate(0, ui::lfQuantity, price); // front: the amount
    // The comparison is exact on purpose: 3 * 1.111 = 3.333 has to be held as 3.33 itself, not as
    // a value close to it.
    EXPECT_EQ(t.amountOut, 3.33);
    doc.AddLine(Expense(yen, 1001));
    // The tax is computed from the rounded amount: 3.33 * 0.0333 = 0.110889 becomes 0.11. The
    // second line follows its own account's currency and not the split's, so 1001 * 0.0333 =
    // 33.3333 becomes 33.
    doc.ApplyTaxRate(0.0333);
    EXPECT_EQ(doc.Lines()[0].tax, 0.11);
    EXPECT_EQ(doc.Lines()[1].tax, 33) << "yen have no decimals";
}

// A refused text belongs to its line: it moves up with the line when one above is deleted, and goes
// with its own line.
TEST_F(SplitDocumentTest, RefusedTextsFollowTheirLines)
{
    TSplitDocument doc(*db);
    ASSERT_TRUE(doc.Begin(false, vemar::ADate(0), 0, cash));
    doc.NewLine();
    doc.NewLine();
    doc.SetRefusedText(0, ui::scAmount, QStringLiteral("1x"));
    doc.SetRefusedText(2, ui::scTax, QStringLiteral("2x"));
    // Both variables start with values other than the expected ones, so the checks pass only if
    // FirstRefusedText writes them.
    int line = -1;
    ui::TSplitColumn column = ui::scPrice;
    ASSERT_TRUE(doc.FirstRefusedText(line, column));
    EXPECT_EQ(line, 0);
    EXPECT_EQ(column, ui::scAmount);
    doc.DeleteLine(1);
    ASSERT_NE(doc.RefusedText(1, ui::scTax), nullptr);
    EXPECT_EQ(*doc.RefusedText(1, ui::scTax), QStringLiteral("2x"));
    doc.DeleteLine(0);
    ASSERT_TRUE(doc.FirstRefusedText(line, column));
    EXPECT_EQ(line, 0);
    EXPECT_EQ(column, ui::scTax);
    doc.ApplyTaxRate(0.1); // every tax is a number now
    EXPECT_FALSE(doc.FirstRefusedText(line, column));
}

TEST_F(SplitDocumentTest, ALineFromAnEarlierTransactionIsNetOfTaxOnTheSplitsAccount)
{
    TSplitDocument doc(*db);
    ASSERT_TRUE(doc.Begin(false, vemar::ADate(0), 0, cash));
    TTransaction source = Expense(bank, 22, 2, u"Lunch");
    // The split link, loan link, files and id belong to the earlier transaction. Carrying them
    // over would tie the new line to records that are not its own.
    source.splitId = 777;
    source.loanId = 5;
    source.files = u"a.pdf;";
    source.SetId(4242);
    const int line = doc.AddLineFromTransaction(source);
    const TTransaction& t = doc.Lines()[static_cast<size_t>(line)];
    EXPECT_EQ(t.GetId(), 0u);
    EXPECT_EQ(t.fromAccountId, cash);
    EXPECT_EQ(t.splitId, 0u);
    EXPECT_EQ(t.loanId, 0u);
    EXPECT_TRUE(t.files.empty());
    // The amount is made net as it is when a split is opened, 22 - 2 = 20, and the account changes
    // from bank to the split's cash.
    EXPECT_DOUBLE_EQ(t.amountOut, 20);
    EXPECT_EQ(t.description, u"Lunch");

    TTransaction tiny = Expense(bank, 22, 0.00005);
    EXPECT_DOUBLE_EQ(doc.Lines()[static_cast<size_t>(doc.AddLineFromTransaction(tiny))].amountOut, 22);
    // Removing the starting line leaves Lunch as the first part, stored as 20 + 2 = 22. After
    // Commit the document's split holds its new id, which is used here to read the parts.
    doc.DeleteLine(0);
    ASSERT_EQ(doc.Commit().outcome, TSplitOutcome::Stored);
    EXPECT_DOUBLE_EQ(Parts(doc.Split().GetId())[0].amountOut, 22);
}

TEST_F(SplitDocumentTest, ASuggestionFillsByTheShownColumns)
{
    const uint64_t family = AddCategory(u"Anna", 6);
    TSplitDocument doc(*db);
    ASSERT_TRUE(doc.Begin(false, vemar::ADate(0), 0, cash));
    TTransaction source = Expense(bank, 100, 10, u"Groceries");
    source.tagged.categoryId = food;
    source.tagged.familyMemberId = family;
    source.quantity = 3;
    const std::vector<int> withTax = {0, 0, ui::scDescription, ui::scAmount, ui::scTax, ui::scFamily, ui::scQuantity};

    doc.FillFromSuggestion(0, source, withTax);
    TTransaction& t = doc.Lines()[0];
    EXPECT_EQ(t.description, u"Groceries");
    EXPECT_EQ(t.tagged.categoryId, food);
    EXPECT_EQ(t.tagged.familyMemberId, family);
    // With the tax column shown, the source's 100 is divided into 90 net and a tax of 10.
    EXPECT_DOUBLE_EQ(t.amountOut, 90);
    EXPECT_DOUBLE_EQ(t.tax, 10);
    EXPECT_DOUBLE_EQ(t.quantity, 3);

    // Amounts already entered stay; hidden columns take nothing.
    TTransaction other = source;
    other.amountOut = 5;
    other.tagged.categoryId = 0;
    other.tagged.familyMemberId = 0;
    const int second = doc.NewLine();
    doc.FillFromSuggestion(second, source, {0, 0, ui::scDescription, ui::scAmount});
    TTransaction& u = doc.Lines()[static_cast<size_t>(second)];
    // Without a tax column the user could not see a tax that was split off, so the line takes the
    // full 100 with a tax of 0. The family member and the quantity keep their defaults for the
    // same reason.
    EXPECT_DOUBLE_EQ(u.amountOut, 100);
    EXPECT_DOUBLE_EQ(u.tax, 0);
    EXPECT_EQ(u.tagged.familyMemberId, 0u);
    EXPECT_DOUBLE_EQ(u.quantity, 1);
    // A second suggestion does not replace the amount of 100 with its 5, but its missing category
    // does apply and leaves the line without one.
    doc.FillFromSuggestion(second, other, {0, 0, ui::scDescription, ui::scAmount});
    EXPECT_DOUBLE_EQ(u.amountOut, 100);
    EXPECT_EQ(u.tagged.categoryId, 0u);
}

TEST_F(SplitDocumentTest, AListEntrySuggestionSetsItsFieldAndEmptiesTheDescription)
{
    const uint64_t payee = AddCategory(u"Baker", 7);
    const uint64_t tag = AddCategory(u"Holiday", 5);
    TSplitDocument doc(*db);
    ASSERT_TRUE(doc.Begin(false, vemar::ADate(0), 0, cash));
    TTransaction& t = doc.Lines()[0];
    t.amountOut = 12;
    t.description = u"Sal";
    // Only the entry's id is passed, so ApplyListEntry has to find out from the entry itself which
    // field of the line it belongs to. The typed search text is cleared because it was not meant
    // as a description.
    doc.ApplyListEntry(0, salary); // an income category makes an income line, amount and all
    EXPECT_EQ(t.tagged.categoryId, salary);
    EXPECT_EQ(t.fromAccountId, 0u);
    EXPECT_EQ(t.toAccountId, cash);
    EXPECT_DOUBLE_EQ(t.amountIn, 12);
    EXPECT_TRUE(t.description.empty());
    doc.ApplyListEntry(0, food);
    EXPECT_EQ(t.fromAccountId, cash);
    EXPECT_EQ(t.toAccountId, 0u);
    EXPECT_DOUBLE_EQ(t.amountOut, 12);
    doc.ApplyListEntry(0, payee);
    EXPECT_EQ(t.tagged.payeeId, payee);
    doc.ApplyListEntry(0, tag);
    // Applying the same tag twice must leave it in the list once.
    doc.ApplyListEntry(0, tag);
    EXPECT_EQ(t.tags, std::vector<uint64_t>{tag});
}

TEST_F(SplitDocumentTest, ClassificationGoesToOneLineOrToAll)
{
    const uint64_t tag1 = AddCategory(u"A", 5);
    const uint64_t tag2 = AddCategory(u"B", 5);
    TSplitDocument doc(*db);
    ASSERT_TRUE(doc.Begin(false, vemar::ADate(0), 0, cash));
    doc.NewLine();
    doc.SetClassification(ui::TClassKind::Category, food, false, 1);
    EXPECT_EQ(doc.Lines()[0].tagged.categoryId, 0u);
    EXPECT_EQ(doc.Lines()[1].tagged.categoryId, food);
    doc.SetClassification(ui::TClassKind::Payee, 9, true, 0);
    EXPECT_EQ(doc.Lines()[0].tagged.payeeId, 9u);
    EXPECT_EQ(doc.Lines()[1].tagged.payeeId, 9u);
    doc.AddTags({tag1}, false, true, 0);
    doc.AddTags({tag1, tag2}, false, false, 0);
    EXPECT_EQ(doc.Lines()[0].tags, (std::vector<uint64_t>{tag1, tag2}));
    // An empty list with both flags set removes the tags from both lines.
    doc.AddTags({}, true, true, 0);
    EXPECT_TRUE(doc.Lines()[0].tags.empty());
    EXPECT_TRUE(doc.Lines()[1].tags.empty());
}

} // namespace
