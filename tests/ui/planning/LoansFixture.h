#pragma once
// The planning fixture (a new database, the clock pinned on Wednesday 12 March 2025) with US dollars
// the main currency, euros at 1.10, and a household's loans:
// - "Car loan": 1,000 USD borrowed into Checking, repaid as 23 x 41.67 + 41.59 (completed);
// - "Flat in Lyon": 2,000 EUR borrowed into the euro account, 1,100 EUR repaid (900 EUR owed);
// - "Loan to Bob": 500 USD lent from Checking, 200 repaid, 50 a month scheduled until June;
// - "Kate's tuition": 300 EUR lent, nothing repaid yet.
// The car loan and the flat are in the loans category "Banks", the tuition in "Family"; Bob is a
// payee, Kate a family member. Helpers read the stored loans and transactions back.
#include <string>

#include "PlanningFixture.h"
#include "model/Loan.h"
#include "model/Transaction.h"

namespace loanstest {

class LoansFixture : public planningtest::PlanningFixture {
protected:
    void SetUp() override;

    uint64_t AddAccount(const std::u16string& name, uint64_t currency);
    // A loan as the editor stores it, without a payout.
    uint64_t AddLoan(const std::u16string& name, bool borrowed, double amount, uint64_t currency, uint64_t account);
    // A repayment of the loan dated `day`: out of the account for borrowed money, into it for money lent.
    uint64_t AddRepayment(uint64_t loan, double amount, vemar::ADate day);
    vemar::TLoan StoredLoan(uint64_t id);
    vemar::TTransaction StoredTransaction(uint64_t id);

    uint64_t usd = 0, eur = 0;
    uint64_t checking = 0, euroAccount = 0;
    uint64_t banks = 0, family = 0; // loans categories
    uint64_t bob = 0;               // payee
    uint64_t kate = 0;              // family member
    uint64_t carLoan = 0, flat = 0, bobLoan = 0, tuition = 0;
    uint64_t bobSchedule = 0;
};

} // namespace loanstest
