#pragma once
// The pictures of the list frames' buttons and menus, by what they show: icons of the desktop theme
// (Breeze), with a picture of the style where the theme has none. User interface thread only.
#include <QIcon>

namespace ui {

enum class TFrameIcon {
    Previous, Next, Day, Week, Month, Quarter, Year, Custom,   // period selector
    Top, Up, Down, Bottom,                                       // column chooser
    Account, Category, Family, Payee, Project, Tag,              // lists
    FavoriteChecked, FavoriteUnchecked,                          // the second custom field
    Uncleared, Cleared, Reconciled,                              // transaction status
    VeryLow, Low, Medium, High, VeryHigh,                        // priority
    Failed, InProgress, Completed,                               // event and loan status
    Rename, ReadOnly, ReadWrite, Visible, Hidden, Owner, Access, // batch actions
    Expand, Collapse, Search,
    Count
};

QIcon FrameIcon(TFrameIcon icon);
// The theme name of an icon, for the test that every one of them exists in the theme.
const char* FrameIconName(TFrameIcon icon);

} // namespace ui
