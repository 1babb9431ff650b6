#pragma once
// A database with a few accounts, categories and transactions for the history and suggestion
// tests, and a way to act as a logged-in user without the users of the database file.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/Account.h"
#include "model/Category.h"
#include "model/ScheduledTransaction.h"
#include "model/Transaction.h"
#include "store/entries/VemarDB.h"
#include "store/history/AutoComplete.h"

namespace historytest {

using namespace vemar;

struct HistoryDB : TVemarDB {
    using TCoreDB::SetCurrentUser;
};

constexpr uint64_t kMe = 7001;
constexpr uint64_t kOther = 7002;

// Owner and access bytes of an entry; the default is the Administrator's, unrestricted.
struct Access {
    uint64_t owner = 0;
    bool readOnly = false;
    bool hidden = false;
};

// What a transaction or scheduled transaction is made of in these tests.
struct Entry {
    uint64_t id = 0;
    std::u16string description;
    uint64_t from = 1;      // an expense from account 1 unless told otherwise
    uint64_t to = 0;
    uint64_t category = 0;
    int32_t date = 20000;
    uint64_t split = 0;
    uint64_t family = 0;
    uint64_t payee = 0;
    Access access{};
};

class HistoryFixture : public ::testing::Test {
protected:
    HistoryFixture()
    {
        Account(1);
        Account(2);
    }

    void Put(std::unique_ptr<TBaseEntry> entry, uint64_t id, Access a)
    {
        entry->SetOwner(a.readOnly, a.hidden, a.owner);
        ASSERT_EQ(db.AddEntry(std::move(entry), id, 1), id);
    }
    void Account(uint64_t id, Access a = {}) { Put(std::make_unique<TAccount>(), id, a); }
    void Category(uint64_t id, uint64_t parent, std::u16string name = {}, int32_t icon = 0,
                  Access a = {})
    {
        auto c = std::make_unique<TCategory>();
        c->parentId = parent;
        c->name = std::move(name);
        c->icon = icon;
        Put(std::move(c), id, a);
    }
    template <typename T>
    void Fill(T& t, const Entry& e)
    {
        t.description = e.description;
        t.fromAccountId = e.from;
        t.toAccountId = e.to;
        t.tagged.categoryId = e.category;
        t.tagged.familyMemberId = e.family;
        t.tagged.payeeId = e.payee;
        t.date = e.date;
        t.splitId = e.split;
    }
    void Transaction(const Entry& e)
    {
        auto t = std::make_unique<TTransaction>();
        Fill(*t, e);
        Put(std::move(t), e.id, e.access);
    }
    void Scheduled(const Entry& e)
    {
        auto t = std::make_unique<TScheduledTransaction>();
        Fill(*t, e);
        Put(std::move(t), e.id, e.access);
    }

    HistoryDB db;
};

// The ids of suggestions, in their order.
inline std::vector<uint64_t> Ids(const std::vector<AutoCompleteItem>& items)
{
    std::vector<uint64_t> ids;
    for (const AutoCompleteItem& item : items)
        ids.push_back(item.id);
    return ids;
}

} // namespace historytest
