/*
 * Builds the bar's buttons and menus, keeps the view model in step with them and tells the host by
 * posted messages what changed. The controls exist from the constructor on, but nothing goes to
 * the host until Init has loaded the stored choices and set initialized_; Deinit stores them and
 * silences the bar again. A menu choice is read from the checked actions into model_, shown back
 * by ShowChoices and then announced as a refresh request. Period changes arrive through event() or
 * the two period setters and end, put in order, in start_ and end_.
 */
#include "ui/transactions/TransactionsFilters.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include "foundation/SettingsStorage.h"
#include "foundation/Translate.h"
#include "platform/PostedMessage.h"
#include "store/DataBase.h"
#include "ui/common/DateFrame.h"
#include "ui/common/FrameMessages.h"
#include "ui/common/ToolbarParts.h"
#include "ui/transactions/ListMessages.h"
#include "ui/transactions/TransactionIcons.h"
#include "ui/transactions/TransactionTreeFill.h"

namespace ui {

namespace {

// A status image appears only for a chosen status with the filter bar hidden; otherwise the plain
// icon is used. The images follow the modes in order: mode 1 gives riUncleared itself, mode 3 the
// image two after it.
QIcon FilterIcon(int mode, bool barShown)
{
    if (barShown || mode == fmNone)
        return QIcon::fromTheme(QStringLiteral("view-filter"));
    return TTransactionIcons::Shared().Image(riUncleared + mode - 1);
}

} // namespace

TFrameTransactionsFilters::TFrameTransactionsFilters(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrameTransactionsFilters"));
    BuildControls();
}

TFrameTransactionsFilters::~TFrameTransactionsFilters() = default;

// Runs from the constructor, so resizeEvent and SetTotalText find their controls even before Init.
// The menu texts are left to Localize.
void TFrameTransactionsFilters::BuildControls()
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QToolBar* viewToolBar = AddViewButtons(layout, this, BtView, BtGroup);
    viewToolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    viewToolBar->setIconSize(QSize(20, 20));
    BtView->setIcon(QIcon::fromTheme(QStringLiteral("view-list-tree")));
    DateFrame1 = AddPeriodSelector(layout, this);

    LbTotalAmount = new QLabel(this);
    LbTotalAmount->setObjectName(QStringLiteral("LbTotalAmount"));
    LbTotalAmount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LbTotalAmount->setContentsMargins(0, 0, 24, 0);
    // The stretch of 1 gives the label the spare width, which pushes the actions toolbar to the
    // right.
    layout->addWidget(LbTotalAmount, 1);
    ActionsToolBar = AddFilterButtons(layout, this, this, "BtFilters", BtFilters, BtActions);
    ActionsToolBar->setIconSize(QSize(20, 20));

    ViewMenu = new QMenu(this);
    ViewMenu->setObjectName(QStringLiteral("ViewMenu"));
    BtIncomeExpense = CheckItem(ViewMenu, "BtIncomeExpense");
    BtTransfers = CheckItem(ViewMenu, "BtTransfers");
    BtLoans = CheckItem(ViewMenu, "BtLoans");
    ViewMenu->addSeparator();
    BtTotal = CheckItem(ViewMenu, "BtTotal");
    BtFutureTransactions = CheckItem(ViewMenu, "BtFutureTransactions");
    ViewMenu->addSeparator();
    BtCustomizeColumns = ViewMenu->addAction(QString());
    BtCustomizeColumns->setObjectName(QStringLiteral("BtCustomizeColumns"));
    GroupMenu = new QMenu(this);
    GroupMenu->setObjectName(QStringLiteral("GroupMenu"));
    AddGroupItems(GroupMenu, {{&BtFlat, "BtFlat"}, {&BtCategories, "BtCategories"}, {&BtFamily, "BtFamily"},
                              {&BtPayee, "BtPayee"}, {&BtProjects, "BtProjects"}, {&BtSplit, "BtSplit"}});
    GroupMenu->addSeparator();
    BtGroupByName = CheckItem(GroupMenu, "BtGroupByName");
    FiltersMenu = new QMenu(this);
    FiltersMenu->setObjectName(QStringLiteral("FiltersMenu"));
    AddStatusItems(FiltersMenu, {{&BtFilterNone, "BtFilterNone"}, {&BtUncleared, "BtUncleared"},
                                 {&BtCleared, "BtCleared"}, {&BtReconciled, "BtReconciled"}});
    // Passing false gives each item its own status image, whatever the state of the filter bar.
    BtUncleared->setIcon(FilterIcon(fmUncleared, false));
    BtCleared->setIcon(FilterIcon(fmCleared, false));
    BtReconciled->setIcon(FilterIcon(fmReconciled, false));

    BtView->setMenu(ViewMenu);
    BtView->setPopupMode(QToolButton::InstantPopup);
    BtGroup->setMenu(GroupMenu);
    BtGroup->setPopupMode(QToolButton::InstantPopup);
    BtFilters->setMenu(FiltersMenu);
    // Unlike InstantPopup, this mode opens the menu from the arrow only, so a click on the button
    // itself still reaches the clicked handler that toggles the filter bar.
    BtFilters->setPopupMode(QToolButton::MenuButtonPopup);
    // Every item that is a choice shares one handler, which reads all the check marks again.
    // Customize columns changes no choice and has a message of its own, so it is left out.
    for (QMenu* menu : {ViewMenu, GroupMenu, FiltersMenu})
        for (QAction* a : menu->actions())
            if (a != BtCustomizeColumns && !a->isSeparator())
                connect(a, &QAction::triggered, this, &TFrameTransactionsFilters::MenuChoice);
    connect(BtCustomizeColumns, &QAction::triggered, this, [this] { Post(kMsgCustomizeColumns); });
    // A checkable button has already flipped itself when clicked arrives, so the mark is put back
    // to the model's state first; ToggleFilterBar then changes model and button together.
    connect(BtFilters, &QToolButton::clicked, this, [this] {
        BtFilters->setChecked(model_.FilterBarShown()); // the toggle decides
        platform::PostMessage(this, kMsgSelfToggle);
    });
    connect(BtActions, &QToolButton::clicked, this, [this] { Post(kMsgShowButtons, 0, BtActions->isChecked() ? 1 : 0); });
}

void TFrameTransactionsFilters::Init(QObject* host, const QString& section, bool futureItemShown, vemar::TDataBase* db)
{
    if (initialized_)
        return;
    model_.SetFilterBarShown(false);
    BtFilters->setChecked(false);
    BtActions->setChecked(true);
    section_ = section;
    db_ = db != nullptr ? db : &vemar::DataBase();
    // The bar is the selector's host, so the user's period changes come back to event() as
    // kMsgRefresh.
    DateFrame1->Init(this, true, db_);
    DateFrame1->CaptionFromHost();
    host_ = host;
    BtFutureTransactions->setVisible(futureItemShown);
    model_.Load(Settings::GetSettings(), section_);
    ShowChoices();
    Localize();
    // Set last: until here Post drops whatever the steps above might send, so the host hears
    // nothing of a half-filled bar.
    initialized_ = true;
}

// The choices are stored while the bar still counts as initialized. Afterwards Post sends nothing,
// messages still queued for the bar are ignored by event(), and Init may be called again.
void TFrameTransactionsFilters::Deinit()
{
    if (!initialized_)
        return;
    model_.Store(Settings::GetSettings());
    DateFrame1->Deinit();
    host_ = nullptr;
    db_ = nullptr;
    initialized_ = false;
}

void TFrameTransactionsFilters::Localize()
{
    LocalizeViewButtons(BtView, BtGroup);
    LocalizeGroupItems(BtFlat, BtCategories, BtFamily, BtPayee, BtProjects);
    BtSplit->setText(Translate(23011, QStringLiteral("Splits")));
    BtGroupByName->setText(Translate(401, QStringLiteral("Description")));
    BtCustomizeColumns->setText(Translate(23005, QStringLiteral("Customize columns")));
    BtIncomeExpense->setText(Translate(23003, QStringLiteral("Income and expenses")));
    BtTransfers->setText(Translate(1090, QStringLiteral("Transfers")));
    BtLoans->setText(Translate(1102, QStringLiteral("Loans")));
    BtTotal->setText(Translate(23007, QStringLiteral("Total")));
    BtFutureTransactions->setText(Translate(23035, QStringLiteral("Future transactions")));
    BtFilters->setText(Translate(59, QStringLiteral("Filters")));
    // The tooltip repeats the caption because FiltersPanelResize may reduce the button to its
    // icon.
    BtFilters->setToolTip(BtFilters->text());
    BtActions->setToolTip(Translate(51, QStringLiteral("Actions")));
    LocalizeTransactionStatusItems(BtFilterNone, BtUncleared, BtCleared, BtReconciled);
    DateFrame1->Localize();
    // New texts can change the toolbar's width, so the caption decision is made again.
    FiltersPanelResize();
}

// Copies the model to the controls. setChecked does not emit triggered, so this cannot start
// MenuChoice again.
void TFrameTransactionsFilters::ShowChoices()
{
    // The view mode is the index into this array, 0 for BtFlat to 5 for BtSplit. MenuChoice holds
    // the same order; a new mode must be added at the same place in both, and the loop limits
    // there raised.
    QAction* const groups[] = {BtFlat, BtCategories, BtFamily, BtPayee, BtProjects, BtSplit};
    groups[model_.ViewMode()]->setChecked(true);
    QAction* const filters[] = {BtFilterNone, BtUncleared, BtCleared, BtReconciled};
    filters[model_.FilterMode()]->setChecked(true);
    BtIncomeExpense->setChecked(model_.Check(vcIncomeExpense));
    BtTransfers->setChecked(model_.Check(vcTransfers));
    BtLoans->setChecked(model_.Check(vcLoans));
    BtTotal->setChecked(model_.Check(vcTotal));
    BtFutureTransactions->setChecked(model_.Check(vcFuture));
    BtGroupByName->setChecked(model_.Check(vcGroupNames));
    BtGroup->setIcon(GroupIcon(model_.ViewMode()));
    BtFilters->setIcon(FilterIcon(model_.FilterMode(), model_.FilterBarShown()));
}

// Reads every check mark rather than asking which action fired. A loop that finds nothing checked
// leaves its mode as it was. The refresh is posted after the model is complete, since the host
// reads the model when it queries.
void TFrameTransactionsFilters::MenuChoice()
{
    Settings::CSettingsStorage& settings = Settings::GetSettings();
    QAction* const groups[] = {BtFlat, BtCategories, BtFamily, BtPayee, BtProjects, BtSplit};
    for (int i = 0; i < 6; ++i)
        if (groups[i]->isChecked())
            model_.SetViewMode(settings, i);
    QAction* const filters[] = {BtFilterNone, BtUncleared, BtCleared, BtReconciled};
    for (int i = 0; i < 4; ++i)
        if (filters[i]->isChecked())
            model_.SetFilterMode(settings, i);
    model_.SetCheck(vcIncomeExpense, BtIncomeExpense->isChecked());
    model_.SetCheck(vcTransfers, BtTransfers->isChecked());
    model_.SetCheck(vcLoans, BtLoans->isChecked());
    model_.SetCheck(vcTotal, BtTotal->isChecked());
    model_.SetCheck(vcFuture, BtFutureTransactions->isChecked());
    model_.SetCheck(vcGroupNames, BtGroupByName->isChecked());
    ShowChoices();
    Post(kMsgListRefresh);
}

void TFrameTransactionsFilters::ToggleFilterBar()
{
    model_.SetFilterBarShown(!model_.FilterBarShown());
    BtFilters->setChecked(model_.FilterBarShown());
    // No refresh is requested here: the host gets the new state in lParam, 1 for shown, and
    // decides itself when to query.
    Post(kMsgShowFilterBar, 0, model_.FilterBarShown() ? 1 : 0);
    if (!model_.FilterBarShown())
        model_.SetFilterMode(Settings::GetSettings(), model_.FilterMode());
    // The button's icon depends on whether the bar is shown, so it is chosen again.
    ShowChoices();
}

// Tag 7 takes the same posted route as a click on the Filters button, so keyboard and mouse end in
// one ToggleFilterBar.
void TFrameTransactionsFilters::ExecuteCommand(int tag)
{
    if (!initialized_)
        return;
    DateFrame1->ExecuteCommand(tag);
    if (tag == 7)
        platform::PostMessage(this, kMsgSelfToggle);
}

void TFrameTransactionsFilters::UseSharedPeriod()
{
    // The flag is kept even before Init, but the dates are read only once there is a database.
    shared_ = true;
    if (!initialized_)
        return;
    const vemar::ViewState& view = db_->GetViewState();
    start_ = std::min(view.periodStart, view.periodEnd);
    end_ = std::max(view.periodStart, view.periodEnd);
    DateFrame1->SetPeriod(start_, end_);
    Post(kMsgPeriodSet);
}

// Call it after Init: earlier, only the switch to a private period is kept and the dates are
// dropped. Dates in the wrong order are swapped, so 31 March to 1 March becomes 1 to 31 March.
void TFrameTransactionsFilters::SetPrivatePeriod(vemar::ADate start, vemar::ADate end)
{
    shared_ = false;
    if (!initialized_)
        return;
    start_ = std::min(start, end);
    end_ = std::max(start, end);
    DateFrame1->SetPeriod(start_, end_);
    Post(kMsgPeriodSet);
}

void TFrameTransactionsFilters::PeriodChanged(vemar::ADate start, vemar::ADate end)
{
    start_ = std::min(start, end);
    end_ = std::max(start, end);
    // Only a shared period is written back to the database's view state; a private one stays in
    // this bar. db_ is null before Init and after Deinit.
    if (shared_ && db_ != nullptr) {
        db_->GetViewState().periodStart = start_;
        db_->GetViewState().periodEnd = end_;
    }
    Post(kMsgListRefresh);
}

void TFrameTransactionsFilters::ShowListPeriod()
{
    if (initialized_)
        DateFrame1->ShowPeriod(start_, end_);
}

void TFrameTransactionsFilters::SetTotalText(const QString& text)
{
    LbTotalAmount->setText(text);
}

// host_ is a QPointer and turns null when the host is destroyed, so a late call is dropped. A
// refresh carries no parameters and the host reads the state when handling it, so one request can
// stand for several; the others are queued.
void TFrameTransactionsFilters::Post(int id, intptr_t wParam, intptr_t lParam)
{
    if (initialized_ && host_ != nullptr)
        platform::PostMessage(host_, id, wParam, lParam,
                              id == kMsgListRefresh ? platform::TPostMode::Coalesce : platform::TPostMode::Queue);
}

void TFrameTransactionsFilters::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FiltersPanelResize();
}

// With a bar 900 wide and a selector at x 200 that is 250 wide, the room is 900 - (200 + 250 + 24)
// = 426. The model compares it with the toolbar's width hint, taken before the style is changed.
void TFrameTransactionsFilters::FiltersPanelResize()
{
    // The room of the total label and the toolbar: what the bar leaves right of the period selector.
    const int room = width() - (DateFrame1->x() + DateFrame1->width() + 24);
    const int toolbar = ActionsToolBar->sizeHint().width();
    BtFilters->setToolButtonStyle(model_.ActionCaptionsShown(room, toolbar) ? Qt::ToolButtonTextBesideIcon
                                                                             : Qt::ToolButtonIconOnly);
}

// Posted messages are consumed even when the bar is not initialized, so one that arrives after
// Deinit has no effect.
bool TFrameTransactionsFilters::event(QEvent* event)
{
    if (const platform::TMessage* message = platform::TakeMessage(event)) {
        if (message->id == kMsgSelfToggle && initialized_)
            ToggleFilterBar();
        else if (message->id == kMsgRefresh && initialized_) // the period selector, after a change
            PeriodChanged(vemar::ADate::FromDouble(DateFrame1->GetBegin()),
                          vemar::ADate::FromDouble(DateFrame1->GetEnd()));
        return true;
    }
    return QWidget::event(event);
}

} // namespace ui
