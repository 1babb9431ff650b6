// The length limit of passwords, said where a password is typed: a pasted passphrase is never cut
// short without a word, and a password is never made of one that was.
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "UsersFixture.h"
#include "ui/common/FormGround.h"
#include "ui/users/UserTexts.h"
#include "ui/users/LoginDialogs.h"
#include "ui/users/SetPasswordDialog.h"
#include "ui/users/UsersDialog.h"

namespace {

using namespace uitest;

class PasswordLimit : public UsersFixture {
protected:
    // A passphrase of the length, as a user pastes it.
    static QString Passphrase(int length)
    {
        QString text;
        for (int i = 0; i < length; ++i)
            text += QChar(u'a' + i % 26);
        return text;
    }
    static void Paste(QLineEdit* field, const QString& text)
    {
        field->clear();
        field->insert(text);
    }
};

const QString kLimitSaid = QStringLiteral("A password has at most 60 characters.");

// Where a password is made, a paste or typing past the limit is said under the field and the cut
// password is not taken: OK stays disabled until the field is edited again; nothing is stored
// meanwhile.
TEST_F(PasswordLimit, APasswordCutShortWhereItIsMadeIsSaidAndNotTaken)
{
    SetDatabasePassword(u"admin");
    const uint64_t ann = AddUser(u"Ann", u"ann");
    ui::TSetPasswordForm setPassword(nullptr, db.get());
    setPassword.Prepare();
    ui::TFormEditUser editor(nullptr, db.get());
    editor.Prepare(ann);
    const QString refused = QStringLiteral("Only the first 60 characters were taken. Choose a shorter password.");
    struct Case {
        const char* dialog;
        std::vector<QLineEdit*> fields;
        QLabel* note;
        QPushButton* ok;
        std::function<std::u16string()> stored;
    } cases[] = {
        {"set password", {setPassword.EdPassword, setPassword.EdConfirm}, setPassword.LbPasswordLimit,
         setPassword.BtOk, [this] { return db->GetDataBasePassword(); }},
        {"user editor", {editor.EdPassword}, editor.LbPasswordLimit, editor.BtOk,
         [this, ann] {
             vemar::TUser user;
             EXPECT_TRUE(db->LoadUser(ann, user));
             return user.password;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        EXPECT_EQ(c.note->text(), kLimitSaid);
        EXPECT_TRUE(c.ok->isEnabled());
        const std::u16string before = c.stored();
        for (QLineEdit* field : c.fields)
            Paste(field, Passphrase(80));
        EXPECT_EQ(c.fields[0]->text(), Passphrase(60));
        EXPECT_EQ(c.note->text(), refused);
        EXPECT_FALSE(c.ok->isEnabled());
        QTest::mouseClick(c.ok, Qt::LeftButton);
        EXPECT_EQ(c.stored(), before);
        EXPECT_TRUE(boxes.empty());

        // Editing the field again takes back the refusal; a password of the limit's length is fine,
        // one typed a character past it is not.
        for (QLineEdit* field : c.fields)
            Paste(field, Passphrase(60));
        EXPECT_EQ(c.note->text(), kLimitSaid);
        EXPECT_TRUE(c.ok->isEnabled());
        QTest::keyClick(c.fields[0], Qt::Key_Z);
        EXPECT_EQ(c.fields[0]->text(), Passphrase(60));
        EXPECT_EQ(c.note->text(), refused);
        EXPECT_FALSE(c.ok->isEnabled());
        QTest::keyClick(c.fields[0], Qt::Key_Backspace);
        EXPECT_EQ(c.note->text(), kLimitSaid);
        EXPECT_TRUE(c.ok->isEnabled());
        Paste(c.fields[0], Passphrase(60));
    }
    setPassword.EdOldPassword->setText(QStringLiteral("admin"));
    QTest::mouseClick(setPassword.BtOk, Qt::LeftButton);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(vemar::password::Verify(Passphrase(60).toStdU16String(), db->GetDataBasePassword()));
}

// Where a password is checked, a longer passphrase is cut as the fields always cut it and the note
// says that only its first 60 characters count: one pasted when it was set that way still opens.
TEST_F(PasswordLimit, APassphraseCutWhereItIsCheckedIsSaidAndItsFirstCharactersCount)
{
    const QString pasted = Passphrase(80);
    const std::u16string kept = pasted.left(60).toStdU16String(); // what the fields took when it was set
    SetDatabasePassword(kept);
    const uint64_t ann = AddUser(u"Ann", kept);
    const QString cut = QStringLiteral("Only the first 60 characters count: the rest was left out.");

    ui::TFormLogin login(nullptr, db.get());
    login.Prepare();
    login.CBUser->setCurrentIndex(1);
    login.show();
    EXPECT_EQ(login.LbPasswordLimit->text(), kLimitSaid);
    Paste(login.EdPassword, pasted);
    EXPECT_EQ(login.LbPasswordLimit->text(), cut);
    QTest::mouseClick(login.BtOk, Qt::LeftButton);
    EXPECT_EQ(login.result(), QDialog::Accepted);
    EXPECT_EQ(db->CurrentUser(), ann);
    EXPECT_TRUE(boxes.empty());

    ui::TFormPasswordCheck check;
    check.Prepare(db->GetDataBasePassword(), QString());
    check.show();
    EXPECT_EQ(check.LbPasswordLimit->text(), kLimitSaid);
    Paste(check.EdPassword, pasted);
    EXPECT_EQ(check.LbPasswordLimit->text(), cut);
    QTest::mouseClick(check.BtOk, Qt::LeftButton);
    EXPECT_EQ(check.result(), QDialog::Accepted);

    // The current password of the set-password dialog is checked the same way; a cut there refuses
    // nothing.
    ASSERT_TRUE(db->LoginUser(0));
    ui::TSetPasswordForm setPassword(nullptr, db.get());
    setPassword.Prepare();
    setPassword.show();
    Paste(setPassword.EdOldPassword, pasted);
    EXPECT_EQ(setPassword.LbPasswordLimit->text(), cut);
    EXPECT_TRUE(setPassword.BtOk->isEnabled());
    Paste(setPassword.EdPassword, QStringLiteral("short"));
    Paste(setPassword.EdConfirm, QStringLiteral("short"));
    QTest::mouseClick(setPassword.BtOk, Qt::LeftButton);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(vemar::password::Verify(u"short", db->GetDataBasePassword()));
}

// Each text of the note shows whole in the room under its field, in the dialogs' own font.
TEST_F(PasswordLimit, EveryNoteFitsUnderItsField)
{
    ui::TFormLogin login(nullptr, db.get());
    login.Prepare();
    ui::TFormPasswordCheck check;
    check.Prepare(u"", QString());
    ui::TSetPasswordForm setPassword(nullptr, db.get());
    setPassword.Prepare();
    ui::TFormEditUser editor(nullptr, db.get());
    editor.Prepare(0);
    const QString texts[] = {ui::Tr(ui::kTextPasswordLimit, ui::kEnglishPasswordLimit).arg(60),
                             ui::Tr(ui::kTextPasswordTooLong, ui::kEnglishPasswordTooLong).arg(60),
                             ui::Tr(ui::kTextPasswordCut, ui::kEnglishPasswordCut).arg(60)};
    for (QLabel* note : {login.LbPasswordLimit, check.LbPasswordLimit, setPassword.LbPasswordLimit,
                         editor.LbPasswordLimit}) {
        SCOPED_TRACE(note->window()->objectName().toStdString());
        const QFontMetrics metrics(note->font());
        for (const QString& text : texts) {
            const QRect needed =
                metrics.boundingRect(QRect(0, 0, note->width(), 1000), Qt::TextWordWrap | Qt::AlignLeft, text);
            EXPECT_LE(needed.height(), note->height()) << text.toStdString();
        }
    }
}

} // namespace
