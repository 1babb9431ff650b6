#include "ui/planning/LoansFilterFrame.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include "platform/PostedMessage.h"
#include "ui/common/FormGround.h"
#include "ui/common/FrameIcons.h"
#include "ui/common/FrameMessages.h"
#include "ui/common/ToolbarParts.h"
#include "ui/planning/PlanningMessages.h"

namespace ui {

namespace {

// The Filters button's picture: the filter, or the status the toolbar keeps while the bar is hidden
// (1 in progress, 2 completed).
QIcon LoanStatusFilterIcon(int mode, bool barShown)
{
    if (barShown || mode < 1 || mode > 2) return QIcon::fromTheme(QStringLiteral("view-filter"));
    return FrameIcon(mode == 1 ? TFrameIcon::InProgress : TFrameIcon::Completed);
}

} // namespace

TFrameLoansFilters::TFrameLoansFilters(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrameLoansFilters1"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ViewToolBar = AddViewButtons(layout, this, BtView, BtGroup);
    BtView->setIcon(QIcon::fromTheme(QStringLiteral("view-list-tree")));
    layout->addStretch(1);
    ActionsToolBar = AddFilterButtons(layout, this, this, "BtFilters", BtFilters, BtActions);

    ViewMenu = new QMenu(this);
    ViewMenu->setObjectName(QStringLiteral("ViewMenu"));
    BtLoansCredits = CheckItem(ViewMenu, "BtLoansCredits");
    BtLoansCredits->setChecked(true);
    BtTotal = CheckItem(ViewMenu, "BtTotal");
    BtTotal->setChecked(true);
    ViewMenu->addSeparator();
    BtCustomizeColumns = ViewMenu->addAction(QIcon::fromTheme(QStringLiteral("configure")), QString());
    BtCustomizeColumns->setObjectName(QStringLiteral("BtCustomizeColumns"));
    GroupMenu = new QMenu(this);
    GroupMenu->setObjectName(QStringLiteral("GroupMenu"));
    AddGroupItems(GroupMenu, {{&BtFlat, "BtFlat"}, {&BtCategories, "BtCategories"}, {&BtFamily, "BtFamily"},
                              {&BtPayee, "BtPayee"}, {&BtProjects, "BtProjects"}});
    BtCategories->setChecked(true);
    FiltersMenu = new QMenu(this);
    FiltersMenu->setObjectName(QStringLiteral("FiltersMenu"));
    AddStatusItems(FiltersMenu, {{&BtFilterNone, "BtFilterNone"}, {&BtInProgress, "BtInProgress"},
                                 {&BtCompleted, "BtCompleted"}});
    BtInProgress->setIcon(LoanStatusFilterIcon(1, false));
    BtCompleted->setIcon(LoanStatusFilterIcon(2, false));
    BtFilterNone->setChecked(true);

    BtView->setMenu(ViewMenu);
    BtView->setPopupMode(QToolButton::InstantPopup);
    BtGroup->setMenu(GroupMenu);
    BtGroup->setPopupMode(QToolButton::InstantPopup);
    BtFilters->setMenu(FiltersMenu);
    BtFilters->setPopupMode(QToolButton::MenuButtonPopup);
    for (QMenu* menu : {ViewMenu, GroupMenu, FiltersMenu})
        for (QAction* a : menu->actions())
            if (a != BtCustomizeColumns && !a->isSeparator())
                connect(a, &QAction::triggered, this, &TFrameLoansFilters::BtUpdateDataClick);
    connect(BtCustomizeColumns, &QAction::triggered, this, [this] {
        if (initialized_ && host_ != nullptr) platform::PostMessage(host_, kMsgCustomizeColumnsOf);
    });
    connect(BtFilters, &QToolButton::clicked, this, [this] {
        BtFilters->setChecked(filterBarShown_); // the toggle decides, once the message comes back
        platform::PostMessage(this, kMsgToggleFilter);
    });
    connect(BtActions, &QToolButton::clicked, this, &TFrameLoansFilters::PostButtonsPanel);
}

void TFrameLoansFilters::Init(QObject* host, const QString& section)
{
    if (initialized_) return;
    host_ = host;
    section_ = section;
    filterBarShown_ = false;
    BtFilters->setChecked(false);
    QAction* const groups[] = {BtFlat, BtCategories, BtFamily, BtPayee, BtProjects};
    groups[Clamp(ReadSettingInt(section_, QStringLiteral("ViewMode"), 1), 0, 4)]->setChecked(true);
    QAction* const filters[] = {BtFilterNone, BtInProgress, BtCompleted};
    filters[Clamp(ReadSettingInt(section_, QStringLiteral("FilterMode"), 0), 0, 2)]->setChecked(true);
    BtLoansCredits->setChecked(ReadSettingInt(section_, QStringLiteral("ShowLoansCredits"), 1) == 1);
    BtTotal->setChecked(ReadSettingInt(section_, QStringLiteral("ShowTotal"), 1) != 0);
    Localize();
    initialized_ = true;
    ApplyGroupMode();
    ApplyFilterMode();
}

void TFrameLoansFilters::Localize()
{
    LocalizeViewButtons(BtView, BtGroup);
    LocalizeGroupItems(BtFlat, BtCategories, BtFamily, BtPayee, BtProjects);
    BtLoansCredits->setText(Tr(33007, "Debtors and Creditors"));
    BtTotal->setText(Tr(23007, "Total"));
    BtCustomizeColumns->setText(Tr(23005, "Customize columns"));
    BtFilters->setText(Tr(59, "Filters"));
    BtFilters->setToolTip(BtFilters->text());
    BtActions->setToolTip(Tr(51, "Actions"));
    BtFilterNone->setText(Tr(2030, "<none>"));
    BtInProgress->setText(Tr(34007, "In progress"));
    BtCompleted->setText(Tr(34005, "Completed"));
}

void TFrameLoansFilters::Refresh()
{
    PostButtonsPanel();
}

void TFrameLoansFilters::Deinit()
{
    if (!initialized_) return;
    WriteSettingInt(section_, QStringLiteral("ShowLoansCredits"), BtLoansCredits->isChecked() ? 1 : 0);
    WriteSettingInt(section_, QStringLiteral("ShowTotal"), BtTotal->isChecked() ? 1 : 0);
    host_ = nullptr;
    initialized_ = false;
}

void TFrameLoansFilters::ExecuteCommand(int code)
{
    if (initialized_ && code == 7) platform::PostMessage(this, kMsgToggleFilter);
}

bool TFrameLoansFilters::DebtorsAndCreditors() const { return BtLoansCredits->isChecked(); }
bool TFrameLoansFilters::ShowTotal() const { return BtTotal->isChecked(); }

int TFrameLoansFilters::Grouping() const
{
    const QAction* const groups[] = {BtFlat, BtCategories, BtFamily, BtPayee, BtProjects};
    for (int i = 0; i < 5; ++i)
        if (groups[i]->isChecked()) return i;
    return 0;
}

bool TFrameLoansFilters::IsStatusFilterOn() const { return !filterBarShown_ && !BtFilterNone->isChecked(); }
bool TFrameLoansFilters::IsCompletedFilter() const { return BtCompleted->isChecked(); }

void TFrameLoansFilters::BtUpdateDataClick()
{
    ApplyGroupMode();
    ApplyFilterMode();
    RequestRefresh();
}

void TFrameLoansFilters::ApplyGroupMode()
{
    const int mode = Grouping();
    if (initialized_) WriteSettingInt(section_, QStringLiteral("ViewMode"), mode);
    BtGroup->setIcon(GroupIcon(mode));
}

void TFrameLoansFilters::ApplyFilterMode()
{
    if (filterBarShown_) {
        BtFilters->setIcon(LoanStatusFilterIcon(0, true));
        return;
    }
    const int mode = BtInProgress->isChecked() ? 1 : BtCompleted->isChecked() ? 2 : 0;
    if (initialized_) WriteSettingInt(section_, QStringLiteral("FilterMode"), mode);
    BtFilters->setIcon(LoanStatusFilterIcon(mode, false));
}

void TFrameLoansFilters::ToggleFilterBar()
{
    filterBarShown_ = !filterBarShown_;
    BtFilters->setChecked(filterBarShown_);
    if (host_ != nullptr) platform::PostMessage(host_, kMsgShowFilterBarOf, 0, filterBarShown_ ? 1 : 0);
    ApplyFilterMode();
}

void TFrameLoansFilters::RequestRefresh()
{
    if (initialized_ && host_ != nullptr) platform::PostMessage(host_, kMsgRefresh, 0, 0, platform::TPostMode::Coalesce);
}

void TFrameLoansFilters::PostButtonsPanel()
{
    if (initialized_ && host_ != nullptr) platform::PostMessage(host_, kMsgShowButtonsOf, 0, BtActions->isChecked() ? 1 : 0);
}

bool TFrameLoansFilters::event(QEvent* event)
{
    if (const platform::TMessage* message = platform::TakeMessage(event)) {
        if (message->id == kMsgToggleFilter && initialized_)
            ToggleFilterBar();
        else if (message->id == kMsgRefresh)
            RequestRefresh();
        return true;
    }
    return QWidget::event(event);
}

} // namespace ui
