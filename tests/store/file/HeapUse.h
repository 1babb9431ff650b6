#pragma once
// How much the process holds on its heap, for tests that show a reader does not hold what a crafted
// file claims: the sanitizers' allocator count in their builds, glibc's otherwise.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's count of what its allocator handed out and got back (its header does not
// come with every compiler).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace vemar::test {

inline size_t HeapBytesInUse()
{
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

// Watches the heap on a thread of its own while it lives: the largest growth over what was held when
// it started. A reader that gathers what a file claims holds it for far longer than one look takes.
class HeapPeak {
public:
    HeapPeak() : start_(HeapBytesInUse())
    {
        watcher_ = std::thread([this] {
            while (!stop_.load()) {
                Look();
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
    }
    ~HeapPeak() { Stop(); }
    HeapPeak(const HeapPeak&) = delete;
    HeapPeak& operator=(const HeapPeak&) = delete;

    // Stops watching; the growth in MiB.
    size_t GrowthMiB()
    {
        Stop();
        return peak_.load() > start_ ? (peak_.load() - start_) >> 20 : 0;
    }

private:
    void Look()
    {
        const size_t now = HeapBytesInUse();
        size_t peak = peak_.load();
        while (now > peak && !peak_.compare_exchange_weak(peak, now)) {
        }
    }
    void Stop()
    {
        if (!watcher_.joinable()) return;
        stop_.store(true);
        watcher_.join();
        Look();
    }

    const size_t start_;
    std::atomic<size_t> peak_{0};
    std::atomic<bool> stop_{false};
    std::thread watcher_;
};

} // namespace vemar::test
