#pragma once
// TBalanceLoader: the account balances of one editor, computed on a worker (TAccountsLoadThread)
// and delivered on the owner's thread. Every Start supersedes the load before it: the superseded
// worker is cancelled and detached (HistoryWorkers() reaps it), and each delivery carries the
// generation of the load that made it, so a result that was already on its way when a newer load
// started is dropped. A delivery is always the result of the newest load, taken whole from that
// load's own worker.
//
// post hands a closure to the owner's thread (a user interface queues it as an event); it may be
// called from the worker's thread. The loader must be destroyed on the owner's thread; closures
// that arrive after it died do nothing.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "model/Account.h"

namespace vemar {

class TAccountsLoadThread;
class TVemarDB;

class TBalanceLoader {
public:
    using Post = std::function<void(std::function<void()> onOwnerThread)>;
    using Deliver = std::function<void(std::vector<TAccount> accounts)>;

    TBalanceLoader(Post post, Deliver deliver);
    ~TBalanceLoader();
    TBalanceLoader(const TBalanceLoader&) = delete;
    TBalanceLoader& operator=(const TBalanceLoader&) = delete;

    // Starts a load of every account's balance as of today, superseding the one before.
    void Start(TVemarDB& db);
    // A load was started and its result not delivered yet.
    bool Pending() const { return pending_; }
    uint64_t Generation() const { return state_->generation; }

private:
    struct State {
        uint64_t generation = 0;
    };
    void Arrived(uint64_t generation, std::vector<TAccount> accounts);

    Post post_;
    Deliver deliver_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
    std::shared_ptr<TAccountsLoadThread> worker_;
    bool pending_ = false;
};

} // namespace vemar
