/*
 * Drives the users list and the user editor with clicks and keys, and checks both the widgets and
 * what the database then holds. A modal dialog holds up the call that opens it, so its handler is
 * registered with WhenModal or WhenModalOf before that call; the handler fills the dialog in and
 * closes it, and handlers are nested where one dialog leads to another. Messages land in boxes,
 * and answerYes decides how a question is answered. Tests that store a user set a database
 * password first, because the database refuses users without one.
 */
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include "UsersFixture.h"
#include "foundation/SharedKeys.h"
#include "ui/common/EntryIcons.h"
#include "ui/common/FormGround.h"
#include "ui/lists/ImagePickerDialog.h"
#include "ui/users/SetPasswordDialog.h"
#include "ui/users/UsersDialog.h"

namespace {

using namespace uitest;
namespace K = SharedHeaderConstants;

class UsersDialog : public UsersFixture {
protected:
    // Clicks the middle of the row on the viewport, since visualItemRect gives its rectangle in
    // viewport coordinates. A failed ASSERT leaves only this helper: the calling test goes on.
    void ClickRow(ui::TFormUsers& form, int row)
    {
        QListWidgetItem* item = form.UsersList->item(row);
        ASSERT_NE(item, nullptr);
        QTest::mouseClick(form.UsersList->viewport(), Qt::LeftButton, {},
                          form.UsersList->visualItemRect(item).center());
    }
    // Asks the database and not the list widget, so that a test can tell what is stored from what
    // is shown.
    std::vector<std::u16string> Names()
    {
        std::vector<vemar::TUser> users;
        db->GetUsers(users, false);
        std::vector<std::u16string> names;
        for (const auto& u : users)
            names.push_back(u.name);
        return names;
    }
};

// One click on Add runs through both dialogs and returns when the editor is closed, so the checks
// after it see the final state.
TEST_F(UsersDialog, EmptyListThenTheFirstUserNeedsADatabasePassword)
{
    ui::TFormUsers form(nullptr, db.get());
    ASSERT_TRUE(form.Prepare());
    form.show();
    EXPECT_EQ(form.UsersList->count(), 0);
    EXPECT_FALSE(form.BtEdit->isEnabled());
    EXPECT_FALSE(form.BtDel->isEnabled());

    // Add: first the database password, then the user editor.
    WhenModal([this](QWidget* w) {
        auto* setPassword = qobject_cast<ui::TSetPasswordForm*>(w);
        ASSERT_NE(setPassword, nullptr);
        QTest::keyClicks(setPassword->EdPassword, QStringLiteral("admin-pw"));
        QTest::keyClicks(setPassword->EdConfirm, QStringLiteral("admin-pw"));
        // The editor comes up only as a result of the OK below, so its handler has to be waiting
        // before that click.
        WhenModal([](QWidget* w2) {
            auto* editor = qobject_cast<ui::TFormEditUser*>(w2);
            ASSERT_NE(editor, nullptr);
            QTest::keyClicks(editor->EdName, QStringLiteral("Ann"));
            QTest::keyClicks(editor->EdComment, QStringLiteral("kitchen"));
            QTest::keyClicks(editor->EdPassword, QStringLiteral("ann-pw"));
            QTest::mouseClick(editor->BtOk, Qt::LeftButton);
        });
        QTest::mouseClick(setPassword->BtOk, Qt::LeftButton);
    });
    QTest::mouseClick(form.BtAdd, Qt::LeftButton);

    EXPECT_TRUE(vemar::password::Verify(u"admin-pw", db->GetDataBasePassword()));
    ASSERT_EQ(form.UsersList->count(), 1);
    EXPECT_EQ(form.UsersList->item(0)->text(), QStringLiteral("Ann"));
    EXPECT_FALSE(form.BtEdit->isEnabled()); // the list was rebuilt, nothing selected
    std::vector<vemar::TUser> users;
    db->GetUsers(users, false);
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0].comment, u"kitchen");
    // The first check shows that the password is not stored as typed, the second that the typed
    // text still opens it.
    EXPECT_TRUE(vemar::password::IsVerifier(users[0].password));
    EXPECT_TRUE(vemar::password::Verify(u"ann-pw", users[0].password));
}

// No handler for the editor is registered here: cancelling the password must end the whole
// addition, leaving neither a user nor a database password.
TEST_F(UsersDialog, CancelledPasswordAddsNoUser)
{
    ui::TFormUsers form(nullptr, db.get());
    ASSERT_TRUE(form.Prepare());
    WhenModal([](QWidget* w) { QTest::mouseClick(static_cast<ui::TSetPasswordForm*>(w)->BtCancel, Qt::LeftButton); });
    QTest::mouseClick(form.BtAdd, Qt::LeftButton);
    EXPECT_TRUE(Names().empty());
    EXPECT_TRUE(db->GetDataBasePassword().empty());
}

TEST_F(UsersDialog, EditorKeepsOrReplacesThePassword)
{
    SetDatabasePassword(u"admin");
    const uint64_t ann = AddUser(u"Ann", u"old-pw", u"hint", 3);
    // What is typed into the password field and the password that must open the user afterwards.
    // An empty field keeps "old-pw"; the second case starts from that kept password and replaces
    // it with "new-pw".
    struct Case {
        QString typed;
        std::u16string opens;
    } cases[] = {{QString(), u"old-pw"}, {QStringLiteral("new-pw"), u"new-pw"}};
    for (const Case& c : cases) {
        ui::TFormEditUser editor(nullptr, db.get());
        editor.Prepare(ann);
        EXPECT_EQ(editor.EdName->text(), QStringLiteral("Ann"));
        EXPECT_TRUE(editor.EdPassword->text().isEmpty()); // never shown
        EXPECT_EQ(editor.ChosenIcon(), 3u);
        QTest::keyClicks(editor.EdPassword, c.typed);
        // Commit is called directly, without showing the dialog, so no modal handler is needed. It
        // returns the id of the user it stored.
        EXPECT_EQ(editor.Commit(), ann);
        vemar::TUser stored;
        ASSERT_TRUE(db->LoadUser(ann, stored));
        EXPECT_TRUE(vemar::password::Verify(c.opens, stored.password));
        EXPECT_EQ(stored.hint, u"hint");
        EXPECT_EQ(stored.icon, 3u);
    }
}

// The icon button opens the picker on the user's icon: a picture chosen there shows on the button
// and OK stores it; "none" takes the icon away; Cancel in the picker keeps the icon the user had.
TEST_F(UsersDialog, IconButtonPicksTheIconOkStores)
{
    // Has to come before the dialogs: the test needs a second picture to pick and compares the
    // button with the shared icon list.
    ui::FillEntryIcons();
    SetDatabasePassword(u"admin");
    enum class Pick { Picture, None, Cancel };
    for (Pick pick : {Pick::Picture, Pick::None, Pick::Cancel}) {
        SCOPED_TRACE(static_cast<int>(pick));
        // Each round adds its own user with icon 3, so what an earlier round stored cannot affect
        // it.
        const uint64_t ann = AddUser(u"Ann", u"pw", u"", 3);
        uint32_t picked = 0;
        bool pickerOpened = false;
        // The handlers capture by reference. That holds because Execute returns only after they
        // have run, while picked and pickerOpened are still in scope.
        WhenModalOf<ui::TFormEditUser>([&](ui::TFormEditUser* editor) {
            ASSERT_NE(editor, nullptr);
            EXPECT_EQ(editor->ChosenIcon(), 3u);
            WhenModalOf<ui::TFormImagePicker>([&](ui::TFormImagePicker* picker) {
                ASSERT_NE(picker, nullptr);
                pickerOpened = true;
                // The picture is selected in all three rounds, so None and Cancel also show that a
                // selection alone does not change the icon.
                QListWidgetItem* item = picker->IconsList->item(1);
                ASSERT_NE(item, nullptr);
                picked = static_cast<uint32_t>(item->data(Qt::UserRole).toInt());
                QTest::mouseClick(picker->IconsList->viewport(), Qt::LeftButton, {},
                                  picker->IconsList->visualItemRect(item).center());
                QAbstractButton* button = pick == Pick::Picture ? picker->BtOk
                                          : pick == Pick::None  ? picker->BtNone
                                                                : picker->BtCancel;
                QTest::mouseClick(button, Qt::LeftButton);
            });
            QTest::mouseClick(editor->BtIcon, Qt::LeftButton);
            // The picked number after OK, 0 after None and the user's old 3 after Cancel. The
            // click on the icon button returns only when the picker is closed, so the outcome is
            // settled here.
            const uint32_t shown = pick == Pick::Picture ? picked : pick == Pick::None ? 0u : 3u;
            EXPECT_EQ(editor->ChosenIcon(), shown);
            // Icons have equal cache keys when they share the same contents, so this compares the
            // picture on the button and not just the number behind it.
            EXPECT_EQ(editor->BtIcon->icon().cacheKey(), ui::TIconList::Shared().Icon(shown).cacheKey());
            QTest::mouseClick(editor->BtOk, Qt::LeftButton);
        });
        ui::TFormEditUser editor(nullptr, db.get());
        EXPECT_EQ(editor.Execute(ann), ann);
        // If the picker had never come up, the checks in its handler would have been skipped
        // without a failure.
        EXPECT_TRUE(pickerOpened);
        ASSERT_NE(picked, 3u); // the test chose another picture than the user had
        vemar::TUser stored;
        ASSERT_TRUE(db->LoadUser(ann, stored));
        EXPECT_EQ(stored.icon, pick == Pick::Picture ? picked : pick == Pick::None ? 0u : 3u);
    }
}

TEST_F(UsersDialog, CancelledEditorStoresNothing)
{
    // With the password set the database would accept a user, so only the cancel can keep this one
    // out.
    SetDatabasePassword(u"admin");
    WhenModal([](QWidget* w) {
        auto* editor = static_cast<ui::TFormEditUser*>(w);
        QTest::keyClicks(editor->EdName, QStringLiteral("Nobody"));
        QTest::keyClick(editor, Qt::Key_Escape);
    });
    ui::TFormEditUser editor(nullptr, db.get());
    // An id of 0 opens the editor for a new user; a result of 0 means that nothing was stored.
    EXPECT_EQ(editor.Execute(0), 0u);
    EXPECT_TRUE(Names().empty());
}

// Tab moves on from the notes, as from any field (it used to put a tab into them).
TEST_F(UsersDialog, TabMovesOnFromTheNotes)
{
    SetDatabasePassword(u"admin");
    WhenModal([](QWidget* w) {
        auto* editor = static_cast<ui::TFormEditUser*>(w);
        editor->EdComment->setFocus();
        QTest::keyClicks(editor->EdComment, QStringLiteral("kitchen"));
        // Sent to the window and not to the notes, so that the key takes Qt's normal way to the
        // widget with the focus.
        QTest::keyClick(editor->windowHandle(), Qt::Key_Tab);
        EXPECT_NE(editor->focusWidget(), editor->EdComment);
        EXPECT_EQ(editor->EdComment->toPlainText(), QStringLiteral("kitchen"));
        editor->reject();
    });
    ui::TFormEditUser editor(nullptr, db.get());
    EXPECT_EQ(editor.Execute(0), 0u);
}

// The store refuses the new user (the database has no password yet): the editor stays open with
// the message and everything typed, and OK stores it once the refusal is gone.
TEST_F(UsersDialog, ARefusalKeepsTheEditorOpenWithWhatWasTyped)
{
    // Set once the checks after the refusal have passed. A failed ASSERT in the handler leaves
    // only the handler, so the test looks at this flag afterwards.
    bool checked = false;
    WhenModal([this, &checked](QWidget* w) {
        auto* editor = qobject_cast<ui::TFormEditUser*>(w);
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor->EdName, QStringLiteral("Ann"));
        QTest::keyClicks(editor->EdComment, QStringLiteral("kitchen"));
        QTest::keyClicks(editor->EdPassword, QStringLiteral("ann-pw"));
        QTest::keyClicks(editor->EdHint, QStringLiteral("the usual"));
        QTest::mouseClick(editor->BtOk, Qt::LeftButton);

        EXPECT_TRUE(editor->isVisible());
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].kind, ui::TMessageKind::Warning);
        EXPECT_EQ(boxes[0].text, QStringLiteral("While users exist, the database (the Administrator) must have a "
                                                "password."));
        EXPECT_EQ(editor->EdName->text(), QStringLiteral("Ann"));
        EXPECT_EQ(editor->EdComment->toPlainText(), QStringLiteral("kitchen"));
        EXPECT_EQ(editor->EdPassword->text(), QStringLiteral("ann-pw"));
        EXPECT_EQ(editor->EdHint->text(), QStringLiteral("the usual"));
        EXPECT_TRUE(Names().empty());
        checked = true;

        // Removes the reason for the refusal while the editor is still open. The second OK must
        // then store the user without anything being typed again.
        SetDatabasePassword(u"admin");
        QTest::mouseClick(editor->BtOk, Qt::LeftButton);
    });
    ui::TFormEditUser editor(nullptr, db.get());
    const uint64_t id = editor.Execute(0);
    EXPECT_TRUE(checked);
    EXPECT_NE(id, 0u);
    vemar::TUser stored;
    ASSERT_TRUE(db->LoadUser(id, stored));
    EXPECT_EQ(stored.name, u"Ann");
    EXPECT_EQ(stored.comment, u"kitchen");
    EXPECT_EQ(stored.hint, u"the usual");
    EXPECT_TRUE(vemar::password::Verify(u"ann-pw", stored.password));
}

TEST_F(UsersDialog, DeleteAsksAndNoKeepsTheUser)
{
    SetDatabasePassword(u"admin");
    AddUser(u"Ann", u"a");
    AddUser(u"Bob", u"b");
    ui::TFormUsers form(nullptr, db.get());
    ASSERT_TRUE(form.Prepare());
    form.show();
    // Row 1 is Bob, so the deletion must leave Ann.
    ClickRow(form, 1);
    EXPECT_TRUE(form.BtDel->isEnabled());
    answerYes = false;
    QTest::mouseClick(form.BtDel, Qt::LeftButton);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, ui::TMessageKind::Question);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Delete selected entries?"));
    EXPECT_EQ(Names().size(), 2u);
    answerYes = true;
    // The row is not clicked again: answering No must have kept the selection, or this second
    // click would delete nothing.
    QTest::mouseClick(form.BtDel, Qt::LeftButton);
    EXPECT_EQ(Names(), std::vector<std::u16string>{u"Ann"});
    EXPECT_EQ(form.UsersList->count(), 1);
    EXPECT_FALSE(form.BtDel->isEnabled());
    EXPECT_EQ(db->GetUndoKind(), 4u);
}

// Prepare fails for a logged-in user. No modal handler is registered, since Execute must not bring
// up a dialog.
TEST_F(UsersDialog, LoggedInUserGetsNothing)
{
    SetDatabasePassword(u"admin");
    const uint64_t ann = AddUser(u"Ann", u"a");
    ASSERT_TRUE(db->LoginUser(ann));
    ui::TFormUsers form(nullptr, db.get());
    EXPECT_FALSE(form.Prepare());
    form.Execute(); // returns at once, nothing shown
    EXPECT_FALSE(form.isVisible());
}

TEST_F(UsersDialog, WindowSizeIsClampedAndRemembered)
{
    const QString section = QStringLiteral("UsersWindow");
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    // The stored size and the size the form must open with. 100 x 100 is raised to 300 x 300, 640
    // x 400 stays, and a size 500 beyond the screen in both directions is cut to the available
    // area. The middle case needs a screen with at least 640 x 400 available.
    struct Case {
        int storedWidth, storedHeight;
        int width, height;
    } cases[] = {
        {100, 100, 300, 300},
        {640, 400, 640, 400},
        {screen.width() + 500, screen.height() + 500, screen.width(), screen.height()},
    };
    for (const Case& c : cases) {
        // Written before the form is made, since the form takes its size from these settings when
        // it opens.
        ui::WriteSettingInt(section, Settings::Key(K::WindowWidth), c.storedWidth);
        ui::WriteSettingInt(section, Settings::Key(K::WindowHeight), c.storedHeight);
        ui::TFormUsers form(nullptr, db.get());
        ASSERT_TRUE(form.Prepare());
        EXPECT_EQ(form.width(), c.width);
        EXPECT_EQ(form.height(), c.height);
    }
    // Closing in the normal state stores the size; maximised stores only the flag.
    {
        // A stored width other than the 500 set below, so that reading 500 afterwards proves that
        // closing wrote it.
        ui::WriteSettingInt(section, Settings::Key(K::WindowWidth), 640);
        ui::WriteSettingInt(section, Settings::Key(K::WindowHeight), 400);
        ui::TFormUsers form(nullptr, db.get());
        WhenModal([](QWidget* w) {
            // Both sides lie above the minimum of 300, so the size is not clamped when the form is
            // opened again.
            w->resize(500, 350);
            QTest::mouseClick(static_cast<ui::TFormUsers*>(w)->BtExit, Qt::LeftButton);
        });
        form.Execute();
        // The default of -1 is neither of the flag's values, so a setting that was never written
        // fails the check.
        EXPECT_EQ(ui::ReadSettingInt(section, Settings::Key(K::WindowMaximized), -1), 0);
        // The size inside the frame, the size that opening gives back: the window does not grow by its
        // frame at every opening.
        EXPECT_EQ(ui::ReadSettingInt(section, Settings::Key(K::WindowWidth), -1), 500);
        ui::TFormUsers again(nullptr, db.get());
        ASSERT_TRUE(again.Prepare());
        EXPECT_EQ(again.width(), 500);
    }
    {
        // The block above left 500 here. With 640 written first, finding 640 after closing shows
        // that the maximised window did not store its own width.
        ui::WriteSettingInt(section, Settings::Key(K::WindowWidth), 640);
        ui::TFormUsers form(nullptr, db.get());
        WhenModal([](QWidget* w) {
            w->setWindowState(Qt::WindowMaximized);
            QTest::mouseClick(static_cast<ui::TFormUsers*>(w)->BtExit, Qt::LeftButton);
        });
        form.Execute();
        EXPECT_EQ(ui::ReadSettingInt(section, Settings::Key(K::WindowMaximized), -1), 1);
        EXPECT_EQ(ui::ReadSettingInt(section, Settings::Key(K::WindowWidth), -1), 640);
    }
}

} // namespace
