/*
 * Writes log lines to one attached target, or does nothing while there is none. g_writeMutex
 * covers both the swapping of the target and the writing of a whole line, so once SetLogTarget
 * returns, no thread is still writing to the old target.
 */
#include "foundation/core/Logger.h"

#include <atomic>
#include <mutex>
#include <string>

#include "foundation/core/SharedHeaderConstants.h"

namespace Logger {
namespace {

std::atomic<ILogTarget*> g_target{nullptr};
std::mutex g_writeMutex;

void WriteUtf16(ILogTarget& target, std::u16string_view text)
{
    std::string bytes;
    bytes.reserve(text.size() * 2);
    for (char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    target.Write(bytes.data(), bytes.size());
}

std::u16string_view OpeningFragment(uint8_t level)
{
    switch (level) {
    case 0: return SharedHeaderConstants::LogLevelDebug;
    case 1: return SharedHeaderConstants::LogLevelInfo;
    case 2: return SharedHeaderConstants::LogLevelWarning;
    case 3: return SharedHeaderConstants::LogLevelError;
    default: return SharedHeaderConstants::LogLevelOther;
    }
}

}  // namespace

ILogTarget* SetLogTarget(ILogTarget* target)
{
    std::lock_guard lock(g_writeMutex);
    return g_target.exchange(target);
}

void WriteLog(uint8_t level, std::u16string_view text)
{
    // Lets calls without a target leave before taking the lock.
    if (g_target.load(std::memory_order_acquire) == nullptr)
        return;
    std::lock_guard lock(g_writeMutex);
    // Read again, since the target may have been detached before the lock was taken. A target's
    // Write must not log in turn, as the mutex is not recursive.
    ILogTarget* target = g_target.load(std::memory_order_relaxed);
    if (target == nullptr)
        return;
    WriteUtf16(*target, OpeningFragment(level));
    WriteUtf16(*target, text);
    WriteUtf16(*target, SharedHeaderConstants::LogLineEnd);
}

}  // namespace Logger
