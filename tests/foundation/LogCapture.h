#pragma once
// Attaches a log target for the life of the object and keeps what is written as UTF-16 text.
#include <string>

#include "foundation/core/Logger.h"

namespace foundation_test {

class LogCapture : public Logger::ILogTarget {
public:
    LogCapture() { previous_ = Logger::SetLogTarget(this); }
    ~LogCapture() override { Logger::SetLogTarget(previous_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    void Write(const void* data, std::size_t size) override
    {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i + 1 < size; i += 2)
            text.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
    }
    bool Contains(std::u16string_view part) const { return text.find(part) != std::u16string::npos; }

    std::u16string text;

private:
    Logger::ILogTarget* previous_ = nullptr;
};

}  // namespace foundation_test
