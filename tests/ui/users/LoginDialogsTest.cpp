/*
 * Exercises the login form, which offers a row per account, and the simpler password check, which
 * asks for one password. Tests either call Prepare and work the fields directly, or call Execute
 * and answer from a WhenModal callback that must be set up first, because Execute blocks. Outcomes
 * are read from the dialog result, the database's current user and the messages collected in
 * boxes. The login form also keeps its last row in the settings, which links one run to the next.
 */
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "UsersFixture.h"
#include "ui/common/FormGround.h"
#include "ui/users/LoginDialogs.h"
#include "ui/users/SetPasswordDialog.h"

namespace {

using namespace uitest;

// Three accounts with distinct passwords: the Administrator and Ann have hints, Bob has none.
// Bob's mixed-case password lets a test tell case-sensitive checking from a loose comparison.
class Login : public UsersFixture {
protected:
    void SetUp() override
    {
        UsersFixture::SetUp();
        SetDatabasePassword(u"db-secret", u"the usual");
        ann = AddUser(u"Ann", u"ann-pw", u"cat's name");
        bob = AddUser(u"Bob", u"Bob-Pw", u"");
    }
    uint64_t ann = 0;
    uint64_t bob = 0;
};

// Types into the password field and presses OK, as a user would.
void TypeAndOk(ui::TFormLogin& form, const QString& text)
{
    // Key clicks add to what the field already holds, so leftovers would spoil the attempt.
    form.EdPassword->clear();
    QTest::keyClicks(form.EdPassword, text);
    QTest::mouseClick(form.BtOk, Qt::LeftButton);
}

TEST_F(Login, ListsTheAdministratorFirstAndFollowsTheHint)
{
    ui::TFormLogin form(nullptr, db.get());
    form.Prepare();
    ASSERT_EQ(form.CBUser->count(), 3);
    EXPECT_EQ(form.CBUser->itemText(0), QStringLiteral("Administrator"));
    EXPECT_EQ(form.CBUser->itemText(1), QStringLiteral("Ann"));
    EXPECT_EQ(form.CBUser->itemText(2), QStringLiteral("Bob"));
    EXPECT_EQ(form.CBUser->currentIndex(), 0);
    EXPECT_EQ(form.LbHint->text(), QStringLiteral("the usual"));
    // Changing the row is enough to swap the hint; no second Prepare is needed.
    form.CBUser->setCurrentIndex(1);
    EXPECT_EQ(form.LbHint->text(), QStringLiteral("cat's name"));
    form.CBUser->setCurrentIndex(2);
    EXPECT_TRUE(form.LbHint->text().isEmpty());
    // The stored verifier is never put into a field.
    EXPECT_TRUE(form.EdPassword->text().isEmpty());
}

TEST_F(Login, WrongPasswordsKeepTheDialogOpenAndTheRightOneLogsIn)
{
    // The misses are wrong case, a trailing space and nothing typed. The matching password must
    // come last, since it ends the dialog that the other attempts rely on staying open.
    struct Attempt {
        QString typed;
        bool opens;
    } attempts[] = {{QStringLiteral("bob-pw"), false}, {QStringLiteral("Bob-Pw "), false}, {QString(), false},
                    {QStringLiteral("Bob-Pw"), true}};
    ui::TFormLogin form(nullptr, db.get());
    form.Prepare();
    form.CBUser->setCurrentIndex(2);
    form.show();
    for (const Attempt& a : attempts) {
        // Emptied per attempt, so a size of 1 below counts this attempt's message alone.
        boxes.clear();
        TypeAndOk(form, a.typed);
        SCOPED_TRACE(a.typed.toStdString());
        EXPECT_EQ(form.result() == QDialog::Accepted, a.opens);
        if (!a.opens) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].kind, ui::TMessageKind::Warning);
            EXPECT_EQ(boxes[0].text, QStringLiteral("Invalid password!"));
            EXPECT_TRUE(form.EdPassword->text().isEmpty());
            EXPECT_EQ(db->CurrentUser(), 0u);
        }
    }
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(db->CurrentUser(), bob);
    // What is stored is the row, 2 for Bob, not his id. The default of -1 matches no row, so a
    // missing value would show.
    EXPECT_EQ(ui::ReadSettingInt(QStringLiteral("LoginFrom"), QStringLiteral("User"), -1), 2);
}

TEST_F(Login, ExecuteRunsModallyAndRemembersTheRow)
{
    WhenModal([](QWidget* w) {
        auto* form = static_cast<ui::TFormLogin*>(w);
        form->CBUser->setCurrentIndex(1);
        TypeAndOk(*form, QStringLiteral("ann-pw"));
    });
    ui::TFormLogin first(nullptr, db.get());
    ASSERT_TRUE(first.Execute());
    EXPECT_EQ(db->CurrentUser(), ann);

    // The next run preselects the remembered row.
    ASSERT_TRUE(db->LoginUser(0));
    // The login as 0 just above clears Ann's, so the final check can show that cancelling logged
    // nobody in.
    WhenModal([](QWidget* w) {
        auto* form = static_cast<ui::TFormLogin*>(w);
        EXPECT_EQ(form->CBUser->currentIndex(), 1);
        QTest::mouseClick(form->BtCancel, Qt::LeftButton);
    });
    ui::TFormLogin second(nullptr, db.get());
    EXPECT_FALSE(second.Execute());
    EXPECT_EQ(db->CurrentUser(), 0u);
}

TEST_F(Login, RememberedRowIsClampedIntoTheList)
{
    // With three accounts the rows run from 0 to 2: -5 is raised to 0, while 3 and 99 drop to 2.
    struct Case {
        int stored;
        int selected;
    } cases[] = {{-5, 0}, {0, 0}, {2, 2}, {3, 2}, {99, 2}};
    for (const Case& c : cases) {
        ui::WriteSettingInt(QStringLiteral("LoginFrom"), QStringLiteral("User"), c.stored);
        ui::TFormLogin form(nullptr, db.get());
        form.Prepare();
        EXPECT_EQ(form.CBUser->currentIndex(), c.selected) << c.stored;
    }
}

TEST_F(Login, AdministratorRowNeedsTheDatabasePassword)
{
    ui::TFormLogin form(nullptr, db.get());
    form.Prepare();
    form.CBUser->setCurrentIndex(0);
    TypeAndOk(form, QStringLiteral("ann-pw"));
    EXPECT_NE(form.result(), QDialog::Accepted);
    TypeAndOk(form, QStringLiteral("db-secret"));
    // The result is the telling check here: the current user is 0 before a login as well as after
    // the Administrator's.
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(db->CurrentUser(), 0u);
}

// Users exist but the database password is empty (an older file or another copy brought that):
// the Administrator row asks for a new password first and logs in once it is set.
TEST_F(Login, AdministratorWithoutAPasswordIsAskedToSetOne)
{
    // Empties the database password while Ann and Bob remain, the state in which
    // AdministratorNeedsPassword holds.
    db->Header().passwordLength = 0;
    ASSERT_TRUE(db->AdministratorNeedsPassword());
    ui::TFormLogin form(nullptr, db.get());
    form.Prepare();
    form.CBUser->setCurrentIndex(0);

    // Pressing OK in the login form opens the password-setting dialog inside that same click, so
    // its answer has to be waiting beforehand. This round cancels it.
    WhenModal([](QWidget* w) { QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("BtCancel")), Qt::LeftButton); });
    TypeAndOk(form, QString());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("While users exist, the database (the Administrator) must have a password."));
    EXPECT_NE(form.result(), QDialog::Accepted) << "no password set: nobody logs in";

    boxes.clear();
    WhenModal([](QWidget* w) {
        auto* setPassword = static_cast<ui::TSetPasswordForm*>(w);
        // There is no earlier password to confirm, so the old-password field stays hidden.
        EXPECT_FALSE(setPassword->EdOldPassword->isVisible());
        QTest::keyClicks(setPassword->EdPassword, QStringLiteral("fresh-admin"));
        QTest::keyClicks(setPassword->EdConfirm, QStringLiteral("fresh-admin"));
        QTest::mouseClick(setPassword->BtOk, Qt::LeftButton);
    });
    // One OK covers both steps: the new password is set in the nested dialog, and the login then
    // completes without it being typed again.
    TypeAndOk(form, QString());
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(db->CurrentUser(), 0u);
    EXPECT_TRUE(vemar::password::Verify(u"fresh-admin", db->GetDataBasePassword()));
}

TEST_F(Login, TextGoesPastTheIconOnlyWhenThereIsOne)
{
    // With the middle argument 0 there is no icon and the text starts at 10 + 4 = 14. Changing
    // that argument alone moves it 30 further, to 44.
    EXPECT_EQ(ui::UserRowTextX(10, 0, 24), 14);
    EXPECT_EQ(ui::UserRowTextX(10, 5, 24), 44);
}

class PasswordCheck : public UsersFixture {};

TEST_F(PasswordCheck, EmptyPasswordOpensWithoutAWindow)
{
    ui::TFormPasswordCheck form;
    // No WhenModal answer is set up, so a window opened here would leave Execute waiting.
    EXPECT_TRUE(form.Execute(u"", QStringLiteral("any hint")));
    EXPECT_FALSE(form.isVisible());
}

TEST_F(PasswordCheck, WrongThenRightPassword)
{
    SetDatabasePassword(u"Secret", u"capital S");
    // Both attempts run in one callback while Execute is still blocked. The second types straight
    // into the field because the refusal emptied it; otherwise the text would become
    // "secretSecret".
    WhenModal([this](QWidget* w) {
        auto* form = static_cast<ui::TFormPasswordCheck*>(w);
        EXPECT_EQ(form->LbHint->text(), QStringLiteral("capital S"));
        QTest::keyClicks(form->EdPassword, QStringLiteral("secret"));
        QTest::mouseClick(form->BtOk, Qt::LeftButton);
        EXPECT_TRUE(form->isVisible());
        EXPECT_TRUE(form->EdPassword->text().isEmpty());
        EXPECT_EQ(boxes.size(), 1u);
        QTest::keyClicks(form->EdPassword, QStringLiteral("Secret"));
        QTest::mouseClick(form->BtOk, Qt::LeftButton);
    });
    ui::TFormPasswordCheck form;
    EXPECT_TRUE(form.Execute(db->GetDataBasePassword(), QStringLiteral("capital S")));
}

TEST_F(PasswordCheck, CancelAndEscapeAnswerFalse)
{
    SetDatabasePassword(u"Secret");
    WhenModal([](QWidget* w) { QTest::mouseClick(static_cast<ui::TFormPasswordCheck*>(w)->BtCancel, Qt::LeftButton); });
    ui::TFormPasswordCheck first;
    EXPECT_FALSE(first.Execute(db->GetDataBasePassword(), QString()));
    // Each callback answers one dialog, so the second Execute needs its own. Escape goes to the
    // window itself, not to a button.
    WhenModal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    ui::TFormPasswordCheck second;
    EXPECT_FALSE(second.Execute(db->GetDataBasePassword(), QString()));
}

// A password that an older version kept as typed in the header still opens.
TEST_F(PasswordCheck, LegacyPlainPasswordOpens)
{
    ui::TFormPasswordCheck form;
    // Prepare gets the readable text itself as the stored password, where other tests pass what
    // the database returns.
    form.Prepare(u"plain old", QString());
    QTest::keyClicks(form.EdPassword, QStringLiteral("plain old"));
    QTest::mouseClick(form.BtOk, Qt::LeftButton);
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

} // namespace
