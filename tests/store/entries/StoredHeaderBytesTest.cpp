// The store keeps an entry's header fields packed; every byte of a record's header must still come
// back from a stream and be written again as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

#include "model/ByteStreams.h"
#include "model/EntryFactory.h"
#include "model/StringEntry.h"
#include "store/entries/VemarDB.h"

using namespace vemar;

namespace {

struct StoredRecordBytes {
    uint32_t table = 0;
    uint64_t id = 0;
    std::vector<uint8_t> bytes;
};

} // namespace

// A record of every class, with ids, stamps and owners using all 64 bits and hidden and read-only
// bytes other than 0 and 1, is written back byte for byte (type, version and size included).
TEST(StoredHeaderBytes, EveryClassComesBackAndIsWrittenAsItWas)
{
    const uint32_t types[] = {etCurrency, etAccount,  etAccGroup, etCategory,    etExRate,
                              etBudget,   etBudgetFilter, etLoan, etEvent,       etTag,
                              etUser,     etSortOrder, etTransaction, etScheduledTransaction, etSplit,
                              etScheduledEvent, etString};
    TVemarDB db;
    std::vector<StoredRecordBytes> records;
    uint64_t n = 0;
    for (const uint32_t type : types) {
        for (int copy = 0; copy < 2; ++copy, ++n) {
            std::unique_ptr<TBaseEntry> entry =
                type == etString ? std::make_unique<TStringEntry>(copy ? u"Bäckerei am Markt" : u"x")
                                 : CreateEntryByType(type);
            ASSERT_NE(nullptr, entry) << type;
            THeader header = entry->GetHeader();
            header.id = 0x0100000000000000ull + n * 0x0101010101ull;
            header.stamp = 0xF0E0D0C0B0A09080ull - n;
            header.owner = copy ? 0x7FFFFFFFFFFFFFFFull : 0;
            header.hidden = static_cast<uint8_t>(copy ? 0x02 + n : 0);
            header.readOnly = static_cast<uint8_t>(copy ? 0x80 + n : 0);
            OutputStream out;
            out.CreateMemory();
            const auto head = header.Encode();
            ASSERT_EQ(THeader::kSize, out.Write(head.data(), THeader::kSize));
            ASSERT_TRUE(entry->WriteBody(out)) << type;
            ASSERT_EQ(THeader::kSize + header.size, out.Bytes().size()) << type;
            records.push_back({db.TableOfType(type), header.id, out.TakeBytes()});
        }
    }
    // The order a save writes them in: table by table, ascending id.
    std::sort(records.begin(), records.end(), [](const StoredRecordBytes& a, const StoredRecordBytes& b) {
        return std::tie(a.table, a.id) < std::tie(b.table, b.id);
    });
    std::vector<uint8_t> stream;
    for (const StoredRecordBytes& r : records) stream.insert(stream.end(), r.bytes.begin(), r.bytes.end());

    InputStream in;
    in.Attach(stream);
    ASSERT_TRUE(db.LoadEntries(in));
    OutputStream out;
    out.CreateMemory();
    ASSERT_TRUE(db.SaveEntries(out));
    EXPECT_EQ(stream, out.Bytes());
}
