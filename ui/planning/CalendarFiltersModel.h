#pragma once
// What the Calendar section's toolbar holds: what the grid shows (transactions, events or neither),
// the grouping, the two summary lines, the cell height, the transaction and event status filters and
// whether the grid's filter bar is shown. It reads its keys from the toolbar's settings section once
// (held to their ranges), stores "ViewMode", "GroupMode", "FilterMode" and "EventFilterMode" whenever
// a choice is applied and the other three when the toolbar is detached. Plain; user interface thread
// only.
#include <QString>

namespace Settings {
class CSettingsStorage;
}

namespace ui {

enum TCalendarView : int { cvTransactions = 0, cvEvents = 1 };
enum TCalendarGroup : int { cgFlat = 0, cgCategories = 1, cgFamily = 2, cgPayee = 3, cgProjects = 4 };

class TCalendarFiltersModel {
public:
    // Reads the stored choices and stores back the normalised modes (a view mode other than 0 and 1
    // checks neither view and keeps its value).
    void Load(Settings::CSettingsStorage& settings, const QString& section);
    // The keys written when the toolbar is detached: the two summary lines and the cell height.
    void Store(Settings::CSettingsStorage& settings) const;

    int ViewMode() const { return viewMode_; }
    int GroupMode() const { return groupMode_; }
    int FilterMode() const { return filterMode_; }
    int EventFilterMode() const { return eventFilterMode_; }
    bool ShowCashFlow() const { return showCashFlow_; }
    bool ShowBalance() const { return showBalance_; }
    // 80, 200, 300 or 500.
    int CellHeight() const { return cellHeight_; }
    bool FilterBarShown() const { return filterBarShown_; }

    // Each stores its key (a view mode only when it is 0 or 1; the status modes only while the
    // filter bar is hidden).
    void SetViewMode(Settings::CSettingsStorage& settings, int mode);
    void SetGroupMode(Settings::CSettingsStorage& settings, int mode);
    void SetFilterMode(Settings::CSettingsStorage& settings, int mode);
    void SetEventFilterMode(Settings::CSettingsStorage& settings, int mode);
    void SetShowCashFlow(bool on) { showCashFlow_ = on; }
    void SetShowBalance(bool on) { showBalance_ = on; }
    // Anything but 200, 300 and 500 is 80.
    void SetCellHeight(int height);
    void SetFilterBarShown(bool shown) { filterBarShown_ = shown; }

    bool ShowTransactions() const { return viewMode_ == cvTransactions; }
    bool ShowEvents() const { return viewMode_ == cvEvents; }
    // The status filters apply while the grid's filter bar is hidden and a status is chosen; a mode m
    // (1..3) is the status m - 1.
    bool IsStatusFilterOn() const { return !filterBarShown_ && filterMode_ != 0; }
    int GetTransactionStatus() const { return filterMode_ == 1 ? 0 : filterMode_ == 2 ? 1 : 2; }
    bool IsEventFilterOn() const { return !filterBarShown_ && eventFilterMode_ != 0; }
    int GetEventStatus() const { return eventFilterMode_ == 1 ? 0 : eventFilterMode_ == 2 ? 1 : 2; }

private:
    QString section_;
    int viewMode_ = cvEvents;
    int groupMode_ = cgFlat;
    int filterMode_ = 0;
    int eventFilterMode_ = 0;
    bool showCashFlow_ = true;
    bool showBalance_ = true;
    int cellHeight_ = 80;
    bool filterBarShown_ = false;
};

} // namespace ui
