// Times the reconciliation window on a database whose main account holds many transactions not yet
// reconciled (cleared and uncleared, 5% of them splits of two parts) beside a small second account:
// opening the window (accounts, the query of every account, the list with its check boxes, the
// sums, up to the first paint), choosing the busy account, and Select all. Runs offscreen; prints
// best and median of runs.
//
//   reconcile_bench [transactions ...]     (default: 50000)
#include <QCoreApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "bench/support/WindowBench.h"
#include "model/Account.h"
#include "model/Split.h"
#include "model/Transaction.h"
#include "platform/rowtree/RowTreeView.h"
#include "store/DataBase.h"
#include "ui/transactions/ReconciliationForm.h"
#include "ui/transactions/TransactionsFrame.h"

using namespace vemar;

namespace {

void Settle()
{
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

void Print(const char* name, const std::vector<double>& runs, const std::string& extra = {})
{
    std::printf("%-56s %s ms  %s\n", name, bench::Format(bench::Summarise(runs), 1).c_str(), extra.c_str());
}

// The busy account's transactions over the last years, a twentieth of them splits.
void Fill(TDataBase& db, int transactions)
{
    std::vector<TAccount> defaults;
    db.GetAccounts(defaults, false);
    const uint64_t currency = defaults.empty() ? 0 : defaults.front().currencyId;
    for (const TAccount& a : defaults) db.DeleteAccount(a.GetId());
    db.BeginUndoStep(ukImport);
    auto makeAccount = [&](const char16_t* name) {
        auto a = std::make_unique<TAccount>();
        a->name = name;
        a->currencyId = currency;
        a->initialBalance = 1000;
        return db.AddEntry(std::move(a), 0, CurrentTimestamp());
    };
    const uint64_t busy = makeAccount(u"Current account");
    const uint64_t other = makeAccount(u"Savings");
    const ADate today = ADate::Today();
    for (int i = 0; i < transactions; ++i) {
        const ADate day = today - (i * 7 / 4) % 2000;
        const uint8_t status = i % 3 == 0 ? TTransaction::kUncleared : TTransaction::kCleared;
        if (i % 20 == 0) {
            auto split = std::make_unique<TSplit>();
            split->date = day;
            split->status = status;
            split->description = u"Weekly shop";
            const uint64_t splitId = db.AddEntry(std::move(split), 0, CurrentTimestamp());
            for (int p = 0; p < 2; ++p) {
                auto part = std::make_unique<TTransaction>();
                part->fromAccountId = busy;
                part->amountOut = 10 + p;
                part->date = day;
                part->status = status;
                part->splitId = splitId;
                part->description = p == 0 ? u"Food" : u"Soap";
                db.AddEntry(std::move(part), 0, CurrentTimestamp());
            }
            continue;
        }
        auto t = std::make_unique<TTransaction>();
        if (i % 10 == 1) {
            t->toAccountId = busy;
            t->amountIn = 250 + i % 97;
        } else if (i % 10 == 2) {
            t->fromAccountId = busy;
            t->toAccountId = other;
            t->amountOut = t->amountIn = 100;
        } else {
            t->fromAccountId = busy;
            t->amountOut = 1 + (i % 311) / 7.0;
        }
        t->date = day;
        t->status = status;
        t->description = u"Payee " + std::u16string(1, static_cast<char16_t>(u'A' + i % 26));
        db.AddEntry(std::move(t), 0, CurrentTimestamp());
    }
}

void Run(int transactions, const QString& folder)
{
    const std::u16string path = (folder + QStringLiteral("/reconcile%1.xqd").arg(transactions)).toStdU16String();
    TDataBase db;
    db.CreateDataBase(path);
    db.OpenDataBase(path);
    const auto made = bench::Clock::now();
    Fill(db, transactions);
    db.SaveDataBase(true);
    db.EnsureTransactionIndex();
    std::printf("\n%d transactions on one account (made in %.0f ms)\n", transactions, bench::MsSince(made));

    std::vector<double> opens, choices, selects;
    size_t rows = 0;
    for (int run = 0; run < 7; ++run) {
        ui::TFormReconciliation form(nullptr, &db);
        bench::Clock::time_point start;
        QTimer::singleShot(0, &form, [&] {
            // Runs once the window's modal loop is up: it was shown and filled by then.
            Settle();
            opens.push_back(bench::MsSince(start));
            rows = form.TransactionsFrame1->TransactionsTreeView->Tree().Root().Children().size();
            choices.push_back(bench::TimeMs([&] {
                form.CBAccounts->setCurrentIndex(1);
                Q_EMIT form.CBAccounts->activated(1);
                Settle();
            }));
            selects.push_back(bench::TimeMs([&] {
                form.BtSelectAll->click();
                Settle();
            }));
            form.reject();
        });
        start = bench::Clock::now();
        form.Execute();
    }
    Print("open the window (all accounts), first paint", opens, bench::Counted(rows, "rows"));
    Print("choose the busy account", choices);
    Print("Select all", selects);
    std::printf("peak memory %.0f MB\n", bench::PeakMegabytes());
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunWindowBench(argc, argv, "Reconciliation window", {50000}, Run);
}
