/*
 * Keeps the current choice of each batch action and announces it by posting a code. Methods that
 * take a value store it before calling PostCode, so the host's getters already see it; picking a
 * kind, rename field or access choice posts nothing and only settles which menu or prompt comes
 * next. Menu tags are resolved through entryIds_ and owners_, which have to match the menus on
 * screen. Without a prior Init, choices are kept but nothing is posted.
 */
#include "ui/common/BatchActionsModel.h"

#include <algorithm>

#include "foundation/TextCut.h"
#include "ui/common/FrameMessages.h"

namespace ui {

void TBatchActionsModel::Init(platform::TPostFunction post, uint64_t listRoot, std::array<bool, 8> switches)
{
    if (attached_)
        return;
    post_ = std::move(post);
    listRoot_ = listRoot;
    switches_ = switches;
    attached_ = true;
}

void TBatchActionsModel::Deinit()
{
    // The chosen values survive, and a later Init is accepted again.
    post_ = nullptr;
    attached_ = false;
}

void TBatchActionsModel::PostCode(int code) const
{
    // The code travels in both message arguments.
    if (attached_ && post_)
        post_(kMsgBatchAction, code, code);
}

void TBatchActionsModel::ApplyTags(std::vector<uint64_t>& entryTags, const std::vector<uint64_t>& chosen)
{
    if (chosen.empty()) {
        entryTags.clear();
        return;
    }
    // The search covers tags appended by this loop, so duplicates collapse: {3, 5} with chosen {5,
    // 9, 9} becomes {3, 5, 9}.
    for (uint64_t tag : chosen)
        if (std::find(entryTags.begin(), entryTags.end(), tag) == entryTags.end())
            entryTags.push_back(tag);
}

void TBatchActionsModel::MeasureCaptions(const std::vector<QString>& captions,
                                         const std::function<int(const QString&)>& pixels)
{
    int width = 100;
    int longest = 0;
    for (const QString& caption : captions) {
        width = std::max(width, pixels(caption));
        longest = std::max(longest, static_cast<int>(caption.size()));
    }
    // Since width starts at 100, the result is at least 140: a widest caption of 180 gives 220,
    // and one of 230 is held to 250.
    panelWidth_ = std::clamp(width + 40, 100, 250);
    longest_ = longest;
}

void TBatchActionsModel::Refresh(const QString& custom1, const QString& custom3, bool administrator,
                                 std::vector<TOwnerItem> users)
{
    if (!attached_)
        return;
    custom1_ = custom1;
    custom3_ = custom3;
    administrator_ = administrator;
    owners_ = std::move(users);
    // Tags are positions plus 1, renumbered on each refresh, so an owner menu built earlier may
    // point to other users.
    for (size_t i = 0; i < owners_.size(); ++i)
        owners_[i].Tag = static_cast<int>(i) + 1;
}

// PickedOne compares against these same root numbers; change both together.
uint64_t TBatchActionsModel::KindRoot(int kind) const
{
    switch (kind) {
    case kCategory:
        return listRoot_;
    case kFamily:
        return 6;
    case kPayee:
        return 7;
    case kProject:
        return 11;
    case kTags:
        return 5;
    default:
        return 0;
    }
}

int TBatchActionsModel::KindCode(int kind) const
{
    // Indexed by TKind, whose order differs from the codes: kProject (3) gives 14, kTags (4) gives
    // 4.
    static const int kCodes[] = {cCategory, cFamily, cPayee, cProject, cTags};
    return kind >= kCategory && kind <= kTags ? kCodes[kind] : 0;
}

uint64_t TBatchActionsModel::EntryOfTag(int tag) const
{
    const auto found = entryIds_.find(tag);
    return found == entryIds_.end() ? 0 : found->second;
}

TBatchActionsModel::TNext TBatchActionsModel::ClickAccess() const
{
    switch (access_) {
    case aReadOnly:
        return TNext::ReadOnlyMenu;
    case aVisibility:
        return TNext::VisibilityMenu;
    case aOwner:
        return administrator_ ? TNext::OwnerMenu : TNext::Nothing;
    default:
        return TNext::AccessMenu;
    }
}

void TBatchActionsModel::SetKind(int kind)
{
    // An unknown kind leaves the former one, which keeps kind_ a valid index for the caption
    // arrays.
    if (kind >= kCategory && kind <= kTags)
        kind_ = kind;
}

void TBatchActionsModel::ChooseFavorite(int item)
{
    if (item < 0 || item > 1)
        return;
    // 0 means checked; GetFavorite tests for exactly that.
    favorite_ = item;
    PostCode(cFavorite);
}

void TBatchActionsModel::ChooseTransactionStatus(int item)
{
    if (item < 0 || item > 2)
        return;
    transactionStatus_ = item;
    PostCode(cTransactionStatus);
}

void TBatchActionsModel::ChooseEventStatus(int item)
{
    if (item < 0 || item > 2)
        return;
    eventStatus_ = item;
    PostCode(cEventStatus);
}

void TBatchActionsModel::ChoosePriority(int item)
{
    if (item < 0 || item > 4)
        return;
    priority_ = item;
    PostCode(cPriority);
}

void TBatchActionsModel::SetRenameField(int field)
{
    if (field >= 0 && field <= 3)
        renameField_ = field;
}

void TBatchActionsModel::TextEntered(bool ok, const QString& text)
{
    // The kept text is emptied before every prompt.
    text_.clear();
    if (!ok || renameField_ < 0)
        return;
    text_ = text;
    // Relies on codes 7 to 10 following the field order: field 3 posts 10, cCustom3.
    PostCode(cDescription + renameField_);
}

TBatchActionsModel::TNext TBatchActionsModel::SetAccess(int choice)
{
    if (choice < aReadOnly || choice > aOwner)
        return TNext::Nothing;
    // Kept even when ClickAccess then answers Nothing, as for the owner choice without
    // administrator rights.
    access_ = choice;
    return ClickAccess();
}

void TBatchActionsModel::ChooseReadOnly(int tag)
{
    readOnly_ = tag == 1;
    PostCode(cReadOnly);
}

void TBatchActionsModel::ChooseHidden(int tag)
{
    hidden_ = tag == 1;
    PostCode(cHidden);
}

// Lets ChooseEntry and ClearEntry write the current kind's id through one pointer; on null they
// must tell tags from no kind themselves.
uint64_t* TBatchActionsModel::KindValue(int kind)
{
    switch (kind) {
    case kCategory:
        return &categoryId_;
    case kFamily:
        return &familyId_;
    case kPayee:
        return &payeeId_;
    case kProject:
        return &projectId_;
    default:
        return nullptr; // tags are a list, and no kind has no value
    }
}

bool TBatchActionsModel::ChooseEntry(int tag, const std::function<bool(uint64_t)>& isCategory)
{
    const uint64_t id = EntryOfTag(tag);
    // Checked before anything is stored, so a root item leaves the values untouched.
    if (id == 0 || !isCategory(id))
        return false;
    if (uint64_t* value = KindValue(kind_))
        *value = id;
    else if (kind_ == kTags)
        tagIds_ = {id};
    else
        return true;
    PostCode(KindCode(kind_));
    return true;
}

void TBatchActionsModel::PickedOne(uint64_t root, uint64_t id)
{
    if (id == 0)
        return;
    int code = 0;
    // The root decides which value is set, not kind_; an unknown root changes and posts nothing.
    if (root == listRoot_) {
        categoryId_ = id;
        code = cCategory;
    } else if (root == 6) {
        familyId_ = id;
        code = cFamily;
    } else if (root == 7) {
        payeeId_ = id;
        code = cPayee;
    } else if (root == 11) {
        projectId_ = id;
        code = cProject;
    }
    if (code != 0)
        PostCode(code);
}

void TBatchActionsModel::PickedTags(bool ok, std::vector<uint64_t> ids)
{
    if (!ok)
        return;
    // An accepted empty list is posted as well, and ApplyTags then removes every tag.
    tagIds_ = std::move(ids);
    PostCode(cTags);
}

void TBatchActionsModel::ClearEntry()
{
    if (uint64_t* value = KindValue(kind_))
        *value = 0;
    else if (kind_ == kTags)
        tagIds_.clear();
    else
        return;
    PostCode(KindCode(kind_));
}

void TBatchActionsModel::ChooseOwner(int tag, const std::function<bool(uint64_t)>& isUser)
{
    if (!administrator_)
        return;
    uint64_t id = 0;
    for (const TOwnerItem& owner : owners_)
        if (owner.Tag == tag)
            id = owner.Id;
    // A tag matching no owner also ends as 0, and the code is still posted.
    ownerId_ = id != 0 && isUser(id) ? id : 0;
    PostCode(cOwner);
}

QString TBatchActionsModel::CategorizeCaption(const std::array<QString, 5>& kindCaptions) const
{
    // kNone is -1 and would index far outside the array, so it is handled first.
    return kind_ == kNone ? texts_.Categorize : kindCaptions[static_cast<size_t>(kind_)];
}

QString TBatchActionsModel::RenameCaption() const
{
    switch (renameField_) {
    case 0:
        return texts_.Description;
    case 1:
        return texts_.Comment;
    case 2:
    case 3: {
        const QString name = CustomName(renameField_);
        // With a longest caption of 12, a name of 20 characters is cut to 10 plus three dots,
        // while one of 12 stays whole.
        if (name.size() > longest_)
            return vemar::LeftWhole(name, longest_ - 2) + QStringLiteral("...");
        return name;
    }
    default:
        return texts_.Rename;
    }
}

QString TBatchActionsModel::AccessCaption(const std::array<QString, 3>& accessCaptions) const
{
    return access_ == aNone ? texts_.Access : accessCaptions[static_cast<size_t>(access_)];
}

} // namespace ui
