#pragma once
// Within its scope the user's date format is the one given (English names of days and months, the
// format's own separator), whatever the machine's locale and the settings file say; the formats in
// force before come back at its end.
#include <memory>
#include <string>

#include "foundation/core/CharClass.h"
#include "foundation/core/FormatSettings.h"

namespace uitest {

class ScopedDateFormat {
public:
    explicit ScopedDateFormat(const std::u16string& format)
    {
        Settings::SetLocaleFormatSettings(Settings::EnglishFormatSettings());
        Use(format);
    }
    ~ScopedDateFormat()
    {
        Settings::SetLocaleFormatSettings(*locale_);
        Settings::SetCurrentFormatSettings(*current_);
    }
    ScopedDateFormat(const ScopedDateFormat&) = delete;
    ScopedDateFormat& operator=(const ScopedDateFormat&) = delete;

    static void Use(const std::u16string& format)
    {
        Settings::FormatSettings current = Settings::EnglishFormatSettings();
        current.shortDateFormat = format;
        for (char16_t c : format)
            if (!CharClass::IsLetter(c)) {
                current.dateSeparator = c;
                break;
            }
        Settings::SetCurrentFormatSettings(current);
    }

private:
    const std::shared_ptr<const Settings::FormatSettings> locale_ = Settings::LocaleFormatSettings();
    const std::shared_ptr<const Settings::FormatSettings> current_ = Settings::CurrentFormatSettings();
};

} // namespace uitest
