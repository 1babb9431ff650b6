/*
 * Keeps the filter flags and choices as plain data and tells the host when a change calls for a
 * refill. Choices arrive from menus and pickers, then FinishChoice or ChooseFixed sets the flag
 * and posts. The result getters for accounts and lists look at the flag first, so switching such a
 * filter off hides its choice without losing it. The five lists sit in an array at filter number
 * minus one.
 */
#include "ui/common/FilterBarModel.h"

#include "ui/common/FrameMessages.h"

namespace ui {

uint64_t TFilterBarModel::ListRoot(int filter, uint64_t categoryRoot)
{
    switch (filter) {
    case fCategory:
        return categoryRoot;
    case fFamily:
        return 6;
    case fPayee:
        return 7;
    case fProject:
        return 11;
    case fTag:
        return 5;
    default:
        return 0;
    }
}

void TFilterBarModel::Init(platform::TPostFunction post, const QString& section, uint64_t categoryRoot)
{
    if (initialised_)
        return;
    post_ = std::move(post);
    section_ = section;
    categoryRoot_ = categoryRoot;
    // Only the flags are cleared: choices left from before a Deinit survive, and count again once
    // their filter is switched on.
    on_.fill(false);
    initialised_ = true;
}

void TFilterBarModel::Deinit()
{
    post_ = nullptr;
    initialised_ = false;
}

void TFilterBarModel::SetTexts(std::array<QString, 6> baseCaptions, std::array<QString, 6> firstItems)
{
    baseCaptions_ = std::move(baseCaptions);
    firstItems_ = std::move(firstItems);
}

void TFilterBarModel::RebuildAccountsMenu(const std::vector<TAccountEntry>& accounts)
{
    accountItems_.clear();
    accountTags_.clear();
    accountItems_.push_back({QStringLiteral("BtSelectAccounts"), firstItems_[fAccount], 0, 0, false});
    accountItems_.push_back({QStringLiteral("AccMenu_Separator"), QStringLiteral("-"), 0, 0, true});
    // Tags run from 1 in account order, so accounts 40 and 17 get tags 1 and 2; tag 0 stays out of
    // accountTags_ and leads to the picker.
    int tag = 0;
    for (const TAccountEntry& account : accounts) {
        ++tag;
        accountItems_.push_back({QStringLiteral("Account_Item") + QString::number(account.Id), account.Name, account.Icon, tag, false});
        accountTags_[tag] = account.Id;
    }
    for (TKindMenuIds& ids : listIds_)
        ids.clear();
}

void TFilterBarModel::SwitchCategoryRoot(uint64_t root)
{
    if (root != categoryRoot_) {
        // Saved before the list is overwritten. The host is not told here.
        rememberedCategories_[categoryRoot_] = List(fCategory);
        List(fCategory) = rememberedCategories_[root];
        categoryRoot_ = root;
    }
}

void TFilterBarModel::ToggleFilter(int tag)
{
    if (tag >= 0 && tag < kFilterCount)
        on_[static_cast<size_t>(tag)] = !on_[static_cast<size_t>(tag)];
    NotifyHost();
}

void TFilterBarModel::NotifyHost() const
{
    if (initialised_ && post_)
        post_(kMsgRefresh, 0, 0);
}

bool TFilterBarModel::ChooseAccountItem(int tag, const std::function<bool(uint64_t)>& accountExists)
{
    const auto found = accountTags_.find(tag);
    const uint64_t id = found == accountTags_.end() ? 0 : found->second;
    // Zero also covers an unknown tag, and accountExists is not asked then. On false the present
    // choice stays as it was.
    if (id == 0 || !accountExists(id))
        return false;
    accounts_ = {id};
    return true;
}

bool TFilterBarModel::ChooseListItem(int filter, int tag, const std::function<bool(uint64_t)>& entryExists)
{
    if (filter < fCategory || filter > fTag)
        return false;
    const TKindMenuIds& ids = ListMenuIds(filter);
    const auto found = ids.find(tag);
    const uint64_t id = found == ids.end() ? 0 : found->second;
    if (id == 0 || !entryExists(id))
        return false;
    List(filter) = {id};
    return true;
}

void TFilterBarModel::SetListChoice(int filter, std::vector<uint64_t> ids)
{
    if (filter >= fCategory && filter <= fTag)
        List(filter) = std::move(ids);
}

void TFilterBarModel::FinishChoice(int filter)
{
    if (filter < fAccount || filter > fTag)
        return;
    // An emptied choice does not switch the filter off: if it is on, the host is told and reads an
    // empty list.
    if (ChoiceCount(filter) > 0)
        on_[static_cast<size_t>(filter)] = true;
    if (on_[static_cast<size_t>(filter)])
        NotifyHost();
}

void TFilterBarModel::ChooseFixed(int filter, int item)
{
    if (filter < fFavorites || filter > fLoanStatus)
        return;
    // Item counts for filters 6 to 10. Transaction status (8) has index 2 and so 3 items: item 2
    // is taken, item 3 refused. The counts have to match the fixed menus of TFrameFilters.
    static const int kItems[] = {2, 5, 3, 3, 2};
    const auto index = static_cast<size_t>(filter - fFavorites);
    if (item < 0 || item >= kItems[index])
        return;
    fixed_[index] = item;
    on_[static_cast<size_t>(filter)] = true;
    NotifyHost();
}

bool TFilterBarModel::SearchChanged(const QString& text)
{
    if (!text.isEmpty())
        return true;
    NotifyHost();
    return false;
}

size_t TFilterBarModel::ChoiceCount(int filter) const
{
    if (filter == fAccount)
        return accounts_.size();
    if (filter >= fCategory && filter <= fTag)
        return lists_[static_cast<size_t>(filter - 1)].size();
    return 0;
}

QString TFilterBarModel::ListCaption(int filter, const std::function<QString(uint64_t)>& nameOf) const
{
    if (filter < fAccount || filter > fTag)
        return QString();
    const size_t count = ChoiceCount(filter);
    const QString& base = baseCaptions_[static_cast<size_t>(filter)];
    if (count == 0)
        return base;
    if (count == 1)
        return nameOf(filter == fAccount ? *accounts_.begin() : lists_[static_cast<size_t>(filter - 1)].front());
    // Three chosen under the base caption Payee give "Payee (3)".
    return base + QStringLiteral(" (%1)").arg(count);
}

bool TFilterBarModel::WantsCaptions(bool showingCaptions, int toolbarWidth, int panelWidth)
{
    // The width with captions can be measured only while they show, so it is kept for deciding
    // when they fit again. With 800 kept, captions go when the panel is narrower than 800 and come
    // back from 811.
    if (showingCaptions) {
        captionedWidth_ = toolbarWidth;
        return toolbarWidth <= panelWidth;
    }
    // Ten pixels keep the bar from switching back and forth at the boundary.
    return panelWidth - 10 > captionedWidth_;
}

void TFilterBarModel::GetAccountIds(std::set<uint64_t>& ids) const
{
    if (IsFilterOn(fAccount))
        ids = accounts_;
    else
        ids.clear();
}

void TFilterBarModel::GetList(int filter, std::vector<uint64_t>& ids) const
{
    if (IsFilterOn(filter))
        ids = lists_[static_cast<size_t>(filter - 1)];
    else
        ids.clear();
}

} // namespace ui
