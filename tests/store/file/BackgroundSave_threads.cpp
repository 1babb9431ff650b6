// A save whose file is written beside the user interface (BeginSave, EndSave): the file holds the
// store exactly as it stood when the save began, however the store changes meanwhile; what changed
// meanwhile stays to be saved; a failure is answered; the file's other operations wait for it.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>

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

    static Bytes BytesOf(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

// A disk whose flush of a new file waits until the test lets it go (or ten seconds pass).
class HeldFlushEnv : public FaultFileEnv {
public:
    std::unique_ptr<IWritableFile> CreateExclusive(const std::string& path, std::optional<uint32_t> mode) override
    {
        auto real = FaultFileEnv::CreateExclusive(path, mode);
        if (!real) return nullptr;
        return std::make_unique<File>(*this, std::move(real));
    }

    // Waits until a flush has begun.
    bool WaitForFlush()
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [this] { return flushing_; });
    }
    void LetGo()
    {
        {
            std::lock_guard lock(mutex_);
            letGo_ = true;
        }
        changed_.notify_all();
    }
    // Whether the flush ended because the test let it go (not by the time running out).
    bool LetGoInTime() const { return letGoInTime_; }

private:
    class File : public IWritableFile {
    public:
        File(HeldFlushEnv& env, std::unique_ptr<IWritableFile> real) : env_(env), real_(std::move(real)) {}
        bool Append(const void* data, size_t n) override { return real_->Append(data, n); }
        bool Sync() override
        {
            std::unique_lock lock(env_.mutex_);
            env_.flushing_ = true;
            env_.changed_.notify_all();
            env_.letGoInTime_ =
                env_.changed_.wait_for(lock, std::chrono::seconds(10), [this] { return env_.letGo_; });
            return real_->Sync();
        }
        bool Close() override { return real_->Close(); }

    private:
        HeldFlushEnv& env_;
        std::unique_ptr<IWritableFile> real_;
    };

    std::mutex mutex_;
    std::condition_variable changed_;
    bool flushing_ = false;
    bool letGo_ = false;
    bool letGoInTime_ = false;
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
    // Written as every other writer of the store writes it, byte for byte.
    const std::string copy = dir.File("copy.xqd");
    ASSERT_EQ(0, db.SaveDataBaseCopy(U(copy)));
    EXPECT_EQ(BytesOf(file), BytesOf(copy));
}

// The store is let go once its entries are in the file: a change made while the disk flushes the
// file goes ahead at once and stays out of the file.
TEST_F(BackgroundSave, AChangeWaitsOnlyForTheEntriesNotForTheFlush)
{
    TDataBase db;
    const std::string file = Filled(db, 300);
    AddSpending(db, 5, u"saved");
    const Bytes picture = EntryStream(db);
    HeldFlushEnv env;
    db.SetFileEnv(&env);

    ASSERT_EQ(0, db.BeginSave({}));
    ASSERT_TRUE(env.WaitForFlush());
    const uint64_t during = AddSpending(db, 6, u"made while the disk flushes");
    env.LetGo();
    EXPECT_EQ(0, db.EndSave());
    db.SetFileEnv(nullptr);

    EXPECT_TRUE(env.LetGoInTime()) << "the change waited for the flush";
    EXPECT_NE(db.FindEntry(during, tblTransactions), nullptr);
    EXPECT_TRUE(db.IsModified());
    EXPECT_EQ(StreamOfFile(file), picture);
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
