#pragma once
// TStringEntry: one text of another entry (table 5). Its record is the header, whose version is the
// text's length in UTF-16 code units and whose size is twice that, followed by the code units
// (UTF-16LE, no terminator). The store never keeps an empty one.
//
// A database holds millions of these: the text lies in a block of exactly its length from the
// entry pool, shared with other entries of an equal text (model/SharedTexts.h), and the entry is no
// larger than its header and that block's address: the header's version is the text's length.
#include <memory>
#include <string>
#include <string_view>

#include "model/BaseEntry.h"

namespace vemar {

class TStringEntry : public TBaseEntry {
public:
    static constexpr uint32_t kType = etString;
    // The longest text (its size in bytes must fit 31 bits).
    static constexpr uint32_t kLongestText = 0x3FFFFFFF;

    TStringEntry() : TBaseEntry(kType, 0, 0) {}
    explicit TStringEntry(std::u16string_view text) : TBaseEntry(kType, 0, 0) { SetText(text); }
    TStringEntry(const TStringEntry& other);
    TStringEntry& operator=(const TStringEntry&) = delete;
    ~TStringEntry() override { Release(); }

    // Valid until the text is set again or the entry destroyed.
    std::u16string_view Text() const { return {chars_, Length()}; }
    // A text beyond kLongestText is cut there (before a character that would stand across the cut).
    void SetText(std::u16string_view text);

    void SaveStrings(IEntryStore&) override {}
    void DeleteStrings(IEntryStore&) override {}
    void ClearStrings() override {}
    void ResetStringIds() override {}
    bool WriteBody(IOutputStream& out) override;
    // version is the text's length; reads 2 x version bytes. Memory grows only with bytes that
    // arrived, so a damaged length costs nothing before the stream runs out.
    bool ReadBody(IInputStream& in, uint32_t version) override;
    uint32_t GetTableIndex() const override { return tblStrings; }
    void LoadStrings(IEntryStore&) override {}
    std::unique_ptr<TBaseEntry> Clone() const override { return std::make_unique<TStringEntry>(*this); }

private:
    uint32_t Length() const { return GetVersion(); }
    // Gives the block back; the text is then empty.
    void Release();
    // Takes the block of a text of that length (null when empty); version and size follow.
    void Adopt(const char16_t* chars, uint32_t length);

    const char16_t* chars_ = nullptr; // a shared block (model/SharedTexts.h); null when empty
};

} // namespace vemar
