#pragma once
// The new database of NewDatabaseFixture with users added as the users dialog adds them; password
// verifiers are made with a small count to keep the tests short.
#include <string>

#include "model/User.h"
#include "store/users/PasswordHash.h"
#include "support/ui/WidgetTestSupport.h"

namespace uitest {

class UsersFixture : public NewDatabaseFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Adds a user as the Administrator; returns its id.
    uint64_t AddUser(const std::u16string& name, const std::u16string& password, const std::u16string& hint = u"",
                     uint32_t icon = 0);
    void SetDatabasePassword(const std::u16string& password, const std::u16string& hint = u"");

    uint32_t savedIterations = 0;
};

} // namespace uitest
