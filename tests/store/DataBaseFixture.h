#pragma once
// What the tests of the database file share: a pinned clock and locale, a temporary folder, a
// database made there, and builders of crafted files (a header of any version, an entry stream of
// any records, compressed or not).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/store/TempDir.h"
#include "foundation/core/FormatSettings.h"
#include "model/ByteStreams.h"
#include "model/Bytes.h"
#include "model/Clock.h"
#include "model/Transaction.h"
#include "store/file/Compression.h"
#include "store/DataBase.h"
#include "store/file/DatabaseFileRecord.h"

namespace vemar::test {

inline std::u16string U(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

using Bytes = std::vector<uint8_t>;

// One record of an entry stream: a header and the given block (the header's size is not adjusted).
inline Bytes Record(const THeader& h, const Bytes& block = {})
{
    const auto head = h.Encode();
    Bytes r(head.begin(), head.end());
    r.insert(r.end(), block.begin(), block.end());
    return r;
}

inline Bytes Deflate(const Bytes& plain)
{
    MemoryFile f;
    DeflateAll(plain.data(), plain.size(), f);
    return f.bytes;
}

// A database file of any version around the given entry stream: the stream is compressed for
// versions 430 and up. Older versions keep five slot ids without stamps.
inline Bytes CraftFile(uint32_t version, const FileHeaderRecord& record, const Bytes& stream,
                       const FixedTextSlots& slots = {})
{
    auto head = EncodeDatabaseHead(EncodeHeaderRecord(record), slots);
    Bytes file(head.begin(), head.end());
    PutU32(&file[4], version);
    if (version < kFormatVersion) {
        std::memset(&file[512], 0, 80);
        for (size_t i = 0; i < 5; ++i) PutU64(&file[512 + 8 * i], slots[i].id);
    }
    const Bytes data = version >= 430 ? Deflate(stream) : stream;
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

// The entry stream of a store, as a file holds it before compression.
inline Bytes EntryStream(const TCoreDB& db)
{
    OutputStream out;
    out.CreateMemory();
    EXPECT_TRUE(db.SaveEntries(out));
    return out.TakeBytes();
}

class DataBaseTest : public ::testing::Test {
protected:
    DataBaseTest()
    {
        Settings::SetCurrentFormatSettings(Settings::EnglishFormatSettings());
        Settings::SetLocaleFormatSettings(Settings::EnglishFormatSettings());
    }

    // Ticks of a UTC day and second.
    static uint64_t TicksOf(CivilDay day, int second = 0)
    {
        return (static_cast<uint64_t>(ADate::Encode(day.year, day.month - 1, day.day)) * 86400 + second) *
               kTicksPerSecond;
    }

    // A new database at the file name, opened in db.
    std::string CreateAndOpen(TDataBase& db, const std::string& name = "money.xqd")
    {
        const auto file = dir.File(name);
        EXPECT_EQ(0, db.CreateDataBase(U(file)));
        EXPECT_EQ(0, db.OpenDataBase(U(file)));
        return file;
    }

    // A transaction from the database's first account, with two texts.
    static uint64_t AddSpending(TDataBase& db, double amount, const std::u16string& text)
    {
        TTransaction t;
        t.fromAccountId = db.Header().viewState.lastAccountId;
        t.amountOut = amount;
        t.date = ADate::Encode(2026, 2, 10);
        t.description = text;
        t.comment = u"note " + text;
        db.BeginUndoStep(ukAdd);
        return db.AddTransaction(t);
    }

    // The description of a stored transaction; empty when it is not stored.
    static std::u16string DescriptionOf(TDataBase& db, uint64_t id)
    {
        const TBaseEntry* e = db.FindEntry(id, tblTransactions);
        if (!e) return {};
        TTransaction copy(static_cast<const TTransactionRecord&>(*e));
        copy.LoadStrings(db);
        return copy.description;
    }

    FixedClock clock{{2026, 3, 15}, TicksOf({2026, 3, 15}, 12 * 3600)};
    ScopedClock pinned{clock};
    TempDir dir;
};

} // namespace vemar::test
