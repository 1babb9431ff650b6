// The texts of import records: kept by the reader in the file's text store, copied on their own.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "interchange/ImportRecord.h"

using namespace ExportUtils;

namespace {

// Texts of every length from 0 to 40 units, each with its number in it, and one longer than the
// store's largest block: the store must begin several blocks and one of a text's own.
std::vector<std::u16string> ManyTexts()
{
    std::vector<std::u16string> texts;
    for (int i = 0; i < 200000; ++i) {
        std::u16string text(static_cast<size_t>(i % 41), static_cast<char16_t>(u'a' + i % 26));
        if (!text.empty()) text.back() = static_cast<char16_t>(0x4E00 + i % 1000);
        texts.push_back(std::move(text));
        if (i == 1000) texts.push_back(std::u16string((size_t{2} << 20) + 5, u'L'));
    }
    return texts;
}

TEST(ImportTextStore, TextsStayWholeAcrossBlocksAndMovesAndCopiesOwnTheirs)
{
    const std::vector<std::u16string> texts = ManyTexts();
    auto file = std::make_unique<ImportFile>();
    for (const std::u16string& text : texts) {
        ImportTransactionInfo r;
        r.Name = file->Texts.Keep(text);
        file->Records.push_back(std::move(r));
    }
    EXPECT_GE(file->Texts.Blocks(), 5u);

    // The file moved (as a reader returns it) keeps every text where it was.
    ImportFile moved = std::move(*file);
    file.reset();
    ASSERT_EQ(moved.Records.size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        ASSERT_EQ(moved.Records[i].Name.View(), texts[i]) << "record " << i;
        EXPECT_EQ(moved.Records[i].Name.empty(), texts[i].empty());
    }

    // Copies own their texts: they outlive the file and its store (AddressSanitizer would catch a
    // copy that still pointed into a freed block).
    auto copy = std::make_unique<ImportFile>(moved);
    const ImportTransactionInfo first = moved.Records[1];
    const ImportTransactionInfo longest = moved.Records[1001];
    moved = ImportFile();
    EXPECT_EQ(first.Name.View(), texts[1]);
    EXPECT_EQ(longest.Name.size(), texts[1001].size());
    EXPECT_EQ(copy->Texts.Blocks(), 0u);
    for (size_t i = 0; i < texts.size(); i += 997) EXPECT_EQ(copy->Records[i].Name.View(), texts[i]) << "copy " << i;
}

TEST(ImportTextStore, ASharedTextIsKeptOnceThroughTheTablesGrowth)
{
    ImportTextStore store;
    std::vector<std::u16string> texts;
    for (int i = 0; i < 50000; ++i) texts.push_back(u"Payee " + std::u16string(1, static_cast<char16_t>(0x4E00 + i)));
    std::vector<ImportText> first;
    for (const std::u16string& text : texts) first.push_back(store.Share(text));
    const size_t capacity = store.Capacity();
    for (size_t i = 0; i < texts.size(); ++i) {
        const ImportText again = store.Share(texts[i]);
        ASSERT_EQ(again.View(), texts[i]);
        EXPECT_EQ(again.View().data(), first[i].View().data()) << "text " << i;
    }
    EXPECT_EQ(store.Capacity(), capacity);
    // Keep always adds; an empty text is never stored.
    EXPECT_NE(store.Keep(texts[0]).View().data(), first[0].View().data());
    EXPECT_TRUE(store.Share(u"").empty());
}

} // namespace
