#pragma once
// A file seam for tests that counts the steps that change the disk (create, append, flush, close,
// rename, remove, folder flush) and makes one of them fail, or stops the "program" there: that step
// and every later one do nothing (an append is cut in half first, as a crash in the middle of a
// write would leave it). Reads and locks pass through to the real file system.
#include <string>
#include <vector>

#include "store/file/FileEnv.h"

namespace vemar::test {

class FaultFileEnv : public IFileEnv {
public:
    enum class Mode { none, failOne, stopAt };

    explicit FaultFileEnv(IFileEnv& real = DefaultFileEnv()) : real_(real) {}

    void FailAt(int step) { mode_ = Mode::failOne, target_ = step, steps_ = 0; }
    void StopAt(int step) { mode_ = Mode::stopAt, target_ = step, steps_ = 0; }
    void Reset() { mode_ = Mode::none, steps_ = 0, stopped_ = false; }
    int Steps() const { return steps_; }
    bool Stopped() const { return stopped_; }
    // Names of the steps counted since the last Reset/FailAt/StopAt.
    const std::vector<std::string>& Log() const { return log_; }
    void ClearLog() { log_.clear(); }

    // Counts one step; false when it must not happen.
    bool Step(const char* what);
    // During an append at the stop step: how much of it reaches the disk.
    bool Tearing() const { return tearing_; }

    ReadStatus ReadAll(const std::string& path, std::vector<uint8_t>& out, uint64_t maxBytes,
                       FileIdentity* identity) override
    {
        return real_.ReadAll(path, out, maxBytes, identity);
    }
    ReadStatus ReadEnds(const std::string& path, size_t head, size_t tail, std::vector<uint8_t>& out,
                        FileIdentity* identity) override
    {
        return real_.ReadEnds(path, head, tail, out, identity);
    }
    std::optional<FileIdentity> Identify(const std::string& path) override { return real_.Identify(path); }
    std::string RealPath(const std::string& path) override { return real_.RealPath(path); }
    std::vector<std::string> ListFiles(const std::string& folder) override { return real_.ListFiles(folder); }
    bool Writable(const std::string& path) override { return real_.Writable(path); }
    std::unique_ptr<IWritableFile> CreateExclusive(const std::string& path, std::optional<uint32_t> mode) override;
    bool Rename(const std::string& from, const std::string& to) override
    {
        return Step("rename") && real_.Rename(from, to);
    }
    bool Remove(const std::string& path) override { return Step("remove") && real_.Remove(path); }
    bool SyncFolder(const std::string& folder) override
    {
        return Step("syncfolder") && real_.SyncFolder(folder);
    }
    std::unique_ptr<IFileLock> Lock(const std::string& path, int timeoutMs, LockRefusal* why) override
    {
        if (stopped_) {
            if (why) *why = LockRefusal::failed;
            return nullptr;
        }
        return real_.Lock(path, timeoutMs, why);
    }
    uint64_t RandomNumber() override { return real_.RandomNumber(); }

private:
    IFileEnv& real_;
    Mode mode_ = Mode::none;
    int target_ = -1;
    int steps_ = 0;
    bool stopped_ = false;
    bool tearing_ = false;
    std::vector<std::string> log_;
};

} // namespace vemar::test
