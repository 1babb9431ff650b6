#pragma once
// Messages the editor's frames post to the transaction form (and the form to itself).
namespace ui {

inline constexpr int kAmountChanged = 1025;
inline constexpr int kCurrencyChanged = 1026;
inline constexpr int kAccountsChanged = 1027;
inline constexpr int kContentsChanged = 1034;
inline constexpr int kHistoryEntryChosen = 1043;
inline constexpr int kListEntryChosen = 1044;

} // namespace ui
