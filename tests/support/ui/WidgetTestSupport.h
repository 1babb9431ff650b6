#pragma once
// What widget tests share: the application object, a driver for modal dialogs, typing, recorded
// message boxes and a fixture with a new database. A test that calls
// a form's Execute (which runs a modal loop) first tells WhenModal what to do with the dialog; the
// driver waits from the event loop until the dialog is the active modal widget and runs the
// steps on its real controls.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QString>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <vector>

#include "store/DataBase.h"
#include "ui/common/MessageBoxes.h"

// QString values in test failures read as text.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace uitest {

// Makes the application object once for the test binary (the platform is the caller's: widget tests
// run with QT_QPA_PLATFORM=offscreen), with the watch of modal widgets that WhenModal tells of.
void EnsureApplication();

// The program's icon theme (Breeze from /usr/share/icons), as the program sets it at start.
void UseProgramIcons();

// Types the file's name into an open file dialog (after moving it to the file's folder) and accepts
// it, as a user would.
void ChooseFile(QFileDialog* dialog, const QString& path);

// Picks item of a combo box by keyboard: Home, then Down as often as needed.
void ChooseItem(QComboBox* box, int item);

// Clicks a button near its left edge: check boxes and radio buttons take clicks only on their box
// and label, which a layout may leave far from the middle of the widget.
void Click(QAbstractButton* button);

// Runs drive on the next active modal widget that accept takes (any one when accept is empty). No
// test waits on a dialog for ever: when none that accept takes shows within ten seconds (none, or
// another one), the test fails and every open modal widget is closed; so it is when the driven
// dialog is still open ten seconds after drive returned, at once when drive stopped at a fatal
// failure (an ASSERT), and when a modal widget shows that no driver takes within ten seconds (also
// in a test that prepared none). Once one of these waits gave up, the test's later ones give up at
// their first look, so that a failing test waits ten seconds once, not once per dialog.
void WhenModal(std::function<void(QWidget*)> drive, std::function<bool(QWidget*)> accept = {});

// Within its scope the waits of WhenModal give up after ms instead of ten seconds: for the tests of
// the driver itself, which make a wait give up on purpose.
class ScopedModalWait {
public:
    explicit ScopedModalWait(int ms);
    ~ScopedModalWait();
    ScopedModalWait(const ScopedModalWait&) = delete;
    ScopedModalWait& operator=(const ScopedModalWait&) = delete;

private:
    int saved_;
};

// The same for the next modal widget of class T.
template <class T>
void WhenModalOf(std::function<void(T*)> drive)
{
    WhenModal([drive = std::move(drive)](QWidget* w) { drive(qobject_cast<T*>(w)); },
              [](QWidget* w) { return qobject_cast<T*>(w) != nullptr; });
}

// Types the text into the widget key by key, also characters that have no key of their own.
void TypeText(QWidget* widget, const QString& text);

// Presses Tab (Shift+Tab backwards) through target's window, as a person does, until target has the
// keys; true when it got there within limit presses.
bool TabTo(QWidget* target, bool backwards = false, int limit = 60);

// A fixture base whose message boxes are answered here (Yes when answerYes) and recorded.
class MessageBoxRecorder {
protected:
    struct Box {
        ui::TMessageKind kind;
        QString text;
    };
    std::vector<Box> boxes;
    bool answerYes = false;

    void StartRecording();
    void StopRecording() { responder_.reset(); }

private:
    std::unique_ptr<ui::TMessageResponder> responder_;
};

// What a fixture over a database file starts from: the application, a temporary folder with a
// settings file ("hollowmere.ini") and, in it, a new database file (with the default contents),
// created and opened. The steps fail the test fatally: call them under ASSERT_NO_FATAL_FAILURE.
class DatabaseFolderFixture : public ::testing::Test {
protected:
    DatabaseFolderFixture();
    ~DatabaseFolderFixture() override;

    // The folder and its settings file.
    void MakeFolder();
    // The database file of that name in the folder, created and opened in db.
    void OpenNewFile(vemar::TDataBase& db, const QString& fileName);
    // Deletes the accounts a new database comes with.
    static void DeleteDefaultAccounts(vemar::TDataBase& db);
    // The settings freed and the folder removed (after the database is gone).
    void RemoveFolder();

    std::unique_ptr<QTemporaryDir> dir;
};

// A new database (created with the default contents and opened) in a temporary folder, with a
// settings file beside it, and message boxes recorded; the application exists before any member of
// a derived fixture is made.
class NewDatabaseFixture : public DatabaseFolderFixture, protected MessageBoxRecorder {
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<vemar::TDataBase> db;
};

} // namespace uitest
