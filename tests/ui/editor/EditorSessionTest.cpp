// The editor's flows without a screen: what each entry point prepares, what OK stores (kind of undo
// step, status, dates, currency and loan rules), the fills and the menus.
#include <gtest/gtest.h>

#include "EditorFixture.h"
#include "foundation/SettingsStorage.h"
#include "store/entries/CoreDB.h"
#include "ui/editor/CustomFieldsForm.h"
#include "ui/editor/EditorSession.h"
#include "ui/editor/EditorTexts.h"

#include <QLineEdit>

namespace editortest {
namespace {

using ui::TEditorOutcome;
using ui::TEditorSession;
using vemar::ADate;

// The tests drive a session in the order an editor does: a Begin call prepares the entry, changes
// to Transaction() and Scheduled() take the place of the form, CompleteCollect settles the fields
// for a kind (0 expense, 1 income, 2 transfer), and Commit stores the result.
class EditorSessionTest : public EditorFixture {};

const ADate kMarch3 = ADate::Encode(2025, 3, 3);

// Dated 10 January, not kMarch3, so that a test can tell the date an editor sets from the one its
// source had.
vemar::TTransaction Expense(uint64_t from, double amount, const std::u16string& description = u"Lunch")
{
    vemar::TTransaction t;
    t.fromAccountId = from;
    t.amountOut = amount;
    t.description = description;
    t.date = ADate::Encode(2025, 1, 10);
    return t;
}

TEST_F(EditorSessionTest, NewEntriesAreAddedAsOneAddStep)
{
    struct Case {
        const char* name;
        bool scheduledMode;
        bool moneyOut;
        double amount;
        uint8_t scheduleKind; // what the user chose in the schedule panel
        bool scheduled;       // stored as a scheduled transaction
        double out, in;
    };
    // Two things make a scheduled transaction, each enough alone: a schedule chosen in the panel,
    // or scheduled mode, even with the schedule left at 0.
    const Case cases[] = {
        {"expense", false, true, -25.5, 0, false, 25.5, 0},
        {"income", false, false, 10, 0, false, 0, 10},
        {"nothing prefilled", false, true, 0, 0, false, 0, 0},
        {"plain given a schedule", false, true, -5, vemar::ScheduleRecord::kMonthly, true, 5, 0},
        {"scheduled mode, schedule not set", true, true, -5, 0, true, 5, 0},
    };
    for (const Case& c : cases) {
        // Storing a plain transaction writes this setting, so it is cleared for each case.
        // Otherwise the date left by the third case would fail the check for 0 in the fourth.
        Settings::GetSettings().LastEntryDate = 0;
        TEditorSession s(*db);
        ASSERT_TRUE(s.BeginNew(c.scheduledMode, c.moneyOut, c.amount, 0, kMarch3, cash)) << c.name;
        EXPECT_EQ(s.Transaction().fromAccountId, c.moneyOut ? cash : 0) << c.name;
        EXPECT_EQ(s.Transaction().toAccountId, c.moneyOut ? 0 : cash) << c.name;
        // Set after BeginNew, which prepares the schedule, just as the user's choice comes after
        // the editor opens.
        s.Scheduled().schedule.kind = c.scheduleKind;
        s.CompleteCollect(c.moneyOut ? 0 : 1);
        const ui::TEditorResult r = s.Commit();
        ASSERT_EQ(r.outcome, TEditorOutcome::Added) << c.name;
        EXPECT_EQ(db->GetUndoKind(), vemar::ukAdd) << c.name;
        if (c.scheduled) {
            // The lookup is part of the check: StoredScheduled searches tblObjects and
            // StoredTransaction searches tblTransactions, so an entry stored as the wrong sort is
            // not found.
            const vemar::TScheduledTransaction stored = StoredScheduled(r.id);
            EXPECT_EQ(stored.schedule.kind, c.scheduleKind) << c.name;
            EXPECT_DOUBLE_EQ(stored.amountOut, c.out) << c.name;
            EXPECT_EQ(Settings::GetSettings().LastEntryDate, 0) << c.name << ": the last date stays";
        } else {
            const vemar::TTransaction stored = StoredTransaction(r.id);
            EXPECT_DOUBLE_EQ(stored.amountOut, c.out) << c.name;
            EXPECT_DOUBLE_EQ(stored.amountIn, c.in) << c.name;
            EXPECT_EQ(stored.date, kMarch3) << c.name;
            EXPECT_EQ(Settings::GetSettings().LastEntryDate, ADate::ToDateTime(kMarch3)) << c.name;
        }
    }
}

TEST_F(EditorSessionTest, WithoutAnAccountTheEditorIsNotShown)
{
    // Cash and Bank are the only accounts the fixture leaves, so without them there is nothing to
    // enter a transaction on. Both entry points must refuse.
    db->DeleteEntry(vemar::tblObjects, cash);
    db->DeleteEntry(vemar::tblObjects, bank);
    TEditorSession s(*db);
    EXPECT_FALSE(s.BeginNew(false, true, 0, 0, kMarch3, 0));
    EXPECT_EQ(s.Outcome(), TEditorOutcome::NoAccount);
    EXPECT_FALSE(s.BeginWithValues(false, "x", 0, kMarch3, 0, 0, 0, 0, 0, 0));
}

TEST_F(EditorSessionTest, TheLastStatusIsTheNextDefault)
{
    TEditorSession first(*db);
    ASSERT_TRUE(first.BeginNew(false, true, -1, 0, kMarch3, cash));
    EXPECT_EQ(first.Transaction().status, 1);
    first.Transaction().status = 0;
    // This session is never committed, so it is CompleteCollect that remembers the status for the
    // next one.
    first.CompleteCollect(0);
    TEditorSession second(*db);
    ASSERT_TRUE(second.BeginNew(false, true, -1, 0, kMarch3, cash));
    EXPECT_EQ(second.Transaction().status, 0);
}

// OK stays disabled, with the reason, for an entry without its account or a transfer to itself.
TEST_F(EditorSessionTest, OkIsRefusedWithItsReason)
{
    TEditorSession s(*db);
    ASSERT_TRUE(s.BeginNew(false, true, 0, 0, kMarch3, 0));
    // Sets both accounts on each call, so no line below depends on the one before. An empty answer
    // means OK is allowed.
    auto reason = [&](int kind, uint64_t from, uint64_t to) {
        s.Transaction().fromAccountId = from;
        s.Transaction().toAccountId = to;
        return s.OkBlockReason(kind);
    };
    EXPECT_FALSE(reason(0, 0, 0).isEmpty());
    EXPECT_FALSE(reason(0, 999999, 0).isEmpty()) << "an account that is gone";
    EXPECT_FALSE(reason(0, 1, 0).isEmpty()) << "the old nameless placeholder";
    EXPECT_TRUE(reason(0, cash, 0).isEmpty());
    EXPECT_FALSE(reason(1, 0, 0).isEmpty());
    // An income needs only the account it goes to, an expense only the one it comes from, and a
    // transfer needs both and they must differ.
    EXPECT_TRUE(reason(1, 0, bank).isEmpty());
    EXPECT_FALSE(reason(2, cash, cash).isEmpty()) << "a transfer from an account to itself";
    EXPECT_FALSE(reason(2, cash, 0).isEmpty());
    EXPECT_TRUE(reason(2, cash, bank).isEmpty());
}

TEST_F(EditorSessionTest, CurrencyAndLoanRulesWhenCollecting)
{
    const uint64_t euro = CurrencyOf(u"EUR");
    const uint64_t pound = CurrencyOf(u"GBP");
    // Parent 6 makes a family member and parent 7 a payee, as the checks of the prefilled ids
    // below show.
    const uint64_t family = AddCategory(u"Ann", 6);
    const uint64_t payee = AddCategory(u"Bank of X", 7);
    // The initialiser gives category, family member and payee in that order. The loan is in euros
    // while Cash is in dollars, which the currency rules below depend on.
    const uint64_t loan = AddLoan(u"Car", euro, {food, family, payee, 0});

    // A repayment prefills the loan's family member and payee, not its category.
    TEditorSession s(*db);
    ASSERT_TRUE(s.BeginNew(false, true, -100, loan, kMarch3, cash));
    EXPECT_EQ(s.Transaction().tagged.familyMemberId, family);
    EXPECT_EQ(s.Transaction().tagged.payeeId, payee);
    EXPECT_EQ(s.Transaction().tagged.categoryId, 0u);

    struct Case {
        const char* name;
        int kind;
        uint64_t currency; // what the currency panel stored
        uint64_t expectedCurrency;
        double expectedAmount;
        uint64_t expectedLoan;
    };
    // With no currency chosen, the loan's is taken and the amount is what remains after tax: 100 -
    // 15 = 85. A chosen currency keeps its own 42. A transfer has neither a currency nor a loan.
    const Case cases[] = {
        {"expense in the account's currency", 0, 0, euro, 85, loan},
        {"expense in a chosen currency", 0, pound, pound, 42, loan},
        {"income", 1, 0, euro, 85, loan},
        {"transfer", 2, pound, 0, 0, 0},
    };
    for (const Case& c : cases) {
        vemar::TTransaction& t = s.Transaction();
        // CompleteCollect changes the transaction in place, so each case sets again every field it
        // may have altered or cleared.
        t.loanId = loan;
        t.fromAccountId = c.kind == 1 ? 0 : cash;
        t.toAccountId = c.kind == 0 ? 0 : bank;
        t.amountOut = c.kind == 1 ? 0 : 100;
        t.amountIn = c.kind == 0 ? 0 : 100;
        t.tax = 15;
        t.currencyId = c.currency;
        t.currencyAmount = c.currency != 0 ? 42 : 0;
        // Any value but 0 would do: collecting must clear it for each kind.
        t.splitId = 77;
        s.CompleteCollect(c.kind);
        EXPECT_EQ(t.currencyId, c.expectedCurrency) << c.name;
        EXPECT_DOUBLE_EQ(t.currencyAmount, c.expectedAmount) << c.name;
        EXPECT_EQ(t.loanId, c.expectedLoan) << c.name;
        EXPECT_EQ(t.splitId, 0u) << c.name;
    }

    // Linking takes the loan's currency; unlinking leaves the currency as it was.
    s.Transaction().currencyId = 0;
    // LinkLoan answers with the loan now linked, or with nothing when there is none, as after
    // unlinking with 0 or with an id that is no loan.
    EXPECT_TRUE(s.LinkLoan(loan).has_value());
    EXPECT_EQ(s.Transaction().currencyId, euro);
    EXPECT_FALSE(s.LinkLoan(0).has_value());
    EXPECT_EQ(s.Transaction().currencyId, euro);
    EXPECT_FALSE(s.LinkLoan(food).has_value()) << "a category is no loan";
}

TEST_F(EditorSessionTest, ACopyIsCutLooseFromItsSource)
{
    const uint64_t loan = AddLoan(u"Car", 0, {});
    vemar::TTransaction source = Expense(cash, 40, u"Fuel");
    source.status = vemar::TTransactionRecord::kReconciled;
    // This split id need not exist; it is there to see that a copy drops it.
    source.splitId = 555;
    source.loanId = loan;
    source.comment = u"full tank";
    // Read-only, hidden and owned by another user, so that the three checks on the copy below each
    // have something to undo.
    source.SetOwner(1, 1, 4242);
    const uint64_t sourceId = AddTransaction(source);

    TEditorSession s(*db);
    // The description, Bank and -99 are given only to show that they lose to the source, whose id
    // is not 0. The date is the one argument here that does take effect.
    ASSERT_TRUE(s.BeginWithValues(false, "ignored", sourceId, kMarch3, bank, 0, 0, 0, 0, -99));
    const vemar::TTransaction& t = s.Transaction();
    // Reconciled belongs to the source's own statement line, so the copy falls back to cleared.
    EXPECT_EQ(t.status, vemar::TTransactionRecord::kCleared);
    EXPECT_EQ(t.splitId, 0u);
    EXPECT_EQ(t.loanId, loan);
    EXPECT_EQ(t.fromAccountId, cash) << "the prefill values are not applied to a copy";
    EXPECT_DOUBLE_EQ(t.amountOut, 40);
    EXPECT_EQ(t.date, kMarch3);
    EXPECT_FALSE(t.IsReadOnly());
    EXPECT_FALSE(t.IsHidden());
    EXPECT_EQ(t.GetOwner(), db->CurrentUser());
    // t refers to this same object and sees the change. If the copy still shared the source's
    // stored text, committing would rename the source as well.
    s.Transaction().description = u"Fuel again";
    s.CompleteCollect(0);
    const ui::TEditorResult r = s.Commit();
    ASSERT_EQ(r.outcome, TEditorOutcome::Added);
    EXPECT_EQ(StoredTransaction(sourceId).description, u"Fuel") << "the copy has texts of its own";
    EXPECT_EQ(StoredTransaction(r.id).description, u"Fuel again");
}

TEST_F(EditorSessionTest, ACopyOfAnOccurrenceStartsAsAPlainTransaction)
{
    vemar::TScheduledTransaction pattern;
    pattern.fromAccountId = cash;
    pattern.amountOut = 12;
    pattern.description = u"Gym";
    pattern.schedule.kind = vemar::ScheduleRecord::kMonthly;
    pattern.schedule.stepOrDay = 5;
    const uint64_t patternId = AddScheduled(pattern);

    TEditorSession s(*db);
    // The first argument is true because the source is a scheduled transaction. It does not force
    // the result to be one, as it does in BeginNew.
    ASSERT_TRUE(s.BeginWithValues(true, "", patternId, kMarch3, 0, 0, 0, 0, 0, 0));
    EXPECT_EQ(s.Transaction().description, u"Gym");
    EXPECT_EQ(s.Transaction().sourceId, 0u);
    EXPECT_EQ(s.Scheduled().schedule.kind, vemar::ScheduleRecord::kNotSet);
    EXPECT_EQ(s.Scheduled().schedule.stepOrDay, 5) << "the rest of the schedule stays for the panel";
    // The schedule kind was left at kNotSet, so Commit stores a plain transaction. Choosing a kind
    // in the panel first would make it a scheduled one.
    s.CompleteCollect(0);
    EXPECT_EQ(db->FindEntry(s.Commit().id, vemar::tblTransactions)->GetType(), vemar::etTransaction);
}

TEST_F(EditorSessionTest, PrefilledValues)
{
    TEditorSession s(*db);
    // With source id 0 the values themselves are used. The sign picks the side, so -7.5 becomes
    // amountOut 7.5 and amountIn stays 0.
    ASSERT_TRUE(s.BeginWithValues(false, "Balance adjustment", 0, kMarch3, cash, 0, food, 0, 0, -7.5));
    EXPECT_EQ(s.Transaction().description, u"Balance adjustment");
    EXPECT_EQ(s.Transaction().fromAccountId, cash);
    EXPECT_EQ(s.Transaction().tagged.categoryId, food);
    EXPECT_DOUBLE_EQ(s.Transaction().amountOut, 7.5);
    EXPECT_DOUBLE_EQ(s.Transaction().amountIn, 0);
}

TEST_F(EditorSessionTest, EditingAPlainTransactionStoresItInPlace)
{
    const uint64_t id = AddTransaction(Expense(cash, 20));
    const vemar::TTransaction before = StoredTransaction(id);
    // The number of stored texts before the edit. The new description must go into the text entry
    // the transaction already has, so neither the count nor descriptionId may change.
    const size_t strings = StringCount();
    TEditorSession s(*db);
    ASSERT_TRUE(s.BeginEdit(false, id));
    EXPECT_FALSE(s.ScheduleShown());
    EXPECT_TRUE(s.DateShown());
    s.Transaction().description = u"Dinner";
    s.Transaction().amountOut = 30;
    s.CompleteCollect(0);
    const ui::TEditorResult r = s.Commit();
    EXPECT_EQ(r.outcome, TEditorOutcome::Stored);
    EXPECT_EQ(r.id, id);
    EXPECT_EQ(db->GetUndoKind(), vemar::ukEdit);
    const vemar::TTransaction after = StoredTransaction(id);
    EXPECT_EQ(after.description, u"Dinner");
    EXPECT_EQ(after.descriptionId, before.descriptionId);
    EXPECT_EQ(StringCount(), strings);
    // The text was overwritten in place, so one undo has to bring back the old text as well as the
    // transaction.
    db->Undo();
    EXPECT_EQ(StoredTransaction(id).description, u"Lunch");
}

// Every edit of a scheduled transaction rewrites its own texts: none are left behind.
TEST_F(EditorSessionTest, EditingAScheduledTransactionKeepsItsTexts)
{
    vemar::TScheduledTransaction pattern;
    pattern.fromAccountId = cash;
    pattern.amountOut = 12;
    pattern.description = u"Gym";
    pattern.comment = u"monthly";
    pattern.schedule.kind = vemar::ScheduleRecord::kMonthly;
    const uint64_t id = AddScheduled(pattern);
    const uint64_t descriptionId = StoredScheduled(id).descriptionId;
    // Taken once, before the loop: if each edit left one text behind, the count would be three
    // higher at the end.
    const size_t strings = StringCount();
    for (const char16_t* text : {u"Gym 2", u"Gym 3", u"Gym 4"}) {
        TEditorSession s(*db);
        ASSERT_TRUE(s.BeginEdit(true, id));
        EXPECT_FALSE(s.DateShown());
        s.Transaction().description = text;
        // The schedule alone does not decide here: an entry opened with BeginEdit(true, ...) stays
        // scheduled, where a new entry with no schedule would be stored as a plain one.
        s.Scheduled().schedule.kind = vemar::ScheduleRecord::kNotSet; // still a scheduled transaction
        s.CompleteCollect(0);
        EXPECT_EQ(s.Commit().outcome, TEditorOutcome::Stored);
    }
    const vemar::TScheduledTransaction stored = StoredScheduled(id);
    EXPECT_EQ(stored.description, u"Gym 4");
    EXPECT_EQ(stored.comment, u"monthly");
    EXPECT_EQ(stored.descriptionId, descriptionId);
    EXPECT_EQ(stored.schedule.kind, vemar::ScheduleRecord::kNotSet);
    EXPECT_EQ(StringCount(), strings);
}

// An entry that is gone is reported, never stored anew under its old id's name.
TEST_F(EditorSessionTest, AnEntryThatIsGoneIsReported)
{
    const uint64_t id = AddTransaction(Expense(cash, 20));
    TEditorSession late(*db);
    ASSERT_TRUE(late.BeginEdit(false, id));
    // Deleted while the session is open, as another window could do. The table size and undo
    // position are read after this, so they show what Commit alone does.
    db->DeleteEntry(vemar::tblTransactions, id);
    const size_t transactions = db->GetTable(vemar::tblTransactions).size();
    const uint32_t undo = db->UndoPosition();
    late.CompleteCollect(0);
    EXPECT_EQ(late.Commit().outcome, TEditorOutcome::Gone);
    EXPECT_EQ(db->GetTable(vemar::tblTransactions).size(), transactions);
    // Not even an empty undo step may be left, or the user's next undo would appear to do nothing.
    EXPECT_EQ(db->UndoPosition(), undo);

    TEditorSession gone(*db);
    EXPECT_FALSE(gone.BeginEdit(false, id));
    EXPECT_EQ(gone.Outcome(), TEditorOutcome::Gone);
    // The id is looked up among the entries of the sort asked for, so the flag has to match the
    // entry.
    EXPECT_FALSE(gone.BeginEdit(true, id)) << "a plain transaction's id names no scheduled transaction";
}

// A partial fill completes the form: amount, family member and custom1 are taken only where the
// form has none, and account and files stay the form's. A full fill takes the source's amount,
// account and files as well, so a typed 12 gives way to 40 and Cash to Bank. Both take
// description, category, comment and custom2, and both leave date, currency and schedule alone.
TEST_F(EditorSessionTest, FillsFromASuggestionOrTheHistory)
{
    const uint64_t family = AddCategory(u"Ann", 6);
    const uint64_t payee = AddCategory(u"Shop", 7);
    vemar::TTransaction source = Expense(bank, 40, u"Groceries");
    source.tagged = {food, family, payee, 0};
    source.comment = u"weekly";
    source.custom1 = u"c1";
    source.files = u"/a.pdf;";
    source.quantity = 2;
    source.custom2 = 1;

    // The form fields are what the user had entered before the fill, the expect fields what the
    // entry must hold after it.
    struct Case {
        const char* name;
        bool full;
        double formAmount;
        uint64_t formFamily;
        QString custom1;
        double expectOut;
        uint64_t expectFrom;
        uint64_t expectFamily;
        std::u16string expectCustom1;
        std::u16string expectFiles;
    };
    const Case cases[] = {
        {"partial, no amount yet", false, 0, 0, "", 40, cash, family, u"c1", u""},
        {"partial keeps a typed amount", false, 12, 0, "mine", 12, cash, family, u"mine", u""},
        {"partial keeps a chosen family member", false, 0, 999, "", 40, cash, 999, u"c1", u""},
        {"full", true, 12, 0, "", 40, bank, family, u"c1", u"/a.pdf;"},
    };
    for (const Case& c : cases) {
        TEditorSession s(*db);
        ASSERT_TRUE(s.BeginNew(false, true, 0, 0, kMarch3, cash));
        vemar::TTransaction& t = s.Transaction();
        t.amountOut = c.formAmount;
        t.tagged.familyMemberId = c.formFamily;
        // What the user chose since the editor opened, gathered before the fill: it stays.
        t.currencyId = 3;
        t.currencyAmount = 9;
        s.Scheduled().schedule.kind = vemar::ScheduleRecord::kWeekly;
        // The braces carry what the form shows at the time of the fill, among it the amount, the
        // account and the custom text, which decide what a partial fill may overwrite.
        s.ApplyTemplate(source, c.full, {c.formAmount, cash, 0, c.custom1, ""});
        EXPECT_EQ(t.description, u"Groceries") << c.name;
        EXPECT_DOUBLE_EQ(t.amountOut, c.expectOut) << c.name;
        EXPECT_EQ(t.fromAccountId, c.expectFrom) << c.name;
        EXPECT_EQ(t.tagged.categoryId, food) << c.name;
        EXPECT_EQ(t.tagged.familyMemberId, c.expectFamily) << c.name;
        EXPECT_EQ(t.custom1, c.expectCustom1) << c.name;
        EXPECT_EQ(t.files, c.expectFiles) << c.name;
        EXPECT_EQ(t.comment, u"weekly") << c.name;
        EXPECT_EQ(t.custom2, 1) << c.name;
        EXPECT_EQ(t.date, kMarch3) << c.name;
        EXPECT_EQ(t.currencyId, 3u) << c.name;
        EXPECT_EQ(s.Scheduled().schedule.kind, vemar::ScheduleRecord::kWeekly) << c.name;
    }

    // A source without a category clears the form's; a suggestion that names nothing gives a
    // default source, which clears description and category.
    TEditorSession s(*db);
    ASSERT_TRUE(s.BeginNew(false, true, 0, 0, kMarch3, cash));
    s.Transaction().tagged.categoryId = food;
    vemar::TTransaction nothing;
    // This id names no entry, so the source stays empty.
    s.SuggestionSource(987654, nothing);
    EXPECT_TRUE(nothing.description.empty());
    // Category is replaced even by none, unlike the family member, which a partial fill keeps.
    s.ApplyTemplate(nothing, false, {});
    EXPECT_EQ(s.Transaction().tagged.categoryId, 0u);
}

TEST_F(EditorSessionTest, AListEntryTakesItsPlace)
{
    // Parent 4 makes a category for both income and expense, and parent 5 a tag.
    const uint64_t both = AddCategory(u"Gifts", 4);
    const uint64_t family = AddCategory(u"Ann", 6);
    const uint64_t tag = AddCategory(u"Trip", 5);
    TEditorSession s(*db);
    ASSERT_TRUE(s.BeginNew(false, true, 0, 0, kMarch3, cash));
    // The answer is the kind the form must switch to, 0 for expense or 1 for income, or -1 to
    // leave it as it is.
    EXPECT_EQ(s.ApplyListEntry(salary), 1) << "an income category switches to income";
    EXPECT_EQ(s.Transaction().tagged.categoryId, salary);
    EXPECT_EQ(s.ApplyListEntry(food), 0);
    EXPECT_EQ(s.ApplyListEntry(both), -1) << "a category of both kinds keeps the kind";
    EXPECT_EQ(s.Transaction().tagged.categoryId, both);
    EXPECT_EQ(s.ApplyListEntry(family), -1);
    EXPECT_EQ(s.Transaction().tagged.familyMemberId, family);
    s.ApplyListEntry(tag);
    // Choosing the same tag again must not list it twice.
    s.ApplyListEntry(tag);
    EXPECT_EQ(s.Transaction().tags, std::vector<uint64_t>{tag});
}

TEST_F(EditorSessionTest, HistoryMenuOfTheFormsKind)
{
    AddTransaction(Expense(cash, 1, u"Bread"));
    AddTransaction(Expense(cash, 2, u"Apples"));
    vemar::TTransaction income;
    income.toAccountId = cash;
    income.amountIn = 5;
    income.description = u"Pay";
    AddTransaction(income);
    vemar::TScheduledTransaction rent;
    rent.fromAccountId = cash;
    rent.amountOut = 500;
    rent.description = u"Rent";
    // Having a schedule puts Rent among the templates, while the plain expenses become the recent
    // entries.
    rent.schedule.kind = vemar::ScheduleRecord::kMonthly;
    AddScheduled(rent);

    TEditorSession s(*db);
    ASSERT_TRUE(s.BeginNew(false, true, 0, 0, kMarch3, cash));
    // The accounts tell the form's kind: only a from account means expense, only a to account
    // means income. Pay is therefore missing here and is the one entry in the last check.
    const ui::THistoryMenu& menu = s.BuildHistoryMenu(cash, 0);
    ASSERT_EQ(menu.templates.size(), 1u);
    EXPECT_EQ(menu.templates[0].caption, "Rent");
    EXPECT_EQ(menu.templates[0].tag, 1);
    ASSERT_EQ(menu.recent.size(), 2u);
    EXPECT_EQ(menu.recent[0].caption, "Apples");
    // Tags count on from the templates into the recent entries: Rent is 1, Apples 2 and Bread 3.
    // HistorySource takes such a tag, and one beyond the menu, like 9, finds nothing.
    EXPECT_EQ(menu.recent[1].tag, 3);
    vemar::TTransaction source;
    ASSERT_TRUE(s.HistorySource(1, source));
    EXPECT_EQ(source.description, u"Rent");
    // With the stored text's id kept, saving the filled form could write into the template's own
    // text.
    EXPECT_EQ(source.descriptionId, 0u) << "a template's texts are the form's own once filled";
    EXPECT_TRUE(s.HistorySource(3, source));
    EXPECT_FALSE(s.HistorySource(9, source));
    EXPECT_EQ(s.BuildHistoryMenu(0, cash).recent.size(), 1u) << "an income form lists incomes";
}

TEST_F(EditorSessionTest, LoanMenuListsLoansNotCompleted)
{
    const uint64_t car = AddLoan(u"Car", 0, {});
    TEditorSession s(*db);
    const auto& menu = s.LoanMenu();
    ASSERT_GE(menu.size(), 2u);
    EXPECT_EQ(menu[0].tag, 1);
    // The first item has id 0 and stands for no loan, so even an empty list of loans gives one
    // item.
    EXPECT_EQ(menu[0].id, 0u);
    EXPECT_EQ(menu.back().id, car);
    EXPECT_EQ(s.LoanMenuId(menu.back().tag), car);
    // A second call gives the same object, so tags handed out earlier still lead to the same
    // loans.
    EXPECT_EQ(&s.LoanMenu(), &menu);
}

// A loan on an account hidden from the user is hidden from them: the menu does not offer it, and a
// transaction they see that names it shows the placeholder, never the loan's name.
TEST_F(EditorSessionTest, ALoanOnAnAccountHiddenFromTheUserIsNeitherOfferedNorNamed)
{
    constexpr uint64_t kMe = 55, kOther = 56;
    const uint64_t secret = AddAccount(u"Secret stash");
    // Hidden and owned by kOther, who is not the user the session will run for.
    db->FindEntryForChange(secret, vemar::tblObjects)->SetOwner(0, 1, kOther);
    const uint64_t hiddenLoan = AddLoan(u"Secret loan", 0, {});
    // AddLoan puts each loan on Cash, so this one is copied, moved to the hidden account and
    // stored again. The texts are loaded first so that the name is stored along with it.
    auto onSecret = std::make_unique<vemar::TLoan>(static_cast<const vemar::TLoan&>(*db->FindEntry(hiddenLoan, vemar::tblObjects)));
    onSecret->LoadStrings(*db);
    onSecret->accountId = secret;
    ASSERT_NE(db->StoreEntry(std::move(onSecret), vemar::CurrentTimestamp()), 0u);
    const uint64_t car = AddLoan(u"Car", 0, {});
    // Switched only after everything is set up, and before the session is made, so that the
    // session sees the store as kMe.
    db->SetCurrentUser(kMe);
    TEditorSession s(*db);
    std::vector<uint64_t> offered;
    for (const ui::TEditorMenuItem& item : s.LoanMenu())
        offered.push_back(item.id);
    // The item for no loan and Car. The other loan is missing although only its account is hidden,
    // not the loan itself.
    EXPECT_EQ(offered, (std::vector<uint64_t>{0, car}));
    const std::optional<vemar::TLoan> named = s.FindLoan(hiddenLoan);
    ASSERT_TRUE(named.has_value());
    EXPECT_EQ(named->name, u"(a loan hidden from you)");
    EXPECT_EQ(s.FindLoan(car)->name, u"Car");
}

// A transaction the user sees may name a loan hidden from them (here by the loan's own bytes): its
// loan stays as it is. The editor locks the field (LinkLoan changes nothing), OK refuses to make it
// a transfer, which would drop the loan, and a copy starts without that loan, which the user may not
// tie anything to. A transaction of a loan they see keeps its field open.
TEST_F(EditorSessionTest, ALoanHiddenFromTheUserStaysTheEntrysLoan)
{
    constexpr uint64_t kMe = 55, kOther = 56;
    const uint64_t hiddenLoan = AddLoan(u"Flat", 0, {});
    // Here the loan itself is hidden, while its account, Cash, stays visible.
    db->FindEntryForChange(hiddenLoan, vemar::tblObjects)->SetOwner(0, 1, kOther);
    const uint64_t car = AddLoan(u"Car", 0, {});
    vemar::TTransaction paid = Expense(cash, 202.55);
    paid.loanId = hiddenLoan;
    const uint64_t id = AddTransaction(paid);
    // The same payment again, on a loan the user can see, for the comparison at the end.
    paid.loanId = car;
    const uint64_t carPaid = AddTransaction(paid);
    db->SetCurrentUser(kMe);

    TEditorSession s(*db);
    ASSERT_TRUE(s.BeginEdit(false, id));
    EXPECT_TRUE(s.LoanLocked());
    EXPECT_FALSE(s.ViewOnly());
    // A locked field answers with the loan that stays in force, under its placeholder name, even
    // when asked to unlink.
    EXPECT_EQ(s.LinkLoan(0)->name, u"(a loan hidden from you)");
    EXPECT_EQ(s.Transaction().loanId, hiddenLoan);
    s.LinkLoan(car);
    EXPECT_EQ(s.Transaction().loanId, hiddenLoan);
    // An empty reason: as an expense the entry keeps its hidden loan and may be stored. Only the
    // change to a transfer is refused.
    EXPECT_EQ(s.OkBlockReason(0), QString());
    EXPECT_EQ(s.OkBlockReason(2), QString::fromUtf8(ui::kEnglishHiddenLoanTransfer));
    s.Transaction().amountOut = 100;
    s.CompleteCollect(0);
    EXPECT_EQ(s.Commit().outcome, ui::TEditorOutcome::Stored) << "the rest of it is the user's to change";
    // Collecting as an expense must carry the hidden loan through, though the user cannot see it.
    EXPECT_EQ(StoredTransaction(id).loanId, hiddenLoan);

    TEditorSession copy(*db);
    // The source is the same transaction, but the copy is a new entry of the user's own, so the
    // loan is dropped instead of locked.
    ASSERT_TRUE(copy.BeginWithValues(false, QString(), id, kDay, 0, 0, 0, 0, 0, 0));
    EXPECT_FALSE(copy.LoanLocked());
    EXPECT_EQ(copy.Transaction().loanId, 0u);

    TEditorSession open(*db);
    ASSERT_TRUE(open.BeginEdit(false, carPaid));
    EXPECT_FALSE(open.LoanLocked());
    open.LinkLoan(0);
    EXPECT_EQ(open.Transaction().loanId, 0u);
}

// The names are not undoable: storing them opens no undo step and keeps what Redo would redo.
TEST_F(EditorSessionTest, CustomFieldNamesKeepTheUndoHistory)
{
    // Adding and undoing leaves something to redo. A new undo step would discard it, so the redo
    // kind shows whether StoreNames opened one.
    db->BeginUndoStep(vemar::ukAdd);
    AddTransaction(Expense(cash, 3));
    db->Undo();
    ASSERT_EQ(db->GetRedoKind(), vemar::ukAdd);
    ui::TCustomFieldsFrame frame;
    frame.LoadNames(*db);
    // A field that was never named shows a default name.
    EXPECT_EQ(frame.EdCustom1Name->text(), "Custom field #1");
    frame.EdCustom1Name->setText("Receipt");
    // A cleared name is stored as an empty text, not replaced by the default on the way.
    frame.EdCustom2Name->clear();
    frame.StoreNames(*db);
    EXPECT_EQ(db->GetFixedString(0), u"Receipt");
    EXPECT_EQ(db->GetFixedString(1), u"");
    EXPECT_EQ(db->GetRedoKind(), vemar::ukAdd);
}

} // namespace
} // namespace editortest
