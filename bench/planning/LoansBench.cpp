// Times the Loans section on generated households (bench/support) of 100k and 1M transactions to
// which 100 loans are added, 70 in the main currency and 30 in the second, with 3,000 repayments
// linked to them, 20 scheduled repayments and five loans running 30 years: a refresh of the section
// (query, fill and painting the tree), focusing a loan (its repayments filled and painted), the loan
// editor opening on a loan (shown and painted), and one keystroke in its amount (the amount to pay
// worked out again). Runs offscreen; prints best and median of runs.
//
//   loans_bench [transactions ...]     (default: 100000 1000000)
#include <QApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "bench/support/Household.h"
#include "bench/support/WindowBench.h"
#include "model/Account.h"
#include "model/Category.h"
#include "model/CurrencyTable.h"
#include "model/Loan.h"
#include "model/ScheduledTransaction.h"
#include "platform/rowtree/RowTreeView.h"
#include "store/DataBase.h"
#include "ui/planning/LoanForm.h"
#include "ui/planning/LoanTreeFill.h"
#include "ui/planning/LoansViewFrame.h"
#include "ui/transactions/TransactionsFrame.h"

using namespace vemar;

namespace {

// Handling one event can post another, as when a layout asks for a repaint, so three passes are
// made. That is a fixed number, not a wait until the queue is empty.
void Settle()
{
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// The loans, their repayments and plans; returns the ids of the loans.
std::vector<uint64_t> AddLoans(TDataBase& db)
{
    std::vector<TAccount> accounts;
    db.GetAccounts(accounts, false);
    std::vector<uint64_t> categories;
    for (int i = 0; i < 5; ++i) {
        auto c = std::make_unique<TCategory>();
        c->name = u"Lender " + std::u16string(1, static_cast<char16_t>(u'A' + i));
        c->parentId = 8;
        categories.push_back(db.AddEntry(std::move(c), 0, CurrentTimestamp()));
    }
    const ADate today = ADate::Today();
    std::vector<uint64_t> loans;
    db.BeginUndoStep(ukImport);
    for (int i = 0; i < 100; ++i) {
        // Three loans in every ten take the second currency: i = 0, 1, 2, then 10, 11, 12 and so
        // on, 30 of the 100.
        const uint64_t currency = kFirstBuiltInCurrencyId + (i % 10 < 3 ? 1 : 0);
        uint64_t account = 0;
        // The search for an account in the loan's currency starts at index i and wraps round,
        // which spreads the loans over the accounts. With 20 accounts, loan 23 starts at index 3.
        // The loop ends at the first match; account stays 0 when no account has that currency.
        for (size_t k = 0; k < accounts.size() && account == 0; ++k)
            if (accounts[(k + static_cast<size_t>(i)) % accounts.size()].currencyId == currency)
                account = accounts[(k + static_cast<size_t>(i)) % accounts.size()].GetId();
        TLoan loan;
        // Letter and digit together keep the 100 names distinct: i = 27 gives "Loan B 1", i = 99
        // gives "Loan V 3".
        loan.name = u"Loan " + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) + u" " +
                    std::u16string(1, static_cast<char16_t>(u'0' + i / 26));
        // Every third loan has borrowed = 0. The flag also decides the side of the repayments
        // below: out of the account when it is set, into the account otherwise.
        loan.borrowed = i % 3 == 0 ? 0 : 1;
        loan.currencyId = currency;
        loan.accountId = account;
        loan.amount = 1000.0 * (1 + i % 20);
        // A repayment is 1/40 of this sum and a loan gets 30 of them, so a quarter stays unpaid.
        // Loan 0: amount 1000, to pay 1100, repayments of 27.5 making 825, with 275 left.
        loan.amountToPay = loan.amount * 1.1;
        loan.interestRate = 5;
        loan.tagged.categoryId = categories[static_cast<size_t>(i) % categories.size()];
        loan.date = today - 1000;
        loan.repaymentDate = i < 5 ? today + 30 * 365 : today + 365;
        loans.push_back(db.AddLoan(loan));
        for (int k = 0; k < 30; ++k) { // 3,000 in all
            TTransaction t;
            (loan.borrowed != 0 ? t.fromAccountId : t.toAccountId) = account;
            (loan.borrowed != 0 ? t.amountOut : t.amountIn) = loan.amountToPay / 40;
            t.currencyId = currency;
            t.currencyAmount = loan.amountToPay / 40;
            t.loanId = loans.back();
            // The dates run from 900 to 30 days ago (k = 29), so all repayments lie after the
            // loan's own date and before today.
            t.date = today - 900 + 30 * k;
            t.description = u"Repayment";
            db.AddTransaction(t);
        }
        if (i % 5 == 0) { // 20 scheduled, the first ones for the loans running 30 years
            TScheduledTransaction s;
            (loan.borrowed != 0 ? s.fromAccountId : s.toAccountId) = account;
            (loan.borrowed != 0 ? s.amountOut : s.amountIn) = loan.amountToPay / 40;
            s.currencyId = currency;
            s.currencyAmount = loan.amountToPay / 40;
            s.loanId = loans.back();
            s.description = u"Planned repayment";
            s.schedule.kind = ScheduleRecord::kMonthly;
            s.schedule.start = today + 5;
            s.schedule.stepOrDay = 15;
            s.schedule.months.fill(1);
            s.date = s.schedule.start;
            db.AddScheduledTransaction(s);
        }
    }
    db.DiscardUndoStep();
    db.ClearUndoHistory();
    return loans;
}

// Counts the descendants only, not the node passed in, so calling it on a tree's root leaves the
// root out. A root with two children, one of them having three, gives 5.
size_t CountRows(const platform::TRowNode& node)
{
    size_t n = 0;
    for (const platform::TRowNode* child : node.Children()) n += 1 + CountRows(*child);
    return n;
}

void Run(int transactions, const QString& folder)
{
    TDataBase db;
    bench::OpenHousehold(db, transactions, folder);
    const std::vector<uint64_t> loans = AddLoans(db);
    std::printf("100 loans in two currencies, 3,000 linked repayments, 20 scheduled, 5 loans of 30 years\n");

    ui::TFrameLoansView section(nullptr);
    bench::ShowSection(section, db);
    section.Activate();
    Settle();

    std::vector<double> runs;
    for (int i = 0; i < 9; ++i)
        runs.push_back(bench::TimeMs([&] {
            section.RefreshData();
            // repaint() paints before it returns, which keeps the painting inside the measured
            // time; update() would only post it for later.
            section.LoansTree->viewport()->repaint();
        }));
    bench::PrintFigure("Loans section: refresh, painted", runs,
                       bench::Counted(CountRows(section.LoansTree->Tree().Root()), "rows"));

    // Focus moves between a loan of 30 years (its plan projected) and another.
    platform::TRowTreeView* tree = section.LoansTree;
    // Model indexes do not outlast a refill of the tree, so they are looked up after the last
    // RefreshData. The order follows the ids, loans[0] first. At least one loan must be found, as
    // the size is the divisor below.
    std::vector<QModelIndex> targets;
    for (uint64_t id : {loans[0], loans[7]}) {
        std::vector<const platform::TRowNode*> stack{&tree->Tree().Root()};
        while (!stack.empty()) {
            const platform::TRowNode* node = stack.back();
            stack.pop_back();
            // Testing the row kind as well keeps a row of another kind whose Key equals the loan's
            // id from being taken.
            if (node->Parent() != nullptr && node->Row.RowKind == platform::rkEntry && node->Row.Key == id)
                targets.push_back(tree->IndexOf(node));
            for (const platform::TRowNode* child : node->Children()) stack.push_back(child);
        }
    }
    runs.clear();
    for (int i = 0; i < 10; ++i)
        runs.push_back(bench::TimeMs([&] {
            // The targets alternate because setting the index that is already current signals no
            // change, and nothing would be refilled.
            tree->selectionModel()->setCurrentIndex(targets[static_cast<size_t>(i) % targets.size()],
                                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            section.TransactionsFrame1->TransactionsTreeView->viewport()->repaint();
        }));
    // The row count belongs to the loan focused last: run 9 takes the second target, loans[7].
    bench::PrintFigure("Loans section: focus a loan, repayments painted", runs,
                       bench::Counted(CountRows(section.TransactionsFrame1->TransactionsTreeView->Tree().Root()),
                                      "repayment rows"));

    runs.clear();
    for (int i = 0; i < 7; ++i)
        runs.push_back(bench::TimeMs([&] {
            // A new form for each run, so constructing and destroying it count in the figure along
            // with Open and the painting.
            ui::TFormEditLoan form(nullptr, &db);
            form.Open(loans[static_cast<size_t>(i) % 2]);
            form.show();
            form.repaint();
            form.hide();
        }));
    bench::PrintFigure("Loan editor: opened on a loan, painted", runs);

    // One form stays open for all keystrokes, and its opening events are settled before the timing
    // starts.
    ui::TFormEditLoan form(nullptr, &db);
    form.Open(loans[1]);
    form.show();
    Settle();
    runs.clear();
    for (int i = 0; i < 20; ++i)
        runs.push_back(bench::TimeMs([&] {
            // A different figure each time, 1000 to 1019, so that every run really changes the
            // text.
            const QString text = QString::number(1000 + i);
            form.EdAmount->setText(text);
            // QLineEdit emits textEdited only for a user's typing, not for setText, so the signal
            // is emitted by hand to reach the handlers a real keystroke would.
            Q_EMIT form.EdAmount->textEdited(text);
        }));
    bench::PrintFigure("Loan editor: a keystroke in the amount, amount to pay again", runs);
    form.hide();
    section.Deinit();
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunWindowBench(argc, argv, "Loans section", {100000, 1000000}, Run);
}
