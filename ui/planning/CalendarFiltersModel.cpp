/*
 * Keeps the toolbar's choices in memory and mirrors them to one settings section. Load has to run
 * before any setter that writes, because it supplies the section name they write under. The mode
 * setters write at once, while the summary lines and the cell height reach the settings only
 * through Store.
 */
#include "ui/planning/CalendarFiltersModel.h"

#include <algorithm>

#include "foundation/SettingsStorage.h"

namespace ui {

namespace {

const QString kViewMode = QStringLiteral("ViewMode");
const QString kGroupMode = QStringLiteral("GroupMode");
const QString kFilterMode = QStringLiteral("FilterMode");
const QString kEventFilterMode = QStringLiteral("EventFilterMode");
const QString kShowCashFlow = QStringLiteral("ShowCashFlow");
const QString kShowBalance = QStringLiteral("ShowBalance");
const QString kCellHeight = QStringLiteral("CellHeight");

} // namespace

void TCalendarFiltersModel::Load(Settings::CSettingsStorage& settings, const QString& section)
{
    section_ = section;
    viewMode_ = settings.ReadInteger(section_, kViewMode, cvEvents);
    groupMode_ = std::clamp(settings.ReadInteger(section_, kGroupMode, cgFlat), 0, 4);
    filterMode_ = std::clamp(settings.ReadInteger(section_, kFilterMode, 0), 0, 3);
    eventFilterMode_ = std::clamp(settings.ReadInteger(section_, kEventFilterMode, 0), 0, 3);
    showCashFlow_ = settings.ReadInteger(section_, kShowCashFlow, 1) == 1;
    showBalance_ = settings.ReadInteger(section_, kShowBalance, 1) != 0;
    SetCellHeight(settings.ReadInteger(section_, kCellHeight, 80));
    // Has to precede the two status setters below: they write only while the bar is hidden, so
    // after a second Load with the bar shown the clamped values would not be stored back.
    filterBarShown_ = false;
    SetViewMode(settings, viewMode_);
    SetGroupMode(settings, groupMode_);
    SetFilterMode(settings, filterMode_);
    SetEventFilterMode(settings, eventFilterMode_);
}

void TCalendarFiltersModel::Store(Settings::CSettingsStorage& settings) const
{
    settings.WriteInteger(section_, kShowCashFlow, showCashFlow_ ? 1 : 0);
    settings.WriteInteger(section_, kShowBalance, showBalance_ ? 1 : 0);
    settings.WriteInteger(section_, kCellHeight, cellHeight_);
}

void TCalendarFiltersModel::SetViewMode(Settings::CSettingsStorage& settings, int mode)
{
    viewMode_ = mode;
    // A mode such as 2 is held in memory only, and the stored key keeps its last valid view.
    if (mode == cvTransactions || mode == cvEvents)
        settings.WriteInteger(section_, kViewMode, mode);
}

void TCalendarFiltersModel::SetGroupMode(Settings::CSettingsStorage& settings, int mode)
{
    groupMode_ = std::clamp(mode, 0, 4);
    settings.WriteInteger(section_, kGroupMode, groupMode_);
}

void TCalendarFiltersModel::SetFilterMode(Settings::CSettingsStorage& settings, int mode)
{
    filterMode_ = std::clamp(mode, 0, 3);
    // While the bar is shown the choice lives in memory only, so the next Load brings back the one
    // stored before.
    if (!filterBarShown_)
        settings.WriteInteger(section_, kFilterMode, filterMode_);
}

void TCalendarFiltersModel::SetEventFilterMode(Settings::CSettingsStorage& settings, int mode)
{
    eventFilterMode_ = std::clamp(mode, 0, 3);
    if (!filterBarShown_)
        settings.WriteInteger(section_, kEventFilterMode, eventFilterMode_);
}

void TCalendarFiltersModel::SetCellHeight(int height)
{
    // The comparisons bind before the conditional: 300 stays 300, while 100 becomes 80.
    cellHeight_ = height == 200 || height == 300 || height == 500 ? height : 80;
}

} // namespace ui
