#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/Category.h"
#include "model/User.h"
#include "store/DataBase.h"
#include "store/entries/Ids.h"
#include "store/users/PasswordHash.h"
#include "store/users/Users.h"

namespace {

using namespace vemar;

std::u16string U16(const std::filesystem::path& p)
{
    const std::string s = p.string();
    return std::u16string(s.begin(), s.end());
}

class Users : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedIterations = password::DefaultIterations();
        password::SetDefaultIterations(20);
        folder = std::filesystem::temp_directory_path() /
                 ("hollowmere-users-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        path = U16(folder / "db.xqd");
        ASSERT_EQ(db.CreateDataBase(path), 0);
        ASSERT_EQ(db.OpenDataBase(path), 0);
    }
    void TearDown() override
    {
        db.CloseDataBase(true);
        std::filesystem::remove_all(folder);
        password::SetDefaultIterations(savedIterations);
    }

    uint64_t AddUser(const std::u16string& name, const std::u16string& pw, std::optional<uint64_t> currency = {})
    {
        TUser user;
        user.name = name;
        TPasswordStatus status;
        const uint64_t id = db.SaveUser(user, true, &pw, status);
        EXPECT_EQ(status, TPasswordStatus::Done);
        if (currency) {
            TUser stored;
            EXPECT_TRUE(db.LoadUser(id, stored));
            stored.view.mainCurrencyId = *currency;
            db.StoreEntry(std::make_unique<TUser>(stored), CurrentTimestamp());
        }
        return id;
    }
    std::u16string HeaderTail() const
    {
        const FileHeaderRecord& h = db.Header();
        return std::u16string(h.password.begin() + h.passwordLength, h.password.end());
    }

    std::filesystem::path folder;
    std::u16string path;
    TDataBase db;
    uint32_t savedIterations = 0;
};

std::vector<std::u16string> Names(const std::vector<TUser>& users)
{
    std::vector<std::u16string> names;
    for (const TUser& u : users)
        names.push_back(u.GetId() == 0 ? u"<admin>" : u.name);
    return names;
}

TEST_F(Users, ListedInOrderOfCreationWithOrWithoutTheAdministrator)
{
    std::vector<TUser> users(5);
    db.GetUsers(users, true);
    EXPECT_EQ(Names(users), std::vector<std::u16string>{u"<admin>"});
    db.GetUsers(users, false);
    EXPECT_TRUE(users.empty());

    ASSERT_EQ(db.SetDataBasePassword(u"admin", u""), TPasswordStatus::Done);
    AddUser(u"Cy", u"c");
    AddUser(u"Ann", u"a");
    AddUser(u"Bo", u"b");
    db.GetUsers(users, true);
    EXPECT_EQ(Names(users), (std::vector<std::u16string>{u"<admin>", u"Cy", u"Ann", u"Bo"}));
    db.GetUsers(users, false);
    EXPECT_EQ(Names(users), (std::vector<std::u16string>{u"Cy", u"Ann", u"Bo"}));
}

TEST_F(Users, HiddenUserEntriesOfOthersAreLeftOutWhileLoggedIn)
{
    ASSERT_EQ(db.SetDataBasePassword(u"admin", u""), TPasswordStatus::Done);
    const uint64_t ann = AddUser(u"Ann", u"a");
    const uint64_t bo = AddUser(u"Bo", u"b");
    db.FindEntryForChange(bo, tblObjects)->SetOwner(0, 1, 0);
    std::vector<TUser> users;
    db.GetUsers(users, false);
    EXPECT_EQ(users.size(), 2u);
    ASSERT_TRUE(db.LoginUser(ann));
    db.GetUsers(users, false);
    EXPECT_EQ(Names(users), std::vector<std::u16string>{u"Ann"});
}

TEST_F(Users, LoginTakesTheHeaderViewAndTheUsersCurrency)
{
    ASSERT_EQ(db.SetDataBasePassword(u"admin", u""), TPasswordStatus::Done);
    const uint64_t ann = AddUser(u"Ann", u"a", 4242);
    const uint64_t plain = AddUser(u"Plain", u"p", 0);
    const uint64_t category = db.AddEntry(std::make_unique<TCategory>(), 0, CurrentTimestamp());
    db.Header().viewState.mainCurrencyId = 77;
    db.Header().viewState.lastAccountId = 88;
    struct Case {
        const char* what;
        uint64_t id;
        bool ok;
        uint64_t currentAfter;
        uint64_t currency;
    } cases[] = {
        {"Administrator", 0, true, 0, 77},
        {"user with own currency", ann, true, ann, 4242},
        {"user with currency 0", plain, true, plain, 0},
        {"unknown id keeps the current user", 999999, false, plain, 0},
        {"an id that is no user", category, false, plain, 0},
        {"back to the Administrator", 0, true, 0, 77},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db.GetViewState().lastAccountId = 5; // changed while working
        EXPECT_EQ(db.LoginUser(c.id), c.ok);
        EXPECT_EQ(db.CurrentUser(), c.currentAfter);
        if (c.ok) {
            EXPECT_EQ(db.GetViewState().mainCurrencyId, c.currency);
            EXPECT_EQ(db.GetViewState().lastAccountId, 88u);
        } else {
            EXPECT_EQ(db.GetViewState().lastAccountId, 5u); // untouched
        }
    }
}

TEST_F(Users, DatabasePasswordIsStoredAsAVerifierAndOldCharactersAreZeroed)
{
    const uint64_t before = db.Header().passwordStamp;
    ASSERT_EQ(db.SetDataBasePassword(u"a rather long database password", u"hint"), TPasswordStatus::Done);
    const std::u16string first = db.GetDataBasePassword();
    EXPECT_TRUE(password::IsVerifier(first));
    EXPECT_EQ(first.find(u"rather"), std::u16string::npos);
    EXPECT_TRUE(password::Verify(u"a rather long database password", first));
    EXPECT_LE(first.size(), 60u);
    EXPECT_GT(db.Header().passwordStamp, before);
    EXPECT_GE(db.Header().passwordStamp + 1, CurrentTimestamp() - 10000 * 60);
    EXPECT_EQ(db.GetFixedString(4), u"hint");
    EXPECT_EQ(db.AdminUser().hint, u"hint");

    // An empty password (no users yet) leaves no character behind.
    const uint64_t stamp = db.Header().passwordStamp;
    ASSERT_EQ(db.SetDataBasePassword(u"", u""), TPasswordStatus::Done);
    EXPECT_EQ(db.GetDataBasePassword(), u"");
    EXPECT_EQ(db.Header().passwordLength, 0u);
    EXPECT_EQ(HeaderTail(), std::u16string(60, u'\0'));
    EXPECT_GT(db.Header().passwordStamp, stamp);
    EXPECT_EQ(db.GetFixedString(4), u""); // an empty hint deletes the slot's text
}

TEST_F(Users, OnePasswordLengthLimitEverywhere)
{
    const std::u16string longest(password::kMaxPasswordLength, u'x');
    const std::u16string tooLong(password::kMaxPasswordLength + 1, u'x');
    EXPECT_EQ(db.SetDataBasePassword(tooLong, u""), TPasswordStatus::TooLong);
    EXPECT_EQ(db.GetDataBasePassword(), u"");
    ASSERT_EQ(db.SetDataBasePassword(longest, u""), TPasswordStatus::Done);
    EXPECT_TRUE(password::Verify(longest, db.GetDataBasePassword()));

    TUser user;
    user.name = u"Ann";
    TPasswordStatus status;
    EXPECT_EQ(db.SaveUser(user, true, &tooLong, status), 0u);
    EXPECT_EQ(status, TPasswordStatus::TooLong);
    EXPECT_EQ(db.ChangePassword(longest, tooLong, tooLong, u""), TPasswordStatus::TooLong);
}

TEST_F(Users, AdministratorMustHaveAPasswordWhileUsersExist)
{
    TUser user;
    user.name = u"Ann";
    const std::u16string pw = u"a";
    TPasswordStatus status;
    EXPECT_EQ(db.SaveUser(user, true, &pw, status), 0u);
    EXPECT_EQ(status, TPasswordStatus::AdministratorNeedsPassword);

    ASSERT_EQ(db.SetDataBasePassword(u"admin", u""), TPasswordStatus::Done);
    const uint64_t ann = db.SaveUser(user, true, &pw, status);
    EXPECT_NE(ann, 0u);
    EXPECT_EQ(db.SetDataBasePassword(u"", u""), TPasswordStatus::AdministratorNeedsPassword);
    EXPECT_EQ(db.ChangePassword(u"admin", u"", u"", u""), TPasswordStatus::AdministratorNeedsPassword);
    EXPECT_TRUE(password::Verify(u"admin", db.GetDataBasePassword()));
    // Once the last user is gone the password may be removed again.
    ASSERT_TRUE(db.DeleteEntry(tblObjects, ann));
    EXPECT_EQ(db.SetDataBasePassword(u"", u""), TPasswordStatus::Done);
}

TEST_F(Users, ChangingAPasswordNeedsTheCurrentOne)
{
    struct Case {
        std::u16string old, pw, confirm;
        TPasswordStatus status;
    } cases[] = {
        {u"wrong", u"new", u"new", TPasswordStatus::OldPasswordWrong},
        {u"", u"new", u"new", TPasswordStatus::OldPasswordWrong},
        {u"first", u"new", u"New", TPasswordStatus::ConfirmationDiffers},
        {u"first", u"new", u"new", TPasswordStatus::Done},
    };
    ASSERT_EQ(db.SetDataBasePassword(u"first", u""), TPasswordStatus::Done);
    for (const Case& c : cases)
        EXPECT_EQ(db.ChangePassword(c.old, c.pw, c.confirm, u""), c.status);
    EXPECT_TRUE(password::Verify(u"new", db.GetDataBasePassword()));
    // Without a password no current one is asked for.
    ASSERT_EQ(db.SetDataBasePassword(u"", u""), TPasswordStatus::Done);
    EXPECT_EQ(db.ChangePassword(u"", u"again", u"again", u""), TPasswordStatus::Done);
}

TEST_F(Users, LoggedInUserChangesOnlyTheirOwnEntryAndUndoRestoresIt)
{
    ASSERT_EQ(db.SetDataBasePassword(u"admin", u"admin hint"), TPasswordStatus::Done);
    const std::u16string header = db.GetDataBasePassword();
    const uint64_t ann = AddUser(u"Ann", u"ann-1");
    ASSERT_TRUE(db.LoginUser(ann));
    ASSERT_EQ(db.ChangePassword(u"ann-1", u"ann-2", u"ann-2", u"new hint"), TPasswordStatus::Done);
    TUser stored;
    ASSERT_TRUE(db.LoadUser(ann, stored));
    EXPECT_TRUE(password::Verify(u"ann-2", stored.password));
    EXPECT_EQ(stored.hint, u"new hint");
    EXPECT_EQ(db.GetDataBasePassword(), header);
    EXPECT_EQ(db.GetFixedString(4), u"admin hint");
    EXPECT_EQ(db.GetUndoKind(), 3u);
    db.Undo();
    ASSERT_TRUE(db.LoadUser(ann, stored));
    EXPECT_TRUE(password::Verify(u"ann-1", stored.password));
}

TEST_F(Users, RefusedChangeIsReported)
{
    ASSERT_EQ(db.SetDataBasePassword(u"admin", u""), TPasswordStatus::Done);
    const uint64_t ann = AddUser(u"Ann", u"a");
    // The Administrator's entry, read-only for everyone else.
    db.FindEntryForChange(ann, tblObjects)->SetOwner(1, 0, 0);
    ASSERT_TRUE(db.LoginUser(ann));
    EXPECT_EQ(db.ChangePassword(u"a", u"b", u"b", u""), TPasswordStatus::Refused);
    TUser stored;
    ASSERT_TRUE(db.LoadUser(ann, stored));
    EXPECT_TRUE(password::Verify(u"a", stored.password));
}

TEST_F(Users, PasswordsSurviveSavingAndOpening)
{
    ASSERT_EQ(db.SetDataBasePassword(u"admin", u"h"), TPasswordStatus::Done);
    AddUser(u"Ann", u"ann");
    ASSERT_EQ(db.CloseDataBase(false), 0);
    TDataBase again;
    ASSERT_EQ(again.OpenDataBase(path), 0);
    EXPECT_TRUE(password::Verify(u"admin", again.GetDataBasePassword()));
    EXPECT_TRUE(password::Verify(u"admin", again.AdminUser().password));
    std::vector<TUser> users;
    again.GetUsers(users, true);
    ASSERT_EQ(users.size(), 2u);
    EXPECT_TRUE(password::Verify(u"admin", users[0].password));
    EXPECT_TRUE(password::Verify(u"ann", users[1].password));
    again.CloseDataBase(true);
}

// A file written by an older version keeps the passwords as typed: they still open, and the next
// save after logging in replaces them by verifiers.
TEST_F(Users, LegacyPlainPasswordsOpenAndAreUpgradedAtTheNextSave)
{
    FileHeaderRecord& h = db.Header();
    const std::u16string plain = u"old-admin";
    std::copy(plain.begin(), plain.end(), h.password.begin());
    h.passwordLength = static_cast<uint8_t>(plain.size());
    const uint64_t stamp = h.passwordStamp;
    auto user = std::make_unique<TUser>();
    user->name = u"Ann";
    user->password = u"old-ann";
    const uint64_t ann = db.AddEntry(std::move(user), 0, CurrentTimestamp());
    ASSERT_EQ(db.SaveDataBase(true), 0);
    ASSERT_EQ(db.CloseDataBase(true), 0);

    // Opened as the program opens it: both old values still open.
    TDataBase old;
    ASSERT_EQ(old.OpenDataBase(path), 0);
    EXPECT_EQ(old.GetDataBasePassword(), u"old-admin");
    EXPECT_TRUE(password::Verify(u"old-admin", old.GetDataBasePassword()));
    TUser before;
    ASSERT_TRUE(old.LoadUser(ann, before));
    EXPECT_TRUE(password::Verify(u"old-ann", before.password));
    ASSERT_TRUE(old.LoginUser(0));
    ASSERT_EQ(old.CloseDataBase(false), 0); // saves

    TDataBase again;
    ASSERT_EQ(again.OpenDataBase(path), 0);
    EXPECT_TRUE(password::Verify(u"old-admin", again.GetDataBasePassword()));
    EXPECT_TRUE(password::IsVerifier(again.GetDataBasePassword()));
    EXPECT_EQ(again.Header().passwordStamp, stamp); // the same password: a newer copy still wins
    TUser stored;
    ASSERT_TRUE(again.LoadUser(ann, stored));
    EXPECT_TRUE(password::IsVerifier(stored.password));
    EXPECT_TRUE(password::Verify(u"old-ann", stored.password));
    again.CloseDataBase(true);
}

TEST_F(Users, MergeTakesThePasswordBlockWithTheGreaterStamp)
{
    ASSERT_EQ(db.SetDataBasePassword(u"first", u""), TPasswordStatus::Done);
    ASSERT_EQ(db.SaveDataBase(true), 0);
    const std::u16string other = U16(folder / "other.xqd");
    ASSERT_EQ(db.SaveDataBaseCopy(other), 0);

    {
        TDataBase copy;
        ASSERT_EQ(copy.OpenDataBase(other), 0);
        ASSERT_EQ(copy.SetDataBasePassword(u"second", u""), TPasswordStatus::Done);
        ASSERT_EQ(copy.SaveDataBase(true), 0);
        copy.CloseDataBase(true);
    }
    ASSERT_EQ(db.MergeDataBaseFile(other), 0);
    EXPECT_TRUE(password::Verify(u"second", db.GetDataBasePassword()));

    // A change made here afterwards is newer than the other copy's and stays.
    ASSERT_EQ(db.SetDataBasePassword(u"third", u""), TPasswordStatus::Done);
    ASSERT_EQ(db.MergeDataBaseFile(other), 0);
    EXPECT_TRUE(password::Verify(u"third", db.GetDataBasePassword()));
}

// What older versions wrote: the password as typed, with the stamp it was set at.
void SetPlainPassword(TDataBase& db, const std::u16string& plain, uint64_t stamp)
{
    FileHeaderRecord& h = db.Header();
    h.password.fill(0);
    std::copy(plain.begin(), plain.end(), h.password.begin());
    h.passwordLength = static_cast<uint8_t>(plain.size());
    h.passwordStamp = stamp;
}

// Copies of one database that share a file: a copy that has not logged in since the password was
// upgraded no longer brings the password as typed back, two copies that each upgraded end with the
// same verifier, and a password as typed that is newer (an older version changed it) is taken as a
// verifier.
TEST_F(Users, CopiesConvergeOnOneVerifierAndNeverGoBackToThePasswordAsTyped)
{
    SetPlainPassword(db, u"old-admin", 5000);
    ASSERT_EQ(db.SaveDataBase(true), 0);
    ASSERT_EQ(db.CloseDataBase(true), 0);

    TDataBase upgraded, idle, alsoUpgraded;
    ASSERT_EQ(upgraded.OpenDataBase(path), 0);
    ASSERT_EQ(idle.OpenDataBase(path), 0);
    ASSERT_EQ(alsoUpgraded.OpenDataBase(path), 0);
    ASSERT_TRUE(upgraded.LoginUser(0));
    ASSERT_TRUE(alsoUpgraded.LoginUser(0));
    ASSERT_NE(upgraded.GetDataBasePassword(), alsoUpgraded.GetDataBasePassword()) << "salts differ";

    // Any order of saves through the shared file.
    for (TDataBase* copy : {&upgraded, &idle, &alsoUpgraded, &upgraded, &idle, &alsoUpgraded})
        ASSERT_EQ(copy->SaveDataBase(false), 0);
    const std::u16string kept = upgraded.GetDataBasePassword();
    EXPECT_TRUE(password::IsVerifier(kept));
    EXPECT_TRUE(password::Verify(u"old-admin", kept));
    for (TDataBase* copy : {&idle, &alsoUpgraded}) {
        EXPECT_EQ(copy->GetDataBasePassword(), kept);
        EXPECT_EQ(copy->Header().passwordStamp, 5000u);
    }
    TDataBase onDisk;
    ASSERT_EQ(onDisk.OpenDataBase(path), 0);
    EXPECT_EQ(onDisk.GetDataBasePassword(), kept);

    // An older version sets another password, kept as typed, later.
    SetPlainPassword(onDisk, u"changed-elsewhere", 9000);
    ASSERT_EQ(onDisk.SaveDataBase(true), 0);
    ASSERT_EQ(upgraded.SaveDataBase(false), 0);
    EXPECT_TRUE(password::IsVerifier(upgraded.GetDataBasePassword()));
    EXPECT_TRUE(password::Verify(u"changed-elsewhere", upgraded.GetDataBasePassword()));
    EXPECT_TRUE(password::Verify(u"changed-elsewhere", upgraded.AdminUser().password));
    EXPECT_EQ(upgraded.Header().passwordStamp, 9000u);
    for (TDataBase* copy : {&upgraded, &idle, &alsoUpgraded, &onDisk}) copy->CloseDataBase(true);
}

// While users exist, an empty database password (from an older file, or a merge with a copy that
// has none) lets nobody in as Administrator until a password is set; the users still log in.
TEST_F(Users, AnEmptyDatabasePasswordWhileUsersExistLetsNobodyInAsAdministrator)
{
    ASSERT_EQ(db.SetDataBasePassword(u"admin", u""), TPasswordStatus::Done);
    const uint64_t ann = AddUser(u"Ann", u"ann-pw");
    ASSERT_EQ(db.SaveDataBase(true), 0);
    const std::u16string other = U16(folder / "other.xqd");
    ASSERT_EQ(db.SaveDataBaseCopy(other), 0);
    {
        // The other copy's password block: empty, and newer.
        TDataBase copy;
        ASSERT_EQ(copy.OpenDataBase(other), 0);
        copy.Header().passwordLength = 0;
        copy.Header().passwordStamp = db.Header().passwordStamp + 10;
        ASSERT_EQ(copy.SaveDataBase(true), 0);
    }
    ASSERT_EQ(db.MergeDataBaseFile(other), 0);
    ASSERT_EQ(db.SaveDataBase(false), 0);
    ASSERT_EQ(db.CloseDataBase(true), 0);

    ASSERT_EQ(db.OpenDataBase(path), 0);
    EXPECT_TRUE(db.GetDataBasePassword().empty());
    EXPECT_TRUE(db.AdministratorNeedsPassword());
    EXPECT_FALSE(db.LoginUser(0));
    EXPECT_TRUE(db.LoginUser(ann));
    EXPECT_EQ(db.CurrentUser(), ann);
    ASSERT_EQ(db.CloseDataBase(true), 0);

    // Setting one first, as the login dialog asks: then the Administrator gets in with it.
    ASSERT_EQ(db.OpenDataBase(path), 0);
    EXPECT_EQ(db.ChangePassword(u"", u"", u"", u""), TPasswordStatus::AdministratorNeedsPassword);
    ASSERT_EQ(db.ChangePassword(u"", u"new-admin", u"new-admin", u"hint"), TPasswordStatus::Done);
    EXPECT_FALSE(db.AdministratorNeedsPassword());
    EXPECT_TRUE(db.LoginUser(0));
    EXPECT_TRUE(password::Verify(u"new-admin", db.GetDataBasePassword()));

    // Without users an empty password is no password at all.
    TDataBase plain;
    ASSERT_EQ(plain.CreateDataBase(U16(folder / "plain.xqd")), 0);
    ASSERT_EQ(plain.OpenDataBase(U16(folder / "plain.xqd")), 0);
    EXPECT_FALSE(plain.AdministratorNeedsPassword());
    EXPECT_TRUE(plain.LoginUser(0));
}

} // namespace

namespace {

TEST_F(Users, NewUserTakesTheWorkingViewEditingKeepsIt)
{
    using namespace vemar;
    ASSERT_EQ(db.SetDataBasePassword(u"admin", u""), TPasswordStatus::Done);
    ViewState& working = db.GetViewState();
    working.mainCurrencyId = 11;
    working.lastAccountId = 22;
    const ViewState atCreation = working;
    const uint64_t ann = AddUser(u"Ann", u"a");
    TUser stored;
    ASSERT_TRUE(db.LoadUser(ann, stored));
    EXPECT_EQ(stored.view, atCreation);

    working.mainCurrencyId = 33;
    stored.comment = u"edited";
    TPasswordStatus status;
    EXPECT_EQ(db.SaveUser(stored, false, nullptr, status), ann);
    EXPECT_EQ(status, TPasswordStatus::Done);
    ASSERT_TRUE(db.LoadUser(ann, stored));
    EXPECT_EQ(stored.view, atCreation);
    EXPECT_EQ(stored.comment, u"edited");
    EXPECT_TRUE(password::Verify(u"a", stored.password)); // no new password given: kept
}

} // namespace

namespace {

// A copy of the structure that keeps the users asks for the same logins as the file it came from;
// one without users has no password at all (nobody but the Administrator is left).
TEST_F(Users, ACopyOfTheStructureKeepsEveryLoginWithTheUsersAndNoneWithout)
{
    ASSERT_EQ(db.SetDataBasePassword(u"admin", u"admin hint"), TPasswordStatus::Done);
    AddUser(u"Ann", u"ann");
    ASSERT_EQ(db.CloseDataBase(false), 0);
    struct Case {
        bool keepUsers;
        const char16_t* adminPassword; // empty: no password
        const char16_t* hint;
        std::vector<std::u16string> users;
    } cases[] = {
        {true, u"admin", u"admin hint", {u"<admin>", u"Ann"}},
        {false, u"", u"", {u"<admin>"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keepUsers ? "users kept" : "users dropped");
        ASSERT_EQ(db.OpenDataBase(path), 0);
        ASSERT_TRUE(db.LoginUser(0));
        const std::u16string copy = U16(folder / (c.keepUsers ? "with-users.xqd" : "without-users.xqd"));
        ASSERT_EQ(db.FillDefaultContents(copy, true, true, true, c.keepUsers), 0);

        TDataBase made;
        ASSERT_EQ(made.OpenDataBase(copy), 0);
        const std::u16string stored = made.GetDataBasePassword();
        EXPECT_EQ(stored.empty(), *c.adminPassword == u'\0');
        if (!stored.empty()) {
            EXPECT_TRUE(password::Verify(c.adminPassword, stored));
            EXPECT_FALSE(password::Verify(u"", stored));
        }
        EXPECT_FALSE(made.AdministratorNeedsPassword());
        EXPECT_EQ(made.GetFixedString(4), c.hint);
        std::vector<TUser> users;
        made.GetUsers(users, true);
        EXPECT_EQ(Names(users), c.users);
        for (const TUser& user : users) {
            if (user.GetId() != 0) {
                EXPECT_TRUE(password::Verify(u"ann", user.password));
            }
        }
        made.CloseDataBase(true);
    }
}

TEST_F(Users, OnlyTheAdministratorCopiesTheStructure)
{
    ASSERT_EQ(db.SetDataBasePassword(u"admin", u""), TPasswordStatus::Done);
    const uint64_t ann = AddUser(u"Ann", u"ann");
    ASSERT_TRUE(db.LoginUser(ann));
    for (bool keepUsers : {false, true}) {
        const std::filesystem::path copy = folder / "copy.xqd";
        EXPECT_EQ(db.FillDefaultContents(U16(copy), true, true, true, keepUsers), dbFileError);
        EXPECT_FALSE(std::filesystem::exists(copy));
        EXPECT_TRUE(db.IsOpen());
        EXPECT_EQ(db.CurrentUser(), ann);
    }
}

} // namespace
