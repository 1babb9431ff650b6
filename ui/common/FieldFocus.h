#pragma once
// A field that selects its whole text whenever it gets the focus - by Tab, by a click, as the first
// field of a window that opens - so that what is typed next replaces it: "5" typed into a field that
// shows 0.00 is 5, not 50.00. The click that gives the focus selects once the field has taken its
// press, whether or not its release comes (one that closed a menu may not); the focus coming back
// with its window or from a menu leaves the text as the user left it. User interface thread only.
class QLineEdit;

namespace ui {

// Once per field; a second call changes nothing.
void SelectAllOnFocus(QLineEdit* field);

} // namespace ui
