/*
 * Keeps the format sets as shared pointers to const objects, so a setter swaps in a fresh copy
 * under g_mutex and never edits a set that a reader may hold. A getter returns shared ownership,
 * which keeps a replaced set alive until its last reader drops it. The separators and the first
 * day of the week sit in atomics, so reading them takes no lock.
 */
#include "foundation/core/FormatSettings.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>

namespace Settings {
namespace {

std::mutex g_mutex;
std::shared_ptr<const FormatSettings> g_locale;
std::shared_ptr<const FormatSettings> g_current;
// Thousands separator in the high 16 bits, decimal in the low 16: one load yields a matching pair.
// ',' and '.' pack to 0x002C002E.
std::atomic<uint32_t> g_numberFormat{(uint32_t{u','} << 16) | u'.'};
// Separate from FormatSettings::firstDayOfWeek; SetCurrentFormatSettings leaves it alone.
std::atomic<int> g_firstDayOfWeek{0};

std::shared_ptr<const FormatSettings> English()
{
    static const auto english = std::make_shared<const FormatSettings>(EnglishFormatSettings());
    return english;
}

}  // namespace

FormatSettings EnglishFormatSettings()
{
    FormatSettings s;
    s.longMonthNames = {u"January", u"February", u"March",     u"April",   u"May",      u"June",
                        u"July",    u"August",   u"September", u"October", u"November", u"December"};
    s.shortMonthNames = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                         u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
    s.longDayNames = {u"Sunday", u"Monday", u"Tuesday", u"Wednesday", u"Thursday", u"Friday", u"Saturday"};
    s.shortDayNames = {u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"};
    return s;
}

std::shared_ptr<const FormatSettings> LocaleFormatSettings()
{
    std::lock_guard lock(g_mutex);
    return g_locale ? g_locale : English();
}

void SetLocaleFormatSettings(const FormatSettings& settings)
{
    // Copied before locking, so the string allocations do not hold up readers.
    auto copy = std::make_shared<const FormatSettings>(settings);
    std::lock_guard lock(g_mutex);
    g_locale = std::move(copy);
}

std::shared_ptr<const FormatSettings> CurrentFormatSettings()
{
    std::lock_guard lock(g_mutex);
    return g_current ? g_current : English();
}

void SetCurrentFormatSettings(const FormatSettings& settings)
{
    auto copy = std::make_shared<const FormatSettings>(settings);
    std::lock_guard lock(g_mutex);
    g_current = std::move(copy);
    // Stored under the lock, so concurrent setters cannot leave one's separators beside the
    // other's set.
    g_numberFormat.store((uint32_t{settings.thousandsSeparator} << 16) | settings.decimalSeparator);
}

NumberFormat CurrentNumberFormat()
{
    const uint32_t packed = g_numberFormat.load();
    return {static_cast<char16_t>(packed & 0xFFFF), static_cast<char16_t>(packed >> 16)};
}

int CurrentFirstDayOfWeek()
{
    return g_firstDayOfWeek.load();
}

void SetCurrentFirstDayOfWeek(int day)
{
    // Out-of-range days are pinned: -1 becomes 0, 7 becomes 6.
    g_firstDayOfWeek.store(std::clamp(day, 0, 6));
}

}  // namespace Settings
