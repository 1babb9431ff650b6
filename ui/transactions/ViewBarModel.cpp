/*
 * Keeps the view bar's choices and their stored settings. Load must come first, as it sets the
 * section that later writes use. The two modes are written as they change, the check boxes only by
 * Store.
 */
#include "ui/transactions/ViewBarModel.h"

#include <algorithm>

#include "foundation/SettingsStorage.h"

namespace ui {

namespace {

// Indexed by the vc constants, as are the defaults below, so all three orders must agree.
const char* const kCheckKeys[vcCount] = {"ShowIncomeExpense", "ShowTransfers", "ShowLoans",
                                         "ShowTotal", "ShowFutureTransactions", "GroupNames"};
constexpr bool kCheckDefaults[vcCount] = {true, false, false, true, true, false};

} // namespace

void TViewBarModel::Load(Settings::CSettingsStorage& settings, const QString& section)
{
    section_ = section;
    viewMode_ = std::clamp(settings.ReadInteger(section, QStringLiteral("ViewMode"), vmCategories), 0, 5);
    filterMode_ = std::clamp(settings.ReadInteger(section, QStringLiteral("FilterMode"), fmNone), 0, 3);
    // Only a stored 1 means checked; a stored 2 reads as unchecked.
    for (int i = 0; i < vcCount; ++i)
        checks_[static_cast<size_t>(i)] =
            settings.ReadInteger(section, QString::fromLatin1(kCheckKeys[i]), kCheckDefaults[i] ? 1 : 0) == 1;
    // Cleared before SetFilterMode, which would otherwise skip its write. A stored mode of 7 is
    // thus written back as 3.
    filterBarShown_ = false;
    SetViewMode(settings, viewMode_);
    SetFilterMode(settings, filterMode_);
}

void TViewBarModel::Store(Settings::CSettingsStorage& settings) const
{
    for (int i = 0; i < vcCount; ++i)
        settings.WriteInteger(section_, QString::fromLatin1(kCheckKeys[i]), checks_[static_cast<size_t>(i)] ? 1 : 0);
}

void TViewBarModel::SetViewMode(Settings::CSettingsStorage& settings, int mode)
{
    viewMode_ = std::clamp(mode, 0, 5);
    settings.WriteInteger(section_, QStringLiteral("ViewMode"), viewMode_);
}

void TViewBarModel::SetFilterMode(Settings::CSettingsStorage& settings, int mode)
{
    filterMode_ = std::clamp(mode, 0, 3);
    // While the filter bar is shown, a mode change stays in memory and the stored one survives.
    if (!filterBarShown_)
        settings.WriteInteger(section_, QStringLiteral("FilterMode"), filterMode_);
}

int TViewBarModel::GetStatusFilter() const
{
    if (filterMode_ == fmUncleared)
        return 0;
    if (filterMode_ == fmCleared)
        return 1;
    return 2;
}

// The 10 pixel margin stops flicker. Captioned width 400 and room 390 hide the captions; room 410
// keeps them hidden, 411 shows them. While hidden, toolbarWidth is ignored, as it lacks the
// captions.
bool TViewBarModel::ActionCaptionsShown(int roomWidth, int toolbarWidth)
{
    if (captionsShown_) {
        captionedWidth_ = toolbarWidth;
        if (roomWidth < captionedWidth_)
            captionsShown_ = false;
    } else if (roomWidth - 10 > captionedWidth_) {
        captionsShown_ = true;
    }
    return captionsShown_;
}

} // namespace ui
