#pragma once
// The household database the bench programs measure: about 20 accounts in two currencies, 200
// categories, 20 tags, two texts per transaction (ten payees as descriptions), a third of them
// tagged, 5% parts of splits, 10% transfers, 50 schedules; then two users, one of whom (Bob) owns and
// hides the last account from the other (Alice), ten monthly budgets on one top category each and
// one yearly budget on every expense.
#include <cstdint>
#include <string>

namespace vemar {
class TDataBase;
}

namespace bench {

struct HouseholdOptions {
    // Every transaction gets a description of its own (the worst case of the suggestions) instead
    // of one of the ten payees.
    bool distinctDescriptions = false;
};

// Writes the database at path (replacing it) and closes it again.
void GenerateHousehold(vemar::TDataBase& db, const std::u16string& path, int transactions,
                       const HouseholdOptions& options = {});

// What the bench needs to find again in an opened household.
struct HouseholdIds {
    uint64_t alice = 0;         // the user from whom an account is hidden
    uint64_t hiddenAccount = 0; // Bob's hidden account
    uint64_t busyAccount = 0;   // the first account (about 5.5% of the transactions name it)
    uint64_t anyAccount = 0;    // another visible account
};
HouseholdIds FindHousehold(vemar::TDataBase& db);

} // namespace bench
