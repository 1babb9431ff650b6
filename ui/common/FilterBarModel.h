#pragma once
// TFilterBarModel: what the filter bar (TFrameFilters) holds and decides. Eleven on/off filters,
// numbered by the tags of their buttons, and what each keeps:
//   0 accounts (a set of ids), 1 categories of the current category root, 2 family members,
//   3 payees, 4 projects, 5 tags (lists of ids in the order chosen), 6 favourites (checked or
//   not), 7 priority, 8 transaction status, 9 event status, 10 loan status (one choice each).
// The bar runs no query: every change that matters posts message 1034 to the host (coalesced, so
// a burst makes one refill), which reads the results through the getters; a filter that is off
// gives an empty set or list. Nothing is posted while the bar is not initialised, and nothing is
// stored: a new bar starts with every filter off and nothing chosen.
//
// The accounts menu is made here as data at every Refresh; the other five entry menus are built by
// the widget (BuildKindMenu) at their first opening after a Refresh, into the maps kept here. A menu
// item chooses its entry when the entry still exists, else the widget runs a picker and hands its
// answer back. User interface thread only.
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "platform/PostedMessage.h"
#include "ui/common/KindMenu.h"

namespace ui {

class TFilterBarModel {
public:
    enum TFilter : int {
        fAccount = 0,
        fCategory,
        fFamily,
        fPayee,
        fProject,
        fTag,
        fFavorites,
        fPriority,
        fTransactionStatus,
        fEventStatus,
        fLoanStatus,
        kFilterCount
    };
    // The fixed roots of the lists the entry filters offer (the category filter's is the bar's).
    static uint64_t ListRoot(int filter, uint64_t categoryRoot);

    struct TAccountItem {
        QString ObjectName;
        QString Caption;
        int32_t Icon = 0;
        int Tag = 0;
        bool Separator = false;
    };
    struct TAccountEntry {
        uint64_t Id = 0;
        QString Name;
        int32_t Icon = 0;
    };

    // Once (ignored while initialised): every filter off.
    void Init(platform::TPostFunction post, const QString& section, uint64_t categoryRoot);
    // Choices, flags and menus stay.
    void Deinit();
    bool Initialised() const { return initialised_; }
    const QString& Section() const { return section_; }
    uint64_t CategoryRoot() const { return categoryRoot_; }

    // The base captions of the six list buttons and the first items of their menus, tag order.
    void SetTexts(std::array<QString, 6> baseCaptions, std::array<QString, 6> firstItems);
    const QString& FirstItemText(int filter) const { return firstItems_[static_cast<size_t>(filter)]; }

    // Refresh: the accounts menu made anew from the accounts in query order; the maps of the other
    // menus emptied, so that they are built at their next opening.
    void RebuildAccountsMenu(const std::vector<TAccountEntry>& accounts);
    const std::vector<TAccountItem>& AccountsMenu() const { return accountItems_; }
    // The map of a list filter's menu (1 to 5), item tag to entry id; empty until it is built.
    TKindMenuIds& ListMenuIds(int filter) { return listIds_[static_cast<size_t>(filter - 1)]; }
    const TKindMenuIds& ListMenuIds(int filter) const { return listIds_[static_cast<size_t>(filter - 1)]; }
    // Changes the category root: the category choice of the root left is remembered and that of
    // the new root comes back (empty for a root not seen before). The filter's flag stays.
    void SwitchCategoryRoot(uint64_t root);

    // Message 1025 (a click on a filter's button): a tag below 11 switches its filter; then the
    // host is told in any case.
    void ToggleFilter(int tag);
    void NotifyHost() const;

    // Choosing in the accounts menu: true when the item's account exists (the choice is that
    // account alone); false when the picker has to run (the first item, or a deleted account).
    bool ChooseAccountItem(int tag, const std::function<bool(uint64_t)>& accountExists);
    void SetAccountChoice(std::set<uint64_t> ids) { accounts_ = std::move(ids); }
    // The same for the list menus: true when the item's entry exists.
    bool ChooseListItem(int filter, int tag, const std::function<bool(uint64_t)>& entryExists);
    void SetListChoice(int filter, std::vector<uint64_t> ids);
    // After a choice from an entry menu (and its picker): a filter with something chosen is
    // switched on, and a filter that is on tells the host.
    void FinishChoice(int filter);
    // A fixed menu (6 to 10): the item is chosen, the filter switched on, the host told.
    void ChooseFixed(int filter, int item);
    // The chosen item of a fixed menu: favourites 0 checked 1 unchecked; priority 0 very low .. 4
    // very high; transaction status 0 uncleared 1 cleared 2 reconciled; event status 0 failed 1 in
    // progress 2 completed; loan status 0 in progress 1 completed.
    int FixedChoice(int filter) const { return fixed_[static_cast<size_t>(filter - fFavorites)]; }

    // The search box's text changed: true when the host is to be told after the pause (a text),
    // false when it was told now (an emptied box).
    bool SearchChanged(const QString& text);

    // The caption of a list button (0 to 5): the one chosen entry's name (empty when it no longer
    // exists), the base caption with nothing chosen, else the base caption and the count.
    QString ListCaption(int filter, const std::function<QString(uint64_t)>& nameOf) const;
    // Re-layout of the toolbar: whether it should show captions, given whether it shows them now,
    // its width and the width it has.
    bool WantsCaptions(bool showingCaptions, int toolbarWidth, int panelWidth);

    // --- results ---------------------------------------------------------------------------
    bool IsFilterOn(int tag) const { return tag >= 0 && tag < kFilterCount && on_[static_cast<size_t>(tag)]; }
    void GetAccountIds(std::set<uint64_t>& ids) const;
    void GetCategoryIds(std::vector<uint64_t>& ids) const { GetList(fCategory, ids); }
    void GetFamilyIds(std::vector<uint64_t>& ids) const { GetList(fFamily, ids); }
    void GetPayeeIds(std::vector<uint64_t>& ids) const { GetList(fPayee, ids); }
    void GetProjectIds(std::vector<uint64_t>& ids) const { GetList(fProject, ids); }
    void GetTagIds(std::vector<uint64_t>& ids) const { GetList(fTag, ids); }
    bool GetFavoritesChecked() const { return FixedChoice(fFavorites) == 0; }
    int GetPriority() const { return FixedChoice(fPriority); }
    int GetTransactionStatus() const { return FixedChoice(fTransactionStatus); }
    int GetEventStatus() const { return FixedChoice(fEventStatus); }
    int GetLoanStatus() const { return FixedChoice(fLoanStatus); }
    // The choice of a filter whether it is on or not (the captions, the pickers' start).
    size_t ChoiceCount(int filter) const;
    const std::set<uint64_t>& AccountChoice() const { return accounts_; }
    const std::vector<uint64_t>& ListChoice(int filter) const { return lists_[static_cast<size_t>(filter - 1)]; }

private:
    void GetList(int filter, std::vector<uint64_t>& ids) const;
    std::vector<uint64_t>& List(int filter) { return lists_[static_cast<size_t>(filter - 1)]; }

    bool initialised_ = false;
    platform::TPostFunction post_;
    QString section_ = QStringLiteral("Filters");
    uint64_t categoryRoot_ = 0;
    int captionedWidth_ = 0;
    std::array<bool, kFilterCount> on_{};
    std::map<uint64_t, std::vector<uint64_t>> rememberedCategories_;
    std::set<uint64_t> accounts_;
    std::array<std::vector<uint64_t>, 5> lists_; // categories, family members, payees, projects, tags
    std::array<int, 5> fixed_{0, 2, 1, 1, 0};
    std::vector<TAccountItem> accountItems_;
    std::map<int, uint64_t> accountTags_;
    std::array<TKindMenuIds, 5> listIds_;
    std::array<QString, 6> baseCaptions_;
    std::array<QString, 6> firstItems_;
};

} // namespace ui
