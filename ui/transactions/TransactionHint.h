#pragma once
// The hint card of a transaction row: caption and value lines that tell the whole stored
// transaction (or, for an occurrence, its scheduled transaction on the occurrence's day), including
// what no column shows. Built from the store each time it is asked for; the card's height counts the
// same lines. Attached files are shown by their names with a picture chosen by the file's suffix:
// nothing on the file system is looked at while the card is made or painted. Plain; user interface
// thread only.
#include <QString>
#include <cstdint>
#include <vector>

#include "ui/transactions/TransactionColumns.h"

namespace platform {
struct VTRow;
}

namespace vemar {
class TDataBase;
}

namespace ui {

// Which pictures a line's items take their image indexes from.
enum class THintImages { None, Rows, Entries, Files };

struct THintItem {
    int32_t Image = 0;
    QString Text;
};

// A line without items is a separator (half a row of space).
struct THintLine {
    QString Caption;
    THintImages Images = THintImages::None;
    std::vector<THintItem> Items;

    bool IsSeparator() const { return Items.empty(); }
};

inline constexpr int kHintWidth = 450;
inline constexpr int kHintRowHeight = 26;
inline constexpr int kHintSeparatorHeight = 13;
inline constexpr int kHintMargin = 3;

// Only selected transaction rows (kind 4) have a hint.
bool HasHint(const platform::VTRow& row, bool selected);
// The lines of the card of row.
std::vector<THintLine> BuildHintLines(vemar::TDataBase& db, const platform::VTRow& row,
                                      const TCustomFieldNames& customNames);
// The card's height: its rows and separators and the two margins.
int HintHeight(const std::vector<THintLine>& lines);
// The attached files of a stored files text (paths each followed by ";"), as the file names the card
// shows; the paths are not resolved.
std::vector<QString> AttachedFileNames(const QString& files);

} // namespace ui
