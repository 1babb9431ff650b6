#pragma once
// Texts the whole program shares: the HTML fragments of a log line and the key names under which
// windows and list views keep their state in the settings file. They are constants, so any thread may
// read them. A key that ends in "_" is a prefix: the caller appends a column or panel number in decimal
// without leading zeros (see Settings::PrefixedKey).
#include <array>
#include <string_view>

namespace SharedHeaderConstants {

// Log fragments. A log line is the opening fragment of its level, the text and LogLineEnd.
inline constexpr std::u16string_view LogHtmlHead =
    u"<html><head><title>Log file</title></head><body bgcolor=\"#000000\"><font face=\"Courier New\"><font size=2>";
inline constexpr std::u16string_view LogLevelWarning = u"<font color=\"#ffff00\"><b>";  // level 2
inline constexpr std::u16string_view LogLevelError = u"<font color=\"#ff0000\"><b>";    // level 3
inline constexpr std::u16string_view LogLevelInfo = u"<font color=\"#4f4f4f\"><b>";     // level 1
inline constexpr std::u16string_view LogLevelDebug = u"<font color=\"#8f8f8f\"><b>";    // level 0
inline constexpr std::u16string_view LogLevelOther = u"<font color=\"#ffffff\"><b>";    // any other level
inline constexpr std::u16string_view LogLevelUnused = u"<font color=\"#404060\"><b>";   // used by no line
inline constexpr std::u16string_view LogLineEnd = u"</b></font><br>";

// Settings key names.
inline constexpr std::u16string_view WindowWidth = u"WindowWidth";
inline constexpr std::u16string_view WindowHeight = u"WindowHeight";
inline constexpr std::u16string_view WindowMaximized = u"WindowMaximized";
inline constexpr std::u16string_view SectionsVisible = u"SectionsVisible";
inline constexpr std::u16string_view MemberssVisible = u"MemberssVisible";
inline constexpr std::u16string_view TypesVisible = u"TypesVisible";
inline constexpr std::u16string_view GroupsVisible = u"GroupsVisible";
inline constexpr std::u16string_view ShowEmptyCategories = u"ShowEmptyCategories";
inline constexpr std::u16string_view ShowTransfers = u"ShowTransfers";
inline constexpr std::u16string_view ShowColumns_ = u"ShowColumns_";
inline constexpr std::u16string_view ColumnsOrder_ = u"ColumnsOrder_";
inline constexpr std::u16string_view ReportsWindowWidth = u"ReportsWindowWidth";
inline constexpr std::u16string_view ReportsWindowHeight = u"ReportsWindowHeight";
inline constexpr std::u16string_view ReportsChartScale = u"ReportsChartScale";
inline constexpr std::u16string_view TransactionsViewMode = u"TransactionsViewMode";
inline constexpr std::u16string_view SortIndex = u"SortIndex";
inline constexpr std::u16string_view SortOrder = u"SortOrder";
inline constexpr std::u16string_view FirstLaunch = u"FirstLaunch";
inline constexpr std::u16string_view ChartStyle = u"ChartStyle";
inline constexpr std::u16string_view Monochrome = u"Monochrome";
inline constexpr std::u16string_view Chart3D = u"Chart3D";
inline constexpr std::u16string_view ShowNonClearedTransactions = u"ShowNonClearedTransactions";
inline constexpr std::u16string_view ShowTotal = u"ShowTotal";
inline constexpr std::u16string_view TrendMode = u"TrendMode";
inline constexpr std::u16string_view TrendStyle = u"TrendStyle";
inline constexpr std::u16string_view TrendGraphBy = u"TrendGraphBy";
inline constexpr std::u16string_view ShowValueLabels = u"ShowValueLabels";
inline constexpr std::u16string_view IncludeNonCleared = u"IncludeNonCleared";
inline constexpr std::u16string_view ColumnWidth_ = u"ColumnWidth_";
inline constexpr std::u16string_view PanelSize_ = u"PanelSize_";
inline constexpr std::u16string_view ViewMode = u"ViewMode";
inline constexpr std::u16string_view CellHeight = u"CellHeight";

// All 40 texts in the order in which a module builds its copy: the eight log fragments, then the
// 32 key names.
inline constexpr std::array<std::u16string_view, 40> All = {
    LogHtmlHead, LogLevelWarning, LogLevelError, LogLevelInfo, LogLevelDebug, LogLevelOther,
    LogLevelUnused, LogLineEnd,
    WindowWidth, WindowHeight, WindowMaximized, SectionsVisible, MemberssVisible, TypesVisible,
    GroupsVisible, ShowEmptyCategories, ShowTransfers, ShowColumns_, ColumnsOrder_,
    ReportsWindowWidth, ReportsWindowHeight, ReportsChartScale, TransactionsViewMode, SortIndex,
    SortOrder, FirstLaunch, ChartStyle, Monochrome, Chart3D, ShowNonClearedTransactions, ShowTotal,
    TrendMode, TrendStyle, TrendGraphBy, ShowValueLabels, IncludeNonCleared, ColumnWidth_,
    PanelSize_, ViewMode, CellHeight};

}  // namespace SharedHeaderConstants
