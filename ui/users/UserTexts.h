#pragma once
// Texts of the users dialogs that the older layout of these forms did not have. Their ids lie apart from
// the ids 16007-16009, which name the custom fields of a new database.
#include <QString>

#include "store/users/Users.h"

namespace ui {

inline constexpr int kTextOldPassword = 16101;
inline constexpr const char* kEnglishOldPassword = "Current password";
inline constexpr int kTextPasswordNotChanged = 16102;
inline constexpr const char* kEnglishPasswordNotChanged = "The password could not be changed.";
inline constexpr int kTextAdministratorNeedsPassword = 16103;
inline constexpr const char* kEnglishAdministratorNeedsPassword =
    "While users exist, the database (the Administrator) must have a password.";
inline constexpr int kTextPasswordLimit = 16104;
inline constexpr const char* kEnglishPasswordLimit = "A password has at most %1 characters.";
inline constexpr int kTextPasswordTooLong = 16105;
inline constexpr const char* kEnglishPasswordTooLong =
    "Only the first %1 characters were taken. Choose a shorter password.";
inline constexpr int kTextPasswordCut = 16106;
inline constexpr const char* kEnglishPasswordCut = "Only the first %1 characters count: the rest was left out.";

// The message for a refused password change.
QString PasswordRefusalText(vemar::TPasswordStatus status);

} // namespace ui
