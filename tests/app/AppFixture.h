#pragma once
// A program folder of its own for each test (a temporary folder standing for the folder of the
// executable, with a mode file that selects run mode 3: settings beside it, data in "Data/", the demo
// and template files in "Demo/"), a settings file there, and every message box answered and recorded.
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "store/file/FileEnv.h"

namespace vemar {
class TDataBase;
}
#include "ui/common/MessageBoxes.h"

namespace apptest {

class AppFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString ProgramFolder() const; // ends in "/"
    QString DataFolder() const;    // ends in "/"
    // The settings file the main window uses.
    QString SettingsPath() const;
    // A new database written at the path (folders are made); returns the path.
    QString MakeDatabase(const QString& path);
    // "Household.xqd" in the data folder, written from the template as File > New writes it; its path.
    QString MakeHouseholdFromTemplate();
    // Reads one setting from the file.
    int SettingInt(const QString& section, const QString& key, int defaultValue) const;
    QString SettingText(const QString& section, const QString& key) const;
    void SetSetting(const QString& section, const QString& key, const QString& value);
    // The settings of a program started before: no first-start dialogs, no update check, no wizard.
    void SetStartedBefore();

    struct Box {
        ui::TMessageKind kind;
        QString text;
    };
    std::vector<Box> boxes;
    bool answerYes = false;

    std::unique_ptr<QTemporaryDir> dir;

private:
    std::unique_ptr<ui::TMessageResponder> responder_;
    QString savedExecutableFolder_;
    uint32_t savedIterations_ = 0;
};

// A transaction added in an undo step of its own, as an editor adds one; its id.
uint64_t AddTransaction(vemar::TDataBase& db, double amount = 1);

// A file system whose new files cannot be created while `failCreates` is set (for the reason
// `createFault` names, as the real seam tells an errno), or cannot be written while `diskFull` is
// set, for the failures of saving.
class FailingCreates : public vemar::IFileEnv {
public:
    bool failCreates = false;
    vemar::FileFault createFault = vemar::FileFault::other;
    bool diskFull = false;
    vemar::ReadStatus ReadAll(const std::string& p, std::vector<uint8_t>& out, uint64_t max,
                              vemar::FileIdentity* id) override
    {
        return real().ReadAll(p, out, max, id);
    }
    vemar::ReadStatus ReadEnds(const std::string& p, size_t h, size_t t, std::vector<uint8_t>& out,
                               vemar::FileIdentity* id) override
    {
        return real().ReadEnds(p, h, t, out, id);
    }
    std::optional<vemar::FileIdentity> Identify(const std::string& p) override { return real().Identify(p); }
    std::string RealPath(const std::string& p) override { return real().RealPath(p); }
    std::vector<std::string> ListFiles(const std::string& f) override { return real().ListFiles(f); }
    bool Writable(const std::string& p) override { return real().Writable(p); }
    std::unique_ptr<vemar::IWritableFile> CreateExclusive(const std::string& p, std::optional<uint32_t> mode) override
    {
        if (failCreates)
            return nullptr;
        auto file = real().CreateExclusive(p, mode);
        if (file == nullptr || !diskFull)
            return file;
        return std::make_unique<FullFile>(std::move(file));
    }
    bool Rename(const std::string& a, const std::string& b) override { return real().Rename(a, b); }
    bool Remove(const std::string& p) override { return real().Remove(p); }
    bool SyncFolder(const std::string& f) override { return real().SyncFolder(f); }
    std::unique_ptr<vemar::IFileLock> Lock(const std::string& p, int ms, vemar::LockRefusal* why) override
    {
        return real().Lock(p, ms, why);
    }
    uint64_t RandomNumber() override { return real().RandomNumber(); }
    vemar::FileFault LastFault() override { return failCreates ? createFault : real().LastFault(); }

private:
    static vemar::IFileEnv& real() { return vemar::DefaultFileEnv(); }

    // Takes nothing: every write fails as on a full disk.
    class FullFile : public vemar::IWritableFile {
    public:
        explicit FullFile(std::unique_ptr<vemar::IWritableFile> file) : file_(std::move(file)) {}
        bool Append(const void*, size_t) override { return false; }
        bool Sync() override { return file_->Sync(); }
        bool Close() override { return file_->Close(); }
        bool NoSpace() const override { return true; }

    private:
        std::unique_ptr<vemar::IWritableFile> file_;
    };
};

} // namespace apptest
