#pragma once
// A new database in a temporary folder with a settings file beside it, users added as the users
// dialog adds them; modal dialogs are answered through their real controls with uitest::WhenModal.
#include <QApplication>
#include <QTemporaryDir>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "model/User.h"
#include "store/DataBase.h"
#include "store/users/PasswordHash.h"
#include "support/ui/WidgetTestSupport.h"
#include "ui/common/MessageBoxes.h"

namespace uitest {

class UsersFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Adds a user as the Administrator; returns its id.
    uint64_t AddUser(const std::u16string& name, const std::u16string& password, const std::u16string& hint = u"",
                     uint32_t icon = 0);
    void SetDatabasePassword(const std::u16string& password, const std::u16string& hint = u"");

    // Message boxes answered here; each is recorded.
    struct Box {
        ui::TMessageKind kind;
        QString text;
    };
    std::vector<Box> boxes;
    bool answerYes = false;

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<vemar::TDataBase> db;
    std::unique_ptr<ui::TMessageResponder> responder;
    uint32_t savedIterations = 0;
};

} // namespace uitest
