#pragma once
// What the transactions view bar holds: the Group by choice, the status filter, the five view checks
// and the description grouping, stored in its host's settings section ("ViewMode" and "FilterMode" at
// every choice, the six check keys when the bar is detached), and the period it shows: the period the
// sections share (kept by the database) or a private one. Plain; user interface thread only.
#include <QString>
#include <array>

#include "model/ADate.h"

namespace Settings {
class CSettingsStorage;
}

namespace ui {

// The Group by choices, as "ViewMode" stores them.
enum TViewMode : int { vmFlat = 0, vmCategories = 1, vmFamily = 2, vmPayee = 3, vmProjects = 4, vmSplit = 5 };
// The Filters choices, as "FilterMode" stores them.
enum TFilterMode : int { fmNone = 0, fmUncleared = 1, fmCleared = 2, fmReconciled = 3 };
// The check items of the View and Group by menus.
enum TViewCheck : int { vcIncomeExpense, vcTransfers, vcLoans, vcTotal, vcFuture, vcGroupNames, vcCount };

class TViewBarModel {
public:
    // Reads the stored choices of section (each held to its range) and stores the two modes back.
    void Load(Settings::CSettingsStorage& settings, const QString& section);
    // Stores the six checks.
    void Store(Settings::CSettingsStorage& settings) const;

    int ViewMode() const { return viewMode_; }
    int FilterMode() const { return filterMode_; }
    bool Check(TViewCheck check) const { return checks_[check]; }
    bool FilterBarShown() const { return filterBarShown_; }

    void SetViewMode(Settings::CSettingsStorage& settings, int mode);
    // Not stored while the list's filter bar is shown.
    void SetFilterMode(Settings::CSettingsStorage& settings, int mode);
    void SetCheck(TViewCheck check, bool on) { checks_[check] = on; }
    void SetFilterBarShown(bool shown) { filterBarShown_ = shown; }

    // The status filter applies while the list's filter bar is hidden and a status is chosen.
    bool IsStatusFilterOn() const { return !filterBarShown_ && filterMode_ != fmNone; }
    // 0 uncleared, 1 cleared, else 2.
    int GetStatusFilter() const;

    // The grouping the list gets.
    bool GroupBy(int mode) const { return viewMode_ == mode; }

    // Whether the actions toolbar shows its captions in a room of roomWidth pixels, given its width
    // now: it drops them when the room gets narrower than its captioned width, and takes them back
    // only when the room is more than 10 pixels wider than that width was.
    bool ActionCaptionsShown(int roomWidth, int toolbarWidth);

private:
    QString section_;
    int viewMode_ = vmCategories;
    int filterMode_ = fmNone;
    std::array<bool, vcCount> checks_{true, false, false, true, true, false};
    bool filterBarShown_ = false;
    bool captionsShown_ = true;
    int captionedWidth_ = 0;
};

} // namespace ui
