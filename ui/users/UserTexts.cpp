/*
 * Picks the message shown after a refused password change from its status.
 */
#include "ui/users/UserTexts.h"

#include "store/users/PasswordHash.h"
#include "ui/common/FormGround.h"

namespace ui {

QString PasswordRefusalText(vemar::TPasswordStatus status)
{
    if (status == vemar::TPasswordStatus::AdministratorNeedsPassword)
        return Tr(kTextAdministratorNeedsPassword, kEnglishAdministratorNeedsPassword);
    if (status == vemar::TPasswordStatus::TooLong)
        return Tr(kTextPasswordLimit, kEnglishPasswordLimit).arg(vemar::password::kMaxPasswordLength);
    // Any status not named above gets this general text, even Done when nothing was stored.
    return Tr(kTextPasswordNotChanged, kEnglishPasswordNotChanged);
}

} // namespace ui
