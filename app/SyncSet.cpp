#include "app/SyncSet.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include "foundation/SettingsStorage.h"
#include "store/DataBase.h"

namespace app {

namespace {

const QString kSyncSection = QStringLiteral("Synchronization");

} // namespace

TSyncSet::TSyncSet(uint64_t databaseId, const QString& databasePath)
    : databaseId_(databaseId), path_(Normalised(databasePath))
{
}

TSyncSet TSyncSet::Of(const vemar::TDataBase& db)
{
    return TSyncSet(db.Header().databaseId, QString::fromStdU16String(db.Path()));
}

QString TSyncSet::Normalised(const QString& path)
{
    if (path.isEmpty())
        return {};
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

QString TSyncSet::Id() const
{
    return QString::number(databaseId_);
}

QString TSyncSet::CopyPrefix() const
{
    // A tag that stays the same from run to run (Qt's own hash is seeded per process).
    const QByteArray digest = QCryptographicHash::hash(QFile::encodeName(path_), QCryptographicHash::Sha1);
    return Id() + u'.' + QString::fromLatin1(digest.left(4).toHex());
}

QString TSyncSet::SharedFile() const
{
    return Settings::GetSettings().ReadString(kSyncSection, Id(), QString());
}

bool TSyncSet::On() const
{
    return Settings::GetSettings().ReadInteger(kSyncSection, Id() + QStringLiteral("_enabled"), 0) == 1;
}

bool TSyncSet::Automatic() const
{
    return Settings::GetSettings().ReadInteger(kSyncSection, Id() + QStringLiteral("_automatic"), 1) == 1;
}

QString TSyncSet::SetUpFor() const
{
    return Settings::GetSettings().ReadString(kSyncSection, Id() + QStringLiteral("_Database"), QString());
}

TSyncPart TSyncSet::Part() const
{
    if (!On())
        return TSyncPart::NotSetUp;
    // The shared file is kept in step with nothing: it is what the others keep in step through.
    if (!path_.isEmpty() && Normalised(SharedFile()) == path_)
        return TSyncPart::SharedFile;
    const QString setUpFor = SetUpFor();
    if (!setUpFor.isEmpty() && setUpFor == path_)
        return TSyncPart::SetUpHere;
    // A copy's answer counts while it is this file's and was given for the file set up now.
    const Settings::CSettingsStorage& settings = Settings::GetSettings();
    const QString prefix = CopyPrefix();
    if (path_.isEmpty() || settings.ReadString(kSyncSection, prefix + QStringLiteral("_Database"), QString()) != path_ ||
        settings.ReadString(kSyncSection, prefix + QStringLiteral("_With"), QString()) != setUpFor)
        return TSyncPart::Undecided;
    return settings.ReadInteger(kSyncSection, prefix + QStringLiteral("_InStep"), 0) == 1 ? TSyncPart::Joined
                                                                                          : TSyncPart::KeptApart;
}

bool TSyncSet::InStep() const
{
    return InStep(Part());
}

QString TSyncSet::RunKey(const char* suffix) const
{
    // The file it was set up for keeps the keys it always had.
    const QString setUpFor = SetUpFor();
    const bool own = setUpFor.isEmpty() || setUpFor == path_;
    return (own ? Id() : CopyPrefix()) + QLatin1String(suffix);
}

int32_t TSyncSet::RunDate(const char* suffix) const
{
    return Settings::GetSettings().ReadInteger(kSyncSection, RunKey(suffix), 0);
}

void TSyncSet::SetRunDate(const char* suffix, int32_t stamp)
{
    Settings::GetSettings().WriteInteger(kSyncSection, RunKey(suffix), stamp);
}

QString TSyncSet::RunText(const char* suffix) const
{
    return Settings::GetSettings().ReadString(kSyncSection, RunKey(suffix), QString());
}

void TSyncSet::SetRunText(const char* suffix, const QString& text)
{
    Settings::GetSettings().WriteString(kSyncSection, RunKey(suffix), text);
}

void TSyncSet::ForgetRuns()
{
    for (const char* suffix : {"_FullSyncDate", "_FileDate", "_LastDate"})
        SetRunDate(suffix, 0);
    SetRunText("_FileStamp", QString());
    SetRunText("_FileHeldIn", QString());
}

void TSyncSet::Join()
{
    Settings::CSettingsStorage& settings = Settings::GetSettings();
    const QString setUpFor = SetUpFor();
    if (setUpFor.isEmpty()) {
        settings.WriteString(kSyncSection, Id() + QStringLiteral("_Database"), path_);
    } else {
        const QString prefix = CopyPrefix();
        settings.WriteString(kSyncSection, prefix + QStringLiteral("_Database"), path_);
        settings.WriteString(kSyncSection, prefix + QStringLiteral("_With"), setUpFor);
        settings.WriteInteger(kSyncSection, prefix + QStringLiteral("_InStep"), 1);
    }
    ForgetRuns();
}

void TSyncSet::KeepApart()
{
    Settings::CSettingsStorage& settings = Settings::GetSettings();
    const QString prefix = CopyPrefix();
    settings.WriteString(kSyncSection, prefix + QStringLiteral("_Database"), path_);
    settings.WriteString(kSyncSection, prefix + QStringLiteral("_With"), SetUpFor());
    settings.WriteInteger(kSyncSection, prefix + QStringLiteral("_InStep"), 0);
}

void TSyncSet::Store(bool on, const QString& sharedFile, bool automatic)
{
    Settings::CSettingsStorage& settings = Settings::GetSettings();
    const QString id = Id();
    const TSyncPart part = Part();
    if (on) {
        if (part == TSyncPart::NotSetUp) {
            // Set up anew, for this file: copies that answered for another file are asked again.
            if (SetUpFor() != path_) {
                settings.WriteString(kSyncSection, id + QStringLiteral("_Database"), path_);
                ForgetRuns();
            }
        } else if (part == TSyncPart::Undecided || part == TSyncPart::KeptApart) {
            // A copy in step already keeps its records of the runs: no full run for an OK.
            Join();
        }
        // The shared file itself takes no part: only the settings change.
        settings.WriteInteger(kSyncSection, id + QStringLiteral("_enabled"), 1);
        settings.WriteInteger(kSyncSection, id + QStringLiteral("_automatic"), automatic ? 1 : 0);
        settings.WriteString(kSyncSection, id, sharedFile);
        return;
    }
    switch (part) {
    case TSyncPart::NotSetUp:
    case TSyncPart::SetUpHere:
        settings.WriteInteger(kSyncSection, id + QStringLiteral("_enabled"), 0);
        settings.WriteInteger(kSyncSection, id + QStringLiteral("_automatic"), 0);
        settings.WriteString(kSyncSection, id, sharedFile);
        break;
    // Off is the answer of a copy nobody asked yet too: the question does not come again.
    case TSyncPart::Joined:
    case TSyncPart::Undecided: KeepApart(); break;
    case TSyncPart::KeptApart:
    case TSyncPart::SharedFile: break;
    }
}

} // namespace app
