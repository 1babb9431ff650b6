/*
 * Drives the access bar of an entry editor against a database holding the Administrator (owner 0)
 * and two users. Each test hands the bar its database with Init, then the entry's flags and owner
 * with SetAccess, and reads back buttons, owner menu and answers. What the bar permits depends on
 * who is logged in, so tests that need a user log in before building it. Further tests cover
 * giving an entry away, ending the host dialog and a database without users.
 */
#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "UsersFixture.h"
#include "ui/users/AccessRestrictionsFrame.h"

namespace {

using namespace uitest;

// Ann and Bob give every test one user to log in as and one to stand for somebody else; their ids
// come from AddUser.
class AccessBar : public UsersFixture {
protected:
    void SetUp() override
    {
        UsersFixture::SetUp();
        SetDatabasePassword(u"admin");
        ann = AddUser(u"Ann", u"a");
        bob = AddUser(u"Bob", u"b");
    }
    // Fetch the list after the last SetAccess, since that call rebuilds the menu.
    QList<QAction*> OwnerItems(ui::TFrameAccessRestrictions& bar) { return bar.BtOwner->actions(); }

    uint64_t ann = 0;
    uint64_t bob = 0;
};

TEST_F(AccessBar, StatesFollowTheCurrentUserAndTheEntry)
{
    // Row i belongs with owners[i] below, so both arrays must keep the same order and length. Rows
    // three and four differ in the read-only flag alone: Bob's open entry keeps OK enabled for
    // Ann, his read-only one makes the bar view-only.
    struct Case {
        const char* what;
        bool asAnn; // else nobody logged in
        uint64_t owner;
        bool readOnly;
        bool flagsEnabled;
        bool ownerItemsEnabled;
        bool viewOnly;
    } cases[] = {
        {"Administrator, another's locked entry", false, 0, true, true, true, false},
        {"user, own entry", true, 0, false, true, false, false},
        {"user, another's entry", true, 0, false, false, false, false},
        {"user, another's read-only entry", true, 0, true, false, false, true},
        {"user, Administrator's read-only entry", true, 0, true, false, false, true},
    };
    // Owners: the own entry is Ann's, another's is Bob's, the last is owned by 0.
    const uint64_t owners[] = {bob, ann, bob, bob, 0};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        // Id 0 stands for the Administrator. A new bar follows each login, so no state carries
        // over between rows.
        ASSERT_TRUE(db->LoginUser(c.asAnn ? ann : 0));
        ui::TFrameAccessRestrictions bar;
        bar.Init(db.get());
        // Hidden is true in every row, which shows that it does not by itself make a bar
        // view-only.
        bar.SetAccess(c.readOnly, true, owners[i]);
        EXPECT_EQ(bar.BtReadOnly->isChecked(), c.readOnly);
        EXPECT_TRUE(bar.BtHidden->isChecked());
        EXPECT_EQ(bar.BtReadOnly->isEnabled(), c.flagsEnabled);
        EXPECT_EQ(bar.BtHidden->isEnabled(), c.flagsEnabled);
        for (QAction* item : OwnerItems(bar))
            EXPECT_EQ(item->isEnabled(), c.ownerItemsEnabled);
        EXPECT_EQ(bar.IsViewOnly(), c.viewOnly);
        EXPECT_EQ(bar.BtOk->isEnabled(), !c.viewOnly);
        bar.EnableOk(true);
        EXPECT_EQ(bar.BtOk->isEnabled(), !c.viewOnly); // a locked bar keeps OK disabled
        EXPECT_EQ(bar.Owner(), owners[i]);
    }
}

TEST_F(AccessBar, OwnerMenuListsEveryoneOnceAndTicksTheOwner)
{
    ui::TFrameAccessRestrictions bar;
    bar.Init(db.get());
    bar.SetAccess(false, false, ann);
    bar.SetAccess(false, false, ann); // a second call rebuilds, it does not add
    QList<QAction*> items = OwnerItems(bar);
    ASSERT_EQ(items.size(), 3);
    const char* captions[] = {"Administrator", "Ann", "Bob"};
    for (int i = 0; i < 3; ++i) {
        // The number in the object name is the row in the menu, not the user's id.
        EXPECT_EQ(items[i]->objectName(), QStringLiteral("UsersMenuItem_%1").arg(i));
        EXPECT_EQ(items[i]->text(), QString::fromLatin1(captions[i]));
        EXPECT_EQ(items[i]->isChecked(), i == 1);
    }
    // The Administrator gives the entry to someone else; exactly one item stays ticked.
    items[2]->trigger();
    EXPECT_EQ(bar.Owner(), bob);
    EXPECT_FALSE(items[1]->isChecked());
    EXPECT_TRUE(items[2]->isChecked());
}

TEST_F(AccessBar, UserCannotGiveAnEntryAway)
{
    ASSERT_TRUE(db->LoginUser(ann));
    ui::TFrameAccessRestrictions bar;
    bar.Init(db.get());
    bar.SetAccess(false, false, ann);
    // Enabling the item by hand means the refusal must come from the bar's own handling, not from
    // the item's disabled state.
    OwnerItems(bar)[2]->setEnabled(true); // even if an item were reached
    OwnerItems(bar)[2]->trigger();
    EXPECT_EQ(bar.Owner(), ann);
    // Own entry: both flags may change.
    bar.BtReadOnly->trigger();
    // Both flags start false and each trigger flips one. Hidden can still change after read-only
    // was set, so an owner does not lock himself out.
    bar.BtHidden->trigger();
    EXPECT_TRUE(bar.IsReadOnly());
    EXPECT_TRUE(bar.IsHidden());
}

TEST_F(AccessBar, OkAndCancelEndTheHostEditor)
{
    for (bool ok : {true, false}) {
        QDialog host;
        // The host owns the bar and deletes it at the end of each pass.
        auto* bar = new ui::TFrameAccessRestrictions(&host);
        (new QVBoxLayout(&host))->addWidget(bar);
        bar->Init(db.get());
        bar->SetAccess(false, false, 0);
        // Must be set up before exec, which blocks until the click on the bar closes the host.
        WhenModal([bar, ok](QWidget*) { QTest::mouseClick(ok ? bar->BtOk : bar->BtCancel, Qt::LeftButton); });
        EXPECT_EQ(host.exec(), ok ? QDialog::Accepted : QDialog::Rejected);
    }
}

TEST_F(AccessBar, DatabaseWithoutUsersOffersTheAdministratorOnly)
{
    // Declared before the bar, which gets its address, so it is destroyed after the bar.
    vemar::TDataBase empty;
    const std::u16string path = dir->filePath(QStringLiteral("empty.xqd")).toStdU16String();
    ASSERT_EQ(empty.CreateDataBase(path), 0);
    ASSERT_EQ(empty.OpenDataBase(path), 0);
    ui::TFrameAccessRestrictions bar;
    bar.Init(&empty);
    bar.SetAccess(false, false, 0);
    QList<QAction*> items = OwnerItems(bar);
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0]->objectName(), QStringLiteral("UsersMenuItem_0"));
    EXPECT_EQ(items[0]->text(), QStringLiteral("Administrator"));
    EXPECT_TRUE(items[0]->isChecked());
}

} // namespace
