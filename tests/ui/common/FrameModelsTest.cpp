// The plain classes of the list frames, driven without a screen.
#include <gtest/gtest.h>

#include <map>

#include "ui/common/BatchActionsModel.h"
#include "ui/common/ColumnChooserModel.h"
#include "ui/common/FilterBarModel.h"
#include "ui/common/FrameMessages.h"

namespace {

using namespace ui;

// Takes the place of the host window and keeps the messages in the order they were posted. The
// function that Post() returns holds a pointer to this object, so the Recorder must stay where it
// is while a model may still post through it.
struct Recorder {
    std::vector<platform::TMessage> posted;
    platform::TPostFunction Post()
    {
        return [this](int id, intptr_t w, intptr_t l) { posted.push_back({id, w, l}); };
    }
};

// Init is what connects the bar to its host: the toggle before it reaches nobody, and Init also
// sets the filters back to off. The values checked after it are the choices a bar has before the
// user picks anything.
TEST(FilterBarModel, ANewBarFiltersNothingAndTellsNobodyBeforeInit)
{
    TFilterBarModel bar;
    Recorder host;
    bar.ToggleFilter(1);
    EXPECT_TRUE(host.posted.empty());
    bar.Init(host.Post(), QStringLiteral("Transactions_Filters"), 4);
    for (int tag = 0; tag < TFilterBarModel::kFilterCount; ++tag)
        EXPECT_FALSE(bar.IsFilterOn(tag)) << tag; // Init switches every filter off
    // The vector starts with an id so that an empty result proves the call clears what it is
    // handed, not merely that it adds nothing.
    std::vector<uint64_t> ids{1};
    bar.GetCategoryIds(ids);
    EXPECT_TRUE(ids.empty());
    EXPECT_TRUE(bar.GetFavoritesChecked());
    EXPECT_EQ(bar.GetPriority(), 2);
    EXPECT_EQ(bar.GetTransactionStatus(), 1);
    EXPECT_EQ(bar.GetEventStatus(), 1);
    EXPECT_EQ(bar.GetLoanStatus(), 0);

    bar.ToggleFilter(11); // no such filter: nothing switches, the host still hears
    EXPECT_EQ(host.posted, (std::vector<platform::TMessage>{{kMsgRefresh, 0, 0}}));
    bar.ChooseFixed(TFilterBarModel::fTransactionStatus, 2);
    EXPECT_TRUE(bar.IsFilterOn(TFilterBarModel::fTransactionStatus));
    EXPECT_EQ(bar.GetTransactionStatus(), 2);
    bar.ChooseFixed(TFilterBarModel::fTransactionStatus, 2); // the same item again still tells
    // Three posts so far: one for the unknown tag 11 and one for each of the two choices of the
    // same item.
    EXPECT_EQ(host.posted.size(), 3u);

    // Deinit cuts the connection to the host, so the NotifyHost after it leaves the count at 3.
    bar.Deinit();
    bar.NotifyHost();
    EXPECT_EQ(host.posted.size(), 3u);
    EXPECT_EQ(bar.GetTransactionStatus(), 2); // choices stay
}

// The caption depends on how many entries are chosen: none gives the list's own text, one gives
// the entry's name from the lookup, several give the list's text with the count. The lookup here
// knows only id 7, so id 8 plays an entry that is gone and its single caption is empty.
TEST(FilterBarModel, CaptionsCountTheChoiceAndCategoryRootsKeepTheirOwn)
{
    TFilterBarModel bar;
    Recorder host;
    bar.Init(host.Post(), QStringLiteral("Calendar_Filters"), 4);
    bar.SetTexts({QStringLiteral("Accounts"), QStringLiteral("Categories"), QStringLiteral("Family"),
                  QStringLiteral("Payee"), QStringLiteral("Projects"), QStringLiteral("Tags")},
                 {});
    const auto names = [](uint64_t id) { return id == 7 ? QStringLiteral("Groceries") : QString(); };
    EXPECT_EQ(bar.ListCaption(TFilterBarModel::fTag, names), QStringLiteral("Tags"));
    bar.SetListChoice(TFilterBarModel::fTag, {7});
    EXPECT_EQ(bar.ListCaption(TFilterBarModel::fTag, names), QStringLiteral("Groceries"));
    bar.SetListChoice(TFilterBarModel::fTag, {8});
    EXPECT_EQ(bar.ListCaption(TFilterBarModel::fTag, names), QString()); // a deleted entry
    bar.SetListChoice(TFilterBarModel::fTag, {7, 8});
    EXPECT_EQ(bar.ListCaption(TFilterBarModel::fTag, names), QStringLiteral("Tags (2)"));

    // The category choice is kept for each root separately, while the on/off flag is common to
    // both. Root 4 holds {7, 8}; root 10 has no choice yet, so its caption is the plain text;
    // going back to 4 finds the two ids again.
    bar.SetListChoice(TFilterBarModel::fCategory, {7, 8});
    bar.ToggleFilter(TFilterBarModel::fCategory);
    bar.SwitchCategoryRoot(10); // to the events
    EXPECT_EQ(bar.ListCaption(TFilterBarModel::fCategory, names), QStringLiteral("Categories"));
    EXPECT_TRUE(bar.IsFilterOn(TFilterBarModel::fCategory)); // the flag stays
    bar.SwitchCategoryRoot(4); // and back
    EXPECT_EQ(bar.ListCaption(TFilterBarModel::fCategory, names), QStringLiteral("Categories (2)"));
}

// Follows a choice from the menu to the host: a Choose call answers whether the item could be
// taken, and FinishChoice then switches the filter on and posts. An answer of false tells the
// caller to open the picker instead.
TEST(FilterBarModel, MenusChooseWhatStillExistsAndFinishingSwitchesOn)
{
    TFilterBarModel bar;
    Recorder host;
    bar.Init(host.Post(), QStringLiteral("Filters"), 4);
    bar.SetTexts({}, {QStringLiteral("Select accounts..."), QStringLiteral("Select category..."), {}, {}, {}, {}});
    bar.RebuildAccountsMenu({{100, QStringLiteral("Cash"), 3}, {101, QStringLiteral("Bank"), 4}});
    const auto& items = bar.AccountsMenu();
    // The picker's item and a separator come before the accounts, and tags count the accounts from
    // 1. Bank is the second account, so it is the fourth item, at position 3, but has tag 2.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].ObjectName, QStringLiteral("BtSelectAccounts"));
    EXPECT_EQ(items[0].Tag, 0);
    EXPECT_TRUE(items[1].Separator);
    EXPECT_EQ(items[3].ObjectName, QStringLiteral("Account_Item101"));
    EXPECT_EQ(items[3].Tag, 2);

    const auto exists = [](uint64_t id) { return id == 100; };
    EXPECT_FALSE(bar.ChooseAccountItem(0, exists)); // the first item: the picker
    EXPECT_FALSE(bar.ChooseAccountItem(2, exists)); // deleted meanwhile: the picker too
    EXPECT_TRUE(bar.ChooseAccountItem(1, exists));
    bar.FinishChoice(TFilterBarModel::fAccount);
    std::set<uint64_t> accounts;
    bar.GetAccountIds(accounts);
    EXPECT_EQ(accounts, std::set<uint64_t>{100});
    // The one post comes from FinishChoice; neither the two refused items nor the accepted one
    // told the host by themselves.
    EXPECT_EQ(host.posted.size(), 1u);

    // A picker confirmed with nothing while the filter is off: nothing is posted.
    bar.SetListChoice(TFilterBarModel::fCategory, {});
    bar.FinishChoice(TFilterBarModel::fCategory);
    EXPECT_FALSE(bar.IsFilterOn(TFilterBarModel::fCategory));
    EXPECT_EQ(host.posted.size(), 1u);

    bar.ListMenuIds(TFilterBarModel::fCategory) = {{1, 4}, {2, 20}}; // as BuildKindMenu fills it
    // Tag 1 carries the root's id 4, which this lookup denies, so the caller has to turn to the
    // picker. Tag 2 carries entry 20, which then becomes the whole choice.
    EXPECT_FALSE(bar.ChooseListItem(TFilterBarModel::fCategory, 1, [](uint64_t id) { return id != 4; }));
    EXPECT_TRUE(bar.ChooseListItem(TFilterBarModel::fCategory, 2, [](uint64_t) { return true; }));
    EXPECT_EQ(bar.ListChoice(TFilterBarModel::fCategory), std::vector<uint64_t>{20});
    bar.RebuildAccountsMenu({});
    EXPECT_TRUE(bar.ListMenuIds(TFilterBarModel::fCategory).empty()); // a Refresh empties the menus
}

// The answer of SearchChanged says whether the caller should wait: true after typed text, when
// nothing has been posted yet, and false for an emptied box, when the host has already been told.
TEST(FilterBarModel, SearchTellsAtOnceOnlyWhenEmptied)
{
    TFilterBarModel bar;
    Recorder host;
    bar.Init(host.Post(), QStringLiteral("Filters"), 4);
    EXPECT_TRUE(bar.SearchChanged(QStringLiteral("a")));
    EXPECT_TRUE(host.posted.empty());
    EXPECT_FALSE(bar.SearchChanged(QString()));
    EXPECT_EQ(host.posted.size(), 1u);
}

// The calls build on each other. Captions go when they need 600 pixels and only 500 are there;
// they come back only when the room is more than ten pixels above those 600, so 605 is refused and
// 611 accepted. The margin keeps a bar at the border from switching back and forth.
TEST(FilterBarModel, TheToolbarShowsCaptionsWhileTheyFit)
{
    TFilterBarModel bar;
    EXPECT_TRUE(bar.WantsCaptions(true, 600, 700));
    EXPECT_FALSE(bar.WantsCaptions(true, 600, 500));
    EXPECT_FALSE(bar.WantsCaptions(false, 200, 605)); // within the ten pixels
    EXPECT_TRUE(bar.WantsCaptions(false, 200, 611));
}

// Order falls from 10 while the type rises, yet the model lists A, B, C, D: the rows stand in the
// order they are handed over, not sorted by Order.
TEST(ColumnChooserModel, MovesSwapRowsAndSaveWritesEveryListedColumn)
{
    std::vector<Settings::TColumn> columns;
    for (int type : {0, 1, 2, 3, 9}) {
        Settings::TColumn c;
        c.ColumnType = type;
        c.Order = 10 - type;
        c.Visible = type != 3;
        c.Caption = QString(QChar('A' + type));
        c.Disabled = type == 9;
        columns.push_back(c);
    }
    const auto order = [](const TColumnChooserModel& m) {
        QString s;
        for (const auto& c : m.Columns())
            s += c.Caption;
        return s;
    };
    // Each move starts from a fresh model with row 2, C, selected. A move exchanges two rows and
    // does not shift those between: Top swaps C with A, giving CBAD and not CABD. The selection
    // goes along with the moved row.
    struct Case {
        bool (TColumnChooserModel::*move)();
        const char* result;
        int selected;
    } cases[] = {
        {&TColumnChooserModel::Top, "CBAD", 0},
        {&TColumnChooserModel::Bottom, "ABDC", 3},
        {&TColumnChooserModel::Up, "ACBD", 1},
        {&TColumnChooserModel::Down, "ABDC", 3},
    };
    for (const Case& c : cases) {
        TColumnChooserModel model;
        model.LoadColumns(QStringLiteral("List_1"), columns);
        EXPECT_EQ(model.Selected(), 0);
        EXPECT_FALSE(model.CanMoveUp());
        EXPECT_EQ(order(model), QStringLiteral("ABCD")); // the disabled column is left out
        model.Select(2);
        EXPECT_TRUE((model.*c.move)());
        EXPECT_EQ(order(model), QString::fromLatin1(c.result));
        EXPECT_EQ(model.Selected(), c.selected);
    }

    TColumnChooserModel model;
    model.LoadColumns(QStringLiteral("List_1"), columns);
    // A move that has nowhere to go answers false.
    EXPECT_FALSE(model.Up()); // from the first row
    model.SetChecked(0, false);
    std::map<QString, int> written;
    model.SaveColumns([&written](const QString& section, const QString& key, int value) {
        EXPECT_EQ(section, QStringLiteral("List_1"));
        written[key] = value;
    });
    EXPECT_EQ(written.size(), 8u); // four columns, two keys each; nothing for the disabled one
    // The number in a key is the column's type, the value of ColumnsOrder its row counted from 0.
    // Column 0 has just been unchecked and column 3 was loaded hidden, so both store 0 for
    // ShowColumns, while column 2 stores 1.
    EXPECT_EQ(written[QStringLiteral("ColumnsOrder_0")], 0);
    EXPECT_EQ(written[QStringLiteral("ShowColumns_0")], 0);
    EXPECT_EQ(written[QStringLiteral("ColumnsOrder_3")], 3);
    EXPECT_EQ(written[QStringLiteral("ShowColumns_3")], 0);
    EXPECT_EQ(written[QStringLiteral("ShowColumns_2")], 1);
    EXPECT_EQ(written.count(QStringLiteral("ColumnsOrder_9")), 0u);
}

// A message carries only the code, once as wParam and once as lParam; the value that goes with it
// stays in the panel, and the host fetches it with the getter for that code.
TEST(BatchActionsModel, CodesCarryTheirValues)
{
    TBatchActionsModel panel;
    Recorder host;
    panel.ClickFavorites(); // not attached: nothing
    EXPECT_TRUE(host.posted.empty());
    panel.Init(host.Post(), 4, {true, true, false, true, false, true, true, true});
    panel.ClickFavorites();
    panel.ClickTransactionStatus();
    panel.ClickPriority();
    panel.ClickEventStatus();
    EXPECT_EQ(host.posted, (std::vector<platform::TMessage>{{kMsgBatchAction, 5, 5}, {kMsgBatchAction, 6, 6},
                                                             {kMsgBatchAction, 15, 15}, {kMsgBatchAction, 16, 16}}));
    // These are the values that a click on a button's body carries while nothing has been picked
    // from its menu.
    EXPECT_TRUE(panel.GetFavorite());
    EXPECT_EQ(panel.GetTransactionStatus(), 1);
    EXPECT_EQ(panel.GetPriority(), 2);
    EXPECT_EQ(panel.GetEventStatus(), 1);
    EXPECT_TRUE(panel.GetTagIds().empty());

    host.posted.clear();
    // The entries menus as AddKindMenuItems fills them: tag 1 the root, 2 the one entry.
    panel.SetKind(TBatchActionsModel::kCategory);
    // EntryIds maps menu tags to entry ids for the kind that is current, so the test fills it
    // again after each SetKind, as opening the menu would.
    panel.EntryIds() = {{1, 4}, {2, 60}};
    EXPECT_FALSE(panel.ChooseEntry(1, [](uint64_t id) { return id != 4; })); // the root item: a picker
    EXPECT_EQ(panel.EntryOfTag(1), 4u);
    EXPECT_EQ(panel.GetCategoryId(), 0u);
    EXPECT_TRUE(panel.ChooseEntry(2, [](uint64_t) { return true; }));
    EXPECT_EQ(panel.GetCategoryId(), 60u);
    panel.SetKind(TBatchActionsModel::kFamily);
    panel.EntryIds() = {{1, 6}, {2, 61}};
    EXPECT_TRUE(panel.ChooseEntry(2, [](uint64_t) { return true; }));
    EXPECT_EQ(panel.GetFamilyMemberId(), 61u);
    EXPECT_EQ(panel.GetCategoryId(), 60u); // each code reads only its own value
    panel.SetKind(TBatchActionsModel::kTags);
    panel.EntryIds() = {{1, 5}, {2, 50}};
    EXPECT_EQ(panel.KindRoot(panel.Kind()), 5u);
    panel.PickedTags(true, {50, 51});
    EXPECT_TRUE(panel.ChooseEntry(2, [](uint64_t) { return true; }));
    EXPECT_EQ(panel.GetTagIds(), std::vector<uint64_t>{50}); // one tag replaces the list
    panel.ClearEntry();
    EXPECT_TRUE(panel.GetTagIds().empty());
    panel.PickedOne(7, 0); // a cancelled picker posts nothing
    panel.PickedOne(11, 70);
    EXPECT_EQ(panel.GetProjectId(), 70u);
    const std::vector<int> codes = [&host] {
        std::vector<int> c;
        for (const auto& m : host.posted)
            c.push_back(static_cast<int>(m.wParam));
        return c;
    }();
    // In order: the category, the family member, the two picked tags, the single tag, the cleared
    // tags and the project. The refused root item and the cancelled picker left no code behind.
    // The three tag actions share code 4, since each changes the value of the same list.
    EXPECT_EQ(codes, (std::vector<int>{1, 2, 4, 4, 4, 14}));
}

TEST(BatchActionsModel, TextsAccessAndOwner)
{
    TBatchActionsModel panel;
    Recorder host;
    panel.Init(host.Post(), 4, {true, true, false, true, false, true, true, true});
    TBatchActionsModel::TTexts texts;
    texts.Rename = QStringLiteral("Rename");
    panel.SetTexts(texts);
    panel.MeasureCaptions({QStringLiteral("Categorize"), QStringLiteral("Read and write")},
                          [](const QString& s) { return static_cast<int>(s.size()) * 4; });
    EXPECT_EQ(panel.PanelWidth(), 140); // every caption under 60 pixels: 100 + 40
    // The longest caption is counted in characters, 14 for "Read and write"; at 4 pixels each it
    // measures 56, which is why the width stays at its smallest.
    EXPECT_EQ(panel.LongestCaption(), 14);
    TBatchActionsModel wide;
    wide.MeasureCaptions({QStringLiteral("x")}, [](const QString&) { return 300; });
    // A caption of 300 pixels does not widen the panel beyond 250.
    EXPECT_EQ(wide.PanelWidth(), 250);
    panel.Refresh(QStringLiteral("Very long custom field name #1"), QString(), false,
                  {{0, QStringLiteral("Administrator"), 0, 0}, {9, QStringLiteral("Ann"), 0, 0}});
    // No field has been chosen yet, so the click has to ask for one first.
    EXPECT_EQ(panel.ClickRename(), TBatchActionsModel::TNext::RenameMenu);
    panel.SetRenameField(2);
    EXPECT_EQ(panel.RenameCaption(), QStringLiteral("Very long cu..."));
    // Cut between characters: never half of an emoji before the dots.
    panel.Refresh(QStringLiteral("Very long c\U0001F600stom field name #1"), QString(), false,
                  {{0, QStringLiteral("Administrator"), 0, 0}, {9, QStringLiteral("Ann"), 0, 0}});
    // The cut keeps 12 UTF-16 units before the dots, as in "Very long cu...". Here the emoji takes
    // units 12 and 13, so a cut after 12 would split it; the text ends after unit 11 instead.
    EXPECT_EQ(panel.RenameCaption(), QStringLiteral("Very long c..."));
    // False stands for a cancelled prompt: its text is dropped and nothing is posted.
    panel.TextEntered(false, QStringLiteral("ignored"));
    EXPECT_TRUE(host.posted.empty());
    panel.TextEntered(true, QString()); // an empty text is a text
    EXPECT_EQ(host.posted.back(), (platform::TMessage{kMsgBatchAction, 9, 9}));

    // A user other than the administrator: no owner menu, no owner code.
    EXPECT_EQ(panel.SetAccess(TBatchActionsModel::aOwner), TBatchActionsModel::TNext::Nothing);
    panel.ChooseOwner(2, [](uint64_t) { return true; });
    EXPECT_EQ(host.posted.size(), 1u);
    // The same two users, but now the flag says that the administrator is at work, which opens the
    // owner menu.
    panel.Refresh(QString(), QString(), true, {{0, QStringLiteral("Administrator"), 0, 0}, {9, QStringLiteral("Ann"), 0, 0}});
    EXPECT_EQ(panel.ClickAccess(), TBatchActionsModel::TNext::OwnerMenu);
    // Owner tags count the users from 1: tag 2 is Ann with id 9, tag 1 the administrator with id
    // 0. An owner id of 0 is therefore a real answer and is posted like any other.
    panel.ChooseOwner(2, [](uint64_t) { return true; });
    EXPECT_EQ(panel.GetOwnerId(), 9u);
    panel.ChooseOwner(1, [](uint64_t) { return true; }); // the administrator's record
    EXPECT_EQ(panel.GetOwnerId(), 0u);
    EXPECT_EQ(host.posted.back(), (platform::TMessage{kMsgBatchAction, 13, 13}));
    // In these two-item menus tag 1 means yes and tag 2 means no.
    panel.ChooseReadOnly(1);
    EXPECT_TRUE(panel.GetReadOnly());
    panel.ChooseHidden(2);
    EXPECT_FALSE(panel.GetHidden());
}

// ApplyTags changes the entry's own list in place. From {5, 7} with {7, 9, 5, 11} chosen, 7 and 5
// are there already, so 9 and 11 go to the end. In {3, 3} the second 3 meets the one just added
// and is skipped. The order of the tags already present never changes in these cases, and an empty
// choice removes them.
TEST(BatchActionsModel, TagsAreAppendedOnlyWhenNewAndClearedByAnEmptyChoice)
{
    struct Case {
        std::vector<uint64_t> entry, chosen, result;
    } cases[] = {
        {{5, 7}, {7, 9, 5, 11}, {5, 7, 9, 11}},
        {{}, {3, 3}, {3}},
        {{5, 7}, {}, {}},
        {{7, 5}, {5}, {7, 5}},
    };
    for (const Case& c : cases) {
        std::vector<uint64_t> tags = c.entry;
        TBatchActionsModel::ApplyTags(tags, c.chosen);
        EXPECT_EQ(tags, c.result);
    }
}

} // namespace
