#pragma once
// TStringEntry: one text of another entry (table 5). Its record is the header, whose version is the
// text's length in UTF-16 code units and whose size is twice that, followed by the code units
// (UTF-16LE, no terminator). The store never keeps an empty one.
#include <memory>
#include <string>
#include <utility>

#include "model/BaseEntry.h"

namespace vemar {

class TStringEntry : public TBaseEntry {
public:
    static constexpr uint32_t kType = etString;

    TStringEntry() : TBaseEntry(kType, 0, 0) {}
    explicit TStringEntry(std::u16string text) : TBaseEntry(kType, 0, 0), text_(std::move(text)) { SyncHeader(); }

    const std::u16string& Text() const { return text_; }
    void SetText(std::u16string text)
    {
        text_ = std::move(text);
        SyncHeader();
    }

    // Writes the header with version and size as the text has them.
    int32_t WriteHeader(IOutputStream& out) override;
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
    // Makes version and size follow the text.
    void SyncHeader();

    std::u16string text_;
};

} // namespace vemar
