#pragma once
// The behaviour entities rely on from an entry store, written once and run against every store:
// texts as string entries, tag links, budget filters and per-user sort orders as child entries.
// A test binary compiles in EntityStoreContract.cpp (the entity_store_contract object library) and
// instantiates the suite with a maker of its store:
//
//   namespace vemar::test {
//   INSTANTIATE_TEST_SUITE_P(MyStore, EntityStoreContract, ::testing::Values(&MakeMyStore));
//   }
#include <cstdint>
#include <memory>

#include <gtest/gtest.h>

#include "model/EntryStore.h"

namespace vemar::test {

// A store under test, empty when made, with the two settings the contract changes.
class StoreUnderTest {
public:
    virtual ~StoreUnderTest() = default;
    virtual IEntryStore& Store() = 0;
    // Makes user the current user (0: nobody logged in).
    virtual void SetCurrentUser(uint64_t user) = 0;
    virtual void SetFirstDayOfWeek(int8_t day) = 0;
};

using StoreMaker = std::unique_ptr<StoreUnderTest> (*)();

class EntityStoreContract : public ::testing::TestWithParam<StoreMaker> {
protected:
    void SetUp() override { store_ = GetParam()(); }
    IEntryStore& db() { return store_->Store(); }
    StoreUnderTest& harness() { return *store_; }

private:
    std::unique_ptr<StoreUnderTest> store_;
};

} // namespace vemar::test
