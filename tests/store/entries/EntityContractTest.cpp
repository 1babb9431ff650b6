// The entities' contract with a store, run against the real entry store.
#include <gtest/gtest.h>

#include "store/entries/VemarDB.h"
#include "support/EntityStoreContract.h"

using namespace vemar;

namespace {

// Runs the shared EntityStoreContract suite against a real TVemarDB. The suite is handed a
// factory, and the adapter it returns owns one store and passes the suite's calls on to it.
// ContractStore only makes SetCurrentUser public so that the adapter can switch users.
class ContractStore : public TVemarDB {
public:
    using TCoreDB::SetCurrentUser;
};

class VemarStoreUnderTest : public test::StoreUnderTest {
public:
    IEntryStore& Store() override { return store_; }
    void SetCurrentUser(uint64_t user) override
    {
        // The sort cache is dropped with every switch, so nothing cached for the previous user
        // answers for the new one.
        store_.SetCurrentUser(user);
        store_.ClearSortCache();
    }
    void SetFirstDayOfWeek(int8_t day) override { store_.Header().firstDayOfWeek = static_cast<uint8_t>(day); }

private:
    ContractStore store_;
};

std::unique_ptr<test::StoreUnderTest> MakeVemarStore() { return std::make_unique<VemarStoreUnderTest>(); }

} // namespace

namespace vemar::test {
INSTANTIATE_TEST_SUITE_P(Vemar, EntityStoreContract, ::testing::Values(&MakeVemarStore));
}
