#include "store/history/BalanceLoader.h"

#include "store/history/HistoryThread.h"

namespace vemar {

TBalanceLoader::TBalanceLoader(Post post, Deliver deliver) : post_(std::move(post)), deliver_(std::move(deliver)) {}

TBalanceLoader::~TBalanceLoader()
{
    if (worker_) worker_->Cancel();
}

void TBalanceLoader::Start(TVemarDB& db)
{
    if (worker_) worker_->Cancel(); // its handler never runs from now on; the worker set reaps it
    const uint64_t generation = ++state_->generation;
    pending_ = true;
    std::weak_ptr<State> state = state_;
    worker_ = TAccountsLoadThread::Start(db, [this, state, generation, post = post_](std::vector<TAccount> accounts) {
        // On the worker's thread: only the closure crosses over, with this load's own result.
        post([this, state, generation, accounts = std::move(accounts)]() mutable {
            const std::shared_ptr<State> alive = state.lock();
            if (alive && alive->generation == generation) Arrived(generation, std::move(accounts));
        });
    });
}

void TBalanceLoader::Arrived(uint64_t, std::vector<TAccount> accounts)
{
    pending_ = false;
    worker_.reset();
    if (deliver_) deliver_(std::move(accounts));
}

} // namespace vemar
