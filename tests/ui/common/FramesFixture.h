#pragma once
// A new database in a temporary folder with a settings file beside it, a host that writes down what
// the frames post to it, and a few categories and accounts added as the store adds them. Modal
// dialogs are worked through uitest::WhenModal (support/ui/WidgetTestSupport.h).
#include <QApplication>
#include <QTemporaryDir>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "platform/PostedMessage.h"
#include "support/ui/WidgetTestSupport.h"
#include "store/DataBase.h"

namespace uitest {

// A host of frames: every message posted to it is kept.
class Host : public QWidget {
public:
    std::vector<platform::TMessage> received;
    // The messages received so far, after the queued ones have been delivered.
    std::vector<platform::TMessage> Received();

protected:
    bool event(QEvent* e) override;
};

class FramesFixture : public DatabaseFolderFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    uint64_t AddCategory(const std::u16string& name, uint64_t parent, int32_t icon = 0);
    uint64_t AddAccount(const std::u16string& name, int32_t icon = 0);
    // The accounts and category-like entries a new database comes with go, so that the tests see
    // only their own.
    void EmptyLists();

    std::unique_ptr<vemar::TDataBase> db;
    std::unique_ptr<Host> host;
};

} // namespace uitest
