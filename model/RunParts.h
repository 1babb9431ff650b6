#pragma once
// Work split in parts that run at once.

#include <cstddef>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace vemar {

// Runs work(0) .. work(count - 1) and returns when all are done: with `apart`, each but the first on
// a thread of its own and the first on this one; else one after the other here. A work no thread
// could be started for runs here: the results are the same either way. What a work throws is thrown
// here once every part has ended (the lowest part's first).
template <typename Work>
void RunParts(std::size_t count, const Work& work, bool apart = true)
{
    std::vector<std::exception_ptr> failed(count);
    const auto run = [&work, &failed](std::size_t part) {
        try {
            work(part);
        } catch (...) {
            failed[part] = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    if (apart)
        threads.reserve(count);
    for (std::size_t k = 1; k < count; ++k) {
        if (!apart) {
            run(k);
            continue;
        }
        try {
            threads.emplace_back(run, k);
        } catch (const std::system_error&) {
            run(k);
        }
    }
    if (count > 0)
        run(0);
    for (std::thread& t : threads)
        t.join();
    for (const std::exception_ptr& e : failed)
        if (e)
            std::rethrow_exception(e);
}

} // namespace vemar
