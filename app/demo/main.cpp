// Writes the demo and template databases the program ships:
//   hollowmere_demo_generator FOLDER [YYYY-MM-DD]
// makes FOLDER/demo_en.xqd, demo_ru.xqd, template_en.xqd and template_ru.xqd; the demo's year ends on
// the given day (today when none is given).
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/demo/DemoDatabase.h"

namespace {

std::u16string Widen(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER [YYYY-MM-DD]\n", argv[0]);
        return 2;
    }
    vemar::ADate today = vemar::ADate::Today();
    if (argc > 2) {
        unsigned year = 0, month = 0, day = 0;
        if (std::sscanf(argv[2], "%u-%u-%u", &year, &month, &day) != 3 || month < 1 || month > 12 || day < 1 ||
            day > 31) {
            std::fprintf(stderr, "not a day: %s\n", argv[2]);
            return 2;
        }
        today = vemar::ADate::Encode(year, month - 1, day);
    }
    const std::string folder = std::string(argv[1]) + "/";
    struct Output {
        const char* name;
        demo::TLanguage language;
        bool demo;
    } outputs[] = {
        {"demo_en.xqd", demo::TLanguage::English, true},
        {"demo_ru.xqd", demo::TLanguage::Russian, true},
        {"template_en.xqd", demo::TLanguage::English, false},
        {"template_ru.xqd", demo::TLanguage::Russian, false},
    };
    for (const Output& o : outputs) {
        const std::u16string path = Widen(folder + o.name);
        const int status = o.demo ? demo::WriteDemoDatabase(path, o.language, today)
                                  : demo::WriteTemplateDatabase(path, o.language);
        if (status != 0) {
            std::fprintf(stderr, "%s%s: status %d\n", folder.c_str(), o.name, status);
            return 1;
        }
        // The lock file a save leaves beside a database has no place among the shipped files.
        std::error_code ignored;
        std::filesystem::remove(folder + o.name + ".lock", ignored);
    }
    return 0;
}
