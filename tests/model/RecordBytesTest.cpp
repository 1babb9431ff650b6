// The bytes new entities write, and how older record versions are converted.
#include <gtest/gtest.h>

#include "RecordTestUtil.h"
#include "model/Account.h"
#include "model/Budget.h"
#include "model/Category.h"
#include "model/Clock.h"
#include "model/Currency.h"
#include "model/Event.h"
#include "model/ExRate.h"
#include "model/Loan.h"
#include "model/ScheduledTransaction.h"
#include "model/SortOrder.h"
#include "model/Split.h"
#include "model/TaggedEntry.h"
#include "model/User.h"

using namespace vemar;
using namespace recordtest;

namespace {

// Fixture for expectations that contain today's date. Default dates come from the current clock,
// so it is fixed to one day; with the real clock the expected block and the entry could fall on
// different days.
class PinnedToday : public ::testing::Test {
protected:
    // Friday 1 March 2024.
    FixedClock clock_{CivilDay{2024, 3, 1}, 17092656000000ull};
    // Has to stay declared after clock_. Members are built in declaration order and destroyed in
    // reverse, so the pin gets a finished clock and is gone before that clock is destroyed.
    ScopedClock pin_{clock_};
    // Encode counts months from 0, so month 2 is March and this is the same day that
    // CivilDay{2024, 3, 1} gives the clock.
    const ADate today_ = ADate::Encode(2024, 2, 1);
};

// Expected 40 bytes of an untouched schedule. It also forms the front of the expected block of a
// new scheduled event and of a new scheduled transaction, which is why it takes the start date as
// an argument.
Bytes DefaultSchedule(ADate start)
{
    Block b(40);
    // The default end lies 30 days after the start, so a schedule starting on 1 March ends on 31
    // March.
    b.I32(4, start).I32(8, start + 30);
    // Seven weekday flags fill bytes 16 to 22 and twelve month flags fill bytes 24 to 35. Byte 23
    // between them is the week mode, which defaults to 0, so the two loops must not be merged.
    for (int i = 16; i < 23; ++i) b.U8(i, 1);
    for (int i = 24; i < 36; ++i) b.U8(i, 1);
    return b.bytes();
}

// Expected last 40 bytes of a new event, after its 32 bytes of tagged ids. Both dates are today,
// the task flag and the status are 1, and the priority is 2.
Bytes NewEventFields(ADate today)
{
    Block b(40);
    b.I32(24, today).I32(32, today).U8(36, 1).U8(37, 1).U8(38, 2);
    return b.bytes();
}

// Joins the parts in the order given, with no gap or padding between them, so each part must
// already have its full size, zero bytes included.
Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

} // namespace

using NewRecords = PinnedToday;

// Each expected block names only the bytes whose default is not 0. A changed default or a moved
// field therefore shows up as a difference in the whole block.
TEST_F(NewRecords, BlocksOfClassesWithoutDates)
{
    TCurrency currency;
    // A new currency has 2 decimals (byte 21) and is visible (byte 22).
    EXPECT_EQ(Block(32).U8(21, 2).U8(22, 1).bytes(), Body(currency));
    TAccount account;
    EXPECT_EQ(Block(56).U8(52, 1).bytes(), Body(account));
    TAccGroup group;
    EXPECT_EQ(Bytes(40, 0), Body(group));
    TCategory category;
    EXPECT_EQ(Bytes(32, 0), Body(category));
    TExRate rate;
    // The eight bytes in the middle are the double 1.0 in little-endian order, 0x3FF0000000000000.
    // The last eight hold the date, which stays 0 here: a new rate does not start with today.
    EXPECT_EQ((Concat({Bytes(16, 0), Bytes{0, 0, 0, 0, 0, 0, 0xF0, 0x3F}, Bytes(8, 0)})), Body(rate));
    TSortOrder order;
    EXPECT_EQ(Block(24).U8(20, 1).bytes(), Body(order));
    TTag tag;
    EXPECT_EQ(Bytes(16, 0), Body(tag));
    TBudgetFilter filter;
    EXPECT_EQ(Bytes(24, 0), Body(filter));
}

// The defaults that depend on the clock. Dates are checked as part of the whole block, so a date
// written to a neighbouring field fails as well.
TEST_F(NewRecords, BlocksOfDatedClasses)
{
    TUser user;
    // The two dates are the start and end of the user's view period, both today at first.
    EXPECT_EQ(Block(64).I32(56, today_).I32(60, today_).bytes(), Body(user));

    TEvent event;
    EXPECT_EQ(Concat({Bytes(32, 0), NewEventFields(today_)}), Body(event));

    TScheduledEvent scheduledEvent;
    EXPECT_EQ(Concat({DefaultSchedule(today_), Bytes(32, 0), NewEventFields(today_)}), Body(scheduledEvent));

    TTransaction transaction;
    EXPECT_EQ(Block(168).I32(112, today_).F64(136, 1.0).U8(144, 1).bytes(), Body(transaction));

    TScheduledTransaction scheduled;
    const Bytes s = Body(scheduled);
    // Stops the test here if the size is wrong, because the lines below index into the block and
    // slice it.
    ASSERT_EQ(208u, s.size());
    EXPECT_EQ(DefaultSchedule(today_), Bytes(s.begin(), s.begin() + 40));
    EXPECT_EQ(0, s[0]);
    // The offsets are those of the plain transaction plus 40 for the schedule in front: the date
    // moves from 112 to 152, the quantity from 136 to 176, the status from 144 to 184.
    EXPECT_EQ(today_.value, I32At(s, 152));
    EXPECT_EQ(1.0, F64At(s, 176));
    EXPECT_EQ(1, s[184]);

    TSplit split;
    EXPECT_EQ(Block(72).I32(0, today_).U8(64, 1).bytes(), Body(split));

    TBudget budget;
    // Limit dates are filled in although both limit flags (bytes 68 and 76) are 0. Byte 69 is the
    // limits marker, which has to be 1 in new records; without it a budget with an interval would
    // lose its limits when read back.
    EXPECT_EQ(Block(104).U8(69, 1).I32(72, today_).I32(80, today_ + 30).U8(93, 1).U8(95, 1).U8(97, 1).bytes(),
              Body(budget));

    TLoan loan;
    // A new loan runs for 12 months by the field at 112, yet its repayment date is only 30 days
    // after its date.
    EXPECT_EQ(Block(128).U8(72, 1).U8(96, 1).I32(112, 12).U8(116, 1).I32(120, today_).I32(124, today_ + 30).bytes(),
              Body(loan));
}

// Checks the default dates as calendar days as well as bytes, so a mistake shared by the start +
// 30 in DefaultSchedule and by the record would still be noticed.
TEST_F(NewRecords, DefaultScheduleOnFirstOfMarch)
{
    ScheduleRecord s;
    EXPECT_EQ(ADate::Encode(2024, 2, 1), s.start);
    EXPECT_EQ(ADate::Encode(2024, 2, 31), s.end);
    const auto bytes = s.Encode();
    EXPECT_EQ(DefaultSchedule(today_), Bytes(bytes.begin(), bytes.end()));
}

// The older schedule is the current one without its last four bytes. Every field keeps its offset,
// and only noEntries, at byte 36, is missing.
TEST(OlderRecords, ScheduleOf36Bytes)
{
    Block b(36);
    b.U8(0, 3).I32(4, 100).I32(8, 200).U8(12, 1).U16(14, 7).U8(16, 1).U8(20, 1).U8(23, 2).U8(24, 1).U8(35, 1);
    ScheduleRecord s;
    // Set to 1 beforehand to prove that DecodeOld resets the field. With the default 0 the check
    // below would pass even if the decoder left it alone.
    s.noEntries = 1;
    s.DecodeOld(b.bytes().data());
    EXPECT_EQ(3, s.kind);
    EXPECT_EQ(100, s.start);
    EXPECT_EQ(200, s.end);
    EXPECT_EQ(1, s.endOn);
    EXPECT_EQ(7, s.stepOrDay);
    EXPECT_EQ((std::array<uint8_t, 7>{1, 0, 0, 0, 1, 0, 0}), s.weekdays);
    EXPECT_EQ(2, s.weekMode);
    EXPECT_EQ(1, s.months[0]);
    EXPECT_EQ(0, s.months[1]);
    EXPECT_EQ(1, s.months[11]);
    EXPECT_EQ(0, s.noEntries);
    const auto again = s.Encode();
    // The first 36 bytes come back unchanged, and the byte added after them is 0.
    EXPECT_EQ(b.bytes(), Bytes(again.begin(), again.begin() + 36));
    EXPECT_EQ(0, again[36]);
}

// Version 0 stored the family member at 32 and the category at 40, while the current block begins
// with the category. Distinct ids (21, 22, 23) make a missed swap visible.
TEST(OlderRecords, TransactionVersion0KeptFamilyMemberBeforeCategory)
{
    Block b(160);
    b.U64(0, 11).U64(8, 12).U64(16, 13).U64(24, 14);
    b.U64(32, 21).U64(40, 22).U64(48, 23); // family member, category, payee
    b.U64(56, 31).U64(64, 32).U64(72, 33).U64(80, 34).U64(88, 35).U64(96, 36);
    // The 0xFFFFFFFF values at 108 and 138 lie in gaps between fields. They must not leak into
    // reserved116 or reserved148, which are expected to be 0.
    b.I32(104, 19000).U32(108, 0xFFFFFFFF).F64(112, 1.5).F64(120, 2.5).F64(128, 3.0);
    b.U8(136, 2).U8(137, 1).U32(138, 0xFFFFFFFF).F64(144, 4.5).F64(152, 0.5);
    TTransaction t;
    ASSERT_TRUE(Read(t, b.bytes(), 0).ok);
    EXPECT_EQ(22u, t.tagged.categoryId);
    EXPECT_EQ(21u, t.tagged.familyMemberId);
    EXPECT_EQ(23u, t.tagged.payeeId);
    EXPECT_EQ(0u, t.tagged.projectId);
    EXPECT_TRUE(t.tags.empty());
    EXPECT_EQ(0u, t.reserved116);
    EXPECT_EQ(0u, t.reserved148);
    EXPECT_EQ(36u, t.filesId);
    EXPECT_EQ(2, t.status);
    EXPECT_EQ(1, t.custom2);
    EXPECT_EQ(0.5, t.tax);
    const Bytes out = Record(t);
    // A written record is a 40-byte header followed by the block. The header has the version at 28
    // and the block size at 32, so block offsets below are shifted by 40.
    ASSERT_EQ(40u + 168u, out.size());
    EXPECT_EQ(1u, U32At(out, 28));
    EXPECT_EQ(168u, U32At(out, 32));
    EXPECT_EQ(22u, U64At(out, 40));
    EXPECT_EQ(21u, U64At(out, 48));
    EXPECT_EQ(23u, U64At(out, 56));
    EXPECT_EQ(0u, U64At(out, 64));
    EXPECT_EQ(11u, U64At(out, 72));
    EXPECT_EQ(19000, I32At(out, 40 + 112));
    EXPECT_EQ(4.5, F64At(out, 40 + 152));
}

// Both older versions start with a 36-byte schedule, so everything after it lies 4 bytes earlier
// than today. Version 1 adds up to 36 + 32 + 136 = 204 bytes, version 0 to 36 + 160 = 196.
TEST(OlderRecords, ScheduledTransactionVersions)
{
    // Version 1: 36-byte schedule, tagged part, current fields.
    Block v1(204);
    v1.U8(0, 2).U16(14, 3).U64(36, 5).U64(36 + 24, 6).U64(68, 77).I32(68 + 80, 1234);
    TScheduledTransaction a;
    a.schedule.noEntries = 1;
    ASSERT_TRUE(Read(a, v1.bytes(), 1).ok);
    EXPECT_EQ(2, a.schedule.kind);
    EXPECT_EQ(3, a.schedule.stepOrDay);
    EXPECT_EQ(0, a.schedule.noEntries);
    EXPECT_EQ(5u, a.tagged.categoryId);
    EXPECT_EQ(6u, a.tagged.projectId);
    EXPECT_EQ(77u, a.fromAccountId);
    EXPECT_EQ(1234, a.date);
    const Bytes out = Record(a);
    EXPECT_EQ(2u, U32At(out, 28));
    EXPECT_EQ(208u, out.size() - 40);

    // Version 0: 36-byte schedule, version 0 transaction block.
    Block v0(196);
    // Inside the version 0 transaction the family member (32) precedes the category (40), the same
    // order as in a plain version 0 transaction.
    v0.U8(0, 4).U64(36, 77).U64(36 + 32, 8).U64(36 + 40, 9).I32(36 + 104, 4321);
    TScheduledTransaction b;
    ASSERT_TRUE(Read(b, v0.bytes(), 0).ok);
    EXPECT_EQ(4, b.schedule.kind);
    EXPECT_EQ(77u, b.fromAccountId);
    EXPECT_EQ(8u, b.tagged.familyMemberId);
    EXPECT_EQ(9u, b.tagged.categoryId);
    EXPECT_EQ(0u, b.tagged.projectId);
    EXPECT_TRUE(b.tags.empty());
    EXPECT_EQ(4321, b.date);
}

// Reading version 0 adds 601 to the icon: 7 becomes 608 for the account, 3 becomes 604 for the
// group. The unused u32 at 36 is dropped and set to 0.
TEST(OlderRecords, AccountsAndGroupsShiftIconsOnce)
{
    Block acc(56);
    acc.U64(16, 100000).I32(32, 7).U32(36, 0xFFFFFFFF).U8(52, 1);
    TAccount a;
    ASSERT_TRUE(Read(a, acc.bytes(), 0).ok);
    EXPECT_EQ(608, a.icon);
    EXPECT_EQ(0u, a.reserved36);
    const Bytes out = Record(a);
    EXPECT_EQ(1u, U32At(out, 28));
    EXPECT_EQ(608, I32At(out, 40 + 32));
    EXPECT_EQ(0u, U32At(out, 40 + 36));
    // Reads the written block back as version 1. If the shift ran again, the icon would be 1209.
    TAccount again;
    ASSERT_TRUE(Read(again, Bytes(out.begin() + 40, out.end()), 1).ok);
    EXPECT_EQ(608, again.icon); // the current version is not shifted

    // With 50 of the 56 bytes the read fails, and the icon must stay 0. A shift applied despite
    // the failure would show up as 601 or 608.
    TAccount cut;
    EXPECT_FALSE(Read(cut, Bytes(acc.bytes().begin(), acc.bytes().begin() + 50), 0).ok);
    EXPECT_EQ(0, cut.icon);

    Block grp(40);
    grp.I32(32, 3).U32(36, 5);
    TAccGroup g;
    ASSERT_TRUE(Read(g, grp.bytes(), 0).ok);
    EXPECT_EQ(604, g.icon);
    EXPECT_EQ(0u, g.reserved36);
}

TEST(OlderRecords, EventVersion0)
{
    // Any value other than 0 counts as completed, so 9 is tried next to 1 and 0. The results are
    // status 2, 2 and 1.
    for (uint8_t completed : {uint8_t{1}, uint8_t{0}, uint8_t{9}}) {
        Block b(52);
        b.U64(0, 1).U64(8, 2).U64(16, 3).U64(24, 4).U64(32, 5).I32(40, 20000).U8(48, completed);
        TEvent e;
        // Version 0 has no files id and no task flag. Both get values other than their defaults
        // first, so the checks below prove that reading resets them to 0 and 1.
        e.filesId = 99;
        e.task = 0;
        ASSERT_TRUE(Read(e, b.bytes(), 0).ok);
        EXPECT_EQ(1u, e.nameId);
        EXPECT_EQ(2u, e.commentId);
        EXPECT_EQ(3u, e.tagged.categoryId);
        EXPECT_EQ(4u, e.tagged.familyMemberId);
        EXPECT_EQ(5u, e.tagged.payeeId);
        EXPECT_EQ(0u, e.tagged.projectId);
        EXPECT_EQ(20000, e.date);
        EXPECT_EQ(20000, e.secondDate);
        EXPECT_EQ(completed ? 2 : 1, e.status);
        EXPECT_EQ(1, e.task);
        EXPECT_EQ(2, e.priority);
        EXPECT_EQ(0u, e.filesId);
        EXPECT_EQ(72u, Body(e).size());
    }
    TEvent cut;
    EXPECT_FALSE(Read(cut, Bytes(40, 0), 0).ok);
}

// Only the schedule differs from the current version. The 72 bytes from 36 onward are copied as
// they are to offset 40, which the slice comparison near the end confirms.
TEST(OlderRecords, ScheduledEventVersion0)
{
    Block b(108);
    b.U8(0, 3).U8(36, 0xAA).U64(36 + 8, 6).U64(68, 42).I32(68 + 24, 555).U8(68 + 36, 0).U8(68 + 37, 2).U8(68 + 38, 4);
    TScheduledEvent e;
    e.schedule.noEntries = 1;
    ASSERT_TRUE(Read(e, b.bytes(), 0).ok);
    EXPECT_EQ(3, e.schedule.kind);
    EXPECT_EQ(0, e.schedule.noEntries);
    EXPECT_EQ(6u, e.tagged.familyMemberId);
    EXPECT_EQ(42u, e.nameId);
    EXPECT_EQ(555, e.date);
    EXPECT_EQ(0, e.task);
    EXPECT_EQ(2, e.status);
    EXPECT_EQ(4, e.priority);
    const Bytes out = Body(e);
    ASSERT_EQ(112u, out.size());
    EXPECT_EQ(Bytes(b.bytes().begin() + 36, b.bytes().end()), Bytes(out.begin() + 40, out.end()));
    TScheduledEvent cut;
    EXPECT_FALSE(Read(cut, Bytes(30, 0), 0).ok);
}

// The limits are dropped only if the marker is 0 and the interval is not. The flags are cleared,
// but the two limit dates survive, and the marker is 1 after every read.
TEST(OlderRecords, BudgetLimitsMarker)
{
    struct Case {
        uint32_t interval;
        uint8_t marker;
        uint8_t limitsAfter;
    };
    const Case cases[] = {{3, 0, 0}, {3, 1, 1}, {0, 0, 1}};
    for (const auto& c : cases) {
        Block b(104);
        b.U32(64, c.interval).U8(68, 1).U8(69, c.marker).I32(72, 100).U8(76, 1).I32(80, 200);
        TBudget budget;
        ASSERT_TRUE(Read(budget, b.bytes(), 1).ok);
        EXPECT_EQ(c.limitsAfter, budget.startLimitOn) << c.interval << "/" << int(c.marker);
        EXPECT_EQ(c.limitsAfter, budget.endLimitOn);
        EXPECT_EQ(1, budget.limitsMarker);
        EXPECT_EQ(100, budget.startLimit);
        EXPECT_EQ(200, budget.endLimit);
    }
}

// Version 0 has no marker at all, so it behaves like marker 0: an interval of 3 clears both limit
// flags, an interval of 0 keeps them.
TEST(OlderRecords, BudgetVersion0)
{
    for (uint32_t interval : {3u, 0u}) {
        Block b(92);
        b.U64(0, 1).U64(8, 2).U64(16, 100001).U64(24, 7).U64(32, 8).U64(40, 9).F64(48, 250.0).U32(56, interval);
        // Byte 61, set to 0xEE, follows startLimitOn just as the marker does in the current
        // layout. It must not be taken for a marker, or the limits would survive with interval 3.
        b.U8(60, 1).U8(61, 0xEE).I32(64, 300).U8(68, 1).I32(72, 400).U8(76, 1).I32(80, 12);
        b.U8(84, 1).U8(85, 0).U8(86, 1).U8(87, 0).U8(88, 0x5A).U8(89, 1).U8(90, 1).U8(91, 0);
        TBudget budget;
        ASSERT_TRUE(Read(budget, b.bytes(), 0).ok);
        EXPECT_EQ(1u, budget.nameId);
        EXPECT_EQ(2u, budget.commentId);
        EXPECT_EQ(100001u, budget.currencyId);
        EXPECT_EQ(7u, budget.tagged.categoryId);
        EXPECT_EQ(8u, budget.tagged.familyMemberId);
        EXPECT_EQ(9u, budget.tagged.payeeId);
        EXPECT_EQ(0u, budget.tagged.projectId);
        EXPECT_EQ(250.0, budget.amount);
        EXPECT_EQ(interval, budget.interval);
        EXPECT_EQ(interval ? 0 : 1, budget.startLimitOn);
        EXPECT_EQ(interval ? 0 : 1, budget.endLimitOn);
        EXPECT_EQ(300, budget.startLimit);
        EXPECT_EQ(400, budget.endLimit);
        EXPECT_EQ(1, budget.accumulate);
        EXPECT_EQ(12, budget.historyDepth);
        EXPECT_EQ(1, budget.incomes);
        EXPECT_EQ(0, budget.expenses);
        EXPECT_EQ(1, budget.transfers);
        EXPECT_EQ(0, budget.loans);
        EXPECT_EQ(0x5A, budget.reserved96);
        EXPECT_EQ(1, budget.leaveOutUncleared);
        EXPECT_EQ(1, budget.customInclude);
        EXPECT_EQ(0, budget.customExclude);
        EXPECT_EQ(1, budget.limitsMarker);
        const Bytes out = Body(budget);
        ASSERT_EQ(104u, out.size());
        // These are the reserved bytes that version 0 cannot supply; they have to be written as 0.
        // Byte 96 is the exception, since it carries over the 0x5A stored at 88.
        for (size_t at : {70, 71, 77, 78, 79, 85, 86, 87, 100, 101, 102, 103}) EXPECT_EQ(0, out[at]) << at;
        EXPECT_EQ(0x5A, out[96]);
    }
}

// Neither old version stores the fixed flag, so it is cleared beforehand and must come back as 1.
// Version 1 lacks the 8 bytes from 96 to 103; version 0 also lacks the 8-byte project id, hence
// 120 and 112 bytes.
TEST(OlderRecords, LoanVersions)
{
    Block v1(120);
    v1.U64(8, 3).U64(32, 1).U64(40, 2).U64(48, 100).U64(56, 101).U64(64, 555).U8(72, 0).U8(73, 0xEE);
    v1.F64(80, 500.0).F64(88, 550.0).F64(96, 10.0).I32(104, 6).U8(108, 0).U8(109, 1).I32(112, 900).I32(116, 950);
    TLoan a;
    a.fixed = 0;
    ASSERT_TRUE(Read(a, v1.bytes(), 1).ok);
    EXPECT_EQ(3u, a.tagged.familyMemberId);
    EXPECT_EQ(1u, a.nameId);
    EXPECT_EQ(100u, a.accountId);
    EXPECT_EQ(555u, a.linkedTransactionId);
    EXPECT_EQ(0, a.borrowed);
    EXPECT_EQ(0, a.reserved73);
    EXPECT_EQ(500.0, a.amount);
    EXPECT_EQ(550.0, a.amountToPay);
    EXPECT_EQ(10.0, a.interestRate);
    EXPECT_EQ(6, a.months);
    EXPECT_EQ(0, a.interestOnce);
    EXPECT_EQ(1, a.annuity);
    EXPECT_EQ(900, a.date);
    EXPECT_EQ(950, a.repaymentDate);
    EXPECT_EQ(1, a.fixed);
    const Bytes out = Record(a);
    EXPECT_EQ(2u, U32At(out, 28));
    EXPECT_EQ(128u, out.size() - 40);

    Block v0(112);
    v0.U64(0, 1).U64(8, 2).U64(16, 100).U64(24, 101).U64(32, 7).U64(40, 8).U64(48, 9).U64(56, 555).U8(64, 1);
    v0.F64(72, 40.0).F64(80, 44.0).F64(88, 5.0).I32(96, 24).U8(100, 1).U8(101, 0).I32(104, 10).I32(108, 20);
    TLoan b;
    b.fixed = 0;
    ASSERT_TRUE(Read(b, v0.bytes(), 0).ok);
    EXPECT_EQ(7u, b.tagged.categoryId);
    EXPECT_EQ(8u, b.tagged.familyMemberId);
    EXPECT_EQ(9u, b.tagged.payeeId);
    EXPECT_EQ(0u, b.tagged.projectId);
    EXPECT_EQ(101u, b.currencyId);
    EXPECT_EQ(555u, b.linkedTransactionId);
    EXPECT_EQ(44.0, b.amountToPay);
    EXPECT_EQ(24, b.months);
    EXPECT_EQ(20, b.repaymentDate);
    EXPECT_EQ(1, b.fixed);
}

// A code is stored as three bytes, one per character. Longer text is cut, shorter text is filled
// up with zeros, and GetCode stops at the first zero.
TEST(CurrencyCode, BytesAndText)
{
    struct Case {
        std::u16string set;
        std::array<uint8_t, 3> bytes;
        std::u16string get;
    };
    const Case cases[] = {
        {u"EUR", {0x45, 0x55, 0x52}, u"EUR"},
        {u"US", {0x55, 0x53, 0}, u"US"},
        {u"", {0, 0, 0}, u""},
        {u"ABCD", {0x41, 0x42, 0x43}, u"ABC"},
        {u"\u00c4\u00d6\u00dc", {0xC4, 0xD6, 0xDC}, u"\u00c4\u00d6\u00dc"},
        {u"\u0141X", {0x41, 0x58, 0}, u"AX"}, // only the low 8 bits are kept
    };
    for (const auto& c : cases) {
        TCurrency cur;
        cur.SetCode(c.set);
        EXPECT_EQ(c.bytes, cur.code);
        EXPECT_EQ(c.get, cur.GetCode());
    }
    TCurrency gap;
    gap.code = {0x41, 0x00, 0x42};
    EXPECT_EQ(u"A", gap.GetCode());
}

// SetPair returns true only if it exchanged the ids; equal ids are not exchanged. The ids with the
// top bit set prove an unsigned comparison, since as a signed number 1 << 63 would be smaller than
// 7.
TEST(ExRatePair, SmallerIdFirst)
{
    struct Case {
        uint64_t a, b;
        bool swapped;
        uint64_t first, second;
    };
    const Case cases[] = {
        {100002, 100000, true, 100000, 100002},
        {100000, 100002, false, 100000, 100002},
        {5, 5, false, 5, 5},
        {1ull << 63, 7, true, 7, 1ull << 63},
        {7, 1ull << 63, false, 7, 1ull << 63},
    };
    for (const auto& c : cases) {
        TExRateHeader h;
        EXPECT_EQ(c.swapped, h.SetPair(c.a, c.b));
        EXPECT_EQ(c.first, h.first);
        EXPECT_EQ(c.second, h.second);
    }
    TExRateHeader x, y;
    x.SetPair(1, 9);
    y.SetPair(2, 3);
    // The first id decides: 1 comes before 2 although the second ids are 9 and 3.
    EXPECT_TRUE(ExRateCompare(x, y));
    EXPECT_FALSE(ExRateCompare(y, x));
}

// The view state is stored as two u64 ids and two 4-byte dates right behind the icon, and must
// read back equal.
TEST(UserRecord, ViewStateFillsBytes40To63)
{
    TUser u;
    u.icon = 5;
    u.view = ViewState{100001, 4242, 19000, 19030};
    const Bytes b = Body(u);
    EXPECT_EQ(5u, U32At(b, 36));
    EXPECT_EQ(100001u, U64At(b, 40));
    EXPECT_EQ(4242u, U64At(b, 48));
    EXPECT_EQ(19000, I32At(b, 56));
    EXPECT_EQ(19030, I32At(b, 60));
    TUser back;
    ASSERT_TRUE(Read(back, b, 0).ok);
    EXPECT_EQ(u.view, back.view);
}
