#pragma once
// A text of the foundation's readers as a test's failure message shows it (ASCII as it stands).
#include <string>
#include <string_view>

inline std::string Narrow(std::u16string_view text)
{
    return std::string(text.begin(), text.end());
}
