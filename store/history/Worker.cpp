/*
 * Runs a job on its own thread and settles under completion_ whether its result is still handed
 * over. Terminate only raises a flag and wakes a pause, Cancel also bars the handover, and Join
 * waits for the thread. The set applies these steps to many workers.
 */
#include "store/history/Worker.h"

namespace vemar {

TWorker::~TWorker()
{
    // A subclass must not rely on this: its members are gone by now. The history workers stop
    // themselves in their own destructors; this only guards a thread that is still joinable.
    Stop();
}

void TWorker::Stop()
{
    Cancel();
    Join();
}

void TWorker::Launch()
{
    thread_ = std::thread([this] { Run(); });
}

void TWorker::Terminate()
{
    {
        // Setting the flag under the mutex keeps Pause from missing the wake-up between its test
        // and its wait.
        std::lock_guard<std::mutex> lock(pauseMutex_);
        terminated_.store(true, std::memory_order_relaxed);
    }
    pauseWake_.notify_all();
}

void TWorker::Cancel()
{
    {
        // Run holds this mutex during Complete, so taking it waits out a running handler.
        std::lock_guard<std::mutex> lock(completion_);
        cancelled_ = true;
    }
    Terminate();
}

void TWorker::Join()
{
    // A thread cannot join itself, so a call from the worker's own thread does nothing.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
        thread_.join();
}

bool TWorker::Pause(std::chrono::milliseconds pause)
{
    std::unique_lock<std::mutex> lock(pauseMutex_);
    pauseWake_.wait_for(lock, pause, [this] { return terminated_.load(std::memory_order_relaxed); });
    return !terminated_.load(std::memory_order_relaxed);
}

void TWorker::Run()
{
    Execute();
    {
        std::lock_guard<std::mutex> lock(completion_);
        if (!cancelled_)
            Complete();
    }
    // Set last, so that Reap only joins threads about to end.
    finished_.store(true, std::memory_order_release);
}

void TWorkerSet::Add(std::shared_ptr<TWorker> worker)
{
    if (!worker)
        return;
    std::lock_guard<std::mutex> lock(mutex_);
    workers_.push_back(std::move(worker));
}

void TWorkerSet::Reap()
{
    std::vector<std::shared_ptr<TWorker>> done;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = workers_.begin();
        while (it != workers_.end()) {
            if ((*it)->Finished()) {
                done.push_back(std::move(*it));
                it = workers_.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Joined outside the lock, so other callers need not wait.
    for (auto& worker : done)
        worker->Join();
}

void TWorkerSet::StopAll()
{
    std::vector<std::shared_ptr<TWorker>> all;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        all.swap(workers_);
    }
    // All are cancelled before the first join, so they wind down side by side.
    for (auto& worker : all)
        worker->Cancel();
    for (auto& worker : all)
        worker->Join();
}

void TWorkerSet::CancelAll()
{
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& worker : workers_)
        worker->Cancel();
}

size_t TWorkerSet::Count() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return workers_.size();
}

} // namespace vemar
