// The simulated networks' clock: a worker thread that hands each answer to the
// frame loop once its real-time delay has passed.
#include "platform/ads/ScriptedClients.h"

#include "platform/core/HandOver.h"

namespace gw {

SimScheduler::SimScheduler(HandOver& handOver) : handOver_(handOver), worker_([this] { run(); }) {}

SimScheduler::~SimScheduler() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        due_.clear();
    }
    wake_.notify_all();
    worker_.join();
}

void SimScheduler::after(double seconds, std::function<void()> work) {
    afterPrepared(seconds, [work = std::move(work)]() mutable { return std::move(work); });
}

void SimScheduler::afterPrepared(double seconds, std::function<std::function<void()>()> prepare) {
    auto at = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                     std::chrono::duration<double>(seconds < 0 ? 0 : seconds));
    {
        std::lock_guard lock(mutex_);
        due_.emplace(at, std::move(prepare));
    }
    wake_.notify_all();
}

void SimScheduler::run() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
        if (due_.empty()) {
            wake_.wait(lock);
            continue;
        }
        auto first = due_.begin();
        if (std::chrono::steady_clock::now() < first->first) {
            // A copy: the entry may be erased (the run stopped, the queue dropped) while this waits.
            const auto when = first->first;
            wake_.wait_until(lock, when);
            continue;
        }
        auto prepare = std::move(first->second);
        due_.erase(first);
        lock.unlock();
        if (std::function<void()> work = prepare()) handOver_.post(std::move(work));
        lock.lock();
    }
}

} // namespace gw
