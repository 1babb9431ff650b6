#pragma once
// What the widget tests share: the application made before any widget, message boxes answered and
// recorded instead of shown, modal dialogs worked through their real controls while their Execute
// runs, and typing that also covers characters without a key of their own.
#include <QString>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <vector>

#include "store/DataBase.h"
#include "ui/common/MessageBoxes.h"

class QTemporaryDir;

// Texts in test messages as text.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace uitest {

// Makes the QApplication of the test binary when there is none yet.
void EnsureApplication();

// Runs `drive` on the next modal dialog once it shows (from the event loop), so that a test can
// work the dialog's controls while its Execute runs.
void WhenModal(std::function<void(QWidget*)> drive);
// The same for a dialog of a known class.
template <class T> void WhenModalIs(std::function<void(T*)> drive)
{
    WhenModal([drive = std::move(drive)](QWidget* w) {
        auto* dialog = qobject_cast<T*>(w);
        ASSERT_NE(dialog, nullptr) << w->metaObject()->className();
        drive(dialog);
    });
}

// Types the text into the widget key by key.
void TypeText(QWidget* widget, const QString& text);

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

// A new database (created with the default contents and opened) in a temporary folder, with a
// settings file beside it, and message boxes recorded; the application exists before any member of
// a derived fixture is made.
class NewDatabaseFixture : public ::testing::Test, protected MessageBoxRecorder {
protected:
    NewDatabaseFixture();
    ~NewDatabaseFixture() override;
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<vemar::TDataBase> db;
};

} // namespace uitest
