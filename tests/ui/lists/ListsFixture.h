#pragma once
// A new database in a temporary folder, emptied of the accounts and lists it comes with, with short
// ways to add accounts, groups, list entries, transactions and users; message boxes are answered
// here and recorded, modal dialogs through their real controls with uitest::WhenModal.
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "store/DataBase.h"
#include "support/ui/WidgetTestSupport.h"
#include "ui/common/MessageBoxes.h"

class QWidget;
namespace platform {
class TRowNode;
}
namespace ui {
class TListTreeView;
}

namespace uitest {

// Saves a picture of the widget as NAME.png in the folder HOLLOWMERE_SCREENSHOTS names, when set.
void Shoot(QWidget* widget, const char* name);

// Ends a drag of the tree's chosen rows on the row as the window system ends a user's drag: the tree
// gets the events of its own drag's data over that row, and must take the drop.
void DropOntoRow(ui::TListTreeView* tree, const platform::TRowNode* node);

// Who may change an entry: its owner, and whether it is read-only for everyone else.
struct Owner {
    uint64_t user = 0;
    bool readOnly = false;
};

class ListsFixture : public DatabaseFolderFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    uint64_t AddCategory(const std::u16string& name, uint64_t parent, Owner owner = {});
    uint64_t AddGroup(const std::u16string& name, Owner owner = {});
    uint64_t AddAccount(const std::u16string& name, uint64_t group = 0, Owner owner = {});
    uint64_t AddTransaction(uint64_t account, uint64_t category, Owner owner = {});
    uint64_t AddUser(const std::u16string& name);
    // Logs the user in (0: nobody).
    void Login(uint64_t user);

    const vemar::TCategory* Category(uint64_t id) { return db->FindCategory(id); }
    std::u16string Name(uint64_t id);

    // Message boxes answered here; each is recorded.
    struct Box {
        ui::TMessageKind kind;
        QString text;
    };
    std::vector<Box> boxes;
    bool answerYes = true;

    std::unique_ptr<vemar::TDataBase> db;
    std::unique_ptr<ui::TMessageResponder> responder;
    uint32_t savedIterations = 0;
};

} // namespace uitest
