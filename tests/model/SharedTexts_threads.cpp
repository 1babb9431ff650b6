// String entries of equal texts are made, copied and dropped on several threads at once (the load
// and the history workers): every entry keeps reading its own text, and no block is freed while held.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "model/StringEntry.h"

using namespace vemar;

TEST(SharedTextsThreads, EntriesOfEqualTextsLiveAndDieOnManyThreads)
{
    const std::u16string texts[] = {u"Supermarket", u"Bakery", u"Receipt 1 of the week", u"Fuel station",
                                    std::u16string(100, u'L')};
    constexpr int kThreads = 4;
    constexpr int kSteps = 20000;
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            std::mt19937 rng(7 + t);
            std::vector<std::pair<std::unique_ptr<TStringEntry>, size_t>> live;
            for (int step = 0; step < kSteps; ++step) {
                const size_t which = rng() % std::size(texts);
                const unsigned action = rng() % 4;
                if (action < 2 || live.empty()) {
                    live.emplace_back(std::make_unique<TStringEntry>(texts[which]), which);
                } else if (action == 2) {
                    const auto& [entry, text] = live[rng() % live.size()];
                    live.emplace_back(std::make_unique<TStringEntry>(*entry), text);
                } else {
                    const size_t at = rng() % live.size();
                    if (live[at].first->Text() != texts[live[at].second]) wrong.fetch_add(1);
                    if (rng() % 2) {
                        live[at].first->SetText(texts[which]);
                        live[at].second = which;
                    } else {
                        live.erase(live.begin() + static_cast<std::ptrdiff_t>(at));
                    }
                }
            }
            for (const auto& [entry, text] : live)
                if (entry->Text() != texts[text]) wrong.fetch_add(1);
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(wrong.load(), 0);
}
