#pragma once
// Texts of the users dialogs that the older layout of these forms did not have.
#include <QString>

#include "store/Users.h"

namespace ui {

inline constexpr int kTextOldPassword = 16007;
inline constexpr const char* kEnglishOldPassword = "Current password";
inline constexpr int kTextPasswordNotChanged = 16008;
inline constexpr const char* kEnglishPasswordNotChanged = "The password could not be changed.";
inline constexpr int kTextAdministratorNeedsPassword = 16009;
inline constexpr const char* kEnglishAdministratorNeedsPassword =
    "While users exist, the database (the Administrator) must have a password.";

// The message for a refused password change.
QString PasswordRefusalText(vemar::TPasswordStatus status);

} // namespace ui
