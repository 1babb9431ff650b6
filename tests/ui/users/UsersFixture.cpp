#include "UsersFixture.h"

#include "foundation/SettingsStorage.h"

namespace uitest {

void UsersFixture::SetUp()
{
    if (!qApp) {
        static int argc = 1;
        static char name[] = "ui_users_tests";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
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

namespace {
// Looks for the modal dialog until one shows; each timer holds its own copy of `drive`, so nothing
// outlives the last call.
void DriveWhenModal(const std::function<void(QWidget*)>& drive)
{
    if (QWidget* modal = QApplication::activeModalWidget()) {
        drive(modal);
        return;
    }
    QTimer::singleShot(5, [drive] { DriveWhenModal(drive); });
}
} // namespace

void UsersFixture::WhenModal(std::function<void(QWidget*)> drive)
{
    QTimer::singleShot(0, [drive = std::move(drive)] { DriveWhenModal(drive); });
}

} // namespace uitest
