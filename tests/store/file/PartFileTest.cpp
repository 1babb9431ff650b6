#include "tests/store/DataBaseFixture.h"
#include "tests/store/file/FaultFileEnv.h"

#include "store/file/PartFile.h"

using namespace vemar;
using namespace vemar::test;

namespace {

class PartFiles : public DataBaseTest {
protected:
    // Two copies of one database: b opened the file that a wrote.
    void SetUp() override
    {
        file = CreateAndOpen(a);
        ASSERT_EQ(0, b.OpenDataBase(U(file)));
        a.ClearJournal();
    }
    TDataBase a, b;
    std::string file;
};

TEST_F(PartFiles, CarryTheChangesToAnotherCopy)
{
    const auto part = dir.File("changes.part");
    EXPECT_EQ(6, a.WritePartFile(U(part))) << "nothing to write";
    EXPECT_FALSE(std::filesystem::exists(part));

    const auto kept = AddSpending(a, 1, u"Kept");
    const auto gone = AddSpending(a, 2, u"Gone");
    a.BeginUndoStep(ukDelete);
    ASSERT_TRUE(a.DeleteEntry(tblTransactions, gone));
    ASSERT_EQ(0, a.WritePartFile(U(part)));
    EXPECT_TRUE(a.Journal().empty());
    EXPECT_EQ(6, a.WritePartFile(U(dir.File("again.part"))));

    ASSERT_EQ(0, b.ReadPartFile(U(part)));
    EXPECT_EQ(u"Kept", DescriptionOf(b, kept));
    EXPECT_EQ(1u, b.Tombstones().count(gone));
    EXPECT_TRUE(b.Journal().empty()) << "taken-in changes are not sent out again";
    const auto after = EntryStream(b);
    ASSERT_EQ(0, b.ReadPartFile(U(part)));
    EXPECT_EQ(after, EntryStream(b)) << "reading it twice changes nothing";

    // The inflated content starts with the signature, the version and the database id.
    const auto bytes = ReadBytes(part);
    ByteBuffer plain;
    ASSERT_EQ(InflateStatus::ok, InflateAll(bytes.data(), bytes.size(), 1 << 20, plain));
    ASSERT_GE(plain.size(), 19u);
    EXPECT_EQ(0, std::memcmp(plain.data(), "VDBPART", 7));
    EXPECT_EQ(440u, GetU32(plain.data() + 7));
    EXPECT_EQ(a.Header().databaseId, GetU64(plain.data() + 11));
}

TEST_F(PartFiles, ThatDoNotFitAreRefusedAndChangeNothing)
{
    AddSpending(a, 1, u"Change");
    const auto part = dir.File("changes.part");
    ASSERT_EQ(0, a.WritePartFile(U(part)));
    const Bytes good = ReadBytes(part);
    ByteBuffer inflated;
    ASSERT_EQ(InflateStatus::ok, InflateAll(good.data(), good.size(), 1 << 20, inflated));
    const Bytes plain = inflated.Vector();

    auto withPreamble = [&](uint32_t version, uint64_t id) {
        Bytes p = plain;
        PutU32(&p[7], version);
        PutU64(&p[11], id);
        return Deflate(p);
    };
    auto cut = [](Bytes b, size_t n) { b.resize(b.size() - n); return b; };
    Bytes badSignature = plain;
    badSignature[3] = 'X';
    Bytes recordCut = plain;
    recordCut.resize(recordCut.size() - 3);
    struct Case {
        const char* name;
        Bytes file;
        int8_t status;
    };
    const Case cases[] = {
        {"another database", withPreamble(440, a.Header().databaseId + 1), -1},
        {"a newer format", withPreamble(441, a.Header().databaseId), -6},
        {"wrong signature", Deflate(badSignature), -1},
        {"shorter than its preamble", Deflate(Bytes(plain.begin(), plain.begin() + 18)), -1},
        {"not zlib data", Bytes(100, 'x'), -1},
        {"zlib stream cut short", cut(good, 6), -1},
        {"records cut short", Deflate(recordCut), -1},
    };
    const auto before = EntryStream(b);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(part, c.file);
        EXPECT_EQ(c.status, b.ReadPartFile(U(part)));
        EXPECT_EQ(before, EntryStream(b));
    }
    EXPECT_EQ(-2, b.ReadPartFile(U(dir.File("missing.part"))));
}

TEST_F(PartFiles, AFailedWriteKeepsTheJournal)
{
    AddSpending(a, 1, u"Change");
    const auto journal = a.Journal();
    FaultFileEnv env;
    a.SetFileEnv(&env);
    for (const int step : {1, 2, 3, 4}) { // an append, the flush, the close, the rename
        SCOPED_TRACE(step);
        env.FailAt(step);
        EXPECT_EQ(-2, a.WritePartFile(U(dir.File("changes.part"))));
        EXPECT_EQ(journal, a.Journal());
        EXPECT_FALSE(std::filesystem::exists(dir.File("changes.part")));
    }
    env.Reset();
    EXPECT_EQ(0, a.WritePartFile(U(dir.File("changes.part"))));
    EXPECT_TRUE(a.Journal().empty());
}

// Whether a part file holds what a copy does not, read without taking anything in (what an open asks
// of the change files kept beside its file): entries and deletions it lacks, also of an entry it never
// had, and nothing once it holds them or newer versions of them.
TEST_F(PartFiles, AreComparedWithoutTakingAnythingIn)
{
    const auto x = AddSpending(a, 1, u"X");
    const auto y = AddSpending(a, 2, u"Y");
    const auto first = dir.File("first.part");
    ASSERT_EQ(0, a.WritePartFile(U(first)));
    a.BeginUndoStep(ukDelete);
    ASSERT_TRUE(a.DeleteEntry(tblTransactions, y));
    const auto second = dir.File("second.part");
    ASSERT_EQ(0, a.WritePartFile(U(second)));
    const auto z = AddSpending(a, 3, u"Z");
    a.BeginUndoStep(ukDelete);
    ASSERT_TRUE(a.DeleteEntry(tblTransactions, z));
    const auto third = dir.File("third.part");
    ASSERT_EQ(0, a.WritePartFile(U(third)));

    const auto compare = [this](const std::string& part, bool expected) {
        SCOPED_TRACE(part);
        const auto before = EntryStream(b);
        const auto journal = b.Journal();
        const bool modified = b.IsModified();
        bool newer = !expected;
        EXPECT_EQ(0, b.ComparePartFile(U(part), newer));
        EXPECT_EQ(expected, newer);
        EXPECT_EQ(before, EntryStream(b));
        EXPECT_EQ(journal, b.Journal());
        EXPECT_EQ(modified, b.IsModified());
    };
    compare(first, true);
    compare(second, true);
    compare(third, true); // an entry made and deleted: the copy lacks the deletion
    ASSERT_EQ(0, b.ReadPartFile(U(first)));
    compare(first, false);
    compare(second, true);
    ASSERT_EQ(0, b.ReadPartFile(U(second)));
    ASSERT_EQ(0, b.ReadPartFile(U(third)));
    for (const auto& part : {first, second, third}) compare(part, false);
    EXPECT_EQ(nullptr, b.FindEntry(y, tblTransactions));
    EXPECT_NE(nullptr, b.FindEntry(x, tblTransactions));

    // Refused as ReadPartFile refuses it, and a missing file is missing.
    const Bytes good = ReadBytes(second);
    WriteBytes(second, Bytes(good.begin(), good.end() - 6));
    bool newer = true;
    EXPECT_EQ(-1, b.ComparePartFile(U(second), newer));
    EXPECT_EQ(-2, b.ComparePartFile(U(dir.File("missing.part")), newer));
}

// A part file's deletion of an entry that the store holds again since (the deletion undone) is nothing
// new to it: the entry stored later holds the deletion, and reading the file leaves it.
TEST_F(PartFiles, ADeletionOfAnEntryStoredAgainLaterIsNothingNew)
{
    const auto y = AddSpending(a, 2, u"Y");
    clock.Advance(10000);
    a.BeginUndoStep(ukDelete);
    ASSERT_TRUE(a.DeleteEntry(tblTransactions, y));
    const auto deleted = dir.File("deleted.part");
    ASSERT_EQ(0, a.WritePartFile(U(deleted)));
    clock.Advance(10000);
    a.Undo();
    ASSERT_NE(nullptr, a.FindEntry(y, tblTransactions));
    bool newer = true;
    ASSERT_EQ(0, a.ComparePartFile(U(deleted), newer));
    EXPECT_FALSE(newer);
    ASSERT_EQ(0, a.ReadPartFile(U(deleted)));
    EXPECT_EQ(u"Y", DescriptionOf(a, y));
}

} // namespace
