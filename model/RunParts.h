#pragma once
// Work split in parts that run at once.

#include <algorithm>
#include <atomic>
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

// Runs work(0) .. work(chunks - 1) on at most `threads` threads at once, this one included (as
// RunParts starts them; this one alone for 0 or 1), each thread taking the next chunk no thread
// took yet until none is left.
// Starting a thread costs a few tenths of a millisecond: with work cut in equal parts, one a
// thread, the last started ends that much after the first; taking chunks, a thread started late
// takes fewer and all end about together. A chunk runs once, on any thread; a thread whose chunk
// throws takes no more, and the first part's exception is thrown here as RunParts throws it.
template <typename Work>
void RunChunks(std::size_t threads, std::size_t chunks, const Work& work)
{
    std::atomic<std::size_t> next{0};
    RunParts(chunks == 0 ? 0 : std::clamp<std::size_t>(threads, 1, chunks), [&](std::size_t) {
        for (std::size_t chunk; (chunk = next.fetch_add(1, std::memory_order_relaxed)) < chunks;)
            work(chunk);
    });
}

} // namespace vemar
