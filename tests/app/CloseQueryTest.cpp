// The close query after a failed save, over a real database and the driver of its change files.
#include <QFile>
#include <gtest/gtest.h>

#include "AppFixture.h"
#include "app/CloseQuery.h"
#include "app/SyncDriver.h"
#include "store/DataBase.h"

namespace {

using namespace apptest;

class CloseAfterAFailedSave : public AppFixture {};

// While the question names the copy "Save as" wrote, the change files are not asked for: nothing is
// written beside the file for changes the copy holds.
TEST_F(CloseAfterAFailedSave, NamingTheCopyWritesNoChangeFile)
{
    const QString path = MakeDatabase(DataFolder() + QStringLiteral("Home.xqd"));
    vemar::TDataBase db;
    app::TSyncDriver driver(db);
    ASSERT_EQ(db.OpenDataBase(path.toStdU16String()), 0);
    db.LoginUser(0);
    AddTransaction(db, 7);
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner));
    const QString copy = DataFolder() + QStringLiteral("Home copy.xqd");
    app::TCloseQuery query;
    query.synchronize = [] {};
    query.stopTimers = [] {};
    query.deinitSections = [] {};
    query.storeGeometry = [] {};
    query.copyHoldingEveryChange = [&copy] { return copy; };
    query.folderKeepingUnsavedChanges = [&driver] { return driver.FolderKeepingUnsavedChanges(); };
    answerYes = false;
    EXPECT_FALSE(app::RunCloseQuery(query, db, nullptr));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.contains(copy)) << boxes[0].text.toStdString();
    EXPECT_TRUE(app::ListSyncFiles(app::ChangeFolderOf(path), db.Header().databaseId).isEmpty());
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    db.CloseDataBase(true);
}

} // namespace
