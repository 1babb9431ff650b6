#pragma once
// The lock that keeps a worker reading the live store apart from changes to it. A worker that
// reads the store (the accounts worker) holds StoreLock shared for its whole read. The store takes
// the exclusive side itself: every operation that changes the tables, the caches built from them
// or the header holds a TStoreChange for its duration, so callers on the user interface thread
// need no guard of their own. The suggestion workers read snapshots and never take it.
//
// Changes nest (a store saves its texts, which are stores too): only the outermost TStoreChange of
// a thread takes the mutex, the inner ones count. A thread that holds the lock shared must not
// change the store: it would wait for itself.

#include <cstdint>
#include <shared_mutex>

namespace vemar {

std::shared_mutex& StoreLock();

class TStoreChange {
public:
    TStoreChange()
    {
        if (depth_++ == 0) {
            StoreLock().lock();
            ++begun_;
        }
    }
    ~TStoreChange()
    {
        if (--depth_ == 0) StoreLock().unlock();
    }
    TStoreChange(const TStoreChange&) = delete;
    TStoreChange& operator=(const TStoreChange&) = delete;

    // Whether this thread is inside a change of the store.
    static bool Held() { return depth_ > 0; }
    // How many changes this thread has begun (outermost ones only): an operation that is meant to be
    // one change to a reader moves it by exactly one.
    static uint64_t Begun() { return begun_; }

private:
    static inline thread_local int depth_ = 0;
    static inline thread_local uint64_t begun_ = 0;
};

} // namespace vemar
