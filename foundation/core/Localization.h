#pragma once
// The texts of the current language. Every caption and message is fetched by a numeric text id with
// its English text: Translate(id, english) gives the loaded language's text for the id, or the English
// text (recorded as a "default met", so that the missing texts can be written out with SaveDefaults).
//
// Threads: Translate may be called from any thread, also while the user interface thread loads or
// closes a language. The current kit is shared: a caller inside Translate keeps the kit it found alive
// until it returns, so LoadLanguage and CloseLanguage never destroy a kit under a reader. The loaded
// texts never change after construction; the record of defaults met has its own lock.
//
// The store and the other layers without Qt call Translate with UTF-16 texts; foundation/Translate.h
// adds QString overloads for the user interface.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace Localization {

class CLocalizationKit {
public:
    // Reads the language file at `path`. A missing file gives an empty table and no message; a file
    // that cannot be read gives an empty table and an error (LoadError).
    explicit CLocalizationKit(const std::filesystem::path& path);
    ~CLocalizationKit();
    CLocalizationKit(const CLocalizationKit&) = delete;
    CLocalizationKit& operator=(const CLocalizationKit&) = delete;

    // The loaded text of the id (also when empty); else `english`, recorded under the id when it is
    // not empty.
    std::u16string GetText(uint32_t id, std::u16string_view english);
    // Writes the defaults met as a defaults file (UTF-16 LE with a byte-order mark, "id = text" lines
    // in ascending id order). False when the file cannot be written; an existing file is then kept.
    bool SaveDefaults(const std::filesystem::path& path) const;

    // The message of the error met while reading the language file; empty when there was none.
    const std::u16string& LoadError() const { return loadError_; }
    std::size_t LoadedCount() const { return loaded_.size(); }

private:
    std::map<uint32_t, std::u16string> loaded_;  // fixed after construction
    std::u16string loadError_;
    mutable std::mutex defaultsMutex_;
    std::map<uint32_t, std::u16string> defaultsMet_;
};

// Replaces the current kit (dropping the old one's defaults met) by a kit read from `path`. Never
// fails towards the caller; returns the reading error for the user interface to show, empty when
// there was none.
std::u16string LoadLanguage(const std::filesystem::path& path);

// With a current kit: `english` when there is none.
std::u16string Translate(uint32_t id, std::u16string_view english);

// Writes the defaults met to `path` when it is not empty, then drops the current kit. False (and
// the kit stays current) when the defaults file cannot be written.
bool CloseLanguage(const std::filesystem::path& path = {});

// The current kit, kept alive for as long as the caller holds it; null without one.
std::shared_ptr<CLocalizationKit> CurrentKit();

}  // namespace Localization

using Localization::Translate;
