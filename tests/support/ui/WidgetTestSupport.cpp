#include "support/ui/WidgetTestSupport.h"

#include <QDialogButtonBox>
#include <QAbstractButton>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIcon>
#include <QSignalSpy>
#include <QPushButton>
#include <QLineEdit>
#include <QTest>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include "foundation/SettingsStorage.h"
#include "model/Account.h"

namespace uitest {

void EnsureApplication()
{
    if (!qApp) {
        static int argc = 1;
        static char name[] = "widget_tests";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
}

void ChooseFile(QFileDialog* dialog, const QString& path)
{
    ASSERT_NE(dialog, nullptr);
    const QFileInfo file(path);
    // The dialog fills its name field from its folder's listing, which loads on a thread of its own:
    // wait for the listing before typing over the field.
    auto* model = dialog->findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
    dialog->setDirectory(file.absolutePath());
    if (loaded.isEmpty())
        loaded.wait(300); // nothing more comes when the listing was loaded before
    QCoreApplication::processEvents();
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->selectAll();
    QTest::keyClicks(name, file.fileName());
    // The button, not Return: a completion list that opens while typing would take the key.
    auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    ASSERT_NE(buttons, nullptr);
    QPushButton* accept = nullptr;
    for (QAbstractButton* button : buttons->buttons())
        if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
            accept = qobject_cast<QPushButton*>(button);
    ASSERT_NE(accept, nullptr);
    QTest::mouseClick(accept, Qt::LeftButton);
}

void Click(QAbstractButton* button)
{
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(std::min(8, button->width() / 2), button->height() / 2));
}

namespace {

constexpr int kPollMs = 5;
constexpr int kGiveUpAfter = 10000 / kPollMs;

// Looks for the modal widget until one shows; each timer holds its own copy of the steps, so nothing
// outlives the last call. A driver left over from a test that has ended stops without acting.
void DriveWhenModal(const std::function<void(QWidget*)>& drive, const std::function<bool(QWidget*)>& accept,
                    const ::testing::TestInfo* test, int tries)
{
    if (::testing::UnitTest::GetInstance()->current_test_info() != test)
        return;
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && (!accept || accept(modal))) {
        drive(modal);
        return;
    }
    if (tries >= kGiveUpAfter) {
        ADD_FAILURE() << "no modal dialog to drive appeared";
        return;
    }
    QTimer::singleShot(kPollMs, [drive, accept, test, tries] { DriveWhenModal(drive, accept, test, tries + 1); });
}

} // namespace

void WhenModal(std::function<void(QWidget*)> drive, std::function<bool(QWidget*)> accept)
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    QTimer::singleShot(0, [drive = std::move(drive), accept = std::move(accept), test] {
        DriveWhenModal(drive, accept, test, 0);
    });
}

void TypeText(QWidget* widget, const QString& text)
{
    for (QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClicks(widget, QString(c));
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

void MessageBoxRecorder::StartRecording()
{
    responder_ = std::make_unique<ui::TMessageResponder>([this](ui::TMessageKind kind, const QString& text) {
        boxes.push_back({kind, text});
        return answerYes;
    });
}

void UseProgramIcons()
{
    QIcon::setThemeSearchPaths({QStringLiteral("/usr/share/icons")});
    QIcon::setThemeName(QStringLiteral("breeze"));
}

DatabaseFolderFixture::DatabaseFolderFixture() { EnsureApplication(); }

DatabaseFolderFixture::~DatabaseFolderFixture() = default;

void DatabaseFolderFixture::MakeFolder()
{
    dir = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(dir->isValid());
    Settings::CreateSettings(dir->filePath(QStringLiteral("hollowmere.ini")));
}

void DatabaseFolderFixture::OpenNewFile(vemar::TDataBase& db, const QString& fileName)
{
    const std::u16string path = dir->filePath(fileName).toStdU16String();
    ASSERT_EQ(db.CreateDataBase(path), 0);
    ASSERT_EQ(db.OpenDataBase(path), 0);
}

void DatabaseFolderFixture::DeleteDefaultAccounts(vemar::TDataBase& db)
{
    std::vector<vemar::TAccount> defaults;
    db.GetAccounts(defaults, false);
    for (const vemar::TAccount& a : defaults)
        db.DeleteAccount(a.GetId());
}

void DatabaseFolderFixture::RemoveFolder()
{
    Settings::FreeSettings();
    dir.reset();
}

void NewDatabaseFixture::SetUp()
{
    ASSERT_NO_FATAL_FAILURE(MakeFolder());
    db = std::make_unique<vemar::TDataBase>();
    ASSERT_NO_FATAL_FAILURE(OpenNewFile(*db, QStringLiteral("test.xqd")));
    StartRecording();
}

void NewDatabaseFixture::TearDown()
{
    StopRecording();
    db.reset();
    RemoveFolder();
}

} // namespace uitest
