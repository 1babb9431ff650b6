/*
 * Each helper builds a model object, fills in the fields a query test cares about and hands it to
 * Put, which sets the rights and stores it; the other fields keep the model's defaults. Dates are
 * given as days from the pinned today, so expectations do not depend on when the tests run. Stored
 * goes the other way and reads a record back from the transaction table.
 */
#pragma once
// A small database for the query tests: a pinned clock (today is 15 March 2024), a store that can
// act as a logged-in user, and short ways to add currencies, accounts, categories and transactions
// under chosen ids.
#include <gtest/gtest.h>

#include <memory>

#include "model/Account.h"
#include "model/Category.h"
#include "model/Clock.h"
#include "model/Currency.h"
#include "model/ScheduledTransaction.h"
#include "model/Transaction.h"
#include "store/entries/VemarDB.h"

namespace vemar::testing {

// Two users of the database.
constexpr uint64_t kMe = 7001;
constexpr uint64_t kOther = 7002;

// The using-declaration makes SetCurrentUser public here, so tests can switch users directly.
struct QueryDB : TVemarDB {
    using TCoreDB::SetCurrentUser;
};

// Tests fill this by position, as in {kOther, false, true} for hidden by kOther, so the field
// order must stay.
struct Access {
    uint64_t owner = 0;
    bool readOnly = false;
    bool hidden = false;
};

// Some tests fill this by position and others by field name, which must follow the declaration
// order too: add new fields at the end.
struct Tx {
    uint64_t from = 0;
    uint64_t to = 0;
    double out = 0;
    double in = 0;
    int day = 0; // days from today
    uint8_t status = TTransaction::kCleared;
    uint64_t category = 0;
    uint64_t split = 0;
    uint64_t loan = 0;
    Access access{};
};

class QueryTest : public ::testing::Test {
protected:
    static constexpr CivilDay kToday{2024, 3, 15};

    uint64_t Put(std::unique_ptr<TBaseEntry> entry, uint64_t id, Access a = {})
    {
        // SetOwner takes the owner last, whereas Access has it first.
        entry->SetOwner(a.readOnly, a.hidden, a.owner);
        // Use the returned id: tests that pass 0 find their transaction under it.
        return db.AddEntry(std::move(entry), id, 1);
    }
    uint64_t Currency(uint64_t id, uint8_t decimals = 2)
    {
        auto c = std::make_unique<TCurrency>();
        c->decimals = decimals;
        return Put(std::move(c), id);
    }
    uint64_t Account(uint64_t id, uint64_t currency = 0, double initial = 0, uint64_t group = 0, Access a = {})
    {
        auto acc = std::make_unique<TAccount>();
        acc->currencyId = currency;
        acc->initialBalance = initial;
        acc->groupId = group;
        return Put(std::move(acc), id, a);
    }
    uint64_t Category(uint64_t id, uint64_t parent, Access a = {})
    {
        auto c = std::make_unique<TCategory>();
        c->parentId = parent;
        return Put(std::move(c), id, a);
    }
    uint64_t Transaction(uint64_t id, const Tx& t)
    {
        auto x = std::make_unique<TTransaction>();
        x->fromAccountId = t.from;
        x->toAccountId = t.to;
        x->amountOut = t.out;
        x->amountIn = t.in;
        x->date = today + t.day;
        x->status = t.status;
        x->tagged.categoryId = t.category;
        x->splitId = t.split;
        x->loanId = t.loan;
        return Put(std::move(x), id, t.access);
    }
    // A scheduled transaction every `step` days from today + firstDay.
    uint64_t Schedule(uint64_t id, const Tx& t, int firstDay, uint16_t step)
    {
        auto s = std::make_unique<TScheduledTransaction>();
        s->schedule.kind = ScheduleRecord::kEveryNDays;
        s->schedule.start = today + firstDay;
        s->schedule.stepOrDay = step;
        s->fromAccountId = t.from;
        s->toAccountId = t.to;
        s->amountOut = t.out;
        s->amountIn = t.in;
        s->status = t.status;
        s->loanId = t.loan;
        // With one side left at 0 this is simply the other side's amount.
        s->currencyAmount = t.out + t.in;
        return Put(std::move(s), id, t.access);
    }
    const TTransactionRecord* Stored(uint64_t id)
    {
        // Null when the entry found is not a transaction record, or when there is none.
        return dynamic_cast<const TTransactionRecord*>(db.FindEntry(id, tblTransactions));
    }

    FixedClock clock{kToday, 17104896000000ull}; // 15 March 2024, in 1/10000 s
    // The order of these members matters: the clock must exist before it is pinned, and be pinned
    // before today is read. The database, declared last, is destroyed first, while the clock is
    // still pinned.
    ScopedClock pinned{clock};
    ADate today = ADate::Today();
    QueryDB db;
};

} // namespace vemar::testing
