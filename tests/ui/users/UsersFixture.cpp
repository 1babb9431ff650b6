/*
 * Prepares the database for the user tests and fills it through the store's own calls, failing the
 * test when the store refuses.
 */
#include "UsersFixture.h"

namespace uitest {

void UsersFixture::SetUp()
{
    // Verifiers with a small count keep the tests short; what is checked does not depend on it.
    savedIterations = vemar::password::DefaultIterations();
    vemar::password::SetDefaultIterations(50);
    NewDatabaseFixture::SetUp();
}

void UsersFixture::TearDown()
{
    // Reverse order of SetUp; the count outlives the fixture, so later tests need the old one
    // back.
    NewDatabaseFixture::TearDown();
    vemar::password::SetDefaultIterations(savedIterations);
}

uint64_t UsersFixture::AddUser(const std::u16string& name, const std::u16string& password,
                               const std::u16string& hint, uint32_t icon)
{
    vemar::TUser user;
    user.name = name;
    user.hint = hint;
    user.icon = icon;
    vemar::TPasswordStatus status;
    // Without a database password the store refuses the user, so tests call SetDatabasePassword
    // first.
    uint64_t id = db->SaveUser(user, true, &password, status);
    EXPECT_EQ(status, vemar::TPasswordStatus::Done);
    return id;
}

void UsersFixture::SetDatabasePassword(const std::u16string& password, const std::u16string& hint)
{
    EXPECT_EQ(db->SetDataBasePassword(password, hint), vemar::TPasswordStatus::Done);
}

} // namespace uitest
