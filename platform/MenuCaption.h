#pragma once
// A text of the user's own (a name, a description) as the caption of a menu item or
// submenu: shown as typed (platform/CaptionText.h) and, where it is wider than a menu's names may
// be, cut with "…". Qt makes a menu as wide as its widest item: a name of 255 letters made a menu
// as wide as the screen, cut at the screen's edge without a mark and with the submenu arrows out of
// sight. User interface thread only.
class QString;
class QWidget;

namespace platform {

// The widest a name shows in a menu: a third of the width of the screen the menu opens on.
int MenuNameWidth(const QWidget& menu);

// The caption of text for an item of menu: every "&" shown as typed; a text wider than
// MenuNameWidth in the menu's font ends in "…". What was chosen is read from the item's data,
// never from this caption.
QString MenuCaption(const QWidget& menu, const QString& text);

// The same for a file's path, which may take half the screen: its folders lose their middle first,
// so that the file's name and the path's start show; only a name wider than that room on its own is
// cut, in its middle (ElidedPath).
QString MenuPathCaption(const QWidget& menu, const QString& path);

} // namespace platform
