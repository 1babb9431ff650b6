/*
 * Gathers dated amounts into series totals and per-period values, keeping entries only where a
 * series has something to record. After a reset, the grouping and the first cursor day have to be
 * settled before values come; values then move the day cursor on, and each change of period key
 * along the way opens a period. Entries of all series share one pool and are chained by index.
 * Lookup goes from key to a stamp, from which the place in the list is computed, so adding at the
 * front renumbers nothing, but sorting must stamp every series anew.
 */
#include "ui/charts/ReportData.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "store/DataBase.h"

namespace ui {

using vemar::ADate;

void TReportData::ResetReport() { ResetReport(vemar::DataBase().FirstDayOfWeek()); }

void TReportData::ResetReport(int firstDayOfWeek)
{
    firstDayOfWeek_ = firstDayOfWeek < 0 || firstDayOfWeek > 6 ? 0 : firstDayOfWeek;
    grouping_ = 0;
    currentKey_ = -1;
    open_ = false;
    periodCount_ = 0;
    dayCursor_ = 0;
    // A large report's memory goes with it.
    std::deque<TTrendData>().swap(series_);
    std::vector<TEntry>().swap(entries_);
    std::vector<TSlot>().swap(slots_);
    dense_ = false;
    std::vector<uint32_t>().swap(denseStamps_);
    std::vector<TKeptName>().swap(keptNames_);
    std::vector<std::u16string>().swap(nameBlocks_);
    used_ = 0;
    pushes_ = 0;
    labels_.clear();
}

// A key need only differ between neighbouring days, since StepTo and the labels compare each day
// with the one before: under months, two Januaries both give 0 and the months between them keep
// them apart.
int32_t TReportData::PeriodKey(ADate day) const
{
    switch (grouping_) {
    case pkDay: return day;
    case pkWeek: {
        const int year = ADate::Year(day);
        const ADate january = ADate::DaysBeforeYear(static_cast<uint32_t>(year));
        // Days of the first week before 1 January, counted from the first day of the week.
        const int before = (ADate::DayOfWeek(january) - firstDayOfWeek_ + 7) % 7;
        // With weeks starting on day 0 and 1 January on day 3, before is 3: 1 to 4 January give
        // week 0, and 5 January gives (4 + 3) / 7 = 1.
        return static_cast<uint16_t>((day - january + before) / 7);
    }
    case pkMonth: return static_cast<uint16_t>(ADate::Month(day));
    case pkQuarter: return static_cast<uint16_t>(ADate::Month(day) / 3);
    case pkYear: return static_cast<uint16_t>(ADate::Year(day));
    default: return 0;
    }
}

// Walks day by day rather than jumping, so that periods without values are counted too. A day
// before the cursor opens nothing.
void TReportData::StepTo(ADate day)
{
    // The cursor's own day opens a period only while none is open.
    for (int64_t d = dayCursor_; d <= day; ++d) {
        const int32_t key = PeriodKey(static_cast<int32_t>(d));
        if (!open_ || key != currentKey_) {
            open_ = true;
            currentKey_ = key;
            ++periodCount_;
        }
    }
}

void TReportData::AddValue(uint64_t key, ADate day, double amount, double quantity, bool carry, bool fixed)
{
    if (day >= dayCursor_) {
        StepTo(day);
        dayCursor_ = day;
    } else if (!carry) {
        return;
    }
    TTrendData& s = FindOrAdd(key, carry, fixed);
    // The totals come first: a carrying series stores them as its entry below.
    s.amountTotal += amount;
    s.quantityTotal += quantity;
    TEntry* last = s.lastEntry_ != TTrendData::kNone ? &entries_[s.lastEntry_] : nullptr;
    int32_t period = periodCount_ - 1;
    TPair value{quantity, amount};
    if (s.carry != 0) {
        // Before any period opens, the first one starts from the totals.
        period = std::max(period, 0);
        value = {s.quantityTotal, s.amountTotal};
        if (last != nullptr && last->period == period) {
            last->value = value;
            return;
        }
    } else {
        if (period < 0)
            return;
        // One entry per period at most, in rising order: Pair and Pairs rely on both.
        if (last != nullptr && last->period == period) {
            last->value.first += quantity;
            last->value.second += amount;
            return;
        }
    }
    const auto at = static_cast<uint32_t>(entries_.size());
    entries_.push_back(TEntry{TTrendData::kNone, period, value}); // (last may dangle from here)
    if (s.lastEntry_ != TTrendData::kNone)
        entries_[s.lastEntry_].next = at;
    else
        s.firstEntry_ = at;
    s.lastEntry_ = at;
}

void TReportData::AdvanceToPeriod(ADate lastDay)
{
    // Opens the periods after the last value too, and needs the old cursor, so the cursor moves
    // afterwards.
    StepTo(lastDay);
    dayCursor_ = lastDay;
}

void TReportData::SortSeries()
{
    // A sort of small records (group, key or total, place), then the series moved once into their
    // new order: moving the series themselves through a sort costs far more.
    struct TOrder {
        double total;
        uint64_t key;
        uint32_t place;
        bool fixed;
    };
    std::vector<TOrder> order;
    order.reserve(series_.size());
    for (size_t i = 0; i < series_.size(); ++i) {
        const TTrendData& s = series_[i];
        // NaN totals (a broken rate) order last rather than break the order.
        const double total = std::isnan(s.amountTotal) ? -std::numeric_limits<double>::infinity() : s.amountTotal;
        order.push_back(TOrder{total, s.key, static_cast<uint32_t>(i), s.fixed != 0});
    }
    // Equal totals keep their places: the order is total, so a sort in place (without the merge
    // buffer of a stable sort) gives it.
    std::sort(order.begin(), order.end(), [](const TOrder& a, const TOrder& b) {
        if (a.fixed != b.fixed)
            return a.fixed;
        if (a.fixed ? a.key != b.key : a.total != b.total)
            return a.fixed ? a.key < b.key : a.total > b.total;
        return a.place < b.place;
    });
    // Each series moves straight to its place, cycle by cycle: no second list.
    std::vector<uint32_t> target(order.size());
    for (size_t i = 0; i < order.size(); ++i)
        target[order[i].place] = static_cast<uint32_t>(i);
    for (size_t i = 0; i < target.size(); ++i) {
        // target holds the new place of each old one. For an order of places 2, 0, 1 it is {1, 2,
        // 0}: swapping 0 with 1 leaves {2, 1, 0}, then 0 with 2 leaves {0, 1, 2}.
        while (target[i] != i) {
            const uint32_t j = target[i];
            std::swap(series_[i], series_[j]);
            std::swap(target[i], target[j]);
        }
    }
    // The stamps must match the new places, or FindOrAdd would return another key's series. With
    // three series the first gets stamp 2, as 3 - 1 - 2 = 0.
    for (size_t p = 0; p < series_.size(); ++p)
        Place(series_[p].key, pushes_ - 1 - p);
}

TReportData::TPair TReportData::Pair(const TTrendData& series, int32_t period) const
{
    TPair value{0, 0};
    if (period < 0 || period >= periodCount_)
        return value;
    // A carrying series keeps the latest value up to the period: with totals of 100 at period 1
    // and 150 at period 4, period 3 gives 100 and period 0 gives 0.
    for (uint32_t e = series.firstEntry_; e != TTrendData::kNone; e = entries_[e].next) {
        const TEntry& entry = entries_[e];
        if (entry.period > period)
            break;
        if (series.carry != 0 || entry.period == period)
            value = entry.value;
    }
    return value;
}

std::vector<TReportData::TPair> TReportData::Pairs(const TTrendData& series) const
{
    std::vector<TPair> pairs(static_cast<size_t>(std::max(periodCount_, 0)), TPair{0, 0});
    for (uint32_t e = series.firstEntry_; e != TTrendData::kNone; e = entries_[e].next) {
        const TEntry& entry = entries_[e];
        // An opening total fed before any day opened a period lies in period 0 while the count is
        // 0; pairs is then empty and has no place for it.
        if (entry.period >= periodCount_)
            break;
        if (series.carry == 0) {
            pairs[static_cast<size_t>(entry.period)] = entry.value;
            continue;
        }
        // A carried total holds until the series' next change.
        const int32_t end = entry.next != TTrendData::kNone ? std::min(entries_[entry.next].period, periodCount_)
                                                            : periodCount_;
        // With six periods and changes at 1 and 4, the first fills 1 to 3 and the second 4 and 5;
        // period 0 stays at zero.
        std::fill(pairs.begin() + entry.period, pairs.begin() + end, entry.value);
    }
    return pairs;
}

namespace {

// "d.MM": a day and its month.
QString DayAndMonth(ADate day)
{
    return QString::number(ADate::Day(day)) + QLatin1Char('.') +
           QStringLiteral("%1").arg(ADate::Month(day) + 1, 2, 10, QLatin1Char('0'));
}

} // namespace

void TReportData::AppendPeriodLabels(ADate first, ADate last, const QStringList& monthNames)
{
    // Lets the first day through whatever its key, which may well be 0 like the starting value of
    // previous.
    bool any = false;
    int32_t previous = 0;
    const bool manyMonths = ADate::Month(first) != ADate::Month(last) || ADate::Year(first) != ADate::Year(last);
    for (int64_t d = first; d <= last; ++d) {
        const int32_t key = PeriodKey(static_cast<int32_t>(d));
        if (any && key == previous)
            continue;
        any = true;
        previous = key;
        // Days of more than one month name their month too.
        labels_.append(grouping_ == pkDay && manyMonths ? DayAndMonth(static_cast<int32_t>(d))
                                                        : PeriodLabel(static_cast<int32_t>(d), last, monthNames));
    }
}

QString TReportData::PeriodLabel(ADate day, ADate lastDay, const QStringList& monthNames) const
{
    const QString year = QString::number(ADate::Year(day));
    switch (grouping_) {
    case pkDay: return QString::number(ADate::Day(day));
    case pkWeek: {
        ADate end = day;
        const int32_t key = PeriodKey(day);
        // Stops early at the report's last day or where the key changes, as it does at the new
        // year: a week from 29 December ends on 31 December.
        while (end < lastDay && end - day < 7 && PeriodKey(end + 1) == key)
            end = end + 1;
        return DayAndMonth(day) + QStringLiteral(" - ") + DayAndMonth(end);
    }
    case pkMonth: return monthNames.value(ADate::Month(day)) + QLatin1Char(' ') + year;
    case pkQuarter: return QStringLiteral("Q%1 ").arg(ADate::Month(day) / 3 + 1) + year;
    case pkYear: return year;
    default: return {};
    }
}

uint32_t TReportData::KeepName(std::u16string_view text)
{
    // Blocks of 64K characters (a longer text gets a block of its own): the texts are copied once,
    // never again as a single buffer would be each time it grew.
    constexpr size_t kBlock = size_t{1} << 16;
    if (nameBlocks_.empty() || nameBlocks_.back().size() + text.size() > nameBlocks_.back().capacity()) {
        nameBlocks_.emplace_back();
        nameBlocks_.back().reserve(std::max(kBlock, text.size()));
    }
    std::u16string& block = nameBlocks_.back();
    keptNames_.push_back(TKeptName{static_cast<uint32_t>(nameBlocks_.size() - 1), static_cast<uint32_t>(block.size()),
                                   static_cast<uint32_t>(text.size())});
    block.append(text);
    return static_cast<uint32_t>(keptNames_.size());
}

std::u16string_view TReportData::KeptName(uint32_t number) const
{
    if (number < 1 || number > keptNames_.size())
        return {};
    const TKeptName& k = keptNames_[number - 1];
    return std::u16string_view(nameBlocks_[k.block]).substr(k.offset, k.length);
}

QString TReportData::Name(const TTrendData& series) const
{
    // The key is compared at full width before it is narrowed to 32 bits, so a large one cannot
    // wrap round to another name's number.
    if (!dense_ || series.fixed != 0 || !series.name.isEmpty() || series.key > keptNames_.size())
        return series.name;
    const std::u16string_view text = KeptName(static_cast<uint32_t>(series.key));
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

// Gives the key's slot, or the empty one where it belongs. The table must not be empty, its size
// must be a power of two for the mask, and an empty slot must remain or the search would not end;
// Place sees to all three.
size_t TReportData::Slot(uint64_t key) const
{
    // Fibonacci hashing spreads ids that share their low bits.
    const size_t mask = slots_.size() - 1;
    size_t at = static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 20) & mask;
    while (slots_[at].stamp != 0 && slots_[at].key != key)
        at = (at + 1) & mask;
    return at;
}

void TReportData::Rehash(size_t capacity)
{
    std::vector<TSlot> old;
    // Emptied first, because Slot searches slots_, which has to be the new table by then.
    old.swap(slots_);
    slots_.assign(capacity, TSlot{});
    for (const TSlot& s : old)
        if (s.stamp != 0)
            slots_[Slot(s.key)] = s;
}

void TReportData::Place(uint64_t key, uint64_t stamp)
{
    if (dense_) {
        if (key >= denseStamps_.size())
            denseStamps_.resize(static_cast<size_t>(key) + 1, 0);
        denseStamps_[static_cast<size_t>(key)] = static_cast<uint32_t>(stamp + 1);
        return;
    }
    // At most half full: 16 slots take 8 keys, and the ninth doubles them to 32.
    if ((used_ + 1) * 2 > slots_.size())
        Rehash(std::max<size_t>(16, slots_.size() * 2));
    TSlot& slot = slots_[Slot(key)];
    if (slot.stamp == 0)
        ++used_;
    slot = TSlot{key, stamp + 1};
}

TTrendData& TReportData::FindOrAdd(uint64_t key, bool carry, bool fixed)
{
    if (dense_) {
        if (key < denseStamps_.size() && denseStamps_[static_cast<size_t>(key)] != 0)
            return series_[static_cast<size_t>(pushes_ - denseStamps_[static_cast<size_t>(key)])];
    } else if (!slots_.empty()) {
        const TSlot& slot = slots_[Slot(key)];
        if (slot.stamp != 0)
            return series_[static_cast<size_t>(pushes_ - slot.stamp)];
    }
    series_.emplace_front(key);
    TTrendData& s = series_.front();
    // Set only here: a later call with other flags leaves a found series as it is.
    s.carry = carry ? 1 : 0;
    s.fixed = fixed ? 1 : 0;
    // The first series gets stamp 0; after three pushes it is at 3 - 1 - 0 = 2, the end of the
    // list, without its stamp having changed.
    Place(key, pushes_++);
    return s;
}

} // namespace ui
