#include "support/ui/WidgetTestSupport.h"

#include <QDialog>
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
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <gtest/gtest.h>

#include "foundation/SettingsStorage.h"
#include "model/Account.h"

namespace uitest {

namespace {

constexpr int kPollMs = 5;
constexpr int kDefaultWaitMs = 10000;
int giveUpAfter = kDefaultWaitMs / kPollMs; // polls

// The test one of whose waits gave up. Its later waits give up at their first look instead of
// waiting the whole time again: a test that went wrong at one dialog usually misses the ones after
// it too, and it should fail in ten seconds, not in ten seconds per dialog. A passing test never
// gives up, so it never meets the shortcut.
const ::testing::TestInfo* gaveUpIn = nullptr;

bool GiveUp(const ::testing::TestInfo* test, int tries)
{
    return tries >= giveUpAfter || gaveUpIn == test;
}

// Marks the test as given up and closes every open modal widget; the caller fails the test.
void GivingUp(const ::testing::TestInfo* test);

const char* Shortened(const ::testing::TestInfo* test)
{
    return gaveUpIn == test ? " (an earlier wait of this test gave up, so this one did not wait)" : "";
}

// Closes every modal widget that is open, the topmost first, so that the modal loops under them
// end: a test that failed ends instead of waiting on a dialog nobody will close.
void CloseOpenModals()
{
    for (int i = 0; i < 32; ++i) {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr)
            return;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->done(QDialog::Rejected);
        else
            modal->close();
        if (modal == QApplication::activeModalWidget())
            modal->hide();
    }
}

void GivingUp(const ::testing::TestInfo* test)
{
    gaveUpIn = test;
    CloseOpenModals();
}

QString Describe(const QWidget* w)
{
    return QString::fromLatin1(w->metaObject()->className()) + QStringLiteral(" \"") + w->windowTitle() +
           QStringLiteral("\"");
}

// A modal widget that shows while nothing drives it (no driver takes it) would keep its test
// waiting for ever: after the bounded wait it fails the test and every open modal widget is closed.
const char kDriven[] = "uitestDriven";
const char kShown[] = "uitestShown";
int shownCount = 0;

void WatchUndriven(QPointer<QWidget> modal, int shown, const ::testing::TestInfo* test, int tries)
{
    if (::testing::UnitTest::GetInstance()->current_test_info() != test || modal.isNull() || !modal->isVisible() ||
        modal->property(kShown).toInt() != shown || modal->property(kDriven).toBool())
        return;
    if (GiveUp(test, tries)) {
        const std::string what = Describe(modal).toStdString();
        const std::string shortened = Shortened(test);
        GivingUp(test);
        FAIL() << "the modal dialog " << what << " showed and nothing drove it" << shortened;
    }
    QTimer::singleShot(kPollMs, [modal, shown, test, tries] { WatchUndriven(modal, shown, test, tries + 1); });
}

class ModalWatch : public QObject {
public:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Show && object->isWidgetType()) {
            auto* w = static_cast<QWidget*>(object);
            const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
            if (test != nullptr && w->isWindow() && w->windowModality() != Qt::NonModal) {
                const int shown = ++shownCount;
                w->setProperty(kShown, shown);
                w->setProperty(kDriven, false);
                QTimer::singleShot(kPollMs, [modal = QPointer<QWidget>(w), shown, test] {
                    WatchUndriven(modal, shown, test, 1);
                });
            }
        }
        return false;
    }
};

// The watch of modal widgets over the application, once.
void InstallModalWatch()
{
    static bool installed = false;
    if (installed || qApp == nullptr)
        return;
    installed = true;
    qApp->installEventFilter(new ModalWatch);
}

// After its driver: a dialog still open once the driver failed fatally is closed at once; one
// still open after the bounded wait fails the test and is closed.
void WatchDriven(QPointer<QWidget> dialog, const ::testing::TestInfo* test, int tries)
{
    if (::testing::UnitTest::GetInstance()->current_test_info() != test || dialog.isNull() || !dialog->isVisible())
        return;
    if (::testing::Test::HasFatalFailure()) {
        CloseOpenModals();
        return;
    }
    if (GiveUp(test, tries)) {
        const std::string what = Describe(dialog).toStdString();
        const std::string shortened = Shortened(test);
        GivingUp(test);
        FAIL() << "the driven dialog " << what << " stayed open after its driver" << shortened;
    }
    QTimer::singleShot(kPollMs, [dialog, test, tries] { WatchDriven(dialog, test, tries + 1); });
}

// Looks for the modal widget until one shows; each timer holds its own copy of the steps, so nothing
// outlives the last call. A driver left over from a test that has ended stops without acting.
void DriveWhenModal(const std::function<void(QWidget*)>& drive, const std::function<bool(QWidget*)>& accept,
                    const ::testing::TestInfo* test, int tries)
{
    if (::testing::UnitTest::GetInstance()->current_test_info() != test)
        return;
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && (!accept || accept(modal))) {
        modal->setProperty(kDriven, true);
        const QPointer<QWidget> driven(modal);
        drive(modal);
        WatchDriven(driven, test, 0);
        return;
    }
    if (GiveUp(test, tries)) {
        const QString open = modal != nullptr ? QStringLiteral("; open instead: ") + Describe(modal) : QString();
        const std::string shortened = Shortened(test);
        GivingUp(test);
        FAIL() << "no modal dialog to drive appeared" << open.toStdString() << shortened;
    }
    QTimer::singleShot(kPollMs, [drive, accept, test, tries] { DriveWhenModal(drive, accept, test, tries + 1); });
}

} // namespace

void EnsureApplication()
{
    if (!qApp) {
        static int argc = 1;
        static char name[] = "widget_tests";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
    InstallModalWatch();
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

void ChooseItem(QComboBox* box, int item)
{
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Home);
    for (int i = 0; i < item; ++i) QTest::keyClick(box, Qt::Key_Down);
    ASSERT_EQ(box->currentIndex(), item);
}

void Click(QAbstractButton* button)
{
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(std::min(8, button->width() / 2), button->height() / 2));
}

void WhenModal(std::function<void(QWidget*)> drive, std::function<bool(QWidget*)> accept)
{
    InstallModalWatch();
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    QTimer::singleShot(0, [drive = std::move(drive), accept = std::move(accept), test] {
        DriveWhenModal(drive, accept, test, 0);
    });
}

ScopedModalWait::ScopedModalWait(int ms) : saved_(giveUpAfter)
{
    giveUpAfter = std::max(1, ms / kPollMs);
}

ScopedModalWait::~ScopedModalWait()
{
    giveUpAfter = saved_;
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

bool TabTo(QWidget* target, bool backwards, int limit)
{
    QWindow* window = target->window()->windowHandle();
    if (window == nullptr) return false;
    for (int i = 0; i < limit && QApplication::focusWidget() != target; ++i) {
        if (backwards)
            QTest::keyClick(window, Qt::Key_Backtab, Qt::ShiftModifier);
        else
            QTest::keyClick(window, Qt::Key_Tab);
    }
    return QApplication::focusWidget() == target;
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
