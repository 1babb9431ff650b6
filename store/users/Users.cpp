// Users, login and the database password: the members of TDataBase that list the users, log one in,
// and read and change the password that guards the current user's access (a logged-in user's own,
// or the database password, which is the Administrator's).
#include "store/DataBase.h"

#include <algorithm>

#include "model/User.h"
#include "store/entries/Ids.h"
#include "store/history/HistoryThread.h"
#include "store/users/PasswordHash.h"

namespace vemar {

namespace {

// Puts a verifier into the header's password block. The characters past it are zeroed, so no part
// of an earlier, longer value stays in the file.
void WritePasswordBlock(FileHeaderRecord& header, const std::u16string& value)
{
    header.password.fill(0);
    const size_t n = std::min(value.size(), header.password.size());
    std::copy_n(value.begin(), n, header.password.begin());
    header.passwordLength = static_cast<uint8_t>(n);
}

std::u16string ReadPasswordBlock(const FileHeaderRecord& header)
{
    const size_t n = std::min<size_t>(header.passwordLength, header.password.size());
    return std::u16string(header.password.begin(), header.password.begin() + static_cast<std::ptrdiff_t>(n));
}

} // namespace

bool TDataBase::CollectUsers(std::vector<TUser>& users, bool withTexts)
{
    users.clear();
    std::vector<TBaseEntry*> entries;
    GetEntries(etUser, tblObjects, entries);
    users.reserve(entries.size());
    for (TBaseEntry* entry : entries) {
        users.push_back(static_cast<const TUser&>(*entry));
        if (withTexts)
            users.back().LoadStrings(*this);
    }
    return true;
}

void TDataBase::GetUsers(std::vector<TUser>& users, bool withAdministrator)
{
    std::vector<TUser> found;
    CollectUsers(found, true);
    users.clear();
    if (withAdministrator)
        users.push_back(adminUser);
    users.insert(users.end(), found.begin(), found.end());
}

bool TDataBase::HasUsers()
{
    std::vector<TBaseEntry*> entries;
    GetEntries(etUser, tblObjects, entries);
    return !entries.empty();
}

bool TDataBase::AdministratorNeedsPassword()
{
    return isOpen && ReadPasswordBlock(header).empty() && HasUsers();
}

bool TDataBase::LoginUser(uint64_t userId)
{
    TStoreChange change;
    const TUser* user = nullptr;
    // An empty database password would let anyone in as Administrator, who sees and changes every
    // user: while users exist, one must be set first.
    if (userId == 0 && AdministratorNeedsPassword())
        return false;
    if (userId != 0) {
        const TBaseEntry* entry = FindEntry(userId, tblObjects);
        if (!entry || entry->GetType() != etUser)
            return false; // an id that names no user logs nobody in; the current user stays
        user = static_cast<const TUser*>(entry);
    }
    // Right after opening (nobody logged in yet), passwords that an older version kept as typed are
    // replaced by their verifiers; the next save writes them.
    if (CurrentUser() == 0)
        UpgradeLegacyPasswords();
    ClearSortCache();
    SetCurrentUser(userId);
    viewState = header.viewState;
    if (user)
        viewState.mainCurrencyId = user->view.mainCurrencyId;
    ViewCurrencyTaken();
    // The program's database builds the lists of whoever logged in (the open did not when users
    // exist); another database only follows a change of user.
    if (IsProgramDatabase())
        THistoryLoadThread::Refresh(*this);
    else
        HistoryUserChanged(*this);
    return true;
}

std::u16string TDataBase::GetDataBasePassword() const
{
    if (!isOpen)
        return {};
    return ReadPasswordBlock(header);
}

bool TDataBase::LoadUser(uint64_t id, TUser& user)
{
    const TBaseEntry* entry = FindEntry(id, tblObjects);
    if (!entry || entry->GetType() != etUser)
        return false;
    user = static_cast<const TUser&>(*entry);
    user.LoadStrings(*this);
    return true;
}

std::u16string TDataBase::CurrentPasswordStored()
{
    TUser user;
    if (CurrentUser() != 0 && LoadUser(CurrentUser(), user))
        return user.password;
    return GetDataBasePassword();
}

std::u16string TDataBase::CurrentPasswordHint()
{
    TUser user;
    if (CurrentUser() != 0 && LoadUser(CurrentUser(), user))
        return user.hint;
    return GetFixedString(kPasswordHintSlot);
}

TPasswordStatus TDataBase::SetDataBasePassword(const std::u16string& password, const std::u16string& hint)
{
    TStoreChange change;
    if (!isOpen)
        return TPasswordStatus::NotOpen;
    if (password.size() > password::kMaxPasswordLength)
        return TPasswordStatus::TooLong;

    if (CurrentUser() == 0) {
        if (password.empty() && HasUsers())
            return TPasswordStatus::AdministratorNeedsPassword;
        std::optional<std::u16string> verifier = password::MakeVerifier(password);
        if (!verifier)
            return TPasswordStatus::NoRandomSource;
        WritePasswordBlock(header, *verifier);
        header.passwordStamp = std::max(header.passwordStamp + 1, CurrentTimestamp());
        adminUser.password = *verifier;
        adminUser.hint = hint;
        SetFixedString(kPasswordHintSlot, hint);
        return TPasswordStatus::Done;
    }

    TUser user;
    if (!LoadUser(CurrentUser(), user))
        return TPasswordStatus::NoSuchUser;
    std::optional<std::u16string> verifier = password::MakeVerifier(password);
    if (!verifier)
        return TPasswordStatus::NoRandomSource;
    user.password = *verifier;
    user.hint = hint;
    if (StoreEntry(std::make_unique<TUser>(user), CurrentTimestamp()) == 0)
        return TPasswordStatus::Refused;
    return TPasswordStatus::Done;
}

TPasswordStatus TDataBase::ChangePassword(const std::u16string& oldPassword, const std::u16string& password,
                                          const std::u16string& confirmation, const std::u16string& hint)
{
    TStoreChange change;
    if (!isOpen)
        return TPasswordStatus::NotOpen;
    const std::u16string stored = CurrentPasswordStored();
    if (!stored.empty() && !password::Verify(oldPassword, stored))
        return TPasswordStatus::OldPasswordWrong;
    if (password != confirmation)
        return TPasswordStatus::ConfirmationDiffers;
    if (password.size() > password::kMaxPasswordLength)
        return TPasswordStatus::TooLong;
    if (CurrentUser() == 0 && password.empty() && HasUsers())
        return TPasswordStatus::AdministratorNeedsPassword;
    BeginUndoStep(3);
    return SetDataBasePassword(password, hint);
}

uint64_t TDataBase::SaveUser(const TUser& user, bool isNew, const std::u16string* newPassword,
                             TPasswordStatus& status)
{
    TStoreChange change;
    status = TPasswordStatus::Done;
    if (!isOpen) {
        status = TPasswordStatus::NotOpen;
        return 0;
    }
    auto copy = std::make_unique<TUser>(user);
    if (newPassword) {
        if (newPassword->size() > password::kMaxPasswordLength) {
            status = TPasswordStatus::TooLong;
            return 0;
        }
        std::optional<std::u16string> verifier = password::MakeVerifier(*newPassword);
        if (!verifier) {
            status = TPasswordStatus::NoRandomSource;
            return 0;
        }
        copy->password = *verifier;
    }
    if (isNew) {
        // Users can exist only while the database itself has a password.
        if (ReadPasswordBlock(header).empty()) {
            status = TPasswordStatus::AdministratorNeedsPassword;
            return 0;
        }
        copy->view = viewState;
        BeginUndoStep(2);
        uint64_t id = AddEntry(std::move(copy), 0, CurrentTimestamp());
        if (id == 0)
            status = TPasswordStatus::Refused;
        return id;
    }
    BeginUndoStep(3);
    uint64_t id = StoreEntry(std::move(copy), CurrentTimestamp());
    if (id == 0)
        status = TPasswordStatus::Refused;
    return id;
}

void TDataBase::MergePasswordBlock(const FileHeaderRecord& disk)
{
    // Every copy follows one rule, so that all end with the same block: the greater stamp wins; on
    // equal stamps a verifier wins over a password kept as typed, and of two different verifiers
    // (two copies that each upgraded the same password) the greater.
    const std::u16string theirs = ReadPasswordBlock(disk);
    const std::u16string ours = ReadPasswordBlock(header);
    bool take = disk.passwordStamp > header.passwordStamp;
    if (disk.passwordStamp == header.passwordStamp && theirs != ours) {
        const bool theirsVerified = password::IsVerifier(theirs);
        take = theirsVerified != password::IsVerifier(ours) ? theirsVerified : theirs > ours;
    }
    if (!take)
        return;
    header.passwordStamp = disk.passwordStamp;
    WritePasswordBlock(header, theirs);
    // A password kept as typed that wins (an older version changed it) is replaced by its verifier
    // at once, its stamp kept: what a copy keeps is never a password as typed where it had a verifier.
    if (password::IsLegacyPlain(theirs)) {
        if (std::optional<std::u16string> verifier = password::MakeVerifier(theirs))
            WritePasswordBlock(header, *verifier);
    }
    adminUser.password = ReadPasswordBlock(header);
}

void TDataBase::UpgradeLegacyPasswords()
{
    TStoreChange change;
    const std::u16string headerValue = ReadPasswordBlock(header);
    if (password::IsLegacyPlain(headerValue)) {
        // The stamp stays: the password is the same, and a change made meanwhile in another copy
        // must still win the merge.
        if (std::optional<std::u16string> verifier = password::MakeVerifier(headerValue)) {
            WritePasswordBlock(header, *verifier);
            adminUser.password = *verifier;
        }
    }

    std::vector<TUser> users;
    CollectUsers(users, true);
    bool stepOpen = false;
    for (TUser& user : users) {
        if (!password::IsLegacyPlain(user.password))
            continue;
        std::optional<std::u16string> verifier = password::MakeVerifier(user.password);
        if (!verifier)
            continue;
        if (!stepOpen) {
            BeginUndoStep(3);
            stepOpen = true;
        }
        user.password = *verifier;
        StoreEntry(std::make_unique<TUser>(user), CurrentTimestamp());
    }
    // Replacing a password by its verifier is no change the user could undo.
    if (stepOpen)
        DiscardUndoStep();
}

} // namespace vemar
