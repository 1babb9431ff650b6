// What a date field makes of a typed text: the day it names under the user's date format (a month by
// its name or number, with or without the day's name), written back as the field shows it on
// leaving, or a refusal that names the text and keeps the last day; and, over many days, formats and
// ways of typing, the day typed is the day shown is the day stored.
#include <gtest/gtest.h>

#include <QString>
#include <limits>
#include <random>
#include <utility>

#include "foundation/core/DateText.h"
#include "model/Clock.h"
#include "support/ui/DateFormat.h"
#include "ui/common/DateFieldState.h"
#include "ui/common/DatePopup.h"

namespace {

using ui::TDateFieldState;
using vemar::ADate;

// English names, the clock on Wednesday 12 March 2025; each test chooses the user's date format.
class DateFieldStateTest : public ::testing::Test {
protected:
    static void UseFormat(const std::u16string& format) { uitest::ScopedDateFormat::Use(format); }
    static ADate Day(int year, int month, int day)
    {
        return ADate::Encode(static_cast<uint32_t>(year), static_cast<uint32_t>(month - 1), static_cast<uint32_t>(day));
    }

    uitest::ScopedDateFormat format_{u"dd.MM.yyyy"};
    vemar::FixedClock clock_{vemar::CivilDay{2025, 3, 12}, 17417664000000ull};
    vemar::ScopedClock pinned_{clock_};
};

TEST_F(DateFieldStateTest, ATypedDayIsTakenAndShownInTheFieldsWay)
{
    const struct {
        const char16_t* format;
        const char* typed;
        ADate day;
        const char* shown;
    } cases[] = {
        {u"dd.MM.yyyy", "20.11.2025", Day(2025, 11, 20), "Thursday, 20 November 2025"},
        {u"dd.MM.yyyy", "20 Nov 2025", Day(2025, 11, 20), "Thursday, 20 November 2025"},
        {u"dd.MM.yyyy", "20 nov 2025", Day(2025, 11, 20), "Thursday, 20 November 2025"},
        {u"dd.MM.yyyy", "20/11/2025", Day(2025, 11, 20), "Thursday, 20 November 2025"},
        {u"dd.MM.yyyy", "20.11", Day(2025, 11, 20), "Thursday, 20 November 2025"},
        {u"dd.MM.yyyy", "Tuesday, 20 October 2026", Day(2026, 10, 20), "Tuesday, 20 October 2026"},
        {u"dd.MM.yyyy", "thu 20.11.2025", Day(2025, 11, 20), "Thursday, 20 November 2025"},
        {u"yyyy-MM-dd", "2025-11-20", Day(2025, 11, 20), "Thursday, 2025 November 20"},
        {u"yyyy-MM-dd", "20 Nov 2025", Day(2025, 11, 20), "Thursday, 2025 November 20"},
        {u"M/d/yyyy", "11/20/2025", Day(2025, 11, 20), "Thursday, November 20, 2025"},
        {u"M/d/yyyy", "Nov 20, 2025", Day(2025, 11, 20), "Thursday, November 20, 2025"},
        {u"M/d/yyyy", "Thursday, November 20, 2025", Day(2025, 11, 20), "Thursday, November 20, 2025"},
    };
    for (const auto& c : cases) {
        UseFormat(c.format);
        TDateFieldState field(Day(2026, 12, 17));
        field.Edit(QString::fromLatin1(c.typed));
        EXPECT_TRUE(field.Reads()) << c.typed;
        EXPECT_EQ(field.Date(), c.day) << c.typed;
        EXPECT_TRUE(field.Reason(QStringLiteral("Date")).isEmpty()) << c.typed;
        EXPECT_EQ(field.Text(), QString::fromLatin1(c.typed)) << "kept as typed while typing";
        field.Finish();
        EXPECT_EQ(field.Text(), QString::fromLatin1(c.shown)) << c.typed;
        EXPECT_EQ(ui::ReadDateField(field.Text()), std::optional<ADate>(c.day)) << c.shown;
    }
}

// A text that names no day is kept as typed and refused with the reason; the day stays the last
// one named, and a field switched off shows it again.
TEST_F(DateFieldStateTest, ATextThatNamesNoDayIsRefusedAndKept)
{
    const ADate shown = Day(2026, 12, 17);
    for (const char* typed : {"0", "10", "12", "9:30", "31/02/2026", "", "   ", "garbage", "Nov 2025", "20 Nox 2025"}) {
        TDateFieldState field(shown);
        field.Edit(QString::fromLatin1(typed));
        EXPECT_FALSE(field.Reads()) << typed;
        EXPECT_EQ(field.Date(), shown) << typed;
        const QString reason = field.Reason(QStringLiteral("Repayment date"));
        EXPECT_TRUE(reason.startsWith(QStringLiteral("Repayment date: \"%1\"").arg(QLatin1String(typed))))
            << reason.toStdString();
        field.Finish();
        EXPECT_EQ(field.Text(), QString::fromLatin1(typed)) << "left as typed";
        EXPECT_FALSE(field.Step(1)) << "the arrows guess no day";
        EXPECT_EQ(field.Text(), QString::fromLatin1(typed));
        field.Revert();
        EXPECT_TRUE(field.Reads());
        EXPECT_EQ(field.Text(), ui::DateFieldLongText(shown));
    }
}

// A day typed with a day's name that is not its own names no day: the field keeps the last day, and
// the reason names the day the numbers give with its own name and the one typed.
TEST_F(DateFieldStateTest, ADayTypedWithAnotherDaysNameIsRefusedWithTheReason)
{
    const struct {
        const char16_t* format;
        const char* typed;
        const char* reason;
    } cases[] = {
        {u"dd.MM.yyyy", "Monday, 20 November 2025", "Start: 20.11.2025 is a Thursday, not a Monday."},
        {u"dd.MM.yyyy", "Sun 20.11.2025", "Start: 20.11.2025 is a Thursday, not a Sunday."},
        {u"dd.MM.yyyy", "Thursday, 20 December 2026", "Start: 20.12.2026 is a Sunday, not a Thursday."},
        {u"M/d/yyyy", "Sunday, November 20, 2025", "Start: 11/20/2025 is a Thursday, not a Sunday."},
        {u"yyyy-MM-dd", "FRI 2025-11-20 10:30", "Start: 2025-11-20 is a Thursday, not a Friday."},
        {u"d-MMM-yyyy", "Wed, 20-Nov-2025", "Start: 20-Nov-2025 is a Thursday, not a Wednesday."},
    };
    const ADate shown = Day(2026, 12, 17);
    for (const auto& c : cases) {
        UseFormat(c.format);
        TDateFieldState field(shown);
        field.Edit(QString::fromLatin1(c.typed));
        EXPECT_FALSE(field.Reads()) << c.typed;
        EXPECT_EQ(field.Date(), shown) << c.typed;
        EXPECT_TRUE(field.Reason(QStringLiteral("Start:")).startsWith(QString::fromLatin1(c.reason)))
            << field.Reason(QStringLiteral("Start:")).toStdString();
        field.Finish();
        EXPECT_EQ(field.Text(), QString::fromLatin1(c.typed)) << "left as typed";
    }
}

TEST_F(DateFieldStateTest, TheArrowsStepTheDayTyped)
{
    TDateFieldState field(Day(2025, 3, 12));
    field.Edit(QStringLiteral("28 Feb 2024"));
    ASSERT_TRUE(field.Step(1));
    EXPECT_EQ(field.Date(), Day(2024, 2, 29));
    EXPECT_EQ(field.Text(), QStringLiteral("Thursday, 29 February 2024"));
    ASSERT_TRUE(field.Step(1));
    EXPECT_EQ(field.Date(), Day(2024, 3, 1));
    ASSERT_TRUE(field.Step(-2));
    EXPECT_EQ(field.Date(), Day(2024, 2, 28));
    // No day beyond the years a text can name, at either end.
    for (const auto& [end, days] : {std::pair{Day(9999, 12, 31), 1}, std::pair{Day(1, 1, 1), -1}}) {
        field.Show(end);
        EXPECT_FALSE(field.Step(days)) << ADate::Year(end);
        EXPECT_EQ(field.Date(), end);
        EXPECT_EQ(ui::ReadDateField(field.Text()), std::optional<ADate>(end)) << field.Text().toStdString();
        ASSERT_TRUE(field.Step(-days));
        EXPECT_EQ(field.Date(), end - days);
    }
    // A file may hold a day at either end of the day count: the arrows pass no end.
    for (const auto& [far, days] : {std::pair{ADate(std::numeric_limits<int32_t>::max()), 1},
                                    std::pair{ADate(std::numeric_limits<int32_t>::min()), -1}}) {
        field.Show(far);
        EXPECT_FALSE(field.Step(days));
        EXPECT_EQ(field.Date(), far);
    }
}

// Over many days, formats, ways of writing a day and paces of typing (a key at a time, a few keys
// between two looks, a paste): whenever the text names a day, that day is the field's, and after the
// field is left the day shown reads back as the day typed.
TEST_F(DateFieldStateTest, TheDayTypedIsTheDayShownIsTheDayStored)
{
    std::mt19937 random(7411);
    const std::u16string formats[] = {u"dd.MM.yyyy", u"yyyy-MM-dd", u"M/d/yyyy", u"d-MMM-yyyy", u"dd/MM/yy"};
    // Ways a person writes the day, besides the format itself.
    const std::u16string spellings[] = {u"d mmm yyyy", u"dddd, d mmmm yyyy", u"mmm d, yyyy", u"ddd d mmm yyyy",
                                        u"mmmm d yyyy", u"yyyy mmm d"};
    for (int i = 0; i < 1500; ++i) {
        const std::u16string& format = formats[static_cast<size_t>(i) % std::size(formats)];
        UseFormat(format);
        const bool twoDigitYear = format.find(u"yyyy") == std::u16string::npos;
        // Two-digit years stand for the hundred years around today.
        const int first = twoDigitYear ? 1976 : 1900, last = twoDigitYear ? 2074 : 2150;
        const ADate day = Day(std::uniform_int_distribution<int>(first, last)(random),
                              std::uniform_int_distribution<int>(1, 12)(random),
                              std::uniform_int_distribution<int>(1, 28)(random));
        const int way = std::uniform_int_distribution<int>(0, static_cast<int>(std::size(spellings)) + 1)(random);
        QString typed;
        if (way == 0)
            typed = QString::fromStdU16String(FormatDateWith(ADate::ToDateTime(day), format));
        else if (way == 1)
            typed = ui::DateFieldLongText(day);
        else
            typed = QString::fromStdU16String(
                FormatDateWith(ADate::ToDateTime(day), spellings[static_cast<size_t>(way - 2)]));

        TDateFieldState field(day + std::uniform_int_distribution<int>(-4000, 4000)(random));
        // Typed over the selected text, a few keys between two looks.
        QString sofar;
        for (int at = 0; at < typed.size();) {
            const int keys = std::uniform_int_distribution<int>(1, 4)(random);
            sofar += typed.mid(at, keys);
            at += keys;
            field.Edit(sofar);
            if (field.Reads()) {
                EXPECT_EQ(ui::ReadDateField(field.Text()), std::optional<ADate>(field.Date()));
            }
        }
        ASSERT_TRUE(field.Reads()) << typed.toStdString() << " in " << QString::fromStdU16String(format).toStdString();
        EXPECT_EQ(field.Date(), day) << typed.toStdString() << " in " << QString::fromStdU16String(format).toStdString();
        field.Finish();
        EXPECT_EQ(field.Text(), ui::DateFieldLongText(day));
        EXPECT_EQ(ui::ReadDateField(field.Text()), std::optional<ADate>(day)) << field.Text().toStdString();
        EXPECT_EQ(field.Date(), day);
    }
}

} // namespace
