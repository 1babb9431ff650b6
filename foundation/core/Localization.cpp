/*
 * Keeps the texts of one current language and hands them out by id, with the English text as
 * fallback. LoadLanguage builds a CLocalizationKit from a file and publishes it in g_current;
 * Translate takes a shared reference through CurrentKit and asks that kit; CloseLanguage can save
 * the fallbacks met and then withdraws the kit. g_currentMutex guards only the pointer, so neither
 * file reading nor lookups run under it.
 */
#include "foundation/core/Localization.h"

#include <cerrno>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

#include "foundation/core/LanguageFile.h"
#include "foundation/core/Logger.h"
#include "foundation/core/WholeFile.h"

namespace Localization {
namespace {

std::mutex g_currentMutex;
std::shared_ptr<CLocalizationKit> g_current;

std::u16string Widen(std::string_view text)
{
    // Messages of the C library; read as Latin-1 when not ASCII.
    std::u16string out;
    for (char c : text)
        out.push_back(static_cast<unsigned char>(c));
    return out;
}

std::u16string ToU16(uint64_t value)
{
    return Widen(std::to_string(value));
}

}  // namespace

CLocalizationKit::CLocalizationKit(const std::filesystem::path& path)
{
    Logger::LogInfo(u"LocalizationKit v1.0 initialized");
    std::error_code ec;
    // The error_code overload does not throw on a file system failure; such a path counts as
    // missing and the kit stays empty.
    if (path.empty() || !std::filesystem::exists(path, ec))
        return;
    std::string bytes;
    std::string reason;
    // Tested separately because on some systems a folder opens as a stream and fails only on
    // reading.
    if (std::filesystem::is_directory(path, ec)) {
        reason = "it is a folder";
    } else {
        std::ifstream in(path, std::ios::binary);
        if (!in.is_open()) {
            reason = std::system_category().message(errno);
        } else {
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            if (in.bad())
                reason = "read error";
        }
    }
    if (!reason.empty()) {
        loadError_ = u"Cannot read the file " + path.generic_u16string() + u": " + Widen(reason);
        Logger::LogError(u"[LocalizationKit] " + loadError_);
        return;
    }
    const std::vector<std::u16string> lines = SplitLines(DecodeLanguageText(bytes));
    for (size_t n = 0; n < lines.size(); ++n) {
        std::optional<LanguageLine> line = ParseLanguageLine(lines[n]);
        if (!line)
            continue;
        // try_emplace leaves its argument unmoved when the id exists, so the text is still there
        // for the assignment below and the last line with an id wins. Lines without a usable
        // number share id 0 and so collide here.
        auto [it, inserted] = loaded_.try_emplace(line->id, std::move(line->text));
        if (!inserted) {
            Logger::LogError(u"[LocKit] Dublicate ID = " + ToU16(line->id) + u" in string " + ToU16(n));
            it->second = std::move(line->text);
        }
    }
}

CLocalizationKit::~CLocalizationKit()
{
    Logger::LogInfo(u"LocalizationKit uninitialized");
}

std::u16string CLocalizationKit::GetText(uint32_t id, std::u16string_view english)
{
    if (auto it = loaded_.find(id); it != loaded_.end())
        return it->second;
    if (english.empty())
        return {};
    std::u16string text(english);
    std::lock_guard lock(defaultsMutex_);
    // A later call with the same id replaces the text recorded before.
    defaultsMet_.insert_or_assign(id, text);
    return text;
}

bool CLocalizationKit::SaveDefaults(const std::filesystem::path& path) const
{
    std::string bytes;
    {
        // Held only while the bytes are built, so a slow disk does not hold up GetText.
        std::lock_guard lock(defaultsMutex_);
        bytes = DefaultsFileBytes(defaultsMet_);
    }
    // Written whole: a failure never leaves the file cut short.
    return Files::WriteFileWhole(path, bytes);
}

std::u16string LoadLanguage(const std::filesystem::path& path)
{
    // From here until the new kit is in place, Translate can find no kit and then returns the
    // English text without recording it.
    CloseLanguage();
    auto kit = std::make_shared<CLocalizationKit>(path);
    // Copied now because kit is moved away below.
    std::u16string error = kit->LoadError();
    std::shared_ptr<CLocalizationKit> old;
    {
        std::lock_guard lock(g_currentMutex);
        old = std::exchange(g_current, std::move(kit));
    }
    return error;  // `old` (normally none) is released outside the lock
}

std::u16string Translate(uint32_t id, std::u16string_view english)
{
    std::shared_ptr<CLocalizationKit> kit = CurrentKit();
    if (!kit)
        return std::u16string(english);
    return kit->GetText(id, english);
}

bool CloseLanguage(const std::filesystem::path& path)
{
    std::shared_ptr<CLocalizationKit> kit = CurrentKit();
    // Counts as success even when a path is given; no file is written then.
    if (!kit)
        return true;
    if (!path.empty() && !kit->SaveDefaults(path))
        return false;
    {
        std::lock_guard lock(g_currentMutex);
        // Another thread may have put in a new kit during the saving, and that one must stay. The
        // local reference keeps the old kit from being destroyed under the lock.
        if (g_current == kit)
            g_current.reset();
    }
    return true;  // the kit dies here, or with the last thread still inside it
}

std::shared_ptr<CLocalizationKit> CurrentKit()
{
    std::lock_guard lock(g_currentMutex);
    return g_current;
}

}  // namespace Localization
