#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "store/history/SuggestionModel.h"

// The history entries the suggestions keep between loads: what the model answers of each entry
// must be exactly what it was told, whatever the ids (64-bit, far apart, wrapping), and the entry
// offered for a group the newest one.

using namespace vemar;

namespace {

constexpr uint64_t kHigh = uint64_t{1} << 32;

struct Case {
    uint64_t id;
    SuggestionModel::Facts facts;
};

// Entries whose description lies near their id, far below or above it, across the 32-bit line,
// at the edges of a signed 32-bit distance, around the end of the id range, or nowhere.
std::vector<Case> Cases()
{
    auto facts = [](uint64_t description, bool scheduled, const char16_t* text, int32_t kind = kindExpense) {
        return SuggestionModel::Facts{kind, 300, description, scheduled, text};
    };
    return {
        {5, facts(6, false, u"Lunch")},
        {kHigh * 1024 + 3, facts(7, false, u"Lunch")},
        {10, facts(uint64_t{1} << 63, true, u"Rent")},
        {UINT64_MAX - 1, facts(2, false, u"Rent")}, // wraps around: 4 apart
        {kHigh + 1, facts(0, false, u"")},
        {kHigh * 7, facts(kHigh * 7 + INT32_MAX, false, u"Bus", kindIncome)},
        {kHigh * 9, facts(kHigh * 9 - (uint64_t{1} << 31) + 1, true, u"Bus")},
        {kHigh * 9 + 1, facts(kHigh * 9 + 1 - (uint64_t{1} << 31) + 2, false, u"Tram")},
        {kHigh * 11, facts(kHigh * 11 + uint64_t{INT32_MAX} + 1, false, u"Tram")},
        {kHigh * 13, facts(kHigh * 13 - (uint64_t{1} << 31), false, u"Tram")},
    };
}

void ExpectKnows(const SuggestionModel& model, const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        const std::optional<SuggestionModel::Facts> found = model.Find(c.id);
        ASSERT_TRUE(found) << c.id;
        EXPECT_EQ(*found, c.facts) << c.id;
        if (c.facts.descriptionId != 0) {
            EXPECT_EQ(model.TextOwner(c.facts.descriptionId), c.id) << c.id;
        }
    }
}

TEST(SuggestionModel, AnswersEachEntryAsItWasPutBuiltOrChanged)
{
    const std::vector<Case> cases = Cases();
    SuggestionModel put;
    for (const Case& c : cases)
        put.Put(c.id, c.facts);
    ExpectKnows(put, cases);
    EXPECT_EQ(put.EntryCount(), cases.size());

    // The same entries built at once from a source (scheduled transactions first, as a load gathers).
    AutoCompleteSource source;
    for (bool scheduled : {true, false})
        for (const Case& c : cases)
            if (c.facts.scheduled == scheduled)
                source.Add(c.id, c.facts.kind, c.facts.categoryId, c.facts.text, c.facts.descriptionId, scheduled);
    RowItems rowItems;
    auto lists = std::make_shared<const SuggestionListSet>(BuildSuggestionLists(source, CategorySnapshot{}, rowItems));
    SuggestionModel built;
    built.Build(source, rowItems, lists);
    ExpectKnows(built, cases);
    EXPECT_EQ(built.Items(), put.Items());

    // Every entry takes a new description placed as another's was (near or far), then half go.
    std::vector<Case> changed = cases;
    for (size_t i = 0; i < changed.size(); ++i) {
        const Case& other = cases[(i + 1) % cases.size()];
        changed[i].facts.descriptionId =
            other.facts.descriptionId == 0 ? 0 : changed[i].id + (other.facts.descriptionId - other.id) - 1000;
    }
    for (SuggestionModel* model : {&put, &built}) {
        for (const Case& c : changed)
            model->Put(c.id, c.facts);
        ExpectKnows(*model, changed);
        for (size_t i = 0; i < changed.size(); i += 2)
            model->Drop(changed[i].id);
        for (size_t i = 0; i < changed.size(); ++i) {
            const Case& c = changed[i];
            if (i % 2 == 0) {
                EXPECT_FALSE(model->Find(c.id)) << c.id;
                if (c.facts.descriptionId != 0) {
                    EXPECT_EQ(model->TextOwner(c.facts.descriptionId), 0u) << c.id;
                }
            } else {
                EXPECT_EQ(model->Find(c.id), c.facts) << c.id;
            }
        }
    }
}

TEST(SuggestionModel, OffersTheNewestTransactionBeforeAnyScheduledOne)
{
    // Ids that differ only above or only below the 32-bit line.
    const uint64_t older = kHigh - 1, newer = kHigh, scheduledId = 2 * kHigh, newest = 2 * kHigh + 1;
    const SuggestionGroup group{kindExpense, 300, u"RENT"};
    SuggestionModel model;
    auto rent = [](bool scheduled) { return SuggestionModel::Facts{kindExpense, 300, 0, scheduled, u"Rent"}; };
    auto offered = [&] {
        const std::optional<SuggestionModel::Offer> winner = model.Winner(group);
        return winner ? winner->id : 0;
    };
    model.Put(scheduledId, rent(true));
    EXPECT_EQ(offered(), scheduledId);
    model.Put(newer, rent(false));
    model.Put(older, rent(false));
    EXPECT_EQ(offered(), newer);
    model.Put(newest, rent(false));
    EXPECT_EQ(offered(), newest);
    model.Drop(newest);
    model.Drop(newer);
    EXPECT_EQ(offered(), older);
    model.Drop(older);
    EXPECT_EQ(offered(), scheduledId);
    model.Drop(scheduledId);
    EXPECT_EQ(offered(), 0u);
}

} // namespace
