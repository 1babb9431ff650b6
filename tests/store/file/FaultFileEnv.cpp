/*
 * Puts a gate in front of the real file system: each operation that changes the disk first asks
 * Step, and reaches the real file only if that returns true. Files made here keep a reference to
 * the environment, so they share its step count and must not outlive it.
 */
#include "tests/store/file/FaultFileEnv.h"

namespace vemar::test {

namespace {

class FaultFile : public IWritableFile {
public:
    FaultFile(FaultFileEnv& env, std::unique_ptr<IWritableFile> real) : env_(env), real_(std::move(real)) {}

    bool Append(const void* data, size_t n) override
    {
        if (!env_.Step("append")) {
            // A crash in the middle of a write leaves part of it behind.
            if (env_.Tearing() && n > 1) real_->Append(data, n / 2);
            return false;
        }
        return real_->Append(data, n);
    }
    bool Sync() override { return env_.Step("sync") && real_->Sync(); }
    bool Close() override
    {
        // A stopped program never closes; the descriptor goes with the process.
        return env_.Step("close") && real_->Close();
    }

private:
    FaultFileEnv& env_;
    std::unique_ptr<IWritableFile> real_;
};

} // namespace

bool FaultFileEnv::Step(const char* what)
{
    // Cleared on each call, so tearing holds only right after the step that stopped.
    tearing_ = false;
    if (stopped_) return false;
    // Counted from 0, so target 0 is the first step. Steps refused after a stop are neither
    // counted nor logged.
    const int step = steps_++;
    log_.emplace_back(what);
    if (step != target_) return true;
    if (mode_ == Mode::failOne) return false;
    if (mode_ == Mode::stopAt) {
        stopped_ = true;
        tearing_ = true;
        return false;
    }
    return true;
}

std::unique_ptr<IWritableFile> FaultFileEnv::CreateExclusive(const std::string& path, std::optional<uint32_t> mode)
{
    if (!Step("create")) return nullptr;
    auto real = real_.CreateExclusive(path, mode);
    if (!real) return nullptr;
    return std::make_unique<FaultFile>(*this, std::move(real));
}

} // namespace vemar::test
