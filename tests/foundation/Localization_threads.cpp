#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "foundation/TempFolder.h"
#include "foundation/core/Localization.h"

namespace {

// Workers translate (hits and misses) while the user interface thread reloads and closes the
// language: every answer is one of the texts the id may have, and nothing races.
TEST(LocalizationThreads, TranslateWhileTheLanguageIsReloaded)
{
    foundation_test::TempFolder folder;
    const auto german = folder.Path() / "German.txt";
    const auto french = folder.Path() / "French.txt";
    std::ofstream(german) << "1 = \"Eins\";\n2 = \"Zwei\";\n";
    std::ofstream(french) << "1 = \"Un\";\n";

    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w) {
        workers.emplace_back([&, w] {
            int round = 0;
            while (!stop.load() || round < 200) {
                const std::u16string one = Localization::Translate(1, u"One");
                if (one != u"One" && one != u"Eins" && one != u"Un")
                    ++wrong;
                const std::u16string two = Localization::Translate(2, u"Two");
                if (two != u"Two" && two != u"Zwei")
                    ++wrong;
                // A miss records a default; give each worker its own ids and some shared ones.
                Localization::Translate(static_cast<uint32_t>(100 + w * 1000 + round % 50), u"Missing");
                Localization::Translate(99, w % 2 == 0 ? u"Even" : u"Odd");
                ++round;
            }
        });
    }
    for (int i = 0; i < 200; ++i) {
        Localization::LoadLanguage(i % 2 == 0 ? german : french);
        if (i % 10 == 0)
            Localization::CloseLanguage(folder.Path() / "defaults.txt");
        if (i % 25 == 0)
            Localization::CloseLanguage();
    }
    stop = true;
    for (std::thread& t : workers)
        t.join();
    Localization::CloseLanguage();
    EXPECT_EQ(0, wrong.load());
}

}  // namespace
