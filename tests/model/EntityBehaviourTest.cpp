// What entities do in memory: defaults, copies between patterns and entries, tag lists.
#include <gtest/gtest.h>

#include "model/Budget.h"
#include "model/Clock.h"
#include "model/Event.h"
#include "model/Loan.h"
#include "model/ScheduledTransaction.h"
#include "model/SortOrder.h"

using namespace vemar;

namespace {

// Holds the clock at 1 March 2024 for the life of a test, so defaults derived from today have a
// known value.
class Pinned : public ::testing::Test {
protected:
    FixedClock clock_{CivilDay{2024, 3, 1}, 0};
    // Declared after clock_, which it is built from: members are destroyed in reverse order, so
    // the pin is gone before its clock.
    ScopedClock pin_{clock_};
    // ADate::Encode counts months from 0 and CivilDay from 1, so the 2 here and the 3 above both
    // mean March.
    const ADate today_ = ADate::Encode(2024, 2, 1);
};

// Sets ids, figures and texts to recognisable values, so a copy that drops or swaps fields shows
// up. signedAmount, occurrence and the entity's own id are left alone; tests that need them set
// them afterwards.
void FillTransaction(TTransaction& t)
{
    t.fromAccountId = 1;
    t.toAccountId = 0;
    t.splitId = 3;
    t.loanId = 4;
    t.descriptionId = 11;
    t.commentId = 12;
    t.custom1Id = 13;
    t.custom3Id = 14;
    t.filesId = 15;
    t.currencyId = 5;
    t.date = 19000;
    t.amountOut = 12.5;
    t.quantity = 2;
    t.status = TTransaction::kReconciled;
    t.custom2 = 1;
    t.currencyAmount = 10;
    t.tax = 1.5;
    t.tagged = TTaggedPart{21, 22, 23, 24};
    t.tags = {31, 32};
    t.description = u"d";
    t.comment = u"c";
    t.custom1 = u"1";
    t.custom3 = u"3";
    t.files = u"f;";
    // The first two values come back through IsReadOnly() and IsHidden(), the third through
    // GetOwner().
    t.SetOwner(1, 1, 77);
}

} // namespace

using Defaults = Pinned;

TEST_F(Defaults, NewTransactionEventAndLoan)
{
    TTransaction t;
    EXPECT_EQ(1, t.status);
    EXPECT_EQ(1.0, t.quantity);
    EXPECT_EQ(today_, t.date);
    EXPECT_EQ(0, t.occurrence);
    EXPECT_FALSE(t.IsTransfer());
    EXPECT_FALSE(t.tagsLoaded);

    TEvent e;
    EXPECT_EQ(today_, e.date);
    EXPECT_EQ(today_, e.secondDate);
    EXPECT_EQ(1, e.task);
    EXPECT_EQ(1, e.status);
    EXPECT_EQ(2, e.priority);

    TLoan l;
    EXPECT_EQ(1, l.borrowed);
    EXPECT_EQ(1, l.fixed);
    EXPECT_EQ(12, l.months);
    EXPECT_EQ(today_ + 30, l.repaymentDate);

    TBudget b;
    EXPECT_EQ(today_, b.startLimit);
    EXPECT_EQ(today_ + 30, b.endLimit);
}

// SetDefaults() puts ids and figures back but leaves texts and tags: descriptionId drops to 0
// while description is still "d".
TEST_F(Defaults, SetDefaultsKeepsTextsAndTags)
{
    TTransaction t;
    FillTransaction(t);
    t.signedAmount = 5;
    t.occurrence = 1;
    t.SetDefaults();
    EXPECT_EQ(0u, t.tagged.categoryId);
    EXPECT_EQ(0u, t.fromAccountId);
    EXPECT_EQ(0u, t.descriptionId);
    EXPECT_EQ(1.0, t.quantity);
    EXPECT_EQ(0, t.occurrence);
    EXPECT_EQ(0.0, t.signedAmount);
    EXPECT_EQ(u"d", t.description);
    EXPECT_EQ((std::vector<uint64_t>{31, 32}), t.tags);
}

// The price is the size of signedAmount divided by the quantity: -30 over 3 gives 10. A quantity
// of 0 or below yields price 0. With both accounts set the entry is a transfer and counts as one
// unit whatever is stored, so 5 reads as 1 and the price is 30.
TEST(TransactionFigures, QuantityAndPrice)
{
    struct Case {
        uint64_t from, to;
        double quantity, signedAmount, expectedQuantity, price;
    };
    const Case cases[] = {
        {1, 0, 3.0, -30.0, 3.0, 10.0}, {0, 2, 3.0, 30.0, 3.0, 10.0}, {1, 0, 0.0, -30.0, 0.0, 0.0},
        {1, 0, -2.0, -30.0, -2.0, 0.0}, {1, 2, 5.0, -30.0, 1.0, 30.0},
    };
    for (const auto& c : cases) {
        TTransaction t;
        t.fromAccountId = c.from;
        t.toAccountId = c.to;
        t.quantity = c.quantity;
        t.signedAmount = c.signedAmount;
        EXPECT_EQ(c.from && c.to, t.IsTransfer());
        EXPECT_EQ(c.expectedQuantity, t.GetQuantity());
        EXPECT_EQ(c.price, t.GetPrice());
    }
}

// The target takes the pattern's content and owner but keeps its own id, type, occurrence and
// signedAmount. keepIds governs the text ids checked here: description arrives as "d" either way,
// while descriptionId is 11 with it and 0 without.
TEST(ScheduledCopies, CopyToTransactionMakesAnOccurrenceOfThePattern)
{
    for (bool keepIds : {false, true}) {
        TScheduledTransaction pattern;
        FillTransaction(pattern);
        pattern.SetId(500);
        pattern.schedule.noEntries = 1;
        TTransaction target;
        target.SetId(900);
        target.occurrence = 1;
        target.signedAmount = 7;
        pattern.CopyToTransaction(target, keepIds);
        EXPECT_EQ(900u, target.GetId());
        EXPECT_EQ(uint32_t{etTransaction}, target.GetType());
        EXPECT_EQ(1, target.occurrence);
        EXPECT_EQ(7.0, target.signedAmount);
        EXPECT_EQ(500u, target.sourceId);
        EXPECT_EQ(1, target.sourceNoEntries);
        EXPECT_EQ(77u, target.GetOwner());
        EXPECT_TRUE(target.IsReadOnly());
        EXPECT_TRUE(target.IsHidden());
        EXPECT_EQ(pattern.tagged, target.tagged);
        EXPECT_EQ(pattern.tags, target.tags);
        EXPECT_EQ(u"d", target.description);
        EXPECT_EQ(u"f;", target.files);
        EXPECT_EQ(19000, target.date);
        EXPECT_EQ(1.5, target.tax);
        EXPECT_EQ(keepIds ? 11u : 0u, target.descriptionId);
        EXPECT_EQ(keepIds ? 15u : 0u, target.filesId);
    }
}

// The opposite direction: the pattern takes the transaction's fields, tags and owner, while its id
// and schedule remain its own.
TEST(ScheduledCopies, AssignDataFillsThePatternAndKeepsItsSchedule)
{
    TTransaction source;
    FillTransaction(source);
    source.SetId(42);
    TScheduledTransaction pattern;
    pattern.SetId(500);
    pattern.schedule.kind = ScheduleRecord::kMonthly;
    pattern.schedule.stepOrDay = 15;
    pattern.AssignData(source);
    EXPECT_EQ(500u, pattern.GetId());
    EXPECT_EQ(ScheduleRecord::kMonthly, pattern.schedule.kind);
    EXPECT_EQ(15, pattern.schedule.stepOrDay);
    EXPECT_EQ(11u, pattern.descriptionId); // text ids always travel
    // Comparing the encoded forms covers many fields at once, without a line for each.
    EXPECT_EQ(source.EncodeFields(), pattern.EncodeFields());
    EXPECT_EQ(source.tags, pattern.tags);
    EXPECT_EQ(77u, pattern.GetOwner());
    pattern.AssignData(pattern); // a self copy changes nothing
    // Clearing the list before copying from the source would leave it empty here.
    EXPECT_EQ(source.tags, pattern.tags);
}

TEST(ScheduledCopies, EventPatterns)
{
    for (bool keepIds : {false, true}) {
        TScheduledEvent pattern;
        pattern.SetId(600);
        pattern.nameId = 1;
        pattern.commentId = 2;
        pattern.filesId = 3;
        pattern.name = u"Yoga";
        pattern.date = 19100;
        pattern.secondDate = 19101;
        // 0 and 4 differ from a new event's 1 and 2, so the checks below cannot pass on defaults.
        pattern.task = 0;
        pattern.priority = 4;
        pattern.tags = {8};
        pattern.schedule.noEntries = 1;
        pattern.SetOwner(0, 1, 5);
        TEvent target;
        target.SetId(901);
        pattern.CopyToEvent(target, keepIds);
        EXPECT_EQ(901u, target.GetId());
        EXPECT_EQ(0, target.occurrence);
        EXPECT_EQ(600u, target.sourceId);
        EXPECT_EQ(1, target.sourceNoEntries);
        EXPECT_EQ(19100, target.date);
        EXPECT_EQ(19101, target.secondDate);
        EXPECT_EQ(0, target.task);
        EXPECT_EQ(4, target.priority);
        EXPECT_EQ(u"Yoga", target.name);
        EXPECT_EQ((std::vector<uint64_t>{8}), target.tags);
        EXPECT_EQ(keepIds ? 1u : 0u, target.nameId);
        EXPECT_EQ(keepIds ? 3u : 0u, target.filesId);
        EXPECT_TRUE(target.IsHidden());
        EXPECT_EQ(5u, target.GetOwner());
    }
    // The way back: an event's data goes into a pattern that keeps id 7 and its weekly schedule.
    TEvent plain;
    plain.nameId = 9;
    plain.date = 5;
    TScheduledEvent pattern;
    pattern.SetId(7);
    pattern.schedule.kind = ScheduleRecord::kWeekly;
    pattern.AssignData(plain);
    EXPECT_EQ(7u, pattern.GetId());
    EXPECT_EQ(9u, pattern.nameId);
    EXPECT_EQ(5, pattern.date);
    EXPECT_EQ(ScheduleRecord::kWeekly, pattern.schedule.kind);
    EXPECT_EQ(0u, pattern.GetTableIndex());
    EXPECT_EQ(2u, plain.GetTableIndex());
}

// AddTag() appends in call order and returns false for a tag already in the list, which then stays
// as it was. Reset() clears the tagged part but not the tag list.
TEST(TaggedEntries, AddTagAndReset)
{
    TTransaction t;
    EXPECT_TRUE(t.AddTag(5));
    EXPECT_TRUE(t.AddTag(7));
    EXPECT_FALSE(t.AddTag(5));
    EXPECT_EQ((std::vector<uint64_t>{5, 7}), t.tags);
    t.tagged = TTaggedPart{1, 2, 3, 4};
    t.Reset();
    EXPECT_EQ(TTaggedPart{}, t.tagged);
    EXPECT_EQ((std::vector<uint64_t>{5, 7}), t.tags);
}

// The owner comes from the field that names the parent: a sort order uses ownerEntryId rather than
// userId, a tag its first constructor argument, a budget filter ownerBudgetId.
TEST(ChildEntries, OwnerIds)
{
    TSortOrder s;
    s.userId = 3;
    s.ownerEntryId = 9;
    EXPECT_EQ(9u, s.GetOwnerId());
    TTag tag(4, 8);
    EXPECT_EQ(4u, tag.GetOwnerId());
    TBudgetFilter f;
    f.ownerBudgetId = 6;
    EXPECT_EQ(6u, f.GetOwnerId());
}

// Two separate halves: ClearStrings() empties texts and tags but leaves the text ids, and
// ResetStringIds() zeroes text ids but leaves references such as accountId and currencyId.
TEST(ClearAndReset, WhatStays)
{
    TLoan l;
    l.name = u"n";
    l.tags = {1};
    l.repayments.resize(2);
    l.nameId = 3;
    l.accountId = 4;
    l.currencyId = 5;
    l.linkedTransactionId = 6;
    l.ClearStrings();
    EXPECT_TRUE(l.name.empty());
    EXPECT_TRUE(l.tags.empty());
    EXPECT_EQ(2u, l.repayments.size());
    EXPECT_EQ(3u, l.nameId);
    l.ResetStringIds();
    EXPECT_EQ(0u, l.nameId);
    EXPECT_EQ(4u, l.accountId);
    EXPECT_EQ(5u, l.currencyId);
    EXPECT_EQ(6u, l.linkedTransactionId);

    TTransaction t;
    FillTransaction(t);
    t.ClearStrings();
    EXPECT_TRUE(t.description.empty() && t.comment.empty() && t.files.empty() && t.tags.empty());
    EXPECT_EQ(11u, t.descriptionId);
    EXPECT_EQ(15u, t.filesId);

    TBudget b;
    b.currencyId = 100001;
    b.nameId = 2;
    b.ResetStringIds();
    EXPECT_EQ(0u, b.nameId);
    EXPECT_EQ(100001u, b.currencyId);
}
