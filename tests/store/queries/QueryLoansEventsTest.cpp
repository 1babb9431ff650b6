#include <gtest/gtest.h>

#include "tests/store/queries/QueryFixture.h"
#include "model/Event.h"
#include "model/Loan.h"

namespace vemar::testing {
namespace {

class Loans : public QueryTest {
protected:
    uint64_t Loan(uint64_t id, bool borrowed, bool fixed, double toPay, uint64_t account, uint64_t currency = 0)
    {
        auto l = std::make_unique<TLoan>();
        l->borrowed = borrowed ? 1 : 0;
        l->fixed = fixed ? 1 : 0;
        l->amountToPay = toPay;
        l->accountId = account;
        l->currencyId = currency;
        l->repaymentDate = today + 60;
        return Put(std::move(l), id);
    }
    // A repayment: money into the account for a lent loan, out of it for a borrowed one.
    uint64_t Repayment(uint64_t id, uint64_t loan, bool borrowed, double x, int day, uint8_t status)
    {
        auto t = std::make_unique<TTransaction>();
        (borrowed ? t->fromAccountId : t->toAccountId) = 1000;
        (borrowed ? t->amountOut : t->amountIn) = x;
        t->currencyAmount = x;
        t->loanId = loan;
        t->date = today + day;
        t->status = status;
        return Put(std::move(t), id);
    }
    std::vector<TLoan> Query(TLoanQuery q = {})
    {
        std::vector<TLoan> out;
        EXPECT_TRUE(db.QueryLoans(out, q));
        return out;
    }
    void SetUp() override { Account(1000); }
};

TEST_F(Loans, RepaymentStateOfFixedLoansInBothDirections)
{
    for (bool borrowed : {false, true}) {
        SCOPED_TRACE(borrowed ? "borrowed" : "lent");
        const uint64_t base = borrowed ? 5000 : 6000;
        Loan(base, borrowed, true, 1000, 1000);
        Repayment(base + 1, base, borrowed, 300, -7, TTransaction::kCleared);
        Repayment(base + 2, base, borrowed, 200, -1, TTransaction::kUncleared);
        Tx planned{.loan = base};
        (borrowed ? planned.from : planned.to) = 1000;
        (borrowed ? planned.out : planned.in) = 500;
        Schedule(base + 3, planned, 30, 400); // one occurrence next month, before the repayment date
        Schedule(base + 4, planned, 61, 400); // after the repayment date: not listed

        TLoanQuery q;
        q.LoanId = base;
        const std::vector<TLoan> out = Query(q);
        ASSERT_EQ(1u, out.size());
        const TLoan& l = out[0];
        const double sign = borrowed ? -1 : 1;
        EXPECT_DOUBLE_EQ(sign * 1000, l.total);
        EXPECT_DOUBLE_EQ(sign * 300, l.paid);
        EXPECT_DOUBLE_EQ(sign * 700, l.remainder);
        ASSERT_EQ(3u, l.repayments.size());
        const double progress[] = {0.3, 0.3, 0.8}, remaining[] = {700, 700, 200};
        for (int i = 0; i < 3; ++i) {
            EXPECT_DOUBLE_EQ(progress[i], l.repayments[i].loanProgress) << i;
            EXPECT_DOUBLE_EQ(sign * remaining[i], l.repayments[i].loanRemainder) << i;
        }
        q.StatusOn = true;
        q.Completed = false;
        q.LoanId = 0;
        bool listed = false;
        for (const TLoan& x : Query(q))
            listed = listed || x.GetId() == base;
        EXPECT_TRUE(listed); // in progress
    }
}

TEST_F(Loans, RepaidToTheCentIsCompleted)
{
    Loan(5000, false, true, 512.85, 1000);
    Loan(5100, true, true, 512.85, 1000);
    for (int i = 0; i < 3; ++i) {
        Repayment(5001 + i, 5000, false, 170.95, -3 + i, TTransaction::kCleared);
        Repayment(5101 + i, 5100, true, 170.95, -3 + i, TTransaction::kCleared);
    }
    Loan(5200, false, true, 512.85, 1000); // one cent short
    Repayment(5201, 5200, false, 512.84, -1, TTransaction::kCleared);

    TLoanQuery completed;
    completed.StatusOn = true;
    completed.Completed = true;
    std::vector<uint64_t> ids;
    for (const TLoan& l : Query(completed))
        ids.push_back(l.GetId());
    EXPECT_EQ((std::vector<uint64_t>{5000, 5100}), ids);
}

TEST_F(Loans, TotalOfALoanThatIsNotFixedComesFromItsOwnMoney)
{
    Loan(5000, false, false, 1200, 1000);
    auto lent = std::make_unique<TTransaction>(); // the loan money paid out of the account
    lent->fromAccountId = 1000;
    lent->amountOut = lent->currencyAmount = 1000;
    lent->loanId = 5000;
    lent->date = today - 20;
    Put(std::move(lent), 5001);
    Repayment(5002, 5000, false, 100, -5, TTransaction::kCleared);
    auto transfer = std::make_unique<TTransaction>(); // a transfer with the link is not listed
    transfer->fromAccountId = 1000;
    transfer->toAccountId = 1000;
    transfer->currencyAmount = 50;
    transfer->loanId = 5000;
    Put(std::move(transfer), 5003);
    std::vector<TLoan> out = Query();
    ASSERT_EQ(1u, out.size());
    EXPECT_DOUBLE_EQ(1000, out[0].total);
    EXPECT_DOUBLE_EQ(100, out[0].paid);
    EXPECT_EQ(2u, out[0].repayments.size());
}

TEST_F(Loans, FiltersAndHiddenClassification)
{
    Category(3001, 8, {kOther, false, true});
    Loan(5000, true, true, 10, 1000);
    Loan(5001, false, true, 10, 1000);
    auto hidden = std::make_unique<TLoan>();
    hidden->borrowed = 0;
    hidden->tagged.payeeId = 3001;
    Put(std::move(hidden), 5002);
    TLoanQuery borrowedOnly;
    borrowedOnly.DirectionOn = true;
    borrowedOnly.Borrowed = true;
    ASSERT_EQ(1u, Query(borrowedOnly).size());
    EXPECT_EQ(3u, Query().size());
    db.SetCurrentUser(kMe);
    EXPECT_EQ(2u, Query().size());
    TLoanQuery tagged;
    tagged.TagIds = {5};
    EXPECT_TRUE(Query(tagged).empty()); // no loan has tags
}

TEST_F(Loans, ALoanThirtyYearsLongProjectsOnlyTheSchedulesLinkedToLoans)
{
    Loan(5000, true, true, 36000, 1000);
    auto loan = std::make_unique<TLoan>(*dynamic_cast<const TLoan*>(db.FindEntry(5000, tblObjects)));
    loan->repaymentDate = today + 30 * 365;
    db.StoreEntry(std::move(loan), 2);
    Schedule(5001, Tx{.from = 1000, .out = 100, .loan = 5000}, 10, 30); // the monthly repayment
    Schedule(5002, Tx{.from = 1000, .out = 40}, 1, 1);                   // a daily plan of no loan

    std::vector<TTransaction> projected;
    db.GenerateLoanRepayments(today + 30 * 365, projected, false);
    ASSERT_FALSE(projected.empty());
    for (const TTransaction& t : projected)
        ASSERT_EQ(5001u, t.sourceId);

    const std::vector<TLoan> out = Query();
    ASSERT_EQ(1u, out.size());
    EXPECT_EQ(projected.size(), out[0].repayments.size());
    EXPECT_DOUBLE_EQ(-100.0 * static_cast<double>(projected.size()), out[0].repayments.back().loanProgress * -36000);
}

// Account 1100 lies in a group hidden from kMe; the loan, on account 1000, is kMe's to see. A payout
// into 1100, repayments out of it (cleared, uncleared, a scheduled one to come) and one out of 1000
// make up the loan's figures, and they read the same for kMe as for the administrator, with and
// without the transaction index; but kMe's list of its repayments holds only the one out of 1000,
// with the progress the administrator reads for it. A loan kept from kMe lends its transactions
// nothing.
TEST_F(Loans, RepaymentsThroughAnAccountHiddenFromTheUserCountForALoanTheySeeButAreNotListed)
{
    auto group = std::make_unique<TAccGroup>();
    Put(std::move(group), 1200, {kOther, false, true});
    Account(1100, 0, 0, 1200);
    Loan(5000, true, false, 0, 1000);
    const auto linked = [this](uint64_t id, const Tx& t) {
        Transaction(id, t);
        auto x = std::make_unique<TTransaction>(*Stored(id));
        x->currencyAmount = t.out + t.in;
        db.StoreEntry(std::move(x), 2);
    };
    linked(5001, {.to = 1100, .in = 1000, .day = -40, .loan = 5000}); // the payout
    linked(5002, {.from = 1100, .out = 300, .day = -10, .loan = 5000});
    linked(5003, {.from = 1000, .out = 100, .day = -5, .loan = 5000});
    linked(5004, {.from = 1100, .out = 200, .day = -1, .status = TTransaction::kUncleared, .loan = 5000});
    Schedule(5005, Tx{.from = 1100, .out = 250, .loan = 5000}, 20, 400);
    Put(std::make_unique<TLoan>(), 5100, {kOther, false, true});
    linked(5101, {.from = 1100, .out = 70, .day = -3, .loan = 5100});

    struct Figures {
        double total, paid, remainder;
        std::vector<uint64_t> ids;
        std::vector<double> progress;
    };
    auto read = [&](uint64_t user, bool indexed) {
        db.SetCurrentUser(user);
        db.UseTransactionIndex(indexed);
        TLoanQuery q;
        q.LoanId = 5000;
        const std::vector<TLoan> out = Query(q);
        Figures f{};
        EXPECT_EQ(1u, out.size());
        if (out.empty())
            return f;
        f = {out[0].total, out[0].paid, out[0].remainder, {}, {}};
        for (const TTransaction& t : out[0].repayments) {
            f.ids.push_back(t.occurrence != 0 ? t.sourceId : t.GetId());
            f.progress.push_back(t.loanProgress);
        }
        return f;
    };
    const Figures admin = read(0, true);
    EXPECT_DOUBLE_EQ(-1000, admin.total);
    EXPECT_DOUBLE_EQ(-400, admin.paid);
    EXPECT_DOUBLE_EQ(-600, admin.remainder);
    EXPECT_EQ((std::vector<uint64_t>{5001, 5002, 5003, 5004, 5005}), admin.ids);
    ASSERT_EQ(5u, admin.progress.size());
    for (bool indexed : {true, false}) {
        SCOPED_TRACE(indexed ? "indexed" : "scanned");
        const Figures mine = read(kMe, indexed);
        ASSERT_TRUE(db.IsAccountHiddenById(1100));
        EXPECT_DOUBLE_EQ(admin.total, mine.total);
        EXPECT_DOUBLE_EQ(admin.paid, mine.paid);
        EXPECT_DOUBLE_EQ(admin.remainder, mine.remainder);
        EXPECT_EQ((std::vector<uint64_t>{5003}), mine.ids);
        EXPECT_EQ((std::vector<double>{admin.progress[2]}), mine.progress);

        std::vector<TTransaction> linked;
        TTransactionQuery loansOnly;
        loansOnly.LoansOnly = true;
        db.QueryTransactions(linked, 0, loansOnly);
        for (const TTransaction& t : linked)
            EXPECT_NE(5100u, t.loanId) << t.GetId();
    }
}

// A row linked to a loan the user sees is listed by the hiding rule of transactions: a repayment
// through an account hidden from them (with a category hidden from them or without), one another
// user hid by its own bytes, and a transfer between two accounts hidden from them are not listed; a
// transfer with one side they see is. Every repayment counts in the loan's figures, which so read
// the same for everyone who sees the loan.
TEST_F(Loans, LinkedRowsThatStayHiddenFromTheUserThoughTheySeeTheLoan)
{
    Put(std::make_unique<TAccGroup>(), 1200, {kOther, false, true});
    Account(1100, 0, 0, 1200);
    Account(1101, 0, 0, 1200);
    Category(3001, 3, {kOther, false, true});
    Loan(5000, true, true, 1000, 1000);
    const auto linked = [this](uint64_t id, const Tx& t) {
        Transaction(id, t);
        auto x = std::make_unique<TTransaction>(*Stored(id));
        x->currencyAmount = t.out + t.in;
        db.StoreEntry(std::move(x), 2);
    };
    linked(5001, {.from = 1100, .out = 100, .day = -9, .loan = 5000});
    linked(5002, {.from = 1100, .out = 40, .day = -8, .category = 3001, .loan = 5000});
    linked(5003, {.from = 1100, .to = 1101, .out = 30, .in = 30, .day = -7, .loan = 5000});
    linked(5004, {.from = 1000, .to = 1100, .out = 20, .in = 20, .day = -6, .loan = 5000});
    linked(5005, {.from = 1000, .out = 25, .day = -5, .loan = 5000, .access = {kOther, false, true}});

    struct Case {
        uint64_t user;
        double paid;
        std::vector<uint64_t> repayments;
        std::vector<uint64_t> listed; // the transactions linked to a loan
    } cases[] = {
        {0, -165, {5001, 5002, 5005}, {5001, 5002, 5003, 5004, 5005}},
        {kMe, -165, {}, {5004}},
    };
    for (bool indexed : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(indexed ? "indexed, " : "scanned, ") + (c.user == 0 ? "administrator" : "user"));
            db.UseTransactionIndex(indexed);
            db.SetCurrentUser(c.user);
            TLoanQuery q;
            q.LoanId = 5000;
            const std::vector<TLoan> out = Query(q);
            ASSERT_EQ(1u, out.size());
            EXPECT_DOUBLE_EQ(c.paid, out[0].paid);
            std::vector<uint64_t> repayments;
            for (const TTransaction& t : out[0].repayments)
                repayments.push_back(t.GetId());
            EXPECT_EQ(c.repayments, repayments);

            std::vector<TTransaction> rows;
            TTransactionQuery loansOnly;
            loansOnly.LoansOnly = true;
            db.QueryTransactions(rows, 0, loansOnly);
            std::vector<uint64_t> listed;
            for (const TTransaction& t : rows)
                listed.push_back(t.GetId());
            EXPECT_EQ(c.listed, listed);
        }
    }
}

// A loan on an account hidden from kMe (1100, in a group hidden from them) is hidden from kMe: not
// listed, and its repayments through that account are not listed either. A repayment of it out of
// 1000, which kMe sees, is kMe's own row. The loan on 1000 counts its repayment through 1100 but
// does not list it to kMe.
TEST_F(Loans, ALoanOnAnAccountHiddenFromTheUserIsHiddenWithWhatItWouldStandFor)
{
    Put(std::make_unique<TAccGroup>(), 1200, {kOther, false, true});
    Account(1100, 0, 0, 1200);
    Loan(5000, true, true, 1000, 1100);
    Loan(5001, true, true, 500, 1000);
    const auto linked = [this](uint64_t id, const Tx& t) {
        Transaction(id, t);
        auto x = std::make_unique<TTransaction>(*Stored(id));
        x->currencyAmount = t.out + t.in;
        db.StoreEntry(std::move(x), 2);
    };
    linked(5101, {.from = 1100, .out = 100, .day = -9, .loan = 5000});
    linked(5102, {.from = 1000, .out = 40, .day = -8, .loan = 5000});
    linked(5103, {.from = 1100, .out = 50, .day = -7, .loan = 5001});

    struct Case {
        uint64_t user;
        std::vector<uint64_t> loans;
        std::vector<uint64_t> listed; // the transactions linked to a loan
    } cases[] = {
        {0, {5000, 5001}, {5101, 5102, 5103}},
        {kMe, {5001}, {5102}},
    };
    for (bool indexed : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(indexed ? "indexed, " : "scanned, ") + (c.user == 0 ? "administrator" : "user"));
            db.UseTransactionIndex(indexed);
            db.SetCurrentUser(c.user);
            std::vector<uint64_t> loans;
            for (const TLoan& l : Query())
                loans.push_back(l.GetId());
            EXPECT_EQ(c.loans, loans);
            TLoanQuery one;
            one.LoanId = 5000;
            EXPECT_EQ(c.user == 0, !Query(one).empty());

            std::vector<TTransaction> rows;
            TTransactionQuery loansOnly;
            loansOnly.LoansOnly = true;
            db.QueryTransactions(rows, 0, loansOnly);
            std::vector<uint64_t> listed;
            for (const TTransaction& t : rows)
                listed.push_back(t.GetId());
            EXPECT_EQ(c.listed, listed);
        }
    }
}

class Events : public QueryTest {
protected:
    uint64_t Event(uint64_t id, int day, bool task, uint8_t status, uint8_t priority = TEvent::kMedium)
    {
        auto e = std::make_unique<TEvent>();
        e->date = today + day;
        e->task = task ? 1 : 0;
        e->status = status;
        e->priority = priority;
        return Put(std::move(e), id);
    }
    std::vector<uint64_t> Query(TEventQuery q)
    {
        std::vector<TEvent> out;
        EXPECT_TRUE(db.QueryEvents(out, q));
        std::vector<uint64_t> ids;
        for (const TEvent& e : out)
            ids.push_back(e.GetId());
        return ids;
    }
};

TEST_F(Events, PeriodOverdueTasksAndFilters)
{
    Event(4001, -3, true, TEvent::kInProgress);           // overdue task
    Event(4002, -3, true, TEvent::kCompleted);            // done
    Event(4003, -3, false, TEvent::kInProgress);          // plain event
    Event(4004, 1, true, TEvent::kInProgress, TEvent::kHigh); // in the period
    Event(4005, 2, false, TEvent::kFailed, TEvent::kLow);  // plain, in the period
    Event(4006, 0, true, TEvent::kInProgress);            // today, before the period start
    Event(4007, 5, true, TEvent::kInProgress);            // after the period

    TEventQuery q;
    q.PeriodStart = today + 3; // given end first
    q.PeriodEnd = today + 1;
    EXPECT_EQ((std::vector<uint64_t>{4004, 4005}), Query(q));
    q.IncludeOverdueTasks = true;
    EXPECT_EQ((std::vector<uint64_t>{4001, 4004, 4005, 4006}), Query(q));
    q.PriorityOn = true;
    q.Priority = TEvent::kHigh; // plain events stay whatever their priority
    EXPECT_EQ((std::vector<uint64_t>{4004, 4005}), Query(q));
    q.PriorityOn = false;
    q.StatusOn = true;
    q.Status = TEvent::kCompleted;
    EXPECT_EQ((std::vector<uint64_t>{4005}), Query(q));
}

} // namespace
} // namespace vemar::testing
