// Web GET requests for the game and the SDK: text documents and pictures,
// transferred on a worker thread and handed over to the frame loop.
#pragma once

#include "platform/net/WebRequest.h"

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

namespace gw {

class HandOver;
class Log;

// Bounds of every transfer. Remote documents and pictures come from servers
// we do not control; without bounds one that never answers, or answers
// without end, would hold a request (and whatever waits for it) forever.
struct NetLimits {
    std::size_t maxTextBytes = 1024 * 1024;      // a larger document ends in an error
    std::size_t maxImageBytes = 8 * 1024 * 1024; // a larger picture file ends in an error
    std::size_t maxImagePixels = 4096 * 4096;    // a picture that would decode larger ends in an error
    std::chrono::milliseconds connectTimeout{15000};
    // Less than a byte a second for this long ends the transfer.
    std::chrono::seconds stallTime{30};
    // A whole transfer, connecting included, ends after this however steadily
    // bytes arrive: a server that drips a few bytes a second never stalls but
    // would otherwise hold the request for ever. Generous for what the game
    // fetches (documents of a few KB, pictures of a few hundred KB).
    std::chrono::seconds textDeadline{60};
    std::chrono::seconds imageDeadline{120};
    int maxRedirects = 5;
};

// The per-run network service. Its worker thread runs every transfer, started
// with the first request (a run that fetches nothing starts none); results
// reach the requests only through HandOver::post, so they appear when the
// frame loop drains the hand-over. Destroy a Net before its HandOver.
class Net {
public:
    Net(HandOver& handOver, Log& log, NetLimits limits = {});
    // Aborts running transfers, joins the worker; posts nothing afterwards.
    // Results posted before stay harmless to drain later.
    ~Net();
    Net(const Net&) = delete;
    Net& operator=(const Net&) = delete;

    // Starts a GET of `url` (http or https only; surrounding white space is
    // ignored). Never fails at once: every failure ends as the request's
    // error text. Dropping the returned request cancels its transfer.
    // Main thread only, like everything of this class.
    std::shared_ptr<WebRequest> get(std::string url, WebRequest::Kind kind);

    // Why `get` would end a request of `url` at once (not http or https,
    // malformed), or "" when it would be sent.
    static std::string refusal(const std::string& url);

    // Bounds for requests started from now on.
    void setLimits(const NetLimits& limits) { limits_ = limits; }
    const NetLimits& limits() const { return limits_; }

private:
    class Worker; // the back-end: curl on a thread (Net.cpp) or the browser's fetch (NetWeb.cpp)
    struct Outcome;
    static void deliverProgress(const std::weak_ptr<WebRequest>& request, float progress);
    // False when nobody takes it (the request is gone or already done).
    static bool deliverOutcome(const std::weak_ptr<WebRequest>& request, Outcome& outcome);
    // Hands `outcome` to the request at the next drain; a picture that did not
    // decode is told in an error line too, once, if the request still wants it.
    static void postOutcome(HandOver& handOver, Log& log, std::weak_ptr<WebRequest> request, Outcome outcome);
    // What each back-end answers for `get`: whether it can send at all (its
    // worker made first), and the sending of an accepted (trimmed, well-formed)
    // address.
    bool backEndUsable();
    void send(const std::shared_ptr<WebRequest>& request, std::string url, WebRequest::Kind kind);

    HandOver& handOver_;
    Log& log_;
    NetLimits limits_;
    std::unique_ptr<Worker> worker_;
};

} // namespace gw
