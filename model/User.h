#pragma once
// TUser: a person who logs in (table 0). Four texts in string entries (name, comment, password,
// hint), an icon, and the user's ViewState: the main currency, the account or group last selected
// and the shown period. The same 24-byte ViewState stands in the database header for the
// administrator (user id 0, who has no TUser entry).
#include <array>
#include <memory>
#include <string>

#include "model/ADate.h"
#include "model/BaseEntry.h"

namespace vemar {

struct ViewState {
    static constexpr int kSize = 24;

    uint64_t mainCurrencyId = 0;
    uint64_t lastAccountId = 0; // account or account group last selected; 0: none
    ADate periodStart;
    ADate periodEnd;

    // Currency and account 0, both days today.
    static ViewState Default();

    std::array<uint8_t, kSize> Encode() const;
    void Decode(const uint8_t* bytes); // reads exactly kSize bytes
    bool operator==(const ViewState&) const = default;
};

class TUser : public TBaseEntry {
public:
    static constexpr uint32_t kType = etUser;
    static constexpr uint32_t kVersion = 0;
    static constexpr uint32_t kSize = 64;

    TUser() : TBaseEntry(kType, kVersion, kSize), view(ViewState::Default()) {}

    void SaveStrings(IEntryStore& db) override;
    void DeleteStrings(IEntryStore& db) override;
    void ClearStrings() override;
    void ResetStringIds() override;
    bool WriteBody(IOutputStream& out) override;
    bool ReadBody(IInputStream& in, uint32_t version) override;
    uint32_t GetTableIndex() const override { return tblObjects; }
    void LoadStrings(IEntryStore& db) override;
    std::unique_ptr<TBaseEntry> Clone() const override { return std::make_unique<TUser>(*this); }

    uint64_t nameId = 0;
    uint64_t commentId = 0;
    uint64_t passwordId = 0;
    uint64_t hintId = 0;
    uint8_t reserved32 = 0;
    uint32_t icon = 0;
    ViewState view; // bytes 40 to 63; view.mainCurrencyId is the user's default currency

    std::u16string name;
    std::u16string comment;
    std::u16string password;
    std::u16string hint;
};

} // namespace vemar
