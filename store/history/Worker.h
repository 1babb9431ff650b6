#pragma once
// TWorker: one job on a thread of its own, run once, whose result is handed to a completion handler.
//
// Life of a worker: the owner makes it and sets its handler in one call (the subclass's Start), and
// only then does the thread begin, so a worker can never finish before its handler is in place. The
// handler runs on the worker's thread once the job is done; a user interface posts the result to its
// own thread from there. Cancel() (owner's thread) clears the handler: once it returns the handler is
// never called, and a handler already running has finished. Join() waits for the thread to end.
// The destructor cancels and joins, so a worker dies with its owner and never outlives what its job
// reads. A handler must be short (hand the result over and return), must not call Cancel or Join of
// its own worker, and must not hold the last reference to it. Start, Cancel, Join and the destructor belong to the owner's thread; Terminated() to any.
//
// TWorkerSet keeps every worker that was started so that all of them can be cancelled and joined
// before the database closes and at exit.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <thread>
#include <vector>

#include "store/entries/StoreLock.h"

namespace vemar {

class TWorker {
public:
    virtual ~TWorker();
    TWorker(const TWorker&) = delete;
    TWorker& operator=(const TWorker&) = delete;

    // Asks the job to stop at its next check; the handler may still be called. Any thread.
    void Terminate();
    bool Terminated() const { return terminated_.load(std::memory_order_relaxed); }
    // Terminates and clears the handler: once this returns, the handler is not and will not be
    // running. Owner's thread.
    void Cancel();
    // Waits for the thread to end. Owner's thread; not from inside the job or the handler.
    void Join();
    // The job and the handler are done; Join() returns at once.
    bool Finished() const { return finished_.load(std::memory_order_acquire); }

protected:
    TWorker() = default;
    // Begins the thread; the subclass calls it once, after its handler is in place.
    void Launch();
    // Cancels and joins. Every final subclass calls it first thing in its destructor, so that the
    // job never runs on a half-destroyed object.
    void Stop();
    // Waits up to pause, or less when terminated meanwhile; returns false when terminated.
    bool Pause(std::chrono::milliseconds pause);
    // The flag behind Terminated(), for jobs that poll it inside pure functions.
    const std::atomic<bool>& TerminatedFlag() const { return terminated_; }

    // The job, on the worker's thread.
    virtual void Execute() = 0;
    // Hands the result over, on the worker's thread after Execute, unless the worker was cancelled.
    virtual void Complete() = 0;

private:
    void Run();

    std::thread thread_;
    std::atomic<bool> terminated_{false};
    std::atomic<bool> finished_{false};
    std::mutex completion_; // held while Complete runs and while Cancel marks the worker
    bool cancelled_ = false;
    std::mutex pauseMutex_;
    std::condition_variable pauseWake_;
};

class TWorkerSet {
public:
    TWorkerSet() = default;
    ~TWorkerSet() { StopAll(); }
    TWorkerSet(const TWorkerSet&) = delete;
    TWorkerSet& operator=(const TWorkerSet&) = delete;

    // Keeps the worker until it is finished and reaped, or stopped.
    void Add(std::shared_ptr<TWorker> worker);
    // Joins and forgets the workers that are finished.
    void Reap();
    // Cancels every worker, then joins them all; no handler runs after this returns.
    void StopAll();
    // Cancels every worker and keeps them until they are reaped or stopped; no handler runs after
    // this returns, but a worker may still be running.
    void CancelAll();
    size_t Count() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<TWorker>> workers_;
};

} // namespace vemar
