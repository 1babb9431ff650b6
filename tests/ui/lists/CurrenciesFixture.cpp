/*
 * Fills the test database with currencies and accounts by storing entries directly with AddEntry,
 * without opening a dialog, and hands back their ids.
 */
#include "CurrenciesFixture.h"

#include "model/Account.h"
#include "model/Currency.h"
#include "store/entries/Ids.h"

namespace uitest {

void CurrenciesFixture::SetUp()
{
    NewDatabaseFixture::SetUp();
    // The header's ids are fixed numbers, so a database whose main currency has another id ends
    // the test here, before its body runs.
    ASSERT_EQ(db->GetViewState().mainCurrencyId, kUsd);
}

uint64_t CurrenciesFixture::AddCurrency(const std::u16string& name, const std::u16string& code, bool visible,
                                   bool updateRate)
{
    auto c = std::make_unique<vemar::TCurrency>();
    c->name = name;
    c->SetCode(code);
    c->visible = visible ? 1 : 0;
    c->updateRate = updateRate ? 1 : 0;
    return db->AddEntry(std::move(c), 0, vemar::CurrentTimestamp());
}

uint64_t CurrenciesFixture::AddAccount(const std::u16string& name, uint64_t currency)
{
    auto a = std::make_unique<vemar::TAccount>();
    a->name = name;
    a->currencyId = currency;
    return db->AddEntry(std::move(a), 0, vemar::CurrentTimestamp());
}

} // namespace uitest
