#pragma once
// The log writer. A log line is one HTML fragment: the opening fragment of its level (grey for debug,
// dark grey for information, yellow for warnings, red for errors, white for any other level), the
// text unchanged, then "</b></font><br>", written as UTF-16 little-endian code units with no byte-order
// mark and nothing between lines.
//
// The program attaches no target, so every call returns at once and nothing is written. Tests (or a
// diagnostic build) may attach a target with SetLogTarget; the caller keeps the target alive while it
// is attached. Any thread may log; lines written to an attached target do not interleave.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Logger {

// An output byte stream that receives the log.
class ILogTarget {
public:
    virtual ~ILogTarget() = default;
    virtual void Write(const void* data, std::size_t size) = 0;
};

// Attaches a target (nullptr detaches). Returns the target attached before.
ILogTarget* SetLogTarget(ILogTarget* target);

void WriteLog(uint8_t level, std::u16string_view text);
inline void LogDebug(std::u16string_view text) { WriteLog(0, text); }
inline void LogInfo(std::u16string_view text) { WriteLog(1, text); }
inline void LogError(std::u16string_view text) { WriteLog(3, text); }

}  // namespace Logger
