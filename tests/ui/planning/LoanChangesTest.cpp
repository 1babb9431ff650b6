// What the loans list's commands change in the store: delete clears the loan link of the payouts,
// repayments and schedules that name a loan in the same undo step, and passes over (and counts) the
// loans the user may not change; the batch actions store only loans that change, append only tags a
// loan lacks, and one Undo takes back a whole command.
#include <gtest/gtest.h>

#include "LoansFixture.h"
#include "model/Account.h"
#include "model/Category.h"
#include "model/ScheduledTransaction.h"
#include "store/queries/QueryTypes.h"
#include "ui/planning/LoanChanges.h"

namespace loanstest {
namespace {

using vemar::TLoan;

class LoanChangesTest : public LoansFixture {
protected:
    std::vector<uint64_t> LinkedTo(uint64_t loan)
    {
        std::vector<uint64_t> ids;
        for (const auto& [id, entry] : db->GetTable(vemar::tblTransactions))
            if (const auto* t = dynamic_cast<const vemar::TTransactionRecord*>(entry.get()); t && t->loanId == loan)
                ids.push_back(id);
        return ids;
    }
    uint64_t ScheduleLoan()
    {
        const auto* s = dynamic_cast<const vemar::TScheduledTransaction*>(db->FindEntry(bobSchedule, vemar::tblObjects));
        return s != nullptr ? s->loanId : ~0ull;
    }
    // Ann owns a read-only entry; the user logged in is Me.
    void LogInBesideAnn()
    {
        ann = AddUser(u"Ann");
        me = AddUser(u"Me");
        db->ClearUndoHistory();
    }
    void LogIn() { ASSERT_TRUE(db->LoginUser(me)); }
    uint64_t ann = 0, me = 0;
};

TEST_F(LoanChangesTest, DeleteUnlinksWhatNamesTheLoansInOneUndoStep)
{
    const std::vector<uint64_t> carRepayments = LinkedTo(carLoan);
    ASSERT_EQ(24u, carRepayments.size());
    const size_t transactions = db->GetTable(vemar::tblTransactions).size();

    const ui::TChangeOutcome outcome = ui::DeleteLoans(*db, {carLoan, bobLoan, 4242});
    EXPECT_EQ(2, outcome.Changed);
    EXPECT_EQ(0, outcome.Passed);
    EXPECT_EQ(nullptr, db->FindEntry(carLoan, vemar::tblObjects));
    EXPECT_EQ(nullptr, db->FindEntry(bobLoan, vemar::tblObjects));
    EXPECT_EQ(transactions, db->GetTable(vemar::tblTransactions).size()) << "the transactions stay";
    EXPECT_TRUE(LinkedTo(carLoan).empty());
    EXPECT_TRUE(LinkedTo(bobLoan).empty());
    EXPECT_EQ(0u, ScheduleLoan());
    EXPECT_EQ(vemar::ukDelete, db->GetUndoKind());

    db->Undo();
    EXPECT_EQ(u"Car loan", StoredLoan(carLoan).name);
    EXPECT_EQ(u"Loan to Bob", StoredLoan(bobLoan).name);
    EXPECT_EQ(carRepayments, LinkedTo(carLoan));
    EXPECT_EQ(bobLoan, ScheduleLoan());
    EXPECT_EQ(0u, db->GetUndoKind()) << "one step held it all";
}

TEST_F(LoanChangesTest, DeletePassesOverWhatTheUserMayNotChange)
{
    LogInBesideAnn();
    TLoan kates = StoredLoan(tuition);
    kates.SetOwner(1, 0, ann); // Ann's and read only
    db->UpdateLoan(kates);
    // The flat's repayments are on an account Ann keeps read only.
    auto account = std::make_unique<vemar::TAccount>(*db->FindAccount(euroAccount));
    account->LoadStrings(*db);
    account->SetOwner(1, 0, ann);
    db->StoreEntry(std::move(account), vemar::CurrentTimestamp());
    db->ClearUndoHistory();
    LogIn();

    const ui::TChangeOutcome outcome = ui::DeleteLoans(*db, {tuition, flat, carLoan});
    EXPECT_EQ(1, outcome.Changed);
    EXPECT_EQ(2, outcome.Passed);
    EXPECT_EQ(u"Kate's tuition", StoredLoan(tuition).name);
    EXPECT_EQ(u"Flat in Lyon", StoredLoan(flat).name);
    EXPECT_EQ(2u, LinkedTo(flat).size());
    EXPECT_EQ(nullptr, db->FindEntry(carLoan, vemar::tblObjects));

    // Nothing allowed: no undo step at all.
    db->ClearUndoHistory();
    EXPECT_EQ(2, ui::DeleteLoans(*db, {tuition, flat}).Passed);
    EXPECT_EQ(0u, db->GetUndoKind());
}

// What names a loan the user sees may still be hidden from them: a repayment or schedule hidden by
// its own bytes, or through a payee hidden from them. Deleting the loan would clear that link, so
// the delete is refused whole and nothing changes; the Administrator's delete goes ahead.
TEST_F(LoanChangesTest, DeleteIsRefusedWholeWhenWhatNamesTheLoanIsHiddenFromTheUser)
{
    LogInBesideAnn();
    const uint64_t secret = AddListEntry(u"Secret payee", vemar::rootPayees);
    db->FindEntryForChange(secret, vemar::tblObjects)->SetOwner(0, 1, ann);
    const struct {
        const char* what;
        bool schedule;
        void (*hide)(vemar::TTransactionRecord&, uint64_t);
    } cases[] = {
        {"a repayment hidden by its own bytes", false,
         [](vemar::TTransactionRecord& t, uint64_t) { t.SetOwner(0, 1, 0); }},
        {"a repayment through a payee hidden from the user", false,
         [](vemar::TTransactionRecord& t, uint64_t payee) { t.tagged.payeeId = payee; }},
        {"a schedule hidden by its own bytes", true, [](vemar::TTransactionRecord& t, uint64_t) { t.SetOwner(0, 1, 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(db->LoginUser(0));
        const uint64_t loan = AddLoan(u"Tools for Sam", false, 600, usd, checking);
        const uint64_t hidden = c.schedule ? bobSchedule : AddRepayment(loan, 150, today);
        if (c.schedule) {
            auto schedule = std::make_unique<vemar::TScheduledTransaction>(
                *dynamic_cast<const vemar::TScheduledTransaction*>(db->FindEntry(hidden, vemar::tblObjects)));
            schedule->LoadStrings(*db);
            schedule->loanId = loan;
            c.hide(*schedule, secret);
            ASSERT_NE(0u, db->StoreEntry(std::move(schedule), vemar::CurrentTimestamp()));
        } else {
            vemar::TTransaction t = StoredTransaction(hidden);
            c.hide(t, secret);
            ASSERT_NE(0u, db->StoreEntry(std::make_unique<vemar::TTransaction>(t), vemar::CurrentTimestamp()));
        }
        const uint64_t seen = AddRepayment(loan, 150, today - 1);
        db->ClearUndoHistory();
        LogIn();
        const size_t journal = db->Journal().size();

        const ui::TChangeOutcome outcome = ui::DeleteLoans(*db, {loan});
        EXPECT_EQ(0, outcome.Changed);
        EXPECT_EQ(1, outcome.Passed);
        EXPECT_EQ(u"Tools for Sam", StoredLoan(loan).name);
        EXPECT_EQ(c.schedule ? ScheduleLoan() : StoredTransaction(hidden).loanId, loan);
        EXPECT_EQ(StoredTransaction(seen).loanId, loan);
        EXPECT_EQ(journal, db->Journal().size());
        EXPECT_EQ(0u, db->GetUndoKind());

        ASSERT_TRUE(db->LoginUser(0));
        EXPECT_EQ(1, ui::DeleteLoans(*db, {loan}).Changed);
        EXPECT_EQ(c.schedule ? ScheduleLoan() : StoredTransaction(hidden).loanId, 0u);
    }
}

TEST_F(LoanChangesTest, BatchStoresOnlyWhatChangesAndTakesTagsOnce)
{
    const uint64_t school = AddListEntry(u"School", 5);
    const uint64_t urgent = AddListEntry(u"Urgent", 5);
    TLoan kates = StoredLoan(tuition);
    kates.tags = {school};
    db->UpdateLoan(kates);
    db->ClearUndoHistory();
    const uint64_t stamp = db->FindEntry(tuition, vemar::tblObjects)->GetStamp();

    // A tag the loan has already: nothing to store, not even an undo step.
    ui::TEventBatchValues values;
    values.TagIds = {school};
    ui::TChangeOutcome outcome = ui::BatchLoans(*db, ui::baTags, values, {tuition});
    EXPECT_EQ(0, outcome.Changed);
    EXPECT_EQ(stamp, db->FindEntry(tuition, vemar::tblObjects)->GetStamp());
    EXPECT_EQ(0u, db->GetUndoKind());
    TLoan copy = StoredLoan(tuition);
    ui::ApplyActionToLoan(ui::baTags, values, copy, 0);
    EXPECT_EQ((std::vector<uint64_t>{school}), copy.tags) << "the working copy takes no repeat either";

    // Two tags on two loans, one of which has the first: each ends with both, once.
    values.TagIds = {school, urgent};
    outcome = ui::BatchLoans(*db, ui::baTags, values, {tuition, flat});
    EXPECT_EQ(2, outcome.Changed);
    EXPECT_EQ((std::vector<uint64_t>{school, urgent}), StoredLoan(tuition).tags);
    EXPECT_EQ((std::vector<uint64_t>{school, urgent}), StoredLoan(flat).tags);
    // No tag chosen empties the list.
    values.TagIds.clear();
    EXPECT_EQ(2, ui::BatchLoans(*db, ui::baTags, values, {tuition, flat}).Changed);
    EXPECT_TRUE(StoredLoan(flat).tags.empty());

    // Names and comments; one Undo takes the whole batch back.
    db->ClearUndoHistory();
    values.Text = u"Renamed";
    EXPECT_EQ(3, ui::BatchLoans(*db, ui::baDescription, values, {tuition, flat, carLoan}).Changed);
    EXPECT_EQ(u"Renamed", StoredLoan(carLoan).name);
    db->Undo();
    EXPECT_EQ(u"Kate's tuition", StoredLoan(tuition).name);
    EXPECT_EQ(u"Flat in Lyon", StoredLoan(flat).name);
    EXPECT_EQ(u"Car loan", StoredLoan(carLoan).name);
    EXPECT_EQ(0u, db->GetUndoKind());
}

TEST_F(LoanChangesTest, BatchPassesOverReadOnlyLoansAndClassifications)
{
    LogInBesideAnn();
    auto locked = std::make_unique<vemar::TCategory>();
    locked->name = u"Ann's banks";
    locked->parentId = 8;
    locked->SetOwner(1, 0, ann);
    const uint64_t annsBanks = db->AddEntry(std::move(locked), 0, vemar::CurrentTimestamp());
    TLoan kates = StoredLoan(tuition);
    kates.SetOwner(1, 0, ann);
    db->UpdateLoan(kates);
    db->ClearUndoHistory();
    LogIn();

    ui::TEventBatchValues values;
    values.CategoryId = family;
    ui::TChangeOutcome outcome = ui::BatchLoans(*db, ui::baCategory, values, {tuition, flat, bobLoan});
    EXPECT_EQ(2, outcome.Changed);
    EXPECT_EQ(1, outcome.Passed) << "Ann's read-only loan";
    EXPECT_EQ(family, StoredLoan(flat).tagged.categoryId);

    // A category the user may not use: every loan passed over, nothing stored.
    db->ClearUndoHistory();
    values.CategoryId = annsBanks;
    outcome = ui::BatchLoans(*db, ui::baCategory, values, {flat, bobLoan});
    EXPECT_EQ(0, outcome.Changed);
    EXPECT_EQ(2, outcome.Passed);
    EXPECT_EQ(family, StoredLoan(flat).tagged.categoryId);
    EXPECT_EQ(0u, db->GetUndoKind());

    // The owner changes only for the administrator.
    values.OwnerId = ann;
    EXPECT_EQ(0, ui::BatchLoans(*db, ui::baOwner, values, {flat}).Changed);
    EXPECT_EQ(0u, StoredLoan(flat).GetOwner());
}

TEST_F(LoanChangesTest, OnePredicateDecidesWhoMayChangeALoan)
{
    LogInBesideAnn();
    TLoan loan = StoredLoan(flat);
    EXPECT_TRUE(ui::MayChangeLoan(*db, loan)) << "nobody logged in";
    LogIn();
    EXPECT_TRUE(ui::MayChangeLoan(*db, loan));
    loan.SetOwner(1, 0, ann);
    EXPECT_FALSE(ui::MayChangeLoan(*db, loan)) << "another user's read-only loan";
    loan.SetOwner(1, 0, me);
    EXPECT_TRUE(ui::MayChangeLoan(*db, loan)) << "one's own read-only loan";
    EXPECT_TRUE(ui::SameLoan(loan, loan));
    TLoan other = loan;
    other.comment = u"changed";
    EXPECT_FALSE(ui::SameLoan(loan, other));
}

} // namespace
} // namespace loanstest
