#pragma once
// Dates in the files that import reads and export writes.
//
// Reading: a date of a file is read with the format the user chose, its year as other programs
// write it (ShortYears::file: one or two digits in the century nearest today, three digits from
// 1900); a date more than 100 years before today or 50 years after counts as unreadable.
//
// Writing: a format with a two-digit year writes four digits for a date whose two would read back
// as another date (1972 is not "72", which reads as 2072), so that an export reads back as written.
//
// Day and month order: files of most programs write the month first, others the day. The order a
// file asks for is read from its dates (FileDateTexts, ChooseDateOrder): where every date reads
// with the day and month one way round and some do not read the other way, that order is the
// file's; where every date reads both ways the user's choice stands.
//
// Plain functions and values, safe from any thread.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/ADate.h"

namespace ExportUtils {

// The date value of a file's date text, or nullopt when it does not read as a date in the format
// or lies too far from `today` (IsPlausibleDate).
std::optional<double> ReadFileDate(std::u16string_view text, std::u16string_view format, double today);

// The date in the format, with four digits for the year where two would not read back to it.
std::u16string WriteFileDate(double date, std::u16string_view format);

// The format with its day and month (numeric, any letter case) in each other's place: "dd/MM/yy"
// gives "MM/dd/yy". Empty for a format that lacks one of them or writes the month's name.
std::u16string SwapDayAndMonth(std::u16string_view format);

// WriteFileDate for dates that come in order, as the rows of an export do: the text of a day is
// made once, and stays valid until the next call. The writer keeps a view of the format, which
// must outlive it (an export's writer lives within the call that was given the format).
class FileDateWriter {
public:
    explicit FileDateWriter(std::u16string_view format) : format_(format) {}
    const std::u16string& Text(vemar::ADate day);

private:
    std::u16string_view format_;
    bool written_ = false;
    vemar::ADate day_;
    std::u16string text_;
};

// The date texts of a file, each text once, with the line where it first stands and how often.
class FileDateTexts {
public:
    struct Entry {
        std::u16string Text;
        uint32_t Line = 0;
        size_t Count = 0;
    };
    void Add(std::u16string_view text, uint32_t line);
    const std::vector<Entry>& Entries() const { return entries_; }
    bool Empty() const { return entries_.empty(); }
    // The dates counted, repeats included.
    size_t Dates() const;

private:
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::u16string_view text) const { return std::hash<std::u16string_view>()(text); }
    };
    std::vector<Entry> entries_;
    std::unordered_map<std::u16string, size_t, TextHash, std::equal_to<>> index_;
};

// How the dates of a file read under one format.
struct DateReadings {
    size_t Read = 0;   // dates, repeats included
    size_t Unread = 0;
    uint32_t FirstUnreadLine = 0;   // the first line of a date that does not read; 0 when all do
    std::u16string FirstUnreadText;
};
DateReadings ReadDates(const FileDateTexts& dates, std::u16string_view format, double today);

// The format a file's dates ask for, starting from the user's.
struct DateOrderChoice {
    std::u16string Format;   // the user's format, or it with day and month swapped
    bool Swapped = false;    // the file's dates read only with the day and month the other way round
    DateReadings Readings;   // how the dates read under Format
};
DateOrderChoice ChooseDateOrder(const FileDateTexts& dates, std::u16string_view chosen, double today);

} // namespace ExportUtils
