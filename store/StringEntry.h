#pragma once
// TStringEntry: one stored text (UTF-16 code units, no terminator) that another entry refers to by
// id. Its record version is the text's length in code units and its block size twice that; both are
// set from the text when the header is written. Unlike every other entry it keeps its text while
// stored. Table 5.
#include <string>

#include "model/BaseEntry.h"

namespace vemar {

class TStringEntry : public TBaseEntry {
public:
    TStringEntry() : TBaseEntry(etString, 0, 0) {}
    explicit TStringEntry(std::u16string text) : TBaseEntry(etString, 0, 0), text_(std::move(text)) {}

    const std::u16string& Text() const { return text_; }
    void SetText(std::u16string text) { text_ = std::move(text); }

    int32_t WriteHeader(IOutputStream& out) override;
    void SaveStrings(IEntryStore&) override {}
    void DeleteStrings(IEntryStore&) override {}
    void ClearStrings() override {}
    void ResetStringIds() override {}
    bool WriteBody(IOutputStream& out) override;
    // Reads 2 x version bytes; false unless exactly that many come.
    bool ReadBody(IInputStream& in, uint32_t version) override;
    uint32_t GetTableIndex() const override { return tblStrings; }
    void LoadStrings(IEntryStore&) override {}
    std::unique_ptr<TBaseEntry> Clone() const override { return std::make_unique<TStringEntry>(*this); }

private:
    std::u16string text_;
};

} // namespace vemar
