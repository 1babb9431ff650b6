/*
 * Checks how new database files are made: from a template, from built-in defaults, or as a copy of
 * the open database's structure. The first group calls the creating functions directly, the second
 * drives the wizard dialog that uses them. Both share a fixture whose own database plays the open
 * one, and OpenDemo has to run before a test that needs it filled. Results are mostly read back
 * from disk through a second database object, so they show what was written and not what is in
 * memory. Failure cases also check that the open database keeps its unsaved changes.
 */
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cmath>

#include "AppFixture.h"
#include "app/NewBaseWizard.h"
#include "app/NewDatabase.h"
#include "foundation/SettingsStorage.h"
#include "model/Account.h"
#include "model/Category.h"
#include "model/Currency.h"
#include "model/Transaction.h"
#include "model/User.h"
#include "store/DataBase.h"
#include "store/users/PasswordHash.h"
#include "support/TestUsers.h"
#include "support/ui/WidgetTestSupport.h"

namespace {

using namespace apptest;

// A summary of a database file, so that two files can be compared after both are closed.
// accountNames keeps the order GetAccounts returns, so comparing the lists compares the order too.
struct Contents {
    size_t currencies = 0;
    size_t accounts = 0;
    size_t categories = 0;
    size_t transactions = 0;
    std::vector<std::u16string> accountNames;
    double openingBalances = 0;  // of every account, as magnitudes
    size_t samples = 0;          // family members, payees, projects, loan groups and tags
    std::vector<std::u16string> customNames; // the names of the three custom fields
};

// Opens the file in a database object of its own, leaving the fixture's open database alone. A
// failed open is reported with EXPECT because ASSERT cannot be used in a function that returns a
// value; the counting then goes on regardless.
Contents Read(const QString& path)
{
    vemar::TDataBase db;
    Contents c;
    EXPECT_EQ(db.OpenDataBase(path.toStdU16String()), 0) << path.toStdString();
    std::vector<vemar::TCurrency> currencies;
    db.GetAllCurrencies(currencies, false);
    std::vector<vemar::TAccount> accounts;
    db.GetAccounts(accounts, true);
    std::vector<vemar::TCategory> categories;
    db.GetAllCategories(categories, false);
    std::vector<vemar::TTransaction> transactions;
    db.GetTransactions(transactions, false);
    c.currencies = currencies.size();
    c.accounts = accounts.size();
    c.categories = categories.size();
    c.transactions = transactions.size();
    for (const vemar::TAccount& a : accounts) {
        c.accountNames.push_back(a.name);
        // Magnitudes keep debts and assets from cancelling out: balances of 500 and -500 add up to
        // 1000 here, so a total of 0 means that every account starts at zero.
        c.openingBalances += std::abs(a.initialBalance);
    }
    // These branches are also part of the category count above, so samples is a subset of
    // categories. The root itself is not counted: a template without samples is expected to give
    // 0.
    for (uint64_t root : {vemar::rootTags, vemar::rootFamilyMembers, vemar::rootPayees, vemar::rootProjects,
                          vemar::rootLoans}) {
        std::vector<vemar::TCategory> branch;
        db.GetCategoryBranch(root, branch);
        c.samples += branch.size();
    }
    for (int slot = 0; slot < 3; ++slot)
        c.customNames.push_back(db.GetFixedString(slot));
    return c;
}

class NewDatabase : public AppFixture {
protected:
    // Closes the database before the base fixture is taken down, also when a failed ASSERT ended
    // the test early.
    void TearDown() override
    {
        open.CloseDataBase(true);
        AppFixture::TearDown();
    }
    // The demo copied into the data folder and opened.
    void OpenDemo()
    {
        // PrepareDemoBase is true only when it makes the copy, so OpenDemo works once per test. A
        // failed ASSERT here leaves only this helper, not the test that called it.
        ASSERT_TRUE(app::PrepareDemoBase());
        ASSERT_EQ(open.OpenDataBase((DataFolder() + QStringLiteral("Demo.xqd")).toStdU16String()), 0);
    }
    // The database that plays the open one. It is passed to the functions and wizards directly and
    // is separate from the application-wide vemar::DataBase().
    vemar::TDataBase open;
};

TEST_F(NewDatabase, TheLanguageChoosesTheDemoAndTheTemplate)
{
    // A Ukrainian interface also gets the Russian databases; the other languages listed get the
    // English ones.
    struct Case {
        const char* file;
        bool russian;
    } cases[] = {{"Lang/russian.txt", true}, {"Lang/Ukrainian (UA).txt", true}, {"Lang/English.txt", false},
                 {"Lang/Swedish.txt", false}, {"", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(app::UsesRussianDatabases(QLatin1String(c.file)), c.russian) << c.file;
        // UsesRussianDatabases takes the file name as an argument, while the two path functions
        // take none and follow the stored locale setting, which must be set before they are
        // called.
        Settings::GetSettings().SetLocaleFileName(QLatin1String(c.file));
        if (*c.file) {
            EXPECT_TRUE(app::PrepareTemplateBase().endsWith(c.russian ? "Demo/template_ru.xqd" : "Demo/template_en.xqd"));
            EXPECT_TRUE(app::DemoSourcePath().endsWith(c.russian ? "Demo/demo_ru.xqd" : "Demo/demo_en.xqd"));
        }
    }
}

TEST_F(NewDatabase, TheDemoIsCopiedOnceAndNeverOverwritten)
{
    const QString copy = DataFolder() + QStringLiteral("Demo.xqd");
    EXPECT_TRUE(app::PrepareDemoBase());
    EXPECT_EQ(QFileInfo(copy).size(), QFileInfo(app::DemoSourcePath()).size());
    // Cutting the copy to 100 bytes marks it: had the second call overwritten it, the size would
    // be that of the source again.
    QFile::resize(copy, 100);
    EXPECT_FALSE(app::PrepareDemoBase());
    EXPECT_EQ(QFileInfo(copy).size(), 100);
    // A missing source makes no copy.
    QFile::remove(copy);
    QFile::remove(app::DemoSourcePath());
    EXPECT_FALSE(app::PrepareDemoBase());
    EXPECT_FALSE(QFileInfo::exists(copy));
}

TEST_F(NewDatabase, TheDemoHoldsAYearOfAHouseholdAndTheTemplateItsListsOnly)
{
    const Contents demo = Read(app::DemoSourcePath());
    // Lower bounds, so the demo's contents can grow without breaking the test.
    EXPECT_GE(demo.accounts, 5u);
    EXPECT_GT(demo.categories, 30u);
    EXPECT_GT(demo.transactions, 300u);
    EXPECT_GT(demo.openingBalances, 0);
    EXPECT_GT(demo.samples, 10u);
    EXPECT_EQ(demo.customNames[0], u"Receipt number");
    // The template: the demo's structure without its sample data, for a new database of the user's.
    for (const QString& path : {app::PrepareTemplateBase(), ProgramFolder() + QStringLiteral("Demo/template_ru.xqd")}) {
        SCOPED_TRACE(path.toStdString());
        const Contents templ = Read(path);
        EXPECT_EQ(templ.accounts, demo.accounts);
        // The sample entries are categories too, so the template has exactly that many fewer: a
        // demo with 60 categories, 15 of them samples, would need a template with 45.
        EXPECT_EQ(templ.categories, demo.categories - demo.samples);
        EXPECT_EQ(templ.transactions, 0u);
        EXPECT_EQ(templ.openingBalances, 0);
        EXPECT_EQ(templ.samples, 0u);
        // rfind with start position 0 can match only at the beginning, so a result of 0 means that
        // the name starts with this text.
        for (const std::u16string& name : templ.customNames) // a new database's own names
            EXPECT_EQ(name.rfind(u"Custom field #", 0), 0u);
    }
}

TEST_F(NewDatabase, AnEmptyDatabaseComesFromTheTemplateOrTheDefaults)
{
    int status = 0;
    const QString fromTemplate = DataFolder() + QStringLiteral("New.xqd");
    // The default choice does not copy the structure, so the template's path decides. status
    // receives a code from the write, which matters when saving fails.
    ASSERT_EQ(app::WriteNewDatabase(open, fromTemplate, {}, app::PrepareTemplateBase(), status),
              app::TNewDatabaseOutcome::Written);
    const Contents made = Read(fromTemplate);
    EXPECT_EQ(made.accountNames, Read(app::PrepareTemplateBase()).accountNames);
    EXPECT_EQ(made.transactions, 0u);

    // Without a template: the built-in currencies and one account.
    const QString plain = DataFolder() + QStringLiteral("Plain.xqd");
    // The template path names a file that does not exist. This is no error: the outcome is still
    // Written, and the defaults are used.
    ASSERT_EQ(app::WriteNewDatabase(open, plain, {}, DataFolder() + QStringLiteral("none.xqd"), status),
              app::TNewDatabaseOutcome::Written);
    const Contents defaults = Read(plain);
    EXPECT_EQ(defaults.currencies, 186u);
    EXPECT_EQ(defaults.accountNames, std::vector<std::u16string>{u"Main"});
}

TEST_F(NewDatabase, ACopyOfTheStructureKeepsWhatWasChosenAndLeavesTheOpenDatabaseAlone)
{
    OpenDemo();
    // Counted from the file before anything is created, then compared at the end with what the
    // open database still holds.
    const size_t openTransactions = Read(DataFolder() + QStringLiteral("Demo.xqd")).transactions;
    int status = 0;
    // Only copyStructure is set, as the keep flags are on by default. Transactions have no flag
    // here and are not copied: the result has 0 of them.
    app::TNewDatabaseChoice keepAll;
    keepAll.copyStructure = true;
    const QString all = DataFolder() + QStringLiteral("All.xqd");
    ASSERT_EQ(app::WriteNewDatabase(open, all, keepAll, QString(), status), app::TNewDatabaseOutcome::Written);
    const Contents kept = Read(all);
    EXPECT_EQ(kept.accountNames, Read(app::DemoSourcePath()).accountNames);
    EXPECT_EQ(kept.transactions, 0u);

    app::TNewDatabaseChoice keepNone;
    keepNone.copyStructure = true;
    // With every part left out the copy still has to be usable, so it gets the default account
    // Main and the 186 built-in currencies, while categories stay at 0.
    keepNone.keepAccounts = keepNone.keepCategories = keepNone.keepCurrencies = keepNone.keepUsers = false;
    const QString none = DataFolder() + QStringLiteral("None.xqd");
    ASSERT_EQ(app::WriteNewDatabase(open, none, keepNone, QString(), status), app::TNewDatabaseOutcome::Written);
    const Contents bare = Read(none);
    EXPECT_EQ(bare.accountNames, std::vector<std::u16string>{u"Main"});
    EXPECT_EQ(bare.categories, 0u);
    EXPECT_EQ(bare.currencies, 186u);

    EXPECT_TRUE(open.IsOpen());
    std::vector<vemar::TTransaction> still;
    // Read from the open object itself, to show that writing two other files did not replace or
    // empty what it holds in memory.
    open.GetTransactions(still, false);
    EXPECT_EQ(still.size(), openTransactions);
}

// A second user from whom Savings is hidden may not copy the structure: the copy would hold Savings
// and, without users, open as the Administrator's. The Administrator's copy with the users asks for
// the same logins as the open file and keeps Savings hidden from that user; one without users has
// no password.
TEST_F(NewDatabase, OnlyTheAdministratorCopiesTheStructureAndTheUsersKeepTheirLogins)
{
    OpenDemo();
    const uint64_t sam = testsupport::AddUser(open, u"Sam", u"sam");
    std::vector<vemar::TAccount> accounts;
    open.GetAccounts(accounts, true);
    uint64_t savings = 0;
    for (const vemar::TAccount& a : accounts)
        if (a.name == u"Savings")
            savings = a.GetId();
    ASSERT_NE(savings, 0u);
    // Sets the owner fields so that Savings is hidden from Sam. The check after Sam's login
    // confirms this, since the refusals below would otherwise prove little.
    open.FindEntryForChange(savings, vemar::tblObjects)->SetOwner(0, 1, 0);
    ASSERT_TRUE(open.LoginUser(sam));
    ASSERT_TRUE(open.IsAccountHiddenById(savings));

    int status = 0;
    // Refused with and without the users. A valid template is passed as well, so the refusal must
    // not turn into a new database made from the template.
    for (bool keepUsers : {false, true}) {
        app::TNewDatabaseChoice choice;
        choice.copyStructure = true;
        choice.keepUsers = keepUsers;
        const QString target = DataFolder() + QStringLiteral("ByUser.xqd");
        EXPECT_EQ(app::WriteNewDatabase(open, target, choice, app::PrepareTemplateBase(), status),
                  app::TNewDatabaseOutcome::NotAdministrator);
        EXPECT_FALSE(QFileInfo::exists(target));
        // Refusing must not change who is logged in.
        EXPECT_EQ(open.CurrentUser(), sam);
    }
    EXPECT_FALSE(app::MayCopyStructure(open));

    // User id 0 is the Administrator. The same open database now allows the copy, so the
    // permission depends on the current user, not on the file.
    ASSERT_TRUE(open.LoginUser(0));
    EXPECT_TRUE(app::MayCopyStructure(open));
    struct Case {
        bool keepUsers;
        const char* file;
    } cases[] = {{true, "WithUsers.xqd"}, {false, "WithoutUsers.xqd"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        app::TNewDatabaseChoice choice;
        choice.copyStructure = true;
        choice.keepUsers = c.keepUsers;
        const QString target = DataFolder() + QLatin1String(c.file);
        ASSERT_EQ(app::WriteNewDatabase(open, target, choice, QString(), status), app::TNewDatabaseOutcome::Written);
        vemar::TDataBase made;
        ASSERT_EQ(made.OpenDataBase(target.toStdU16String()), 0);
        std::vector<vemar::TUser> users;
        made.GetUsers(users, false);
        if (c.keepUsers) {
            EXPECT_FALSE(made.AdministratorNeedsPassword());
            // The stored value is checked through Verify against the plain password, not compared
            // as text: the logins work in the copy as they did before.
            EXPECT_TRUE(vemar::password::Verify(u"admin", made.GetDataBasePassword()));
            // ASSERT stops here on a wrong count, before users[0] is read from a list that might
            // be empty.
            ASSERT_EQ(users.size(), 1u);
            EXPECT_TRUE(vemar::password::Verify(u"sam", users[0].password));
            ASSERT_TRUE(made.LoginUser(users[0].GetId()));
            // The id comes from the original database, so this also needs Savings to keep its id
            // in the copy.
            EXPECT_TRUE(made.IsAccountHiddenById(savings));
        } else {
            EXPECT_TRUE(made.GetDataBasePassword().empty());
            EXPECT_TRUE(users.empty());
        }
        made.CloseDataBase(true);
    }
}

TEST_F(NewDatabase, NothingIsWrittenWhenTheOpenDatabaseCannotBeSavedOrIsTheTarget)
{
    OpenDemo();
    FailingCreates disk;
    // The database uses disk through this pointer. disk is a local object, so the pointer is set
    // back to nullptr before the test ends and TearDown closes the database.
    open.SetFileEnv(&disk);
    // Gives the open database something to save. Creating a new database saves the open one first,
    // and that is the step made to fail here.
    const uint64_t id = AddTransaction(open, 3);
    disk.failCreates = true;
    int status = 0;
    const QString target = DataFolder() + QStringLiteral("New.xqd");
    EXPECT_EQ(app::WriteNewDatabase(open, target, {}, app::PrepareTemplateBase(), status),
              app::TNewDatabaseOutcome::SaveFailed);
    // The code of the failed save is handed on through status, and no target file is left behind.
    EXPECT_EQ(status, -2);
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_TRUE(open.IsOpen());
    EXPECT_NE(open.FindEntry(id, vemar::tblTransactions), nullptr);
    disk.failCreates = false;
    open.SetFileEnv(nullptr);

    // File creation works again by now, so this outcome comes from the target being the open file
    // and not from a failed save.
    EXPECT_EQ(app::WriteNewDatabase(open, QString::fromStdU16String(open.Path()), {}, app::PrepareTemplateBase(), status),
              app::TNewDatabaseOutcome::TargetIsOpen);
    EXPECT_NE(open.FindEntry(id, vemar::tblTransactions), nullptr);
}

// The comparison is case-sensitive, so Home.XQD gets a second extension, and it looks at the end
// of the whole name, so the dot in the folder a.b does not count.
TEST(DatabaseExtension, IsAppendedUnlessTheNameEndsInIt)
{
    EXPECT_EQ(app::WithDatabaseExtension(QStringLiteral("/d/Home")), QStringLiteral("/d/Home.xqd"));
    EXPECT_EQ(app::WithDatabaseExtension(QStringLiteral("/d/Home.xqd")), QStringLiteral("/d/Home.xqd"));
    EXPECT_EQ(app::WithDatabaseExtension(QStringLiteral("/d/Home.XQD")), QStringLiteral("/d/Home.XQD.xqd"));
    EXPECT_EQ(app::WithDatabaseExtension(QStringLiteral("/a.b/Home")), QStringLiteral("/a.b/Home.xqd"));
}

// Adds nothing to the fixture; it only groups the tests that go through the wizard dialog under a
// name of their own.
class NewBaseDialog : public NewDatabase {};

TEST_F(NewBaseDialog, CopyingTheStructureNeedsAnOpenDatabaseAndItsBoxesFollowTheChoice)
{
    // Built while the fixture's database is still closed, which is what disables copying. The
    // second wizard below is built after OpenDemo on the same object.
    app::TFormNewBaseWizard closedWizard(nullptr, &open);
    uitest::WhenModalOf<app::TFormNewBaseWizard>([](app::TFormNewBaseWizard* w) {
        EXPECT_FALSE(w->RBCopy->isEnabled());
        EXPECT_TRUE(w->RBCreateEmpty->isChecked());
        EXPECT_FALSE(w->CBAccounts->isEnabled());
        QTest::mouseClick(w->BtCancel, Qt::LeftButton);
    });
    QString path;
    // A cancelled wizard returns false and leaves the path empty, so a caller has no file to open.
    EXPECT_FALSE(closedWizard.Execute(path));
    EXPECT_TRUE(path.isEmpty());

    OpenDemo();
    app::TFormNewBaseWizard wizard(nullptr, &open);
    uitest::WhenModalOf<app::TFormNewBaseWizard>([this](app::TFormNewBaseWizard* w) {
        ASSERT_TRUE(w->RBCopy->isEnabled());
        // The order matters: the boxes are disabled until copying is chosen, and clicks on them
        // would do nothing before that.
        uitest::Click(w->RBCopy);
        EXPECT_TRUE(w->CBAccounts->isEnabled());
        // The boxes start ticked, so one click each leaves out categories and users. The
        // categories show as 0 in the file read back, while the accounts stay.
        uitest::Click(w->CBCategories);
        uitest::Click(w->CBUsers);
        uitest::WhenModalOf<QFileDialog>(
            [this](QFileDialog* d) { uitest::ChooseFile(d, DataFolder() + QStringLiteral("Copy")); });
        QTest::mouseClick(w->BtOk, Qt::LeftButton);
    });
    ASSERT_TRUE(wizard.Execute(path));
    EXPECT_EQ(path, DataFolder() + QStringLiteral("Copy.xqd"));
    const Contents made = Read(path);
    EXPECT_EQ(made.accountNames, Read(app::DemoSourcePath()).accountNames);
    EXPECT_EQ(made.categories, 0u);
    // The fallback is 1, so a 0 must have been stored: making a database turns the start dialog
    // off for later starts.
    EXPECT_EQ(SettingInt(QStringLiteral("Main"), QStringLiteral("OpenBaseWizard"), 1), 0);
    EXPECT_TRUE(open.IsOpen());
}

TEST_F(NewBaseDialog, CopyingTheStructureIsDisabledForAUserWithTheReason)
{
    OpenDemo();
    const uint64_t sam = testsupport::AddUser(open, u"Sam", u"sam");
    // Sam first, then the Administrator, on the same open database; a new wizard is built after
    // each login, so it sees the current user.
    for (uint64_t user : {sam, uint64_t{0}}) {
        SCOPED_TRACE(user == 0 ? "Administrator" : "Sam");
        ASSERT_TRUE(open.LoginUser(user));
        app::TFormNewBaseWizard wizard(nullptr, &open);
        uitest::WhenModalOf<app::TFormNewBaseWizard>([user](app::TFormNewBaseWizard* w) {
            EXPECT_EQ(w->RBCopy->isEnabled(), user == 0);
            EXPECT_TRUE(w->RBCreateEmpty->isChecked());
            // The label carries its text in both cases, and only its visibility depends on the
            // user.
            EXPECT_EQ(w->LbCopyRefused->isVisible(), user != 0);
            EXPECT_EQ(w->LbCopyRefused->text(),
                      QStringLiteral("Only the Administrator can copy the structure: a copy holds every account and "
                                     "category, also those hidden from you."));
            // The reason shows whole within the dialog.
            if (user != 0) {
                EXPECT_TRUE(w->rect().contains(w->LbCopyRefused->geometry()));
            }
            QTest::mouseClick(w->BtCancel, Qt::LeftButton);
        });
        QString path;
        EXPECT_FALSE(wizard.Execute(path));
    }
}

TEST_F(NewBaseDialog, CancellingTheFileDialogWritesNothing)
{
    OpenDemo();
    app::TFormNewBaseWizard wizard(nullptr, &open);
    uitest::WhenModalOf<app::TFormNewBaseWizard>([](app::TFormNewBaseWizard* w) {
        uitest::WhenModalOf<QFileDialog>([](QFileDialog* d) { static_cast<QDialog*>(d)->reject(); });
        QTest::mouseClick(w->BtOk, Qt::LeftButton);
    });
    QString path;
    EXPECT_FALSE(wizard.Execute(path));
    EXPECT_TRUE(boxes.empty());
    // The fallback of 1 comes back, so cancelling did not turn the start dialog off; only a
    // database that was really made does that.
    EXPECT_EQ(SettingInt(QStringLiteral("Main"), QStringLiteral("OpenBaseWizard"), 1), 1);
}

TEST_F(NewBaseDialog, AFailedWriteIsToldAndTheOpenDatabaseStays)
{
    OpenDemo();
    FailingCreates disk;
    open.SetFileEnv(&disk);
    // An unsaved change makes a save necessary, and creation starts to fail only afterwards, so
    // the wizard's write meets the failure.
    AddTransaction(open);
    disk.failCreates = true;
    app::TFormNewBaseWizard wizard(nullptr, &open);
    uitest::WhenModalOf<app::TFormNewBaseWizard>([this](app::TFormNewBaseWizard* w) {
        uitest::WhenModalOf<QFileDialog>(
            [this](QFileDialog* d) { uitest::ChooseFile(d, DataFolder() + QStringLiteral("New.xqd")); });
        QTest::mouseClick(w->BtOk, Qt::LeftButton);
    });
    QString path;
    EXPECT_FALSE(wizard.Execute(path));
    // One error box and no second message. Execute returned false, so the failure reaches both the
    // user and the caller.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, ui::TMessageKind::Error);
    EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("The database was not saved.")));
    EXPECT_TRUE(open.IsOpen());
    // The transaction is still unsaved in memory: the failed save neither dropped it nor marked
    // the database as saved.
    EXPECT_TRUE(open.IsModified());
    // disk goes out of scope at the end of the test, before TearDown closes the database, so the
    // database must stop using it here.
    open.SetFileEnv(nullptr);
}

} // namespace
