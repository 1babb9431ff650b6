/*
 * Gives the list tests an almost empty database and stands in for the user at message boxes. SetUp
 * opens a new file, deletes the accounts, groups and categories it came with and installs a
 * responder that records each message and returns the answer the test has set. The Add functions
 * store entries and return their ids, which serve as parent, group or category of later ones.
 * TearDown undoes the setup in an order that matters.
 */
#include "ListsFixture.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>
#include <cstdlib>

#include "foundation/SettingsStorage.h"
#include "foundation/core/FormatSettings.h"
#include "model/Account.h"
#include "model/Category.h"
#include "model/Transaction.h"
#include "model/User.h"
#include "store/entries/Ids.h"
#include "store/users/PasswordHash.h"
#include "support/TestUsers.h"
#include "ui/lists/ListTreeView.h"

namespace uitest {

// Saves a picture only when the environment variable names a folder, so ordinary runs write
// nothing. The name "lists" becomes lists.png in that folder, which must already exist.
void Shoot(QWidget* widget, const char* name)
{
    if (const char* folder = std::getenv("HOLLOWMERE_SCREENSHOTS"))
        widget->grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + QString::fromLatin1(name) +
                            QStringLiteral(".png"));
}

void DropOntoRow(ui::TListTreeView* tree, const platform::TRowNode* node)
{
    ASSERT_NE(node, nullptr);
    const QPoint at = tree->visualRect(tree->IndexOf(node)).center();
    // DragData hands over the ownership, and the events only point to the data, so it must live
    // until the drop is handled.
    const std::unique_ptr<QMimeData> data(tree->DragData());
    QDragEnterEvent enter(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &enter);
    QDragMoveEvent move(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &move);
    // A window system delivers a drop only where the last move was accepted, so a refused move
    // ends here.
    ASSERT_TRUE(move.isAccepted()) << "the tree takes the drop";
    QDropEvent drop(QPointF(at), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &drop);
}

void ListsFixture::SetUp()
{
    UseProgramIcons();
    // The iteration count outlives the test, so it is kept for TearDown before the low one, which
    // makes password hashing quick, is set.
    savedIterations = vemar::password::DefaultIterations();
    vemar::password::SetDefaultIterations(50);
    ASSERT_NO_FATAL_FAILURE(MakeFolder());
    Settings::SetCurrentFormatSettings(Settings::EnglishFormatSettings());
    db = std::make_unique<vemar::TDataBase>();
    ASSERT_NO_FATAL_FAILURE(OpenNewFile(*db, QStringLiteral("test.xqd")));
    // The entries are gathered in a vector first, so deleting does not disturb the listing.
    std::vector<vemar::TAccount> accounts;
    db->GetAccounts(accounts, false);
    for (const vemar::TAccount& a : accounts)
        db->DeleteEntry(vemar::tblObjects, a.GetId());
    std::vector<vemar::TAccGroup> groups;
    db->GetAccGroups(groups);
    for (const vemar::TAccGroup& g : groups)
        db->DeleteEntry(vemar::tblObjects, g.GetId());
    std::vector<vemar::TCategory> categories;
    db->GetAllCategories(categories, false);
    for (const vemar::TCategory& c : categories)
        db->DeleteEntry(vemar::tblObjects, c.GetId());
    db->ClearUndoHistory();
    // answerYes is read at each message, so a test can change its answer midway.
    responder = std::make_unique<ui::TMessageResponder>([this](ui::TMessageKind kind, const QString& text) {
        boxes.push_back({kind, text});
        return answerYes;
    });
}

void ListsFixture::TearDown()
{
    // The responder points to this fixture and goes first; the database goes before the folder is
    // removed.
    responder.reset();
    db.reset();
    RemoveFolder();
    vemar::password::SetDefaultIterations(savedIterations);
}

namespace {
// The second flag, with which a test hides an entry, stays 0 here.
uint64_t Put(vemar::TDataBase& db, std::unique_ptr<vemar::TBaseEntry> entry, Owner owner)
{
    entry->SetOwner(owner.readOnly ? 1 : 0, 0, owner.user);
    return db.AddEntry(std::move(entry), 0, vemar::CurrentTimestamp());
}
} // namespace

uint64_t ListsFixture::AddCategory(const std::u16string& name, uint64_t parent, Owner owner)
{
    auto c = std::make_unique<vemar::TCategory>();
    c->name = name;
    c->parentId = parent;
    return Put(*db, std::move(c), owner);
}

uint64_t ListsFixture::AddGroup(const std::u16string& name, Owner owner)
{
    auto g = std::make_unique<vemar::TAccGroup>();
    g->name = name;
    return Put(*db, std::move(g), owner);
}

uint64_t ListsFixture::AddAccount(const std::u16string& name, uint64_t group, Owner owner)
{
    auto a = std::make_unique<vemar::TAccount>();
    a->name = name;
    a->groupId = group;
    return Put(*db, std::move(a), owner);
}

uint64_t ListsFixture::AddTransaction(uint64_t account, uint64_t category, Owner owner)
{
    auto t = std::make_unique<vemar::TTransaction>();
    t->fromAccountId = account;
    t->amountOut = 5;
    t->tagged.categoryId = category;
    return Put(*db, std::move(t), owner);
}

uint64_t ListsFixture::AddUser(const std::u16string& name) { return testsupport::AddUser(*db, name); }

void ListsFixture::Login(uint64_t user) { ASSERT_TRUE(db->LoginUser(user)); }

// An unknown or deleted id gives an empty name.
std::u16string ListsFixture::Name(uint64_t id)
{
    const vemar::TCategory* c = db->FindCategory(id);
    if (c == nullptr)
        return u"";
    vemar::TCategory copy = *c;
    copy.LoadStrings(*db);
    return copy.name;
}

} // namespace uitest
