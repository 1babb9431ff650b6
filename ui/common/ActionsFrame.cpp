/*
 * Shows a column of batch action buttons with their menus and leaves the state and the decisions
 * to model_. Each click or choice is handed to the model; where it answers with a TNext, Follow
 * opens the menu or prompt it asks for, and ShowFaces copies the model's state back to captions,
 * icons and check marks. Init comes first, since Localize and Refresh return at once without it,
 * and Localize goes before Refresh, which uses the texts it gives the model. ApplyCollapsed
 * decides which buttons are seen.
 */
#include "ui/common/ActionsFrame.h"

#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include "model/User.h"
#include "platform/CaptionText.h"
#include "platform/MenuCaption.h"
#include "store/DataBase.h"
#include "ui/common/FormGround.h"
#include "ui/common/FrameIcons.h"
#include "ui/common/KindMenu.h"
#include "ui/common/Pickers.h"
#include "ui/common/ToolbarParts.h"

namespace ui {
namespace {

using M = TBatchActionsModel;
using TNext = M::TNext;

constexpr int kButtonHeight = 26;

// The position in each of these tables is the number the model uses for the choice, and also the
// position in the matching item array. A reordered table would put wrong icons on both the menu
// items and the button faces.
const TFrameIcon kKindIcons[] = {TFrameIcon::Category, TFrameIcon::Family, TFrameIcon::Payee, TFrameIcon::Project,
                                 TFrameIcon::Tag};
const TFrameIcon kPriorityIcons[] = {TFrameIcon::VeryLow, TFrameIcon::Low, TFrameIcon::Medium, TFrameIcon::High,
                                     TFrameIcon::VeryHigh};
const TFrameIcon kStatusIcons[] = {TFrameIcon::Uncleared, TFrameIcon::Cleared, TFrameIcon::Reconciled};
const TFrameIcon kEventIcons[] = {TFrameIcon::Failed, TFrameIcon::InProgress, TFrameIcon::Completed};
const TFrameIcon kAccessIcons[] = {TFrameIcon::ReadOnly, TFrameIcon::Visible, TFrameIcon::Owner};

// A caption's string id with the English text that goes to Tr beside it.
struct TText {
    int id;
    const char* english;
};
// Same order as kKindIcons and KindItems: index 2 is the payee in all three.
const TText kKindTexts[] = {{406, "Category"}, {407, "Family member"}, {33107, "Payee"}, {427, "Project"}, {408, "Tags"}};
const TText kStatusTexts[] = {{2066, "Uncleared"}, {2050, "Cleared"}, {2067, "Reconciled"}};
const TText kEventTexts[] = {{34006, "Failed"}, {34007, "In progress"}, {34005, "Completed"}};
const TText kPriorityTexts[] = {{34008, "Very low"}, {34009, "Low"}, {34010, "Medium"}, {34011, "Hi"}, {34012, "Very hi"}};

QMenu* NewMenu(QWidget* parent, const char* name)
{
    // The parent widget owns the menu, so nothing here deletes it.
    auto* menu = new QMenu(parent);
    menu->setObjectName(QString::fromLatin1(name));
    return menu;
}

// Radio items of one menu: checking one unchecks the others.
template <size_t N>
void AddItems(QMenu* menu, std::array<QAction*, N>& items, const std::array<const char*, N>& names, bool checkable)
{
    // The group is exclusive by default, which gives the radio behaviour. Menus of plain commands
    // get no group, as they show no current choice.
    QActionGroup* group = checkable ? new QActionGroup(menu) : nullptr;
    for (size_t i = 0; i < N; ++i) {
        QAction* action = menu->addAction(QString());
        // The object names are given in index order; the captions stay empty until Localize or
        // Refresh sets them.
        action->setObjectName(QString::fromLatin1(names[i]));
        action->setCheckable(checkable);
        if (group)
            group->addAction(action);
        items[i] = action;
    }
}

} // namespace

TFrameActions::TFrameActions(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrameActions1"));
    const auto button = [this](const char* name) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setPopupMode(QToolButton::MenuButtonPopup);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setFixedHeight(kButtonHeight);
        return b;
    };
    // BtShow and BtHide are built apart from the others because they have no menu and so no split
    // button.
    BtShow = new QToolButton(this);
    BtShow->setObjectName(QStringLiteral("BtShow"));
    BtShow->setAutoRaise(true);
    BtShow->setIcon(FrameIcon(TFrameIcon::Expand));
    BtCategorize = button("BtCategorize");
    BtFavorites = button("BtFavorites");
    BtPriority = button("BtPriority");
    BtTransactionStatus = button("BtTransactionStatus");
    BtEventStatus = button("BtEventStatus");
    BtRename = button("BtRename");
    BtAccess = button("BtAccess");
    BtHide = new QToolButton(this);
    BtHide->setObjectName(QStringLiteral("BtHide"));
    BtHide->setAutoRaise(true);
    BtHide->setFixedHeight(18);
    BtHide->setIcon(FrameIcon(TFrameIcon::Collapse));
    // Never shown: Localize uses its font metrics to measure captions.
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->hide();
    // ApplyCollapsed pairs this list with its switches by position, so a button added or moved
    // here must be added or moved there too.
    buttons_ = {BtCategorize, BtFavorites, BtPriority, BtTransactionStatus, BtEventStatus, BtRename, BtAccess};

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(6);
    column->addWidget(BtShow);
    for (QToolButton* b : buttons_)
        column->addWidget(b);
    column->addWidget(BtHide);
    column->addStretch(1);

    CategorizeMenu = NewMenu(this, "CategorizeMenu");
    AddItems<5>(CategorizeMenu, KindItems, {"BtCategory", "BtFamily", "BtPayee", "BtProject", "BtTags"}, true);
    // This menu belongs to no button. Follow opens it under BtCategorize once a kind is chosen.
    CategoriesMenu = NewMenu(this, "CategoriesMenu");
    FavoritesMenu = NewMenu(this, "FavoritesMenu");
    AddItems<2>(FavoritesMenu, FavoriteItems, {"BtFavoritesChecked", "BtFavoritesUnchecked"}, true);
    PriorityMenu = NewMenu(this, "PriorityMenu");
    AddItems<5>(PriorityMenu, PriorityItems, {"BtVeryLow", "BtLow", "BtMedium", "BtHi", "BtVeryHi"}, true);
    TransactionStatusMenu = NewMenu(this, "TransactionStatusMenu");
    AddItems<3>(TransactionStatusMenu, TransactionStatusItems, {"BtUncleared", "BtCleared", "BtReconciled"}, true);
    EventStatusMenu = NewMenu(this, "EventStatusMenu");
    AddItems<3>(EventStatusMenu, EventStatusItems, {"BtFailed", "BtInProgress", "BtCompleted"}, true);
    RenameMenu = NewMenu(this, "RenameMenu");
    AddItems<4>(RenameMenu, RenameItems, {"BtName", "BtComment", "BtCustom1", "BtCustom2"}, true);
    AccessMenu = NewMenu(this, "AccessMenu");
    AddItems<3>(AccessMenu, AccessItems, {"BtROStatus", "BtVisibility", "BtOwner"}, true);
    // The read-only, visibility and owner menus are second steps of the Access button and are
    // opened by Follow, too. The first two hold commands, hence no check marks.
    ROMenu = NewMenu(this, "ROMenu");
    AddItems<2>(ROMenu, ReadOnlyItems, {"BtReadOnly", "BtReadWrite"}, false);
    VisibilityMenu = NewMenu(this, "VisibilityMenu");
    AddItems<2>(VisibilityMenu, HiddenItems, {"BtHidden", "BtVisible"}, false);
    OwnerMenu = NewMenu(this, "OwnerMenu");

    BtCategorize->setMenu(CategorizeMenu);
    BtFavorites->setMenu(FavoritesMenu);
    BtPriority->setMenu(PriorityMenu);
    BtTransactionStatus->setMenu(TransactionStatusMenu);
    BtEventStatus->setMenu(EventStatusMenu);
    BtRename->setMenu(RenameMenu);
    BtAccess->setMenu(AccessMenu);
    for (size_t i = 0; i < PriorityItems.size(); ++i)
        PriorityItems[i]->setIcon(FrameIcon(kPriorityIcons[i]));
    for (size_t i = 0; i < 3; ++i) {
        TransactionStatusItems[i]->setIcon(FrameIcon(kStatusIcons[i]));
        EventStatusItems[i]->setIcon(FrameIcon(kEventIcons[i]));
        AccessItems[i]->setIcon(FrameIcon(kAccessIcons[i]));
    }
    for (size_t i = 0; i < KindItems.size(); ++i)
        KindItems[i]->setIcon(FrameIcon(kKindIcons[i]));
    FavoriteItems[0]->setIcon(FrameIcon(TFrameIcon::FavoriteChecked));
    FavoriteItems[1]->setIcon(FrameIcon(TFrameIcon::FavoriteUnchecked));
    ReadOnlyItems[0]->setIcon(FrameIcon(TFrameIcon::ReadOnly));
    ReadOnlyItems[1]->setIcon(FrameIcon(TFrameIcon::ReadWrite));
    HiddenItems[0]->setIcon(FrameIcon(TFrameIcon::Hidden));
    HiddenItems[1]->setIcon(FrameIcon(TFrameIcon::Visible));
    for (QAction* item : RenameItems)
        item->setIcon(FrameIcon(TFrameIcon::Rename));

    // Main parts.
    connect(BtShow, &QToolButton::clicked, this, [this] {
        // The model turns over first, as ApplyCollapsed reads the new state from it. The button
        // that was clicked is hidden by that call, so the focus is then moved to the frame itself.
        model_.ToggleCollapsed();
        ApplyCollapsed();
        setFocus();
    });
    // Forwarded to BtShow so that both directions run one handler. A click from code works on a
    // hidden button as long as it is enabled.
    connect(BtHide, &QToolButton::clicked, BtShow, &QToolButton::click);
    // The main part of Categorize, Rename and Access may first need a choice, so the model's
    // answer goes to Follow. The four buttons between them have a choice at all times and need no
    // next step.
    connect(BtCategorize, &QToolButton::clicked, this, [this] { Follow(model_.ClickCategorize()); });
    connect(BtFavorites, &QToolButton::clicked, this, [this] { model_.ClickFavorites(); });
    connect(BtPriority, &QToolButton::clicked, this, [this] { model_.ClickPriority(); });
    connect(BtTransactionStatus, &QToolButton::clicked, this, [this] { model_.ClickTransactionStatus(); });
    connect(BtEventStatus, &QToolButton::clicked, this, [this] { model_.ClickEventStatus(); });
    connect(BtRename, &QToolButton::clicked, this, [this] { Follow(model_.ClickRename()); });
    connect(BtAccess, &QToolButton::clicked, this, [this] { Follow(model_.ClickAccess()); });

    // Menu choices.
    for (int i = 0; i < 5; ++i) {
        // The handlers hang on triggered, which setChecked does not emit. ShowFaces can therefore
        // set the check marks without running them again.
        connect(KindItems[static_cast<size_t>(i)], &QAction::triggered, this, [this, i] {
            // The kind must be set before the entries menu is built, since RebuildCategoriesMenu
            // reads it from the model. The menu opens last, when its items and the button's face
            // already match the new kind.
            model_.SetKind(i);
            RebuildCategoriesMenu();
            ShowFaces();
            Follow(TNext::EntriesMenu);
        });
        connect(PriorityItems[static_cast<size_t>(i)], &QAction::triggered, this, [this, i] {
            model_.ChoosePriority(i);
            ShowFaces();
        });
    }
    for (int i = 0; i < 2; ++i) {
        connect(FavoriteItems[static_cast<size_t>(i)], &QAction::triggered, this, [this, i] {
            model_.ChooseFavorite(i);
            ShowFaces();
        });
        // These two choices are passed as 1 and 2, not 0 and 1: "Read only" and "Hidden" send 1,
        // "Read and write" and "Visible" send 2.
        connect(ReadOnlyItems[static_cast<size_t>(i)], &QAction::triggered, this, [this, i] { model_.ChooseReadOnly(i + 1); });
        connect(HiddenItems[static_cast<size_t>(i)], &QAction::triggered, this, [this, i] { model_.ChooseHidden(i + 1); });
    }
    for (int i = 0; i < 3; ++i) {
        connect(TransactionStatusItems[static_cast<size_t>(i)], &QAction::triggered, this, [this, i] {
            model_.ChooseTransactionStatus(i);
            ShowFaces();
        });
        connect(EventStatusItems[static_cast<size_t>(i)], &QAction::triggered, this, [this, i] {
            model_.ChooseEventStatus(i);
            ShowFaces();
        });
        connect(AccessItems[static_cast<size_t>(i)], &QAction::triggered, this, [this, i] {
            // The answer is held back until the faces are redrawn, so the Access button already
            // names the new choice when its second menu opens.
            const TNext next = model_.SetAccess(i);
            ShowFaces();
            Follow(next);
        });
    }
    for (int i = 0; i < 4; ++i)
        connect(RenameItems[static_cast<size_t>(i)], &QAction::triggered, this, [this, i] {
            // The field is stored before AskText, which takes the prompt's caption from it.
            model_.SetRenameField(i);
            ShowFaces();
            AskText();
        });
    // The item texts are still empty at this point, so this sets the icons and check marks; the
    // captions come with the ShowFaces call in Localize.
    ShowFaces();
    ApplyCollapsed();
}

void TFrameActions::Init(QObject* host, uint64_t listRoot, const std::array<bool, 8>& switches, vemar::TDataBase* db)
{
    // A second call while the model is attached changes nothing, neither the switches nor the
    // database.
    if (model_.Attached())
        return;
    // A null db means the program's own database.
    db_ = db ? db : &vemar::DataBase();
    model_.Init(platform::PosterFor(host), listRoot, switches);
    // The last two rename items are the custom fields and appear just when the host's list has
    // them.
    RenameItems[2]->setVisible(switches[M::sCustomFields]);
    RenameItems[3]->setVisible(switches[M::sCustomFields]);
    // The switches are known from here on, so the buttons' visibility is worked out again.
    ApplyCollapsed();
}

void TFrameActions::Deinit()
{
    model_.Deinit();
    db_ = nullptr;
}

void TFrameActions::Localize()
{
    if (!model_.Attached())
        return;
    // The font is set before the captions are measured further down; the other way round the
    // widths would belong to the old font.
    ApplyFormFont(*this);
    M::TTexts texts;
    texts.Administrator = Tr(26, "Administrator");
    // In the order of the kinds, as in kKindTexts, so that a kind's number finds its caption.
    texts.RootCaptions = {Tr(2020, "Select category..."), Tr(2021, "Select family member..."),
                          Tr(2068, "Select Payee..."), Tr(2073, "Select project..."), Tr(2022, "Select tags...")};
    texts.None = Tr(2030, "<none>");
    texts.Categorize = Tr(2072, "Categorize");
    texts.Rename = Tr(2070, "Rename");
    texts.Access = Tr(2071, "Access");
    texts.Description = Tr(401, "Description");
    texts.Comment = Tr(405, "Comment");
    BtShow->setToolTip(Tr(52, "Batch edit"));
    FavoriteItems[0]->setText(Tr(23025, "Check"));
    FavoriteItems[1]->setText(Tr(23026, "Uncheck"));
    BtPriority->setText(Tr(34016, "Set priority"));
    BtTransactionStatus->setText(Tr(23027, "Set status"));
    BtEventStatus->setText(Tr(23027, "Set status"));
    for (size_t i = 0; i < 5; ++i)
        KindItems[i]->setText(Tr(kKindTexts[i].id, kKindTexts[i].english));
    // The first two rename items share their texts with the model, so the menu and the prompt's
    // caption agree. The custom items get theirs in Refresh, since their names come from the
    // database.
    RenameItems[0]->setText(texts.Description);
    RenameItems[1]->setText(texts.Comment);
    for (size_t i = 0; i < 3; ++i) {
        TransactionStatusItems[i]->setText(Tr(kStatusTexts[i].id, kStatusTexts[i].english));
        EventStatusItems[i]->setText(Tr(kEventTexts[i].id, kEventTexts[i].english));
    }
    for (size_t i = 0; i < 5; ++i)
        PriorityItems[i]->setText(Tr(kPriorityTexts[i].id, kPriorityTexts[i].english));
    AccessItems[0]->setText(Tr(27, "Read//write"));
    AccessItems[1]->setText(Tr(30, "Visibility"));
    AccessItems[2]->setText(Tr(33, "Owner"));
    ReadOnlyItems[0]->setText(Tr(28, "Read only"));
    ReadOnlyItems[1]->setText(Tr(29, "Read and write"));
    HiddenItems[0]->setText(Tr(31, "Hidden"));
    HiddenItems[1]->setText(Tr(32, "Visible"));
    // Handed over before the measuring and ShowFaces below, which rely on the model for the width
    // and the button captions.
    model_.SetTexts(texts);

    // The width of the panel from the widest caption it may show.
    std::vector<QString> measured = {texts.Categorize, texts.Rename, texts.Access};
    for (QAction* item : KindItems)
        measured.push_back(item->text());
    for (QAction* item : FavoriteItems)
        measured.push_back(item->text());
    // The priority and status buttons keep these captions whatever is chosen, so their menu items
    // need no measuring. The other buttons show the caption of the choice, which is why those
    // items are measured.
    measured.push_back(BtTransactionStatus->text());
    measured.push_back(BtEventStatus->text());
    measured.push_back(BtPriority->text());
    // Just the two fixed fields are measured; the custom field names do not widen the panel.
    measured.push_back(RenameItems[0]->text());
    measured.push_back(RenameItems[1]->text());
    for (QAction* item : AccessItems)
        measured.push_back(item->text());
    // The label takes the frame's font, so the widths match what the buttons draw with.
    Label1->setFont(font());
    model_.MeasureCaptions(measured, [this](const QString& text) { return Label1->fontMetrics().horizontalAdvance(text); });
    // One width for the whole column, BtHide and BtShow included, so the panel does not change its
    // width when it is collapsed.
    for (QToolButton* b : buttons_)
        b->setFixedWidth(model_.PanelWidth());
    BtHide->setFixedWidth(model_.PanelWidth());
    BtShow->setFixedWidth(model_.PanelWidth());
    ShowFaces();
}

void TFrameActions::Refresh()
{
    if (!model_.Attached() || db_ == nullptr)
        return;
    // Fixed string 1 is the favorites' name; 0 and 2 name the two custom fields and so the rename
    // items 2 and 3.
    const QString favorites = QString::fromStdU16String(db_->GetFixedString(1));
    BtFavorites->setToolTip(favorites);
    const QString custom1 = QString::fromStdU16String(db_->GetFixedString(0));
    const QString custom3 = QString::fromStdU16String(db_->GetFixedString(2));
    // The names are typed by users, and Qt reads an ampersand in an item's text as a shortcut
    // mark. The menu gets the converted caption, while the model below is given the plain name.
    RenameItems[2]->setText(platform::AsTypedCaption(custom1));
    RenameItems[3]->setText(platform::AsTypedCaption(custom3));

    std::vector<vemar::TUser> users;
    db_->GetUsers(users, true);
    std::vector<M::TOwnerItem> owners;
    for (const vemar::TUser& user : users)
        owners.push_back({user.GetId(), user.GetId() == 0 ? model_.Texts().Administrator : QString::fromStdU16String(user.name),
                          static_cast<int32_t>(user.icon), 0});
    // The model must hold the new owners and custom names before the menus and faces below are
    // rebuilt from it. The user is taken for the administrator when the current id is 0.
    model_.Refresh(custom1, custom3, db_->CurrentUser() == 0, std::move(owners));
    RebuildOwnerMenu();
    RebuildCategoriesMenu();
    // Just the administrator is offered a change of owner.
    AccessItems[2]->setVisible(model_.IsAdministrator());
    ShowFaces();
    ApplyCollapsed();
}

void TFrameActions::RebuildOwnerMenu()
{
    // Clearing deletes the old actions, which the menu owns, together with their connections.
    OwnerMenu->clear();
    for (const M::TOwnerItem& owner : model_.OwnerMenu()) {
        // A user's name shows as typed; the Administrator's caption is ours.
        const QString caption = owner.Id != 0 ? platform::MenuCaption(*OwnerMenu, owner.Caption) : owner.Caption;
        QAction* action = OwnerMenu->addAction(TIconList::Shared().Icon(static_cast<uint32_t>(owner.Icon)), caption);
        action->setObjectName(QStringLiteral("UsersMenuItem_") + QString::number(owner.Id));
        // Copied out because the handler runs long after the loop's reference is gone.
        const int tag = owner.Tag;
        connect(action, &QAction::triggered, this, [this, tag] {
            // The model gets a way to ask whether the user can still be loaded at the moment of
            // the choice, as the menu may be older than the database's state. Without a database
            // the answer is no.
            model_.ChooseOwner(tag, [this](uint64_t id) {
                vemar::TUser user;
                return db_ != nullptr && db_->LoadUser(id, user);
            });
        });
    }
}

void TFrameActions::RebuildCategoriesMenu()
{
    CategoriesMenu->clear();
    // The ids are emptied together with the items, and the counter below starts at 0 again.
    // Left-over ids would no longer match the new items' tags.
    model_.EntryIds().clear();
    QAction* none = CategoriesMenu->addAction(model_.Texts().None);
    none->setObjectName(QStringLiteral("BtClearCat"));
    connect(none, &QAction::triggered, this, [this] { model_.ClearEntry(); });
    if (db_ == nullptr || model_.Kind() == M::kNone)
        return;
    int counter = 0;
    // The helper puts the entries under the kind's root and fills the id list as it goes. Each
    // item carries its tag as data, which comes back to CatMenuItemClick.
    AddKindMenuItems(*db_, model_.KindRoot(model_.Kind()), *CategoriesMenu,
                     [this](QAction* item) { CatMenuItemClick(item->data().toInt()); }, model_.KindRootCaption(),
                     model_.EntryIds(), counter);
}

void TFrameActions::CatMenuItemClick(int tag)
{
    if (db_ == nullptr)
        return;
    // True means the model has dealt with the choice. Otherwise the tag stands for a root, and the
    // user picks from the full list. The lambda lets the model check that an entry still exists.
    if (model_.ChooseEntry(tag, [this](uint64_t id) { return db_->FindCategory(id) != nullptr; }))
        return;
    const uint64_t root = model_.EntryOfTag(tag);
    TFormSelectType picker(this, db_);
    // Root 5 is the one that takes several entries, the tags; the picker starts with those already
    // chosen. Other roots yield a single id.
    if (root == 5) {
        std::vector<uint64_t> ids = model_.GetTagIds();
        const bool ok = picker.SelectMany(ids, root);
        // The outcome goes along with the ids, so the model can tell a cancelled picker from an
        // emptied choice.
        model_.PickedTags(ok, std::move(ids));
    } else {
        model_.PickedOne(root, picker.SelectOne(root, 0));
    }
    // The picker may have added or changed entries.
    RebuildCategoriesMenu();
}

void TFrameActions::AskText()
{
    TFormTextInput prompt(this);
    QString text;
    const int field = model_.RenameField();
    // A negative field means none is chosen yet, so there is nothing to ask for.
    if (field < 0)
        return;
    // Field 0 asks for the description, 1 for the comment, and 2 or 3 for a custom field under its
    // own name.
    const QString caption = field == 0 ? model_.Texts().Description
                                       : (field == 1 ? model_.Texts().Comment : model_.CustomName(field));
    const bool ok = prompt.Execute(caption, text);
    // The model hears of a cancelled prompt as well, through ok.
    model_.TextEntered(ok, text);
}


void TFrameActions::Follow(TNext next)
{
    // The one place where the model's answers become widgets. Several answers share a button: the
    // entries open under Categorize, and the three second-step menus under Access.
    switch (next) {
    case TNext::CategorizeMenu:
        PopUnder(CategorizeMenu, BtCategorize);
        break;
    case TNext::EntriesMenu:
        PopUnder(CategoriesMenu, BtCategorize);
        break;
    case TNext::RenameMenu:
        PopUnder(RenameMenu, BtRename);
        break;
    case TNext::TextPrompt:
        AskText();
        break;
    case TNext::AccessMenu:
        PopUnder(AccessMenu, BtAccess);
        break;
    case TNext::ReadOnlyMenu:
        PopUnder(ROMenu, BtAccess);
        break;
    case TNext::VisibilityMenu:
        PopUnder(VisibilityMenu, BtAccess);
        break;
    case TNext::OwnerMenu:
        PopUnder(OwnerMenu, BtAccess);
        break;
    case TNext::Nothing:
        break;
    }
}

void TFrameActions::ShowFaces()
{
    const int kind = model_.Kind();
    std::array<QString, 5> kinds;
    for (size_t i = 0; i < 5; ++i) {
        kinds[i] = KindItems[i]->text();
        // A negative kind equals no index, so every item ends up unchecked.
        KindItems[i]->setChecked(static_cast<int>(i) == kind);
    }
    BtCategorize->setText(model_.CategorizeCaption(kinds));
    // With no kind chosen the category icon stands in; the test also keeps a negative index away
    // from the table.
    BtCategorize->setIcon(FrameIcon(kind < 0 ? TFrameIcon::Category : kKindIcons[kind]));
    const int favorite = model_.FavoriteChoice();
    // The favorite, priority and status choices index the arrays unchecked. The model must answer
    // 0 or 1 here, 0 to 4 for the priority and 0 to 2 for the two statuses.
    FavoriteItems[static_cast<size_t>(favorite)]->setChecked(true);
    // The caption is taken from the menu item, so the item texts must be set before this runs.
    BtFavorites->setText(FavoriteItems[static_cast<size_t>(favorite)]->text());
    BtFavorites->setIcon(FrameIcon(favorite == 0 ? TFrameIcon::FavoriteChecked : TFrameIcon::FavoriteUnchecked));
    PriorityItems[static_cast<size_t>(model_.GetPriority())]->setChecked(true);
    BtPriority->setIcon(FrameIcon(kPriorityIcons[model_.GetPriority()]));
    TransactionStatusItems[static_cast<size_t>(model_.GetTransactionStatus())]->setChecked(true);
    BtTransactionStatus->setIcon(FrameIcon(kStatusIcons[model_.GetTransactionStatus()]));
    EventStatusItems[static_cast<size_t>(model_.GetEventStatus())]->setChecked(true);
    BtEventStatus->setIcon(FrameIcon(kEventIcons[model_.GetEventStatus()]));
    for (size_t i = 0; i < RenameItems.size(); ++i)
        RenameItems[i]->setChecked(static_cast<int>(i) == model_.RenameField());
    // A custom field's name (2, 3) shows as typed.
    const QString rename = model_.RenameCaption();
    BtRename->setText(model_.RenameField() >= 2 ? platform::AsTypedCaption(rename) : rename);
    BtRename->setIcon(FrameIcon(TFrameIcon::Rename));
    const int access = model_.AccessChoice();
    for (size_t i = 0; i < AccessItems.size(); ++i)
        AccessItems[i]->setChecked(static_cast<int>(i) == access);
    // The item captions are passed in because the button shows the chosen one's; the model picks
    // by its access choice.
    BtAccess->setText(model_.AccessCaption({AccessItems[0]->text(), AccessItems[1]->text(), AccessItems[2]->text()}));
    BtAccess->setIcon(FrameIcon(access < 0 ? TFrameIcon::ReadOnly : kAccessIcons[access]));
}

void TFrameActions::ApplyCollapsed()
{
    const bool collapsed = model_.Collapsed();
    // One switch for each entry of buttons_, in the same order.
    static const M::TSwitch kSwitches[] = {M::sCategorize, M::sFavorites, M::sPriority, M::sTransactionStatus,
                                           M::sEventStatus, M::sRename, M::sAccess};
    for (size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setVisible(!collapsed && model_.Switch(kSwitches[i]));
    // Exactly one of the two is shown: BtShow while collapsed, BtHide while open.
    BtHide->setVisible(!collapsed);
    BtShow->setVisible(collapsed);
}

} // namespace ui
