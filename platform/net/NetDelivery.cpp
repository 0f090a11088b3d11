// What a request shows once its transfer moved on or ended: the same for every
// back-end, so a request reads alike on the desktop and in the browser.
#include "platform/net/NetOutcome.h"

#include "platform/core/HandOver.h"
#include "platform/core/Log.h"

#include <algorithm>

namespace gw {

void Net::deliverProgress(const std::weak_ptr<WebRequest>& request, float progress) {
    if (auto r = request.lock(); r && !r->done_) r->progress_ = std::max(r->progress_, progress);
}

bool Net::deliverOutcome(const std::weak_ptr<WebRequest>& request, Outcome& outcome) {
    auto r = request.lock();
    if (!r || r->done_) return false;
    r->done_ = true;
    r->error_ = std::move(outcome.error);
    r->errorLogged_ = outcome.logError && !r->error_.empty();
    r->text_ = std::move(outcome.text);
    r->texture_ = std::move(outcome.texture);
    if (r->error_.empty()) r->progress_ = 1.0f;
    return true;
}

void Net::postOutcome(HandOver& handOver, Log& log, std::weak_ptr<WebRequest> request, Outcome outcome) {
    handOver.post([request = std::move(request), outcome = std::move(outcome), &log]() mutable {
        const bool logError = outcome.logError;
        std::string error = outcome.error;
        if (Net::deliverOutcome(request, outcome) && logError) log.error(error);
    });
}

} // namespace gw
