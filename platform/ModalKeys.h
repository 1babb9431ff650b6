#pragma once
// Keys typed just after a window opened a modal dialog: the system still delivers them to the window
// that had the keyboard until the dialog's own window has it (a few tens of milliseconds, more on a
// busy machine), and Qt drops every key of a window that a modal dialog blocks. A fast typist's first
// letters after Insert were lost that way. Once KeepKeysForModalDialogs has been called, a key for a
// window that a modal window blocks goes to the modal window instead, which hands it to its focused
// field, as if the dialog had had the keyboard from the start. Keys while a popup is open stay the
// popup's. Calls after the first change nothing. User interface thread only.

namespace platform {

void KeepKeysForModalDialogs();

} // namespace platform
