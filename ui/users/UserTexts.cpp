#include "ui/users/UserTexts.h"

#include "ui/common/FormGround.h"

namespace ui {

QString PasswordRefusalText(vemar::TPasswordStatus status)
{
    if (status == vemar::TPasswordStatus::AdministratorNeedsPassword)
        return Tr(kTextAdministratorNeedsPassword, kEnglishAdministratorNeedsPassword);
    return Tr(kTextPasswordNotChanged, kEnglishPasswordNotChanged);
}

} // namespace ui
