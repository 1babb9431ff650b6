#pragma once
// The new database of NewDatabaseFixture holds USD, EUR and GBP enabled, USD the main currency, and one
// account "Main" in USD; these tests add currencies and accounts to it.
#include "support/ui/WidgetTestSupport.h"

namespace uitest {

class CurrenciesFixture : public NewDatabaseFixture {
protected:
    static constexpr uint64_t kUsd = 100000;
    static constexpr uint64_t kEur = 100001;
    static constexpr uint64_t kGbp = 100002;

    void SetUp() override;

    // A currency added as the editor adds one; returns its id.
    uint64_t AddCurrency(const std::u16string& name, const std::u16string& code, bool visible = true,
                         bool updateRate = true);
    uint64_t AddAccount(const std::u16string& name, uint64_t currency);
    size_t StoredRates() const { return db->GetTable(vemar::tblExRates).size(); }
};

} // namespace uitest
