#pragma once
// The one place where the database status codes of the store (opening, saving, merging, change
// files) get their words. Callers test for 0 first and compose the final message themselves.
#include <QString>

namespace app {

// The localised text of a status code; "Error code: " and the number for a code without one.
// A code held in a byte is widened with its sign by the caller (the byte 254 arrives as -2).
QString DbResultMessage(int code);

} // namespace app
