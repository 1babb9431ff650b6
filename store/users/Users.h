#pragma once
// Users, login and the database password: the outcome codes of changing a password and the checks
// the password dialogs share. The operations themselves are members of TDataBase (store/DataBase.h)
// and live in Users.cpp.
//
// Passwords are kept as verifiers (store/users/PasswordHash.h), never as typed. One length limit holds for
// every password field: password::kMaxPasswordLength characters. While user entries exist the
// Administrator (the database password) must have a password, since an empty one would let anyone
// in as Administrator, who sees and changes every user.
#include <cstdint>
#include <string>

namespace vemar {

enum class TPasswordStatus : int8_t {
    Done = 0,
    NotOpen,                    // no database is open
    TooLong,                    // more characters than password::kMaxPasswordLength
    OldPasswordWrong,           // the current password was not given correctly
    ConfirmationDiffers,        // the new password and its confirmation differ
    AdministratorNeedsPassword, // users exist, so the database password may not be empty
    NoSuchUser,                 // the logged-in user's entry no longer exists
    Refused,                    // the store refused the changed entry (another user's read-only entry)
    NoRandomSource,             // no salt could be made
};

} // namespace vemar
