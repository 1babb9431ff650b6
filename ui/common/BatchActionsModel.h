#pragma once
// TBatchActionsModel: what the batch-actions panel (TFrameActions) holds and decides. The user
// picks what to change on the selected rows of a list and the new value; the panel keeps the value
// and posts message 1035 with the batch-action code to its host, whose list then reads the value
// through the getters and changes every selected row. The panel itself changes no stored data.
//
// The codes: 1 category, 2 family member, 3 payee, 4 tags, 5 favourites, 6 transaction status,
// 7 description, 8 comment, 9 custom field #1, 10 custom field #3, 11 read only, 12 hidden,
// 13 owner, 14 project, 15 priority, 16 event status. Codes are posted only while attached.
// User interface thread only.
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "platform/PostedMessage.h"
#include "ui/common/KindMenu.h"

namespace ui {

class TBatchActionsModel {
public:
    enum TCode : int {
        cCategory = 1,
        cFamily = 2,
        cPayee = 3,
        cTags = 4,
        cFavorite = 5,
        cTransactionStatus = 6,
        cDescription = 7,
        cComment = 8,
        cCustom1 = 9,
        cCustom3 = 10,
        cReadOnly = 11,
        cHidden = 12,
        cOwner = 13,
        cProject = 14,
        cPriority = 15,
        cEventStatus = 16,
    };
    // What the categorize button sets, in the order of its menu.
    enum TKind : int { kNone = -1, kCategory = 0, kFamily, kPayee, kProject, kTags };
    enum TAccess : int { aNone = -1, aReadOnly = 0, aVisibility, aOwner };
    // The eight switches of Init, each showing one button (the last the custom-field items).
    enum TSwitch : int { sCategorize = 0, sFavorites, sPriority, sTransactionStatus, sEventStatus, sRename, sAccess, sCustomFields };
    // What a click on a button's main part or a menu choice asks of the widget next.
    enum class TNext { Nothing, CategorizeMenu, EntriesMenu, RenameMenu, TextPrompt, AccessMenu, ReadOnlyMenu,
                       VisibilityMenu, OwnerMenu };

    struct TOwnerItem {
        uint64_t Id = 0;
        QString Caption;
        int32_t Icon = 0;
        int Tag = 0;
    };

    // Once (ignored while attached).
    void Init(platform::TPostFunction post, uint64_t listRoot, std::array<bool, 8> switches);
    void Deinit();
    bool Attached() const { return attached_; }
    uint64_t ListRoot() const { return listRoot_; }
    bool Switch(TSwitch s) const { return switches_[static_cast<size_t>(s)]; }

    // Localize: the kept texts.
    struct TTexts {
        QString Categorize, Rename, Access;      // default captions
        QString Description, Comment;            // prompts of 7 and 8
        std::array<QString, 5> RootCaptions;     // of the entries menu, by kind
        QString None;                            // "<none>"
        QString Administrator;
    };
    void SetTexts(TTexts texts) { texts_ = std::move(texts); }
    const TTexts& Texts() const { return texts_; }
    // The widest of the measured captions plus 40 pixels, held to 100 .. 250 (from 100), and the
    // longest of them in characters.
    void MeasureCaptions(const std::vector<QString>& captions, const std::function<int(const QString&)>& pixels);
    int PanelWidth() const { return panelWidth_; }
    int LongestCaption() const { return longest_; }

    // Refresh: the names of custom fields #1 and #3, and the owner menu from the users (the
    // administrator's record first); the widget then builds the entries menu anew.
    void Refresh(const QString& custom1, const QString& custom3, bool administrator, std::vector<TOwnerItem> users);
    bool IsAdministrator() const { return administrator_; }
    const std::vector<TOwnerItem>& OwnerMenu() const { return owners_; }
    // The map of the entries menu, item tag to entry id, which the widget fills (after its "<none>"
    // item) with the list of the chosen kind; its root and the caption of the root's item.
    TKindMenuIds& EntryIds() { return entryIds_; }
    uint64_t KindRoot(int kind) const;
    QString KindRootCaption() const { return kind_ == kNone ? QString() : texts_.RootCaptions[static_cast<size_t>(kind_)]; }
    QString CustomName(int field) const { return field == 2 ? custom1_ : custom3_; }

    // --- the buttons' main parts --------------------------------------------------------------
    TNext ClickCategorize() const { return kind_ == kNone ? TNext::CategorizeMenu : TNext::EntriesMenu; }
    void ClickFavorites() { PostCode(cFavorite); }
    void ClickTransactionStatus() { PostCode(cTransactionStatus); }
    void ClickEventStatus() { PostCode(cEventStatus); }
    void ClickPriority() { PostCode(cPriority); }
    TNext ClickRename() const { return renameField_ < 0 ? TNext::RenameMenu : TNext::TextPrompt; }
    TNext ClickAccess() const;

    // --- menu choices -----------------------------------------------------------------------
    // The kind is checked; the widget builds the entries menu for it and pops it up.
    void SetKind(int kind);
    void ChooseFavorite(int item);         // 0 check, 1 uncheck
    void ChooseTransactionStatus(int item); // 0 .. 2
    void ChooseEventStatus(int item);       // 0 .. 2
    void ChoosePriority(int item);          // 0 .. 4
    // The field is checked (0 description, 1 comment, 2 custom #1, 3 custom #3); a prompt follows.
    void SetRenameField(int field);
    // The text prompt's answer: on OK the text and the field's code.
    void TextEntered(bool ok, const QString& text);
    // The access choice is checked; its menu follows (the owner's only for the administrator).
    TNext SetAccess(int choice);
    void ChooseReadOnly(int tag); // 1 read only, 2 read and write
    void ChooseHidden(int tag);   // 1 hidden, 2 visible

    // An item of the entries menu: true when it names a stored category-like entry (the value is
    // set and the kind's code posted); false for a root item, whose picker the widget runs.
    bool ChooseEntry(int tag, const std::function<bool(uint64_t)>& isCategory);
    // The entry or root of an item; 0 for a tag the menu does not hold.
    uint64_t EntryOfTag(int tag) const;
    // The entry picker's answer for a root other than 5: an entry (0 = cancelled).
    void PickedOne(uint64_t root, uint64_t id);
    // The tags picker's answer.
    void PickedTags(bool ok, std::vector<uint64_t> ids);
    // "<none>": the kind's value emptied and its code posted.
    void ClearEntry();
    // A user of the owner menu, only while the administrator works: the user's id (0 for the
    // administrator's record or a user no longer stored) and code 13.
    void ChooseOwner(int tag, const std::function<bool(uint64_t)>& isUser);

    // --- what the receivers read ----------------------------------------------------------------
    uint64_t GetCategoryId() const { return categoryId_; }
    uint64_t GetFamilyMemberId() const { return familyId_; }
    uint64_t GetPayeeId() const { return payeeId_; }
    uint64_t GetProjectId() const { return projectId_; }
    const std::vector<uint64_t>& GetTagIds() const { return tagIds_; }
    bool GetFavorite() const { return favorite_ == 0; }
    int GetTransactionStatus() const { return transactionStatus_; }
    const QString& GetText() const { return text_; }
    bool GetReadOnly() const { return readOnly_; }
    bool GetHidden() const { return hidden_; }
    uint64_t GetOwnerId() const { return ownerId_; }
    int GetPriority() const { return priority_; }
    int GetEventStatus() const { return eventStatus_; }

    // --- the faces of the buttons ---------------------------------------------------------------
    int Kind() const { return kind_; }
    int RenameField() const { return renameField_; }
    int AccessChoice() const { return access_; }
    int FavoriteChoice() const { return favorite_; }
    // Captions of the categorize, rename and access buttons; a custom field's name longer than
    // the longest caption is cut to that length less 2, followed by "...".
    QString CategorizeCaption(const std::array<QString, 5>& kindCaptions) const;
    QString RenameCaption() const;
    QString AccessCaption(const std::array<QString, 3>& accessCaptions) const;

    bool Collapsed() const { return collapsed_; }
    void ToggleCollapsed() { collapsed_ = !collapsed_; }

    void PostCode(int code) const;

    // What code 4 does to an entry's tags: with no chosen tag every tag goes; otherwise each chosen
    // tag the entry lacks is appended, in the chosen order, and the entry's own tags stay as they
    // were. Every list that receives the code changes its entries through this.
    static void ApplyTags(std::vector<uint64_t>& entryTags, const std::vector<uint64_t>& chosen);

private:
    int KindCode(int kind) const;
    uint64_t* KindValue(int kind);

    bool attached_ = false;
    platform::TPostFunction post_;
    uint64_t listRoot_ = 0;
    std::array<bool, 8> switches_{};
    bool collapsed_ = true;
    bool administrator_ = false;
    TTexts texts_;
    int panelWidth_ = 100;
    int longest_ = 0;
    QString custom1_;
    QString custom3_;

    uint64_t categoryId_ = 0;
    uint64_t familyId_ = 0;
    uint64_t payeeId_ = 0;
    uint64_t projectId_ = 0;
    std::vector<uint64_t> tagIds_;
    QString text_;
    bool readOnly_ = false;
    bool hidden_ = false;
    uint64_t ownerId_ = 0;

    int favorite_ = 0;
    int transactionStatus_ = 1;
    int eventStatus_ = 1;
    int priority_ = 2;
    int kind_ = kNone;
    int renameField_ = -1;
    int access_ = aNone;

    TKindMenuIds entryIds_;
    std::vector<TOwnerItem> owners_;
};

} // namespace ui
