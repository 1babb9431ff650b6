/*
 * Shows the filter bar as a toolbar of split buttons with a search field, and leaves every
 * decision about flags and choices to TFilterBarModel. Clicks, menu items and search text go into
 * the model, which posts to the host; SyncButtons and UpdateCaptions then copy the model's state
 * back onto the widgets. Init has to come first, since Localize and Refresh do nothing before it.
 * Localize should precede Refresh, because the accounts menu copies its first item's text when it
 * is rebuilt. After Deinit the null db_ keeps the entry menu handlers from running.
 */
#include "ui/common/FiltersFrame.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "model/Account.h"
#include "platform/CaptionText.h"
#include "platform/MenuCaption.h"
#include "platform/PostedMessage.h"
#include "store/DataBase.h"
#include "ui/common/FormGround.h"
#include "ui/common/FrameIcons.h"
#include "ui/common/FrameMessages.h"
#include "ui/common/KindMenu.h"
#include "ui/common/Pickers.h"

namespace ui {
namespace {

using F = TFilterBarModel;

// Milliseconds without a further change of the search text before the host is told.
constexpr int kSearchPause = 400;
constexpr int kRightPanelWidth = 150;

// Indexed by filter tag, so the order has to follow TFilter. ShowButton also builds the name of a
// button's toolbar action from these.
const char* const kButtonNames[] = {"BtAccount", "BtCategory", "BtFamily", "BtPayee", "BtProject", "BtTag",
                                    "BtFavorites", "BtPriority", "BtTransactionStatus", "BtEventStatus",
                                    "BtLoanStatus"};
// Indexed by filter like kButtonIcons below: accounts first, then the five list filters.
const char* const kEntryMenuNames[] = {"AccountsMenu", "CategoriesMenu", "FamilyMenu", "PayeeMenu", "ProjectsMenu", "TagsMenu"};
const TFrameIcon kButtonIcons[] = {TFrameIcon::Account, TFrameIcon::Category, TFrameIcon::Family, TFrameIcon::Payee,
                                   TFrameIcon::Project, TFrameIcon::Tag};

// The fixed menus: name, items (name, text id, English, picture).
struct TFixedItem {
    const char* name;
    int textId;
    const char* english;
    TFrameIcon icon;
};
struct TFixedMenu {
    const char* name;
    // An item's position is the choice number the model stores, so reordering items changes what a
    // stored choice means.
    std::vector<TFixedItem> items;
};
// Indexed by filter number minus 6. The item counts 2, 5, 3, 3, 2 are repeated in
// TFilterBarModel::ChooseFixed, and the pictures in SyncButtons follow the same order. An item
// added only here would show in the menu, but the model would refuse it.
const TFixedMenu kFixedMenus[] = {
    {"FavoritesMenu",
     {{"BtFavoritesChecked", 23028, "Checked", TFrameIcon::FavoriteChecked},
      {"BtFavoritesUnchecked", 23029, "Unchecked", TFrameIcon::FavoriteUnchecked}}},
    {"PriorityMenu",
     {{"BtVeryLow", 34008, "Very low", TFrameIcon::VeryLow},
      {"BtLow", 34009, "Low", TFrameIcon::Low},
      {"BtMedium", 34010, "Medium", TFrameIcon::Medium},
      {"BtHi", 34011, "Hi", TFrameIcon::High},
      {"BtVeryHi", 34012, "Very hi", TFrameIcon::VeryHigh}}},
    {"TransactionStatusMenu",
     {{"BtUncleared", 2066, "Uncleared", TFrameIcon::Uncleared},
      {"BtCleared", 2050, "Cleared", TFrameIcon::Cleared},
      {"BtReconciled", 2067, "Reconciled", TFrameIcon::Reconciled}}},
    {"EventStatusMenu",
     {{"BtFailed", 34006, "Failed", TFrameIcon::Failed},
      {"BtInProgress", 34007, "In progress", TFrameIcon::InProgress},
      {"BtCompleted", 34005, "Completed", TFrameIcon::Completed}}},
    {"LoanStatusMenu",
     {{"BtLoanInProgress", 34007, "In progress", TFrameIcon::InProgress},
      {"BtLoanCompleted", 34005, "Completed", TFrameIcon::Completed}}},
};

} // namespace

// Builds all widgets and connections once; which buttons are visible is settled later by Init. The
// buttons and FixedItems must be complete before the closing SyncButtons, which goes through all
// of them.
TFrameFilters::TFrameFilters(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrameFilters"));
    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel1 = new QWidget(Panel2);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    // Resizes of this panel decide whether the captions still fit; eventFilter catches them.
    Panel1->installEventFilter(this);
    RightPanel = new QWidget(Panel2);
    RightPanel->setObjectName(QStringLiteral("RightPanel"));
    RightPanel->setFixedWidth(kRightPanelWidth);
    // Lets the panel take the focus when EdSearchRightButtonClick moves it out of the search
    // field.
    RightPanel->setFocusPolicy(Qt::StrongFocus);

    FiltersToolBar = new QToolBar(Panel1);
    FiltersToolBar->setObjectName(QStringLiteral("FiltersToolBar"));
    FiltersToolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    FiltersToolBar->setIconSize(QSize(16, 16));
    for (int tag = 0; tag < F::kFilterCount; ++tag) {
        auto* button = new QToolButton(FiltersToolBar);
        button->setObjectName(QString::fromLatin1(kButtonNames[tag]));
        // Splits the button: the body switches the filter, the arrow opens the menu set further
        // down.
        button->setPopupMode(QToolButton::MenuButtonPopup);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setCheckable(true);
        button->setMinimumHeight(30);
        button->setAutoRaise(true);
        // The toolbar wraps the button in an action. Its name, such as "BtPayeeAction", is how
        // ShowButton finds it again.
        FiltersToolBar->addWidget(button)->setObjectName(button->objectName() + QStringLiteral("Action"));
        buttons_[static_cast<size_t>(tag)] = button;
        // A click on the body switches the filter, after the click has been handled (message 1025).
        connect(button, &QToolButton::clicked, this, [this, tag] { BtFilterClick(tag); });
    }
    BtAccount = buttons_[F::fAccount];
    BtCategory = buttons_[F::fCategory];
    BtFamily = buttons_[F::fFamily];
    BtPayee = buttons_[F::fPayee];
    BtProject = buttons_[F::fProject];
    BtTag = buttons_[F::fTag];
    BtFavorites = buttons_[F::fFavorites];
    BtPriority = buttons_[F::fPriority];
    BtTransactionStatus = buttons_[F::fTransactionStatus];
    BtEventStatus = buttons_[F::fEventStatus];
    BtLoanStatus = buttons_[F::fLoanStatus];

    for (int filter = F::fAccount; filter <= F::fTag; ++filter) {
        auto* menu = new QMenu(this);
        menu->setObjectName(QString::fromLatin1(kEntryMenuNames[filter]));
        Button(filter)->setMenu(menu);
        Button(filter)->setIcon(FrameIcon(kButtonIcons[filter]));
        entryMenus_[static_cast<size_t>(filter)] = menu;
        // The accounts menu is left out because Refresh fills it; the other five are filled when
        // they are about to open.
        if (filter != F::fAccount)
            connect(menu, &QMenu::aboutToShow, this, [this, filter] { ListMenuPopup(filter); });
    }
    AccountsMenu = entryMenus_[F::fAccount];
    CategoriesMenu = entryMenus_[F::fCategory];
    FamilyMenu = entryMenus_[F::fFamily];
    PayeeMenu = entryMenus_[F::fPayee];
    ProjectsMenu = entryMenus_[F::fProject];
    TagsMenu = entryMenus_[F::fTag];

    std::array<QMenu*, 5> fixedMenus{};
    for (int filter = F::fFavorites; filter <= F::fLoanStatus; ++filter) {
        const auto index = static_cast<size_t>(filter - F::fFavorites);
        auto* menu = new QMenu(this);
        menu->setObjectName(QString::fromLatin1(kFixedMenus[index].name));
        // The exclusive group keeps one item checked, so SyncButtons has to check only the chosen
        // one.
        auto* group = new QActionGroup(menu);
        group->setExclusive(true);
        int item = 0;
        for (const TFixedItem& spec : kFixedMenus[index].items) {
            QAction* action = menu->addAction(FrameIcon(spec.icon), QString::fromLatin1(spec.english));
            action->setObjectName(QString::fromLatin1(spec.name));
            action->setCheckable(true);
            group->addAction(action);
            // Kept in table order, so that Localize and SyncButtons can reach an item by menu and
            // position.
            FixedItems[index].push_back(action);
            // Both numbers are captured by value, so each action keeps its own position although
            // item goes on counting.
            connect(action, &QAction::triggered, this, [this, filter, item] { FixedItemClick(filter, item); });
            ++item;
        }
        Button(filter)->setMenu(menu);
        fixedMenus[index] = menu;
    }
    FavoritesMenu = fixedMenus[0];
    PriorityMenu = fixedMenus[1];
    TransactionStatusMenu = fixedMenus[2];
    EventStatusMenu = fixedMenus[3];
    LoanStatusMenu = fixedMenus[4];

    EdSearch = new QLineEdit(RightPanel);
    EdSearch->setObjectName(QStringLiteral("EdSearch"));
    EdSearch->addAction(FrameIcon(TFrameIcon::Search), QLineEdit::LeadingPosition);
    EdSearchClear = EdSearch->addAction(style()->standardIcon(QStyle::SP_LineEditClearButton), QLineEdit::TrailingPosition);
    EdSearchClear->setObjectName(QStringLiteral("EdSearchClear"));
    // The field starts empty; EdSearchChange shows the action as soon as there is text to clear.
    EdSearchClear->setVisible(false);
    SearchTimer = new QTimer(this);
    SearchTimer->setObjectName(QStringLiteral("SearchTimer"));
    SearchTimer->setSingleShot(true);
    SearchTimer->setInterval(kSearchPause);

    auto* left = new QHBoxLayout(Panel1);
    left->setContentsMargins(0, 6, 8, 0);
    left->addWidget(FiltersToolBar);
    left->addStretch(1);
    auto* right = new QHBoxLayout(RightPanel);
    right->setContentsMargins(0, 6, 6, 4);
    right->addWidget(EdSearch);
    auto* whole = new QHBoxLayout(Panel2);
    whole->setContentsMargins(0, 0, 0, 0);
    whole->setSpacing(0);
    // This panel takes all the width the fixed search panel leaves, and that is the width the
    // captions have to fit into.
    whole->addWidget(Panel1, 1);
    whole->addWidget(RightPanel);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(Panel2);

    connect(EdSearch, &QLineEdit::textChanged, this, &TFrameFilters::EdSearchChange);
    connect(EdSearchClear, &QAction::triggered, this, &TFrameFilters::EdSearchRightButtonClick);
    // Not FlushSearch: a single-shot timer is no longer active when it times out, so FlushSearch
    // would find no search waiting.
    connect(SearchTimer, &QTimer::timeout, this, [this] { model_.NotifyHost(); });
    // Puts the model's starting state on the buttons: all filters off, and the pictures of the
    // preset choices, for example Medium for priority.
    SyncButtons();
}

// Binds the bar to its host and database and chooses the visible buttons; a second call before
// Deinit is ignored. A null db means the program's shared database. No texts are set and no
// accounts are read here, so Localize and Refresh have to follow.
void TFrameFilters::Init(QObject* host, const QString& section, uint64_t categoryRoot, bool showAccount,
                         bool showFavorites, bool showPriority, bool showTransactionStatus, bool showEventStatus,
                         bool showLoanStatus, bool showSearch, bool showListButtons, vemar::TDataBase* db)
{
    if (model_.Initialised())
        return;
    db_ = db ? db : &vemar::DataBase();
    // Coalescing lets several changes in a row reach the host as one message. The host then reads
    // the final state through the getters, so nothing is lost by the merging.
    model_.Init(platform::PosterFor(host, platform::TPostMode::Coalesce), section, categoryRoot);
    ShowButton(F::fAccount, showAccount);
    ShowButton(F::fLoanStatus, showLoanStatus);
    ShowStatusButtons(showFavorites, showPriority, showTransactionStatus, showEventStatus);
    // The five list buttons, categories to tags, show or hide together.
    for (int tag = F::fCategory; tag <= F::fTag; ++tag)
        ShowButton(tag, showListButtons);
    RightPanel->setVisible(showSearch);
}

void TFrameFilters::Deinit()
{
    // The model drops its post function, so later changes no longer reach the host.
    model_.Deinit();
    db_ = nullptr;
}

// Sets all texts in the current language and can be called again when it changes. The first item
// of the accounts menu, and those of list menus already built, keep their old text until the next
// Refresh.
void TFrameFilters::Localize()
{
    if (!model_.Initialised())
        return;
    ApplyFormFont(*this);
    const std::array<QString, 6> base = {Tr(1005, "Accounts"), Tr(1007, "Categories"), Tr(1070, "Family"),
                                         Tr(33004, "Payee"),    Tr(57, "Projects"),     Tr(408, "Tags")};
    const std::array<QString, 6> first = {Tr(21021, "Select accounts..."), Tr(2020, "Select category..."),
                                          Tr(2021, "Select family member..."), Tr(2068, "Select payee..."),
                                          Tr(2073, "Select project..."), Tr(2022, "Select tags")};
    // Needed before UpdateCaptions below, which takes the base captions from the model.
    model_.SetTexts(base, first);
    for (int tag = F::fAccount; tag <= F::fTag; ++tag)
        Button(tag)->setToolTip(base[static_cast<size_t>(tag)]);
    // Replaces the tooltip the loop has just set from the shorter button caption.
    BtFamily->setToolTip(Tr(7005, "Family members"));
    BtPriority->setText(Tr(428, "Priority"));
    BtPriority->setToolTip(Tr(428, "Priority"));
    BtTransactionStatus->setText(Tr(414, "Status"));
    BtTransactionStatus->setToolTip(Tr(2065, "Transaction status"));
    for (QToolButton* b : {BtEventStatus, BtLoanStatus}) {
        b->setText(Tr(414, "Status"));
        b->setToolTip(Tr(414, "Status"));
    }
    EdSearch->setPlaceholderText(Tr(23013, "Search"));
    for (size_t menu = 0; menu < FixedItems.size(); ++menu)
        for (size_t item = 0; item < FixedItems[menu].size(); ++item) {
            // FixedItems was filled from this same table, so the two indexes always name the same
            // item.
            const TFixedItem& spec = kFixedMenus[menu].items[item];
            FixedItems[menu][item]->setText(Tr(spec.textId, spec.english));
        }
    UpdateCaptions();
}

// Reads the accounts anew, rebuilds their menu and empties the maps of the list menus. The choices
// and flags stay, and the host is not told.
void TFrameFilters::Refresh()
{
    if (!model_.Initialised() || db_ == nullptr)
        return;
    const QString favorites = QString::fromStdU16String(db_->GetFixedString(1));
    BtFavorites->setText(platform::AsTypedCaption(favorites));
    BtFavorites->setToolTip(favorites);

    std::vector<vemar::TAccount> accounts;
    db_->GetAccountsWithBalances(accounts, true, false, vemar::ADate::Today());
    std::vector<F::TAccountEntry> entries;
    // The model gets only id, name and icon, which keeps it free of database types.
    for (const vemar::TAccount& account : accounts)
        entries.push_back({account.GetId(), QString::fromStdU16String(account.name), account.icon});
    model_.RebuildAccountsMenu(entries);
    // Deletes the old actions together with their connections, so no item is left with a tag from
    // the previous numbering.
    AccountsMenu->clear();
    for (const F::TAccountItem& item : model_.AccountsMenu()) {
        if (item.Separator) {
            AccountsMenu->addSeparator()->setObjectName(item.ObjectName);
            continue;
        }
        // An account's name shows as typed; the first item's caption is ours.
        const QString caption = item.Tag != 0 ? platform::MenuCaption(*AccountsMenu, item.Caption) : item.Caption;
        QAction* action = AccountsMenu->addAction(TIconList::Shared().Icon(static_cast<uint32_t>(item.Icon)), caption);
        action->setObjectName(item.ObjectName);
        // A copy, because item refers into the model's vector, which the next Refresh replaces
        // while the handler needs the tag until then.
        const int tag = item.Tag;
        connect(action, &QAction::triggered, this, [this, tag] { AccountMenuItemClick(tag); });
    }
    // A chosen entry may have been renamed or deleted since the last time, which changes the
    // caption of its button.
    UpdateCaptions();
}

// The model has to switch first: Refresh then shows the captions of the new root's remembered
// choice and empties the menu maps, so that the categories menu is built under the new root at its
// next opening.
void TFrameFilters::SwitchCategoryRoot(bool showFavorites, bool showPriority, uint64_t categoryRoot,
                                       bool showTransactionStatus, bool showEventStatus)
{
    model_.SwitchCategoryRoot(categoryRoot);
    ShowStatusButtons(showFavorites, showPriority, showTransactionStatus, showEventStatus);
    Refresh();
}

// Relies on the action name given in the constructor; the result of findChild is used at once, so
// the two spellings have to stay the same.
void TFrameFilters::ShowButton(int tag, bool visible)
{
    // A button of a toolbar shows and hides through its action.
    FiltersToolBar->findChild<QAction*>(Button(tag)->objectName() + QStringLiteral("Action"))->setVisible(visible);
}

void TFrameFilters::ShowStatusButtons(bool favorites, bool priority, bool transactionStatus, bool eventStatus)
{
    ShowButton(F::fFavorites, favorites);
    ShowButton(F::fPriority, priority);
    ShowButton(F::fTransactionStatus, transactionStatus);
    ShowButton(F::fEventStatus, eventStatus);
}

QString TFrameFilters::GetSearchText() const { return EdSearch->text(); }

// Sets the six entry buttons from the model, which calls the lambda only when exactly one entry is
// chosen. With several chosen the caption is a count and no name is read.
void TFrameFilters::UpdateCaptions()
{
    for (int filter = F::fAccount; filter <= F::fTag; ++filter) {
        Button(filter)->setText(model_.ListCaption(filter, [this, filter](uint64_t id) {
            if (db_ == nullptr)
                return QString();
            // All five list filters take their names from GetCategoryName, payees and tags
            // included; only accounts have a lookup of their own.
            return platform::AsTypedCaption(
                QString::fromStdU16String(filter == F::fAccount ? db_->GetAccountName(id) : db_->GetCategoryName(id)));
        }));
    }
    // New texts change the width the toolbar wants, so the fit has to be judged again even though
    // the panel has not been resized.
    Panel1Resize();
}

// Receives the messages posted to the bar. Every posted message counts as handled, even with an id
// the bar does not know; other events go on to QWidget.
bool TFrameFilters::event(QEvent* event)
{
    if (const platform::TMessage* message = platform::TakeMessage(event)) {
        if (message->id == kMsgToggleFilter)
            ToggleFilter(static_cast<int>(message->lParam));
        return true;
    }
    return QWidget::event(event);
}

bool TFrameFilters::eventFilter(QObject* watched, QEvent* event)
{
    // Only watches: the event is passed on, so the panel still handles its own resize.
    if (watched == Panel1 && event->type() == QEvent::Resize)
        Panel1Resize();
    return QWidget::eventFilter(watched, event);
}

void TFrameFilters::BtFilterClick(int tag)
{
    // The click has toggled the button's own state; the flags decide it after the message.
    SyncButtons();
    // The filter number travels in both parameters; event() reads the second. Before Init nothing
    // is posted, so the click leaves the filter as it was.
    if (model_.Initialised())
        platform::PostMessage(this, kMsgToggleFilter, tag, tag);
}

// Second half of a button click, run when the posted message arrives: the model flips the flag and
// tells the host, then the buttons follow.
void TFrameFilters::ToggleFilter(int tag)
{
    model_.ToggleFilter(tag);
    SyncButtons();
}

// Makes the buttons and the fixed menus show what the model holds; call it after each change of a
// flag or fixed choice. Setting a check mark from code emits neither clicked nor triggered, so
// this cannot start another filter change.
void TFrameFilters::SyncButtons()
{
    for (int tag = 0; tag < F::kFilterCount; ++tag)
        Button(tag)->setChecked(model_.IsFilterOn(tag));
    // Rows follow filters 6 to 10, columns the choice. Shorter rows are padded, and the padding is
    // not reached because ChooseFixed refuses items beyond a menu's count.
    static const TFrameIcon kStateIcons[][5] = {
        {TFrameIcon::FavoriteChecked, TFrameIcon::FavoriteUnchecked},
        {TFrameIcon::VeryLow, TFrameIcon::Low, TFrameIcon::Medium, TFrameIcon::High, TFrameIcon::VeryHigh},
        {TFrameIcon::Uncleared, TFrameIcon::Cleared, TFrameIcon::Reconciled},
        {TFrameIcon::Failed, TFrameIcon::InProgress, TFrameIcon::Completed},
        {TFrameIcon::InProgress, TFrameIcon::Completed},
    };
    for (int filter = F::fFavorites; filter <= F::fLoanStatus; ++filter) {
        const auto index = static_cast<size_t>(filter - F::fFavorites);
        const int choice = model_.FixedChoice(filter);
        // Priority (7) with choice 2 reads row 1, column 2, and so shows Medium.
        Button(filter)->setIcon(FrameIcon(kStateIcons[index][choice]));
        FixedItems[index][static_cast<size_t>(choice)]->setChecked(true);
    }
}

// Runs just before one of the five list menus opens. Each item carries its tag in its data, and
// the map handed over here lets ChooseListItem turn that tag into an entry id.
void TFrameFilters::ListMenuPopup(int filter)
{
    if (db_ == nullptr)
        return;
    // Built once after each Refresh (which empties the map).
    BuildKindMenu(false, *db_, F::ListRoot(filter, model_.CategoryRoot()), *entryMenus_[static_cast<size_t>(filter)],
                  [this, filter](QAction* item) { ListMenuItemClick(filter, item->data().toInt()); },
                  model_.FirstItemText(filter), model_.ListMenuIds(filter));
}

// A known account becomes the whole choice at once; tag 0, or an account that no longer exists,
// opens the picker instead. When the picker returns false the earlier choice stays, and
// FinishChoice still switches the filter on if that choice is not empty.
void TFrameFilters::AccountMenuItemClick(int tag)
{
    if (db_ == nullptr)
        return;
    if (!model_.ChooseAccountItem(tag, [this](uint64_t id) { return db_->FindAccount(id) != nullptr; })) {
        TFormSelectAccount picker(this, db_);
        // The picker works on a copy that starts from the present choice, so the model changes
        // only when it is accepted.
        std::set<uint64_t> ids = model_.AccountChoice();
        if (picker.Execute(ids))
            model_.SetAccountChoice(std::move(ids));
    }
    UpdateCaptions();
    model_.FinishChoice(F::fAccount);
    // Has to follow FinishChoice, which may just have switched the filter on.
    SyncButtons();
}

// Works as for accounts, but keeps the entries as a list in the order the picker returns them. A
// menu item replaces the whole list: with payees 12 and 30 chosen, an item for 45 leaves 45 alone.
void TFrameFilters::ListMenuItemClick(int filter, int tag)
{
    if (db_ == nullptr)
        return;
    if (!model_.ChooseListItem(filter, tag, [this](uint64_t id) { return db_->FindCategory(id) != nullptr; })) {
        TFormSelectType picker(this, db_);
        std::vector<uint64_t> ids = model_.ListChoice(filter);
        // The same root the menu was built from, so for categories the picker follows the bar's
        // current category root.
        if (picker.SelectMany(ids, F::ListRoot(filter, model_.CategoryRoot())))
            model_.SetListChoice(filter, std::move(ids));
    }
    UpdateCaptions();
    model_.FinishChoice(filter);
    SyncButtons();
}

// Choosing an item also switches its filter on, so the button needs both a new picture and its
// check mark.
void TFrameFilters::FixedItemClick(int filter, int item)
{
    model_.ChooseFixed(filter, item);
    SyncButtons();
}

// Ends the typing pause early: a waiting search is posted now and true returned. With no search
// waiting nothing is posted, so the caller can skip the delivery.
bool TFrameFilters::FlushSearch()
{
    if (!SearchTimer->isActive())
        return false;
    SearchTimer->stop();
    model_.NotifyHost();
    return true;
}

// Carries out a waiting search before returning, for callers that need the result of the typed
// text at once. FlushSearch only posts, so the messages are then delivered here instead of by the
// event loop.
void RunWaitingSearch(TFrameFilters& bar, std::initializer_list<QObject*> receivers)
{
    if (!bar.FlushSearch())
        return;
    // The order matters: a message that one receiver posts to a later one in the list is still
    // delivered in this call. Null receivers are skipped, and events of other types stay queued.
    for (QObject* receiver : receivers)
        if (receiver != nullptr)
            QCoreApplication::sendPostedEvents(receiver, platform::TPostedMessageEvent::EventType());
}

// Each change restarts the pause: letters typed at 0 and 300 milliseconds lead to one message at
// about 700. Emptying the field tells the host at once and leaves the timer stopped.
void TFrameFilters::EdSearchChange(const QString& text)
{
    SearchTimer->stop();
    EdSearchClear->setVisible(!text.isEmpty());
    if (model_.SearchChanged(text))
        SearchTimer->start();
}

void TFrameFilters::EdSearchRightButtonClick()
{
    // Emits textChanged, so EdSearchChange stops the timer, hides the clear action and tells the
    // host. The call at the end merges with that message.
    EdSearch->setText(QString());
    RightPanel->setFocus();
    model_.NotifyHost();
}

// Switches the toolbar between captions and icons alone when the model's answer differs from what
// is shown. Stopping when they agree avoids needless layout work, as this runs at every resize and
// caption update.
void TFrameFilters::Panel1Resize()
{
    const bool showing = FiltersToolBar->toolButtonStyle() != Qt::ToolButtonIconOnly;
    // While captions are hidden the size hint is that of the icons; the model then ignores it and
    // uses the width it kept from when captions showed.
    const bool wanted = model_.WantsCaptions(showing, FiltersToolBar->sizeHint().width(), Panel1->width());
    if (wanted == showing)
        return;
    const Qt::ToolButtonStyle style = wanted ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly;
    FiltersToolBar->setToolButtonStyle(style);
    // The buttons were given a style of their own in the constructor, so changing the toolbar's
    // style alone would not reach them.
    for (QToolButton* button : buttons_)
        button->setToolButtonStyle(style);
}

// Adds a column to the layout with the filter bar on top, and returns the column's layout for the
// caller to put its list beneath. The two reference parameters receive the new panel and bar,
// which are owned by their parent widgets. The bar still needs its Init.
QVBoxLayout* AddFilteredListColumn(QBoxLayout* layout, QWidget*& filterPanel, TFrameFilters*& filters)
{
    auto* leftPanel = new QWidget(layout->parentWidget());
    leftPanel->setObjectName(QStringLiteral("LeftPanel"));
    auto* left = new QVBoxLayout(leftPanel);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(6);
    filterPanel = new QWidget(leftPanel);
    filterPanel->setObjectName(QStringLiteral("FilterPanel"));
    auto* filterLayout = new QVBoxLayout(filterPanel);
    filterLayout->setContentsMargins(0, 0, 0, 0);
    filters = new TFrameFilters(filterPanel);
    filterLayout->addWidget(filters);
    // The bar starts hidden and takes no room in the column until the caller shows this panel.
    filterPanel->hide();
    left->addWidget(filterPanel);
    layout->addWidget(leftPanel, 1);
    return left;
}

} // namespace ui
