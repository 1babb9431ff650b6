/*
 * Keeps four single choices as ids in ids_ and the tags as loaded categories in tags_. Init must
 * supply the database before a menu or picker can open. A pick, a menu item or a deletion alters
 * that state first and then calls UpdateView, which redraws the widgets from it and posts the
 * change to the host; LoadSelection goes the same way. The arrays buttons_, menus_, menuIds_ and
 * placeholders_ share the Choice index, so the four choices use the same handlers.
 */
#include "ui/editor/CategorySelectorFrame.h"
#include "ui/editor/EditorMessages.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPixmap>
#include <QStyleOptionToolButton>
#include <QStylePainter>

#include "platform/CaptionText.h"
#include "platform/PostedMessage.h"
#include "store/DataBase.h"
#include "ui/common/FormGround.h"
#include "ui/common/FrameIcons.h"
#include "ui/common/Pickers.h"
#include "ui/common/ToolbarParts.h"

namespace ui {

namespace {

constexpr uint64_t kTagsRoot = 5;
constexpr int kButtonHeight = 30;
constexpr int kTagRowHeight = 28;

// A button's picture, or an empty square when there is none: the caption then starts where the
// captions of buttons with a picture start, rather than in the middle of the button.
QIcon PictureOrSpace(const QIcon& icon)
{
    if (!icon.isNull())
        return icon;
    QPixmap space(TIconList::kIconSize, TIconList::kIconSize);
    space.fill(Qt::transparent);
    return QIcon(space);
}

TChoiceButton* ChoiceButton(QWidget* parent, const char* name, QMenu* menu)
{
    auto* button = new TChoiceButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setPopupMode(QToolButton::MenuButtonPopup);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setMinimumHeight(kButtonHeight);
    button->setIconSize(QSize(TIconList::kIconSize, TIconList::kIconSize));
    button->setMenu(menu);
    button->setFocusPolicy(Qt::TabFocus); // reached by Tab, Space opens the choice; a click keeps the focus
    button->setIcon(PictureOrSpace(QIcon()));
    return button;
}

} // namespace

// Takes from the size hint whatever the caption needs beyond six average letters. With letters 7
// pixels wide on average, a 200 pixel caption counts as 42, so the hint shrinks by 158; a 30 pixel
// caption is under the limit and takes nothing off.
QSize TChoiceButton::minimumSizeHint() const
{
    QSize least = sizeHint();
    const QFontMetrics metrics = fontMetrics();
    const int whole = metrics.size(Qt::TextShowMnemonic, text()).width();
    least.rwidth() -= whole - std::min(whole, 6 * metrics.averageCharWidth());
    return least;
}

QString TChoiceButton::ShownText() const
{
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // The label is drawn inside the frame of the button's part (the arrow's part aside), after the
    // picture and the 4 pixels the style leaves beside it.
    const QRect part = style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButton, this);
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this);
    // With a part 200 pixels wide, a frame of 2 and a picture of 16, the caption gets 200 - 4 - 16
    // - 4 = 176 pixels. On a very narrow button this goes negative, hence the clamp below.
    const int room = part.width() - 2 * frame - option.iconSize.width() - 4;
    return platform::FittedCaption(fontMetrics(), text(), std::max(0, room));
}

void TChoiceButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // Only the local option gets the cut caption; text() must stay whole, since the size hints and
    // the next cut start from it.
    option.text = ShownText();
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
}

TFrameCategorySelector::TFrameCategorySelector(QWidget* parent) : QWidget(parent)
{
    CategoryMenu = new QMenu(this);
    FamilyMenu = new QMenu(this);
    PayeeMenu = new QMenu(this);
    ProjectMenu = new QMenu(this);
    TagsMenu = new QMenu(this);
    BtCategory = ChoiceButton(this, "BtCategory", CategoryMenu);
    BtFamily = ChoiceButton(this, "BtFamily", FamilyMenu);
    BtPayee = ChoiceButton(this, "BtPayee", PayeeMenu);
    BtProject = ChoiceButton(this, "BtProject", ProjectMenu);
    buttons_[kCategory] = BtCategory;
    buttons_[kFamily] = BtFamily;
    buttons_[kPayee] = BtPayee;
    buttons_[kProject] = BtProject;
    menus_[kCategory] = CategoryMenu;
    menus_[kFamily] = FamilyMenu;
    menus_[kPayee] = PayeeMenu;
    menus_[kProject] = ProjectMenu;
    LbTags = new QLabel(this);
    BtAddTag = new QToolButton(this);
    BtAddTag->setObjectName(QStringLiteral("BtAddTag"));
    BtAddTag->setIcon(QIcon::fromTheme(QStringLiteral("list-add")));
    BtDelTag = new QToolButton(this);
    BtDelTag->setObjectName(QStringLiteral("BtDelTag"));
    BtDelTag->setIcon(QIcon::fromTheme(QStringLiteral("list-remove")));
    TagsList = new QListWidget(this);
    TagsList->setObjectName(QStringLiteral("TagsList"));
    TagsList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    TagsList->setFrameShape(QFrame::NoFrame);
    TagsList->setIconSize(QSize(TIconList::kIconSize, TIconList::kIconSize));
    TagsList->setFocusPolicy(Qt::NoFocus);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->addWidget(BtCategory, 0, 0, 1, 3);
    grid->addWidget(BtFamily, 1, 0, 1, 3);
    grid->setRowMinimumHeight(2, 10);
    grid->addWidget(BtPayee, 3, 0, 1, 3);
    grid->addWidget(BtProject, 4, 0, 1, 3);
    grid->setRowMinimumHeight(5, 10);
    grid->addWidget(LbTags, 6, 0);
    grid->addWidget(BtAddTag, 6, 1);
    grid->addWidget(BtDelTag, 6, 2);
    grid->addWidget(TagsList, 7, 0, 1, 3);
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(7, 1);

    // The lambdas hold choice by value, since c is gone when they run. Clicking the button's main
    // part opens the picker; its arrow opens the attached menu, which aboutToShow fills just in
    // time.
    for (int c = 0; c < kChoiceCount; ++c) {
        const Choice choice = static_cast<Choice>(c);
        connect(buttons_[c], &QToolButton::clicked, this, [this, choice] { Pick(choice); });
        connect(menus_[c], &QMenu::aboutToShow, this, [this, choice] { BuildMenu(choice, false); });
    }
    connect(BtAddTag, &QToolButton::clicked, this, [this] {
        if (db_ == nullptr) return;
        BuildKindMenu(false, *db_, kTagsRoot, *TagsMenu, [this](QAction* a) { TagMenuItemClick(a); },
                      selectTagsCaption_, tagMenuIds_);
        PopUnder(TagsMenu, BtAddTag);
    });
    connect(BtDelTag, &QToolButton::clicked, this, &TFrameCategorySelector::BtDelTagClick);
    connect(TagsList, &QListWidget::itemSelectionChanged, this,
            [this] { BtDelTag->setEnabled(!TagsList->selectedItems().isEmpty()); });
}

void TFrameCategorySelector::Init(QObject* host, uint64_t root, vemar::TDataBase* db)
{
    noneCaption_ = Tr(2030, "<none>");
    selectTagsCaption_ = Tr(2022, "Select tags...");
    placeholders_[kCategory] = Tr(406, "Category");
    placeholders_[kFamily] = Tr(407, "Family member");
    placeholders_[kPayee] = Tr(419, "Payee");
    placeholders_[kProject] = Tr(427, "Project");
    // These two prompts last until the first UpdateView, which shows the shorter placeholder for
    // an empty choice. Init itself neither refreshes nor posts.
    BtCategory->setText(Tr(2020, "Select category..."));
    BtFamily->setText(Tr(2021, "Select family member..."));
    BtPayee->setText(placeholders_[kPayee]);
    BtProject->setText(placeholders_[kProject]);
    LbTags->setText(Tr(408, "Tags"));
    host_ = host;
    db_ = db;
    root_ = root;
}

uint64_t& TFrameCategorySelector::Id(Choice c)
{
    switch (c) {
    case kCategory: return ids_.categoryId;
    case kFamily: return ids_.familyMemberId;
    case kPayee: return ids_.payeeId;
    default: return ids_.projectId;
    }
}

uint64_t TFrameCategorySelector::MenuRoot(Choice c) const
{
    static constexpr uint64_t kRoots[] = {0, 6, 7, 11};
    return c == kCategory ? root_ : kRoots[c];
}

// The chosen category stays even if it does not lie under the new root; only the menu's ids are
// dropped, which makes the next opening build it anew.
void TFrameCategorySelector::SetRoot(uint64_t root)
{
    if (root == root_) return;
    root_ = root;
    menuIds_[kCategory].clear();
}

// Hands out a copy of the entry with its strings loaded. It fails, leaving out as it was, for id
// 0, before a database is set, for an unknown id and for an entry of another type; the type test
// has to come before the static_cast.
bool TFrameCategorySelector::FindCategory(uint64_t id, vemar::TCategory& out) const
{
    const vemar::TBaseEntry* e = (id == 0 || db_ == nullptr) ? nullptr : db_->FindEntry(id, vemar::tblObjects);
    if (e == nullptr || e->GetType() != vemar::etCategory) return false;
    out = static_cast<const vemar::TCategory&>(*e);
    out.LoadStrings(*db_);
    return true;
}

// The four ids are kept even when they lead to no category: the button then shows its placeholder
// while ReadSelection still returns the id. A tag id that is not found is dropped and does not
// come back.
void TFrameCategorySelector::LoadSelection(const vemar::TTaggedPart& ids, const std::vector<uint64_t>& tagIds)
{
    ids_ = ids;
    tags_.clear();
    for (uint64_t id : tagIds) {
        vemar::TCategory tag;
        if (FindCategory(id, tag)) tags_.push_back(std::move(tag));
    }
    UpdateView();
}

void TFrameCategorySelector::ReadSelection(vemar::TTaggedPart& ids, std::vector<uint64_t>& tagIds) const
{
    ids = ids_;
    tagIds.clear();
    for (const vemar::TCategory& tag : tags_) tagIds.push_back(tag.GetId());
}

void TFrameCategorySelector::UpdateView()
{
    for (int c = 0; c < kChoiceCount; ++c) {
        vemar::TCategory entry;
        if (FindCategory(Id(static_cast<Choice>(c)), entry)) {
            buttons_[c]->setIcon(PictureOrSpace(TIconList::Shared().Icon(static_cast<uint32_t>(entry.icon))));
            buttons_[c]->setText(platform::AsTypedCaption(QString::fromStdU16String(entry.name)));
        } else {
            buttons_[c]->setIcon(PictureOrSpace(QIcon()));
            buttons_[c]->setText(placeholders_[c]);
        }
    }
    TagsList->clear();
    TagsList->setVisible(!tags_.empty());
    LbTags->setText(tags_.empty() ? Tr(2061, "Click button to add tags") : Tr(408, "Tags"));
    LbTags->setEnabled(!tags_.empty());
    // Rows are added in the order of tags_, so row n is tags_[n]; BtDelTagClick depends on that.
    // Giving the item its list as parent appends it and passes ownership.
    for (const vemar::TCategory& tag : tags_) {
        auto* item = new QListWidgetItem(TIconList::Shared().Icon(static_cast<uint32_t>(tag.icon)),
                                         QString::fromStdU16String(tag.name), TagsList);
        item->setSizeHint(QSize(0, kTagRowHeight));
    }
    BtDelTag->setEnabled(false);
    if (host_ != nullptr) platform::PostMessage(host_, kContentsChanged);
}

int TFrameCategorySelector::GetPreferredHeight() const
{
    // The fixed parts add up to 248 pixels; three tags give 248 + 84 = 332. UpdateView gives the
    // rows the same kTagRowHeight, so the two stay in step.
    return 80 + 8 + 8 + 20 + 70 + kTagRowHeight + 34 + kTagRowHeight * static_cast<int>(tags_.size());
}

void TFrameCategorySelector::BuildMenu(Choice c, bool force)
{
    if (db_ == nullptr) return;
    BuildKindMenu(force, *db_, MenuRoot(c), *menus_[c], [this, c](QAction* a) { MenuItemClick(c, a); },
                  noneCaption_, menuIds_[c]);
}

void TFrameCategorySelector::Pick(Choice c)
{
    if (db_ == nullptr) return;
    // The category picker opens at 4 for roots 2, 3 and 4, so with root 3 it covers both income
    // and expense although the arrow's menu stays at 3. The other choices use the root of their
    // menu.
    const uint64_t root = c == kCategory && root_ >= 2 && root_ <= 4 ? 4 : MenuRoot(c);
    {
        TFormSelectType picker(this, db_);
        Id(c) = picker.SelectOne(root, Id(c));
    }
    // Forced, because the entries may have changed while the picker was open and the kept menu
    // would go on listing the old ones.
    BuildMenu(c, true);
    UpdateView();
}

void TFrameCategorySelector::MenuItemClick(Choice c, QAction* item)
{
    if (item == nullptr || item->menu() != nullptr) return;
    const auto found = menuIds_[c].find(item->data().toInt());
    vemar::TCategory entry;
    // An item whose number is not in the id map, or whose entry is no longer found, sets the
    // choice to 0.
    Id(c) = found != menuIds_[c].end() && FindCategory(found->second, entry) ? found->second : 0;
    UpdateView();
}

void TFrameCategorySelector::TagMenuItemClick(QAction* item)
{
    if (item == nullptr || item->menu() != nullptr || db_ == nullptr) return;
    const auto found = tagMenuIds_.find(item->data().toInt());
    auto shown = [this](uint64_t id) {
        for (const vemar::TCategory& t : tags_)
            if (t.GetId() == id) return true;
        return false;
    };
    vemar::TCategory tag;
    // A tag item adds its tag, or does nothing, not even a post, when the tag is already listed.
    // An item that leads to no tag goes on to the picker below; that is how the menu's first entry
    // opens it.
    if (found != tagMenuIds_.end() && FindCategory(found->second, tag)) {
        if (shown(tag.GetId())) return;
        tags_.push_back(std::move(tag));
        UpdateView();
        return;
    }
    // The helper shown reads tags_ as it grows, so an id the picker gives twice is added once. The
    // menu is rebuilt and the host told even when nothing was added.
    std::vector<uint64_t> ids;
    {
        TFormSelectType picker(this, db_);
        if (picker.SelectMany(ids, kTagsRoot))
            for (uint64_t id : ids)
                if (!shown(id) && FindCategory(id, tag)) tags_.push_back(tag);
    }
    BuildKindMenu(true, *db_, kTagsRoot, *TagsMenu, [this](QAction* a) { TagMenuItemClick(a); }, selectTagsCaption_,
                  tagMenuIds_);
    UpdateView();
}

void TFrameCategorySelector::BtDelTagClick()
{
    // From the last row up, because erasing a tag moves the later ones down by one: with rows 1
    // and 3 selected, 3 goes first and 1 still names the right tag.
    for (int row = TagsList->count() - 1; row >= 0; --row)
        if (TagsList->item(row)->isSelected() && row < static_cast<int>(tags_.size()))
            tags_.erase(tags_.begin() + row);
    UpdateView();
}

} // namespace ui
