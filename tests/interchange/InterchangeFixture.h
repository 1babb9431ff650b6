#pragma once
// What the tests of import and export share: a pinned clock and English formats, a temporary
// folder, a new database opened there with a few accounts, and small helpers for texts and bytes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/core/FormatSettings.h"
#include "model/Account.h"
#include "model/ADate.h"
#include "model/Category.h"
#include "model/Currency.h"
#include "model/Clock.h"
#include "model/Transaction.h"
#include "store/DataBase.h"
#include "tests/store/TempDir.h"

namespace interchange_test {

using vemar::test::TempDir;

inline std::u16string U(const std::string& utf8)
{
    // Test texts are ASCII or hold their few other characters as \u escapes in u"" literals.
    return std::u16string(utf8.begin(), utf8.end());
}

inline std::string A(std::u16string_view text)
{
    std::string out;
    for (char16_t c : text) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return out;
}

inline std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Today is 15 March 2026 in every test.
class ClockedTest : public ::testing::Test {
protected:
    ClockedTest()
    {
        Settings::SetCurrentFormatSettings(Settings::EnglishFormatSettings());
        Settings::SetLocaleFormatSettings(Settings::EnglishFormatSettings());
    }
    static double Day(int year, int month, int day) { return Clock::EncodeDate(year, month, day); }

    static uint64_t NoonTicks()
    {
        return (static_cast<uint64_t>(vemar::ADate::Encode(2026, 2, 15)) * 86400 + 12 * 3600) * Clock::kTicksPerSecond;
    }

    Clock::FixedClock clock{{2026, 3, 15}, NoonTicks()};
    Clock::ScopedClock pinned{clock};
    TempDir dir;
};

// A new database with the accounts Checking and Savings (one currency) opened in `db`.
class DatabaseTest : public ClockedTest {
protected:
    DatabaseTest()
    {
        const std::u16string path = U(dir.File("money.xqd"));
        EXPECT_EQ(0, db.CreateDataBase(path));
        EXPECT_EQ(0, db.OpenDataBase(path));
        db.BeginUndoStep(vemar::ukAdd);
        checking = AddAccount(u"Checking");
        savings = AddAccount(u"Savings");
        db.DiscardUndoStep();
    }
    ~DatabaseTest() override { db.CloseDataBase(true); }

    uint64_t AddAccount(const std::u16string& name, uint64_t currency = 0)
    {
        auto a = std::make_unique<vemar::TAccount>();
        a->name = name;
        a->currencyId = currency != 0 ? currency : CurrencyOfFirstAccount();
        return db.AddEntry(std::move(a), 0, vemar::CurrentTimestamp());
    }
    uint64_t AddCategory(const std::u16string& name, uint64_t parent)
    {
        auto c = std::make_unique<vemar::TCategory>();
        c->name = name;
        c->parentId = parent;
        return db.AddEntry(std::move(c), 0, vemar::CurrentTimestamp());
    }
    uint64_t CurrencyOfFirstAccount()
    {
        std::vector<vemar::TAccount> accounts;
        db.GetAccounts(accounts, false);
        if (!accounts.empty()) return accounts.front().currencyId;
        std::vector<vemar::TCurrency> currencies;
        db.GetCurrencies(currencies, true);
        return currencies.empty() ? 0 : currencies.front().GetId();
    }
    std::u16string PathOf(uint64_t category) { return db.GetCategoryPath(category, u":"); }

public:
    vemar::TDataBase db;
    uint64_t checking = 0;
    uint64_t savings = 0;
};

} // namespace interchange_test
