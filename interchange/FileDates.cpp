/*
 * Turns the date texts of a file into values and values back into text, and finds which way round
 * a file has day and month. FileDateTexts gathers the distinct texts with their counts, ReadDates
 * tries one format on them through ReadFileDate, and ChooseDateOrder compares the chosen format
 * with the one SwapDayAndMonth builds. Writing parses its own result under the same
 * ShortYears::file rule that reading uses. Swapping and writing both find a format's letters
 * through FormatRuns.
 */
#include "interchange/FileDates.h"

#include <cmath>

#include "foundation/core/CharClass.h"
#include "foundation/core/DateText.h"
#include "interchange/ImportRecord.h"

namespace ExportUtils {

namespace {

// A run of one format letter: where it starts, how long it is, which letter (folded to lower case).
struct FormatRun {
    size_t at = 0;
    size_t length = 0;
    char16_t letter = 0;
};

// The runs of d, m and y in the format, outside its quoted texts.
std::vector<FormatRun> FormatRuns(std::u16string_view format)
{
    std::vector<FormatRun> runs;
    size_t i = 0;
    while (i < format.size()) {
        const char16_t c = format[i];
        if (c == u'"' || c == u'\'') {
            const size_t close = format.find(c, i + 1);
            // A quote without its partner makes the rest of the format quoted text, so no run is
            // found after it.
            i = close == std::u16string_view::npos ? format.size() : close + 1;
            continue;
        }
        const char16_t letter = CharClass::FoldCase(c);
        if (letter != u'd' && letter != u'm' && letter != u'y') {
            ++i;
            continue;
        }
        size_t length = 1;
        while (i + length < format.size() && CharClass::FoldCase(format[i + length]) == letter) ++length;
        runs.push_back({i, length, letter});
        i += length;
    }
    return runs;
}

} // namespace

std::optional<double> ReadFileDate(std::u16string_view text, std::u16string_view format, double today)
{
    const std::optional<double> date = TryParseDateText(text, format, ShortYears::file);
    // A date that parses but lies too far from today fails like an unreadable one, so it also
    // counts against a format in ReadDates.
    if (!date || !IsPlausibleDate(*date, today)) return std::nullopt;
    return date;
}

std::u16string WriteFileDate(double date, std::u16string_view format)
{
    std::u16string text = FormatDateWith(date, format);
    std::u16string longer(format);
    bool shortYear = false;
    const std::vector<FormatRun> runs = FormatRuns(format);
    // From the last run on, so that the places of the earlier ones stand.
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
        if (run->letter != u'y' || run->length > 2) continue;
        shortYear = true;
        longer.replace(run->at, run->length, u"yyyy");
    }
    if (!shortYear) return text;
    const std::optional<double> back = TryParseDateText(text, format, ShortYears::file);
    // The floors drop the time of day: 45000.75 matches a text that reads back as 45000. A text
    // that does not read back at all gets the long year too.
    if (back && std::floor(*back) == std::floor(date)) return text;
    return FormatDateWith(date, longer);
}

std::u16string SwapDayAndMonth(std::u16string_view format)
{
    const FormatRun* day = nullptr;
    const FormatRun* month = nullptr;
    const std::vector<FormatRun> runs = FormatRuns(format);
    for (const FormatRun& run : runs) {
        // A format that begins with its year reads year, month, day whatever stands after it.
        if (run.letter == u'y' && day == nullptr && month == nullptr) return {};
        if (run.letter == u'y') continue;
        const FormatRun*& slot = run.letter == u'd' ? day : month;
        // A second run of the same letter, or one of three letters or more, leaves no plain pair
        // to exchange.
        if (slot != nullptr || run.length > 2) return {};
        slot = &run;
    }
    if (day == nullptr || month == nullptr) return {};
    const FormatRun& first = day->at < month->at ? *day : *month;
    const FormatRun& second = day->at < month->at ? *month : *day;
    // "d.MM.yyyy" has its first run at 0 and its second at 2, so the pieces are "", "MM", ".", "d"
    // and ".yyyy", which make "MM.d.yyyy".
    std::u16string swapped(format.substr(0, first.at));
    swapped += format.substr(second.at, second.length);
    swapped += format.substr(first.at + first.length, second.at - first.at - first.length);
    swapped += format.substr(first.at, first.length);
    swapped += format.substr(second.at + second.length);
    return swapped;
}

void FileDateTexts::Add(std::u16string_view text, uint32_t line)
{
    const auto found = index_.find(text);
    if (found != index_.end()) {
        ++entries_[found->second].Count;
        return;
    }
    // The size before the push is the place the new entry will take, so the index is filled first.
    index_.emplace(std::u16string(text), entries_.size());
    entries_.push_back({std::u16string(text), line, 1});
}

size_t FileDateTexts::Dates() const
{
    size_t count = 0;
    for (const Entry& e : entries_) count += e.Count;
    return count;
}

DateReadings ReadDates(const FileDateTexts& dates, std::u16string_view format, double today)
{
    DateReadings readings;
    for (const FileDateTexts::Entry& e : dates.Entries()) {
        if (ReadFileDate(e.Text, format, today)) {
            readings.Read += e.Count;
            continue;
        }
        readings.Unread += e.Count;
        if (readings.FirstUnreadLine == 0 || e.Line < readings.FirstUnreadLine) {
            readings.FirstUnreadLine = e.Line;
            readings.FirstUnreadText = e.Text;
        }
    }
    return readings;
}

DateOrderChoice ChooseDateOrder(const FileDateTexts& dates, std::u16string_view chosen, double today)
{
    DateOrderChoice choice;
    choice.Format = chosen;
    choice.Readings = ReadDates(dates, chosen, today);
    if (choice.Readings.Unread == 0) return choice;
    const std::u16string swapped = SwapDayAndMonth(chosen);
    if (swapped.empty()) return choice;
    const DateReadings other = ReadDates(dates, swapped, today);
    // A partial gain is not enough: if even one date fails the swapped format, the chosen one
    // stays, with its own readings.
    if (other.Unread == 0) {
        choice.Format = swapped;
        choice.Swapped = true;
        choice.Readings = other;
    }
    return choice;
}

const std::u16string& FileDateWriter::Text(vemar::ADate day)
{
    // Without written_, a first day equal to the initial day_ would return the still empty text_.
    if (!written_ || day != day_) {
        text_ = WriteFileDate(vemar::ADate::ToDateTime(day), format_);
        day_ = day;
        written_ = true;
    }
    return text_;
}

} // namespace ExportUtils
