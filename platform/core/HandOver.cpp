// Thread-safe queue of closures drained by the frame loop.
#include "platform/core/HandOver.h"

namespace gw {

void HandOver::post(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(work));
}

void HandOver::drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(pending_);
    }
    for (auto& work : batch) work();
}

bool HandOver::empty() const {
    std::lock_guard lock(mutex_);
    return pending_.empty();
}

} // namespace gw
