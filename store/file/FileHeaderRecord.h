#pragma once
// The database's own header record and the view state it shares with every user record.
// These are the in-memory values; their byte encoding (180 and 24 bytes, little-endian) lives with
// the database file code. Plain values, no invariants beyond the field ranges noted.
#include <array>
#include <cstdint>

#include "model/ADate.h"
#include "model/User.h"

namespace vemar {

// ViewState (the view values of a user, 24 bytes where stored) is the one of model/User.h.

struct FileHeaderRecord {
    static constexpr int kSize = 180;
    static constexpr int kMaxPasswordLength = 60;

    uint64_t databaseId = 0;
    // Raised whenever the first day of the week or the administrator's main currency changes; a
    // merge takes those two from the other copy only when its stamp is greater.
    uint64_t propertiesStamp = 0;
    // 10000 for databases created or set up from another; kept as read, not interpreted.
    uint32_t createdMark = 0;
    uint8_t firstDayOfWeek = 0; // 0 = Monday .. 6 = Sunday
    ViewState viewState;        // the administrator's
    uint8_t passwordLength = 0; // UTF-16 code units used of password, 0..60; 0 = no password
    std::array<char16_t, kMaxPasswordLength> password{};
    // A merge takes the password block from the other copy only when its stamp is greater.
    uint64_t passwordStamp = 0;

    // Every field 0 except the period, which is today (from the installed clock).
    static FileHeaderRecord Default();

    bool operator==(const FileHeaderRecord&) const = default;
};

inline FileHeaderRecord FileHeaderRecord::Default()
{
    FileHeaderRecord r;
    r.viewState.periodStart = ADate::Today();
    r.viewState.periodEnd = r.viewState.periodStart;
    return r;
}

} // namespace vemar
