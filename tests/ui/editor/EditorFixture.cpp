/*
 * Builds the database each editor test starts from and takes it down again. SetUp opens a new
 * file, removes the accounts it came with, then adds two accounts and two categories whose ids the
 * tests use through the members. The Add helpers return the new entry's id, and the Stored helpers
 * read an entry back as a copy with its texts loaded. They all go through db, so they work only
 * between SetUp and TearDown.
 */
#include "EditorFixture.h"

#include "foundation/SettingsStorage.h"
#include "foundation/core/FormatSettings.h"
#include "model/Currency.h"
#include "store/entries/Ids.h"
#include "support/ui/WidgetTestSupport.h"

namespace editortest {

void EditorFixture::SetUp()
{
    uitest::UseProgramIcons();
    ASSERT_NO_FATAL_FAILURE(MakeFolder());
    Settings::SetCurrentFormatSettings(Settings::EnglishFormatSettings());
    db = std::make_unique<FixtureDB>();
    ASSERT_NO_FATAL_FAILURE(OpenNewFile(*db, QStringLiteral("test.xqd")));
    std::vector<vemar::TAccount> accounts;
    db->GetAccounts(accounts, false);
    // The list holds copies, so deleting from the store does not disturb the loop.
    for (const vemar::TAccount& a : accounts) db->DeleteEntry(vemar::tblObjects, a.GetId());
    cash = AddAccount(u"Cash");
    bank = AddAccount(u"Bank");
    // The parent decides the kind: 3 makes an expense category, 2 an income category.
    food = AddCategory(u"Food", 3);
    salary = AddCategory(u"Salary", 2);
    // The steps above must not be there for a test to undo or count.
    db->ClearUndoHistory();
}

void EditorFixture::TearDown()
{
    // The database is let go before the folder that holds its file is removed.
    db.reset();
    RemoveFolder();
}

uint64_t EditorFixture::CurrencyOf(const char16_t* code)
{
    std::vector<vemar::TCurrency> list;
    db->GetAllCurrencies(list, true);
    for (const vemar::TCurrency& c : list)
        if (c.GetCode() == code) return c.GetId();
    return 0;
}

uint64_t EditorFixture::AddAccount(const std::u16string& name, uint64_t currencyId)
{
    auto a = std::make_unique<vemar::TAccount>();
    a->name = name;
    a->currencyId = currencyId != 0 ? currencyId : CurrencyOf(u"USD");
    return db->AddEntry(std::move(a), 0, vemar::CurrentTimestamp());
}

uint64_t EditorFixture::AddCategory(const std::u16string& name, uint64_t parent)
{
    auto c = std::make_unique<vemar::TCategory>();
    c->name = name;
    c->parentId = parent;
    return db->AddEntry(std::move(c), 0, vemar::CurrentTimestamp());
}

uint64_t EditorFixture::AddLoan(const std::u16string& name, uint64_t currencyId, vemar::TTaggedPart ids)
{
    auto l = std::make_unique<vemar::TLoan>();
    l->name = name;
    l->currencyId = currencyId;
    l->accountId = cash;
    l->amount = 1000;
    l->amountToPay = 1000;
    l->fixed = 1; // owes 1000 until repaid
    l->tagged = ids;
    return db->AddEntry(std::move(l), 0, vemar::CurrentTimestamp());
}

uint64_t EditorFixture::AddTransaction(vemar::TTransaction t) { return db->AddTransaction(t); }

uint64_t EditorFixture::AddScheduled(vemar::TScheduledTransaction t) { return db->AddScheduledTransaction(t); }

vemar::TTransaction EditorFixture::StoredTransaction(uint64_t id)
{
    const vemar::TBaseEntry* e = db->FindEntry(id, vemar::tblTransactions);
    // ASSERT_NE cannot be used in a function that returns a value, so the failure is recorded and
    // an empty entry returned.
    EXPECT_NE(e, nullptr);
    if (e == nullptr) return {};
    vemar::TTransaction t(static_cast<const vemar::TTransactionRecord&>(*e));
    t.LoadStrings(*db);
    return t;
}

vemar::TScheduledTransaction EditorFixture::StoredScheduled(uint64_t id)
{
    const vemar::TBaseEntry* e = db->FindEntry(id, vemar::tblObjects);
    EXPECT_NE(e, nullptr);
    if (e == nullptr) return {};
    vemar::TScheduledTransaction t(static_cast<const vemar::TScheduledTransaction&>(*e));
    t.LoadStrings(*db);
    return t;
}

} // namespace editortest
