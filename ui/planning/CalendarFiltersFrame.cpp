/*
 * Keeps the calendar's view, grouping, filter and display choices in step between model_, the menu
 * items and the settings. Init loads the model and ShowChoices mirrors it into the menus;
 * BtUpdateDataClick goes the other way, from the checked items to the model, then asks the host
 * for a refresh. Init has to succeed before Activate, StepTo, ExecuteCommand and Deinit have their
 * full effect, because they test initialized_. The period takes its own path through DateFrame1
 * and PeriodChanged.
 */
#include "ui/planning/CalendarFiltersFrame.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>
#include <utility>

#include "foundation/SettingsStorage.h"
#include "foundation/Translate.h"
#include "platform/PostedMessage.h"
#include "ui/common/DateFrame.h"
#include "ui/common/ToolbarParts.h"
#include "ui/transactions/ListMessages.h"

namespace ui {

namespace {

QIcon FilterIcon() { return QIcon::fromTheme(QStringLiteral("view-filter")); }

} // namespace

TCalendarFiltersFrame::TCalendarFiltersFrame(QWidget* parent)
    : TDualFiltersFrame(parent, "CalendarFiltersFrame", QStringLiteral("CalendarFilterFrame"),
                        QIcon::fromTheme(QStringLiteral("view-calendar-month"), QIcon::fromTheme(QStringLiteral("view-calendar"))))
{
    // The stretch at index 0 takes the spare width and so pushes the row's other widgets to its
    // far end.
    FiltersRow()->insertStretch(0, 1);

    ViewMenu->addSeparator();
    BtCashFlow = CheckItem(ViewMenu, "BtCashFlow");
    BtBalance = CheckItem(ViewMenu, "BtBalance");
    ViewMenu->addSeparator();
    BtCellHeight = ViewMenu->addMenu(QString());
    BtCellHeight->setObjectName(QStringLiteral("BtCellHeight"));
    BtCellHeight->setIcon(QIcon::fromTheme(QStringLiteral("transform-scale"), QIcon::fromTheme(QStringLiteral("zoom-fit-height"))));
    AddRadioItems(BtCellHeight, {{&BtCell100, "BtCell100"}, {&BtCell200, "BtCell200"}, {&BtCell300, "BtCell300"},
                                 {&BtCell500, "BtCell500"}});
    // Plain numbers need no translation, so they are set once here and not in Localize. BtCell100
    // stands for a height of 80, both here and in BtUpdateDataClick.
    BtCell100->setText(QStringLiteral("80"));
    BtCell200->setText(QStringLiteral("200"));
    BtCell300->setText(QStringLiteral("300"));
    BtCell500->setText(QStringLiteral("500"));
    ConnectChoices({ViewMenu, BtCellHeight});
}

void TCalendarFiltersFrame::Init(QObject* host, const QString& section, vemar::TDataBase* db)
{
    if (!BeginInit(host, section, db))
        return;
    model_.Load(Settings::GetSettings(), section_);
    ShowSharedPeriod();
    ShowChoices();
    Localize();
    // Set last, so the guarded methods stay inactive until the model is loaded and shown.
    initialized_ = true;
}

void TCalendarFiltersFrame::Activate()
{
    // Set ahead of the guard, so an activation that comes before Init still counts: from here on
    // PeriodChanged stores the period as the shared one.
    shared_ = true;
    if (!initialized_)
        return;
    ShowSharedPeriod();
    FiltersPanelResize();
}

void TCalendarFiltersFrame::Deinit()
{
    if (!initialized_)
        return;
    model_.Store(Settings::GetSettings());
    EndDeinit();
}

void TCalendarFiltersFrame::Localize()
{
    LocalizeChoices();
    BtCellHeight->setTitle(Translate(24004, QStringLiteral("Cell height")));
    BtCashFlow->setText(Translate(23020, QStringLiteral("Cash flow")));
    BtBalance->setText(Translate(23012, QStringLiteral("Running balance")));
    DateFrame1->Localize();
    FiltersPanelResize();
}

void TCalendarFiltersFrame::ShowChoices()
{
    BtTransactions->setChecked(model_.ViewMode() == cvTransactions);
    BtEvents->setChecked(model_.ViewMode() == cvEvents);
    // Any other view mode leaves neither view item checked, and BtUpdateDataClick then keeps that
    // mode.
    if (model_.ViewMode() != cvTransactions && model_.ViewMode() != cvEvents)
        UncheckViews();
    BtCashFlow->setChecked(model_.ShowCashFlow());
    BtBalance->setChecked(model_.ShowBalance());
    switch (model_.CellHeight()) {
    case 200: BtCell200->setChecked(true); break;
    case 300: BtCell300->setChecked(true); break;
    case 500: BtCell500->setChecked(true); break;
    // A height without an item shows as 80. With 250 in the model, BtCell100 is checked and the
    // next BtUpdateDataClick writes 80 over the 250.
    default: BtCell100->setChecked(true); break;
    }
    CheckGrouping(model_.GroupMode());
    CheckStatusFilter(model_.FilterMode());
    CheckEventFilter(model_.EventFilterMode());
    ApplyViewMode();
    BtGroup->setIcon(GroupIcon(model_.GroupMode()));
    const bool bar = model_.FilterBarShown();
    // While the filter bar is shown both buttons carry the same general icon; otherwise each icon
    // tells which status filter is chosen.
    BtFilters->setIcon(bar ? FilterIcon() : TransactionStatusIcon(model_.FilterMode()));
    BtEventFilters->setIcon(bar ? FilterIcon() : EventStatusIcon(model_.EventFilterMode()));
    BtFilters->setChecked(bar);
    BtEventFilters->setChecked(bar);
}

void TCalendarFiltersFrame::ApplyViewMode()
{
    ShowViewFilters();
}

void TCalendarFiltersFrame::BtUpdateDataClick()
{
    Settings::CSettingsStorage& settings = Settings::GetSettings();
    if (BtTransactions->isChecked())
        model_.SetViewMode(settings, cvTransactions);
    else if (BtEvents->isChecked())
        model_.SetViewMode(settings, cvEvents);
    // A negative result means that no item is checked, and the model then keeps its value. The two
    // filters below follow the same rule.
    if (const int group = CheckedGrouping(); group >= 0)
        model_.SetGroupMode(settings, group);
    if (const int filter = CheckedStatusFilter(); filter >= 0)
        model_.SetFilterMode(settings, filter);
    if (const int filter = CheckedEventFilter(); filter >= 0)
        model_.SetEventFilterMode(settings, filter);
    model_.SetShowCashFlow(BtCashFlow->isChecked());
    model_.SetShowBalance(BtBalance->isChecked());
    model_.SetCellHeight(BtCell200->isChecked() ? 200 : BtCell300->isChecked() ? 300 : BtCell500->isChecked() ? 500 : 80);
    // Runs after all the setters, since the button icons are derived from the model's new values.
    ShowChoices();
    RequestRefresh();
}

void TCalendarFiltersFrame::ToggleFilters(bool)
{
    // One bar serves both filter buttons, so the argument makes no difference, here or in
    // FilterBarShownOf.
    ToggleFilterBar();
}

bool TCalendarFiltersFrame::FilterBarShownOf(bool) const
{
    return model_.FilterBarShown();
}

void TCalendarFiltersFrame::ToggleFilterBar()
{
    // Flipped first, because everything below reads the new state: from hidden, the host is sent 1
    // and the filter setters are skipped; from shown, it is sent 0 and they run.
    model_.SetFilterBarShown(!model_.FilterBarShown());
    Post(kMsgShowFilterBar, model_.FilterBarShown() ? 1 : 0);
    if (!model_.FilterBarShown()) {
        // The chosen filters apply again, and are stored again.
        Settings::CSettingsStorage& settings = Settings::GetSettings();
        model_.SetFilterMode(settings, model_.FilterMode());
        model_.SetEventFilterMode(settings, model_.EventFilterMode());
    }
    ShowChoices();
}

void TCalendarFiltersFrame::PeriodChanged()
{
    // Before the first Activate a period change only refreshes the host and leaves the shared
    // period alone.
    if (shared_)
        StoreSharedPeriod();
    RequestRefresh();
}

void TCalendarFiltersFrame::StepTo(vemar::ADate day)
{
    if (initialized_)
        DateFrame1->StepTo(day);
}

void TCalendarFiltersFrame::ExecuteCommand(int code)
{
    if (!initialized_)
        return;
    // DateFrame1 is given every code, 7 included; the toggle for 7 is posted, not called, so it
    // runs after this method has returned.
    DateFrame1->ExecuteCommand(code);
    if (code == 7)
        platform::PostMessage(this, kMsgSelfToggle);
}

} // namespace ui
