#pragma once
// Users for the tests of what a logged-in user may see and change. A database takes users only once
// it has its own password: a database without one gets "admin" first.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "store/DataBase.h"

namespace testsupport {

// Adds the user with the password and returns the id; a refusal fails the test (and gives 0).
inline uint64_t AddUser(vemar::TDataBase& db, const std::u16string& name, const std::u16string& password = u"pw")
{
    if (db.GetDataBasePassword().empty()) {
        EXPECT_EQ(db.SetDataBasePassword(u"admin", u""), vemar::TPasswordStatus::Done);
    }
    vemar::TUser user;
    user.name = name;
    vemar::TPasswordStatus status;
    const uint64_t id = db.SaveUser(user, true, &password, status);
    EXPECT_EQ(status, vemar::TPasswordStatus::Done);
    return id;
}

} // namespace testsupport
