/*
 * Prepares widget tests and plays the user in them. A test queues its callback with WhenModal
 * before the call that opens a dialog, and the dialog's own event loop then fires the timers that
 * look for it, every 5 ms until one is active. The database fixture makes the application first,
 * then the settings and the database in a temporary folder, and undoes this in reverse.
 */
#include "WidgetTestSupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>

#include "foundation/SettingsStorage.h"

namespace uitest {

void EnsureApplication()
{
    if (qApp)
        return;
    // QApplication keeps references to argc and argv for its whole life, so they must be static.
    static int argc = 1;
    static char name[] = "widget_tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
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

void WhenModal(std::function<void(QWidget*)> drive)
{
    QTimer::singleShot(0, [drive = std::move(drive)] { DriveWhenModal(drive); });
}

void TypeText(QWidget* widget, const QString& text)
{
    for (QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClicks(widget, QString(c));
            continue;
        }
        // These characters have no key code for keyClicks to use, so the event carries the text
        // itself.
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

NewDatabaseFixture::NewDatabaseFixture() { EnsureApplication(); }

NewDatabaseFixture::~NewDatabaseFixture() = default;

void NewDatabaseFixture::SetUp()
{
    dir = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(dir->isValid());
    Settings::CreateSettings(dir->filePath(QStringLiteral("hollowmere.ini")));
    db = std::make_unique<vemar::TDataBase>();
    const std::u16string path = dir->filePath(QStringLiteral("test.xqd")).toStdU16String();
    ASSERT_EQ(db->CreateDataBase(path), 0);
    ASSERT_EQ(db->OpenDataBase(path), 0);
    StartRecording();
}

void NewDatabaseFixture::TearDown()
{
    // The responder captures this fixture, so it goes first; the folder goes last, after the
    // database that has its file there.
    StopRecording();
    db.reset();
    Settings::FreeSettings();
    dir.reset();
}

} // namespace uitest
