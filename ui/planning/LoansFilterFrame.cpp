/*
 * Builds the menus of the Loans toolbar, restores their choices from the settings and tells the
 * host when to query again. A click on a menu item ends in BtUpdateDataClick, which shows and
 * stores the grouping and the status filter and then asks for a refresh. The flag initialized_
 * gates the writes: before Init has read the stored values, and again after Deinit, nothing is
 * written over them.
 */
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

TFrameLoansFilters::TFrameLoansFilters(QWidget* parent)
    : TPlanFiltersFrame(parent, "FrameLoansFilters1", QStringLiteral("LoanFilters"))
{
    BtView->setIcon(ThemeIcon("view-list-tree"));
    AddFiltersAndMenus();

    BtLoansCredits = CheckItem(ViewMenu, "BtLoansCredits");
    BtLoansCredits->setChecked(true);
    BtTotal = CheckItem(ViewMenu, "BtTotal");
    BtTotal->setChecked(true);
    ViewMenu->addSeparator();
    AddCustomizeColumnsItem();

    // The loop reaches only items that exist by now, so a new item must be added above it. It
    // listens to triggered, which setChecked does not emit, so restoring the choices in Init asks
    // for no refresh.
    for (QMenu* menu : {ViewMenu, GroupMenu, FiltersMenu})
        for (QAction* a : menu->actions())
            if (a != BtCustomizeColumns && !a->isSeparator())
                connect(a, &QAction::triggered, this, &TFrameLoansFilters::BtUpdateDataClick);
}

void TFrameLoansFilters::Init(QObject* host, const QString& section)
{
    if (initialized_) return;
    host_ = host;
    section_ = section;
    filterBarShown_ = false;
    BtFilters->setChecked(false);
    CheckGrouping(ReadSettingInt(section_, QStringLiteral("ViewMode"), 1));
    CheckStatusFilter(ReadSettingInt(section_, QStringLiteral("FilterMode"), 0));
    // Only a stored 1 switches the two groups on, while the Total takes any value but 0: a stored
    // 2 gives no groups but a Total. Deinit writes just 0 or 1.
    BtLoansCredits->setChecked(ReadSettingInt(section_, QStringLiteral("ShowLoansCredits"), 1) == 1);
    BtTotal->setChecked(ReadSettingInt(section_, QStringLiteral("ShowTotal"), 1) != 0);
    Localize();
    // Set before the two calls below, so that they also store the modes they show.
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
    // Without this test a toolbar that never read its settings would store the constructor's
    // defaults over them.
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

void TFrameLoansFilters::BtUpdateDataClick()
{
    ApplyGroupMode();
    ApplyFilterMode();
    RequestRefresh();
}

// The Loans toolbar writes its choices only once Init read them.
void TFrameLoansFilters::ApplyGroupMode()
{
    const int mode = ShowGrouping();
    if (initialized_) WriteSettingInt(section_, QStringLiteral("ViewMode"), mode);
}

void TFrameLoansFilters::ApplyFilterMode()
{
    const int mode = ShowStatusFilter();
    // A negative mode is not stored, so the last stored filter stays.
    if (mode >= 0 && initialized_) WriteSettingInt(section_, QStringLiteral("FilterMode"), mode);
}

} // namespace ui
