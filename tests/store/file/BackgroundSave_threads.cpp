// A save whose file is written beside the user interface (BeginSave, EndSave): the file holds the
// store exactly as it stood when the save began, however the store changes meanwhile; what changed
// meanwhile stays to be saved; a failure is answered; the file's other operations wait for it.
#include <atomic>
#include <filesystem>
#include <functional>

#include "tests/store/DataBaseFixture.h"
#include "tests/store/file/FaultFileEnv.h"

using namespace vemar;
using namespace vemar::test;

namespace {

class BackgroundSave : public DataBaseTest {
protected:
    // A saved database of n transactions, open in db.
    std::string Filled(TDataBase& db, int n)
    {
        const std::string file = CreateAndOpen(db);
        for (int i = 0; i < n; ++i)
            AddSpending(db, 1 + i % 500, u"payee " + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)));
        EXPECT_EQ(0, db.SaveDataBase(false));
        return file;
    }

    // The entry stream of the database file as another program opening it reads it.
    Bytes StreamOfFile(const std::string& file)
    {
        TDataBase other;
        EXPECT_EQ(0, other.OpenDataBase(U(file)));
        return EntryStream(other);
    }
};

TEST_F(BackgroundSave, WritesTheStoreAsItStoodWhileTheUserGoesOnChangingIt)
{
    TDataBase db;
    const std::string file = Filled(db, 3000);
    std::vector<TBaseEntry*> stored;
    db.GetEntries(etTransaction, tblTransactions, stored);
    std::vector<uint64_t> ids;
    for (const TBaseEntry* e : stored) ids.push_back(e->GetId());
    AddSpending(db, 7, u"before the save");

    std::atomic<bool> done{false};
    ASSERT_EQ(0, db.BeginSave([&done] { done = true; }));
    EXPECT_TRUE(db.SaveRunning());
    EXPECT_FALSE(db.IsModified()) << "the save's picture holds every change so far";
    const Bytes picture = EntryStream(db);

    // Adds, edits and deletes while the file is being written; reads go on beside the save.
    int changes = 0;
    for (size_t i = 0; changes < 60 || !done; ++i, ++changes) {
        const uint64_t id = ids[(i * 37) % ids.size()];
        if (i % 3 == 0) {
            AddSpending(db, 3, u"while saving");
        } else if (const TBaseEntry* e = db.FindEntry(id, tblTransactions); e && i % 3 == 1) {
            auto copy = std::make_unique<TTransaction>(static_cast<const TTransactionRecord&>(*e));
            copy->LoadStrings(db);
            copy->amountOut += 1;
            copy->description += u"+";
            db.BeginUndoStep(ukEdit);
            db.StoreEntry(std::move(copy), CurrentTimestamp());
        } else if (e) {
            db.BeginUndoStep(ukDelete);
            db.DeleteEntry(tblTransactions, id);
        }
    }
    EXPECT_EQ(0, db.EndSave());
    EXPECT_FALSE(db.SaveRunning());
    EXPECT_TRUE(db.IsModified()) << "the changes made while saving are still to be saved";

    const Bytes now = EntryStream(db);
    ASSERT_NE(now, picture);
    EXPECT_EQ(StreamOfFile(file), picture) << "the file holds exactly the store as the save found it";
    // The next save writes the rest, without merging its own file back as another program's.
    EXPECT_EQ(0, db.SaveDataBase(false));
    EXPECT_FALSE(db.IsModified());
    EXPECT_EQ(EntryStream(db), now);
    EXPECT_EQ(StreamOfFile(file), now);
}

TEST_F(BackgroundSave, AFailureIsAnsweredAndLeavesTheFileAndTheChangesAsTheyWere)
{
    TDataBase db;
    const std::string file = Filled(db, 200);
    const Bytes before = StreamOfFile(file);
    AddSpending(db, 9, u"not saved");
    FaultFileEnv env;
    db.SetFileEnv(&env);
    env.StopAt(0); // the disk takes nothing from creating the temporary file on

    std::atomic<int> told{0};
    ASSERT_EQ(0, db.BeginSave([&told] { ++told; }));
    EXPECT_EQ(dbFileError, db.EndSave());
    EXPECT_EQ(told.load(), 1);
    EXPECT_TRUE(db.IsModified());
    EXPECT_EQ(StreamOfFile(file), before);
    EXPECT_EQ(0, db.EndSave()) << "a status is answered once";

    // What cannot begin is answered at once, and nothing runs.
    env.Reset();
    std::filesystem::permissions(file, std::filesystem::perms::owner_read);
    EXPECT_EQ(dbReadOnlyFile, db.BeginSave([&told] { ++told; }));
    EXPECT_FALSE(db.SaveRunning());
    EXPECT_EQ(told.load(), 1);
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    env.Reset();
    ASSERT_EQ(0, db.BeginSave({}));
    EXPECT_EQ(0, db.EndSave());
    EXPECT_FALSE(db.IsModified());
    db.SetFileEnv(nullptr);
}

// Closing, another save, a copy and opening never run beside a save: each waits for it, and its
// status stays for EndSave.
TEST_F(BackgroundSave, TheFilesOtherOperationsWaitForARunningSave)
{
    const std::pair<const char*, std::function<void(TDataBase&, const std::string&)>> operations[] = {
        {"close", [](TDataBase& db, const std::string&) { EXPECT_EQ(0, db.CloseDataBase(true)); }},
        {"save", [](TDataBase& db, const std::string&) { EXPECT_EQ(0, db.SaveDataBase(false)); }},
        {"copy", [this](TDataBase& db, const std::string&) {
             EXPECT_EQ(0, db.SaveDataBaseCopy(U(dir.File("copy.xqd"))));
         }},
        {"open", [](TDataBase& db, const std::string& file) { EXPECT_EQ(0, db.OpenDataBase(U(file))); }},
    };
    for (const auto& [name, operation] : operations) {
        SCOPED_TRACE(name);
        TDataBase db;
        const std::string file = Filled(db, 500);
        const uint64_t added = AddSpending(db, 11, u"the last one");
        ASSERT_EQ(0, db.BeginSave({}));
        operation(db, file);
        EXPECT_FALSE(db.SaveRunning());
        EXPECT_EQ(0, db.EndSave());
        TDataBase other;
        ASSERT_EQ(0, other.OpenDataBase(U(file)));
        EXPECT_NE(other.FindEntry(added, tblTransactions), nullptr);
    }
}

} // namespace
