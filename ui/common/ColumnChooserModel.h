#pragma once
// TColumnChooserModel: what the column chooser (TColumnsFrame) holds and decides. It keeps its own
// copy of a list's columns (the disabled ones left out) in the order the rows show them, with the
// selected row; the four moves swap the selected row with another (Top with the first row, Up and
// Down with a neighbour, Bottom with the last), and SaveColumns writes, for each row from the top,
// its position under "ColumnsOrder_" + type and its check mark under "ShowColumns_" + type.
// User interface thread only.
#include <QString>
#include <functional>
#include <vector>

#include "foundation/SettingsStorage.h"

namespace ui {

class TColumnChooserModel {
public:
    using TWrite = std::function<void(const QString& section, const QString& key, int value)>;

    // Takes the columns that are not disabled, in the given order; the first row is selected.
    void LoadColumns(const QString& section, const std::vector<Settings::TColumn>& columns);
    const std::vector<Settings::TColumn>& Columns() const { return columns_; }
    const QString& Section() const { return section_; }

    // -1 when none.
    int Selected() const { return selected_; }
    void Select(int row);
    void SetChecked(int row, bool checked);

    // Swaps the selected row with the target row and selects it; nothing for no selection, a
    // target outside the rows or the selected row itself.
    bool MoveSelected(int target);
    bool Top() { return MoveSelected(0); }
    bool Up() { return MoveSelected(selected_ - 1); }
    bool Down() { return MoveSelected(selected_ + 1); }
    bool Bottom() { return MoveSelected(static_cast<int>(columns_.size()) - 1); }

    // Top and Up while the selected row is not the first; Down and Bottom while it is not the last.
    bool CanMoveUp() const { return selected_ > 0; }
    bool CanMoveDown() const { return selected_ < static_cast<int>(columns_.size()) - 1; }

    void SaveColumns(const TWrite& write) const;

private:
    QString section_;
    std::vector<Settings::TColumn> columns_;
    int selected_ = -1;
};

} // namespace ui
