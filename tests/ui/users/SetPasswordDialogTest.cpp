/*
 * Drives the set-password dialog through its widgets and checks the messages, the dialog's result
 * and what the database holds afterwards. Each call of Fill is one complete attempt, from emptied
 * fields to the click on OK, and boxes gathers the messages of all attempts in a test. Whose
 * password changes depends on the login: the last test logs a user in and expects the database
 * password to stay, the others work on the database password.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "UsersFixture.h"
#include "ui/users/SetPasswordDialog.h"

namespace {

using namespace uitest;

class SetPassword : public UsersFixture {
protected:
    // keyClicks adds to what a field holds, so the fields are emptied first; this lets a form that
    // stayed open after a refusal be filled again. The hint is left alone, so a test that changes
    // it does so before the call.
    void Fill(ui::TSetPasswordForm& form, const QString& old, const QString& password, const QString& confirm)
    {
        for (QLineEdit* e : {form.EdOldPassword, form.EdPassword, form.EdConfirm})
            e->clear();
        QTest::keyClicks(form.EdOldPassword, old);
        QTest::keyClicks(form.EdPassword, password);
        QTest::keyClicks(form.EdConfirm, confirm);
        QTest::mouseClick(form.BtOk, Qt::LeftButton);
    }
};

TEST_F(SetPassword, FieldsStartEmptyAndTheOldPasswordIsAskedWhenOneIsSet)
{
    {
        ui::TSetPasswordForm form(nullptr, db.get());
        form.Prepare();
        EXPECT_TRUE(form.EdOldPassword->isHidden());
        EXPECT_TRUE(form.EdPassword->text().isEmpty());
    }
    // The first form was prepared without a password, so a new one is made once the password is
    // set.
    SetDatabasePassword(u"first", u"a hint");
    ui::TSetPasswordForm form(nullptr, db.get());
    form.Prepare();
    EXPECT_FALSE(form.EdOldPassword->isHidden());
    EXPECT_TRUE(form.EdPassword->text().isEmpty());
    EXPECT_TRUE(form.EdConfirm->text().isEmpty());
    EXPECT_EQ(form.EdHint->text(), QStringLiteral("a hint"));
}

TEST_F(SetPassword, MismatchWrongOldPasswordAndSuccess)
{
    SetDatabasePassword(u"first");
    ui::TSetPasswordForm form(nullptr, db.get());
    form.Prepare();
    form.show();

    // The old password is right and the two new ones differ only in case, so the refusal can come
    // only from a comparison that heeds case.
    Fill(form, QStringLiteral("first"), QStringLiteral("Second"), QStringLiteral("second"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes.back().text, QStringLiteral("Password and Confirm not equal!"));
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.EdPassword->text(), QStringLiteral("Second")); // both fields kept
    EXPECT_TRUE(vemar::password::Verify(u"first", db->GetDataBasePassword()));

    Fill(form, QStringLiteral("wrong"), QStringLiteral("Second"), QStringLiteral("Second"));
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes.back().text, QStringLiteral("Invalid password!"));
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(vemar::password::Verify(u"first", db->GetDataBasePassword()));

    form.EdHint->setText(QStringLiteral("new hint"));
    Fill(form, QStringLiteral("first"), QStringLiteral("Second"), QStringLiteral("Second"));
    // Still the two messages from the refusals above: success adds none.
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_TRUE(vemar::password::Verify(u"Second", db->GetDataBasePassword()));
    EXPECT_EQ(db->GetFixedString(4), u"new hint");
}

TEST_F(SetPassword, TypingStopsAtTheOneLimit)
{
    ui::TSetPasswordForm form(nullptr, db.get());
    form.Prepare();
    // Seventy keystrokes go past the limit, and the field must drop those beyond it.
    QTest::keyClicks(form.EdPassword, QString(70, QLatin1Char('x')));
    EXPECT_EQ(form.EdPassword->text().size(), static_cast<int>(vemar::password::kMaxPasswordLength));
}

// While users exist the database password cannot be removed; the refusal is shown and the dialog
// stays open.
TEST_F(SetPassword, RefusalIsShownAndTheDialogStaysOpen)
{
    SetDatabasePassword(u"first");
    AddUser(u"Ann", u"ann");
    ui::TSetPasswordForm form(nullptr, db.get());
    form.Prepare();
    form.show();
    // The old password is right and the two empty fields match, so only the rule about users is
    // left to refuse.
    Fill(form, QStringLiteral("first"), QString(), QString());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("While users exist, the database (the Administrator) must have a password."));
    EXPECT_TRUE(form.isVisible());
    EXPECT_NE(form.result(), QDialog::Accepted);
    EXPECT_TRUE(vemar::password::Verify(u"first", db->GetDataBasePassword()));
}

TEST_F(SetPassword, LoggedInUserChangesTheirOwnPassword)
{
    SetDatabasePassword(u"admin");
    const uint64_t ann = AddUser(u"Ann", u"ann-old", u"old hint");
    ASSERT_TRUE(db->LoginUser(ann));
    // Registered before Execute, which returns only when the dialog is closed; the click on OK in
    // Fill closes it.
    WhenModal([this](QWidget* w) {
        auto* form = static_cast<ui::TSetPasswordForm*>(w);
        EXPECT_EQ(form->EdHint->text(), QStringLiteral("old hint"));
        Fill(*form, QStringLiteral("ann-old"), QStringLiteral("ann-new"), QStringLiteral("ann-new"));
    });
    ui::TSetPasswordForm form(nullptr, db.get());
    EXPECT_TRUE(form.Execute());
    vemar::TUser stored;
    ASSERT_TRUE(db->LoadUser(ann, stored));
    EXPECT_TRUE(vemar::password::Verify(u"ann-new", stored.password));
    EXPECT_TRUE(vemar::password::Verify(u"admin", db->GetDataBasePassword()));
}

} // namespace
