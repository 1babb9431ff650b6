#pragma once
// A new database in a temporary folder with a settings file beside it, only the accounts and
// categories a test adds, and helpers to add entries as the store adds them.
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "model/Account.h"
#include "model/Category.h"
#include "model/Loan.h"
#include "model/ScheduledTransaction.h"
#include "model/Split.h"
#include "model/Transaction.h"
#include "store/DataBase.h"
#include "support/ui/WidgetTestSupport.h"

namespace editortest {

// The store with the current user settable, as logging in would set it.
// With failSplitStores set, a split store writes what it would and then answers a refusal, as a
// store refused half-way does.
struct FixtureDB : vemar::TDataBase {
    using TCoreDB::SetCurrentUser;
    bool StoreSplit(vemar::TSplit& split) override
    {
        const bool stored = vemar::TDataBase::StoreSplit(split);
        return stored && !failSplitStores;
    }
    bool failSplitStores = false;
};

class EditorFixture : public uitest::DatabaseFolderFixture {
protected:
    // The day the tests enter their transactions on.
    static inline const vemar::ADate kDay = vemar::ADate::Encode(2025, 3, 3);

    void SetUp() override;
    void TearDown() override;

    uint64_t AddAccount(const std::u16string& name, uint64_t currencyId = 0);
    uint64_t AddCategory(const std::u16string& name, uint64_t parent);
    uint64_t AddLoan(const std::u16string& name, uint64_t currencyId, vemar::TTaggedPart ids);
    uint64_t AddTransaction(vemar::TTransaction t);
    uint64_t AddScheduled(vemar::TScheduledTransaction t);
    // The stored transaction or scheduled transaction with its texts.
    vemar::TTransaction StoredTransaction(uint64_t id);
    vemar::TScheduledTransaction StoredScheduled(uint64_t id);
    size_t StringCount() const { return db->GetTable(vemar::tblStrings).size(); }
    uint64_t CurrencyOf(const char16_t* code);

    std::unique_ptr<FixtureDB> db;
    uint64_t cash = 0;
    uint64_t bank = 0;
    uint64_t food = 0;   // an expense category
    uint64_t salary = 0; // an income category
};

} // namespace editortest
