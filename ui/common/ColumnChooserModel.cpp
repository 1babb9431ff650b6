/*
 * Keeps a working copy of a column list, reorders it by swapping rows, and passes positions and
 * check marks to a writer callback, with selected_ held at -1 or at a valid row throughout.
 */
#include "ui/common/ColumnChooserModel.h"

#include <utility>

#include "foundation/SharedKeys.h"

namespace ui {

void TColumnChooserModel::LoadColumns(const QString& section, const std::vector<Settings::TColumn>& columns)
{
    section_ = section;
    columns_.clear();
    for (const Settings::TColumn& column : columns)
        if (!column.Disabled)
            columns_.push_back(column);
    selected_ = columns_.empty() ? -1 : 0;
}

void TColumnChooserModel::Select(int row)
{
    selected_ = row >= 0 && row < static_cast<int>(columns_.size()) ? row : -1;
}

void TColumnChooserModel::SetChecked(int row, bool checked)
{
    if (row >= 0 && row < static_cast<int>(columns_.size()))
        columns_[static_cast<size_t>(row)].Visible = checked;
}

bool TColumnChooserModel::MoveSelected(int target)
{
    if (selected_ < 0 || target < 0 || target >= static_cast<int>(columns_.size()) || target == selected_)
        return false;
    // A swap, not a shift: with A B C D and A selected, Bottom gives D B C A.
    std::swap(columns_[static_cast<size_t>(selected_)], columns_[static_cast<size_t>(target)]);
    selected_ = target;
    return true;
}

void TColumnChooserModel::SaveColumns(const TWrite& write) const
{
    for (size_t i = 0; i < columns_.size(); ++i) {
        const int type = columns_[i].ColumnType;
        // Positions count only the loaded rows: with A, a disabled B and C, A gets 0, C gets 1 and
        // nothing is written for B.
        write(section_, Settings::PrefixedKey(SharedHeaderConstants::ColumnsOrder_, type), static_cast<int>(i));
        write(section_, Settings::PrefixedKey(SharedHeaderConstants::ShowColumns_, type), columns_[i].Visible ? 1 : 0);
    }
}

} // namespace ui
