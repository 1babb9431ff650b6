#include "UsersFixture.h"

#include "foundation/SettingsStorage.h"

namespace uitest {

void UsersFixture::SetUp()
{
    EnsureApplication();
    // Verifiers with a small count keep the tests short; what is checked does not depend on it.
    savedIterations = vemar::password::DefaultIterations();
    vemar::password::SetDefaultIterations(50);
    dir = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(dir->isValid());
    Settings::CreateSettings(dir->filePath(QStringLiteral("hollowmere.ini")));
    db = std::make_unique<vemar::TDataBase>();
    const std::u16string path = dir->filePath(QStringLiteral("test.xqd")).toStdU16String();
    ASSERT_EQ(db->CreateDataBase(path), 0);
    ASSERT_EQ(db->OpenDataBase(path), 0);
    responder = std::make_unique<ui::TMessageResponder>([this](ui::TMessageKind kind, const QString& text) {
        boxes.push_back({kind, text});
        return answerYes;
    });
}

void UsersFixture::TearDown()
{
    responder.reset();
    db.reset();
    Settings::FreeSettings();
    dir.reset();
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
    uint64_t id = db->SaveUser(user, true, &password, status);
    EXPECT_EQ(status, vemar::TPasswordStatus::Done);
    return id;
}

void UsersFixture::SetDatabasePassword(const std::u16string& password, const std::u16string& hint)
{
    EXPECT_EQ(db->SetDataBasePassword(password, hint), vemar::TPasswordStatus::Done);
}

} // namespace uitest
