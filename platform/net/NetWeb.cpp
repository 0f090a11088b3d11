// The browser build's network service: every transfer is the browser's fetch (emscripten_fetch), whose
// callbacks run on the main thread between frames; results still reach requests through the hand-over,
// with the desktop's limits and, where the browser lets us tell them apart, its error texts.
#include "platform/net/Net.h"

#include "platform/core/HandOver.h"
#include "platform/core/Log.h"
#include "platform/net/ImageDecoder.h"
#include "platform/net/NetOutcome.h"

#include <emscripten/em_js.h>
#include <emscripten/eventloop.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <unordered_map>

namespace gw {

namespace {

// After a successful split the scheme is in lower case, an IPv6 host keeps its brackets and the
// port is never empty. After a failed one the parts may be half filled.
struct UrlParts {
    std::string scheme, host, port;
};

// scheme://[user@]host[:port][/...]; false when the address has no host, a bad port or characters
// no address holds.
bool splitUrl(const std::string& url, UrlParts& parts) {
    auto colon = url.find("://");
    if (colon == std::string::npos) return false;
    parts.scheme = url.substr(0, colon);
    for (auto& ch : parts.scheme) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (std::any_of(url.begin(), url.end(), [](unsigned char c) { return c <= ' ' || c == 0x7f; })) return false;
    std::string authority = url.substr(colon + 3, url.find_first_of("/?#", colon + 3) - (colon + 3));
    // The last '@' counts, so a user part that itself holds one is removed whole and never reaches
    // the host.
    if (auto at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
    std::string host = authority, port;
    // An IPv6 host has colons of its own, so the port is looked for only behind the bracket:
    // "[::1]:8080" gives host "[::1]" and port "8080".
    if (!host.empty() && host[0] == '[') {
        auto close = host.find(']');
        if (close == std::string::npos) return false;
        port = host.substr(close + 1);
        host = host.substr(0, close + 1);
        if (!port.empty() && port[0] != ':') return false;
        if (!port.empty()) port.erase(0, 1);
    } else if (auto c = host.find(':'); c != std::string::npos) {
        // Splits at the first colon; a second one lands in the port and fails the digit check
        // below.
        port = host.substr(c + 1);
        host.erase(c);
    }
    // The length check also keeps std::stoi in range. An empty port passes, so "host:" gets the
    // scheme's default.
    if (host.empty() || port.size() > 5 || !std::all_of(port.begin(), port.end(), ::isdigit)) return false;
    if (!port.empty() && std::stoi(port) > 65535) return false;
    parts.host = host;
    parts.port = port.empty() ? (parts.scheme == "https" ? "443" : "80") : port;
    return true;
}

std::string hostAndPort(const std::string& url) {
    UrlParts parts;
    return splitUrl(url, parts) ? parts.host + ":" + parts.port : url;
}

} // namespace

bool urlParses(const std::string& url) {
    UrlParts parts;
    return splitUrl(url, parts);
}

namespace {

// clang-format off
// The console build under Node has no XMLHttpRequest, which the browser's fetch stands on.
EM_JS(int, gwCanFetch, (), { return typeof XMLHttpRequest !== "undefined" ? 1 : 0; });
// clang-format on

} // namespace

// All on the main thread: the fetches' callbacks, and a watch once a second that ends transfers which
// stall or run past their deadline (the browser's own time-out could not tell which).
class Net::Worker {
public:
    // The static callbacks reach the service through current_, while the watch gets it as its
    // argument.
    Worker(HandOver& handOver, Log& log) : handOver_(handOver), log_(log) {
        watch_ = emscripten_set_interval(&Worker::onWatch, 1000, this);
        current_ = this;
    }

    // current_ is cleared before the fetches are closed, so a callback set off by closing finds no
    // transfer. A newer service's pointer is left alone. Requests still running are told nothing.
    ~Worker() {
        emscripten_clear_interval(watch_);
        if (current_ == this) current_ = nullptr;
        for (auto& [id, t] : active_) emscripten_fetch_close(t.fetch);
        active_.clear();
    }

    // A missing XMLHttpRequest does not show here: start reports it on each request as a failed
    // connection.
    bool usable() const { return true; }

    void start(std::weak_ptr<WebRequest> owner, std::string url, WebRequest::Kind kind, const NetLimits& limits) {
        if (!gwCanFetch()) {
            // Without a way out it reads as a server that is not there.
            Transfer lost;
            lost.owner = std::move(owner);
            return post(lost, Outcome{"cannot connect to " + hostAndPort(url), {}, {}});
        }
        // Ids start at 1 and are not reused by this service, so a late callback cannot hit a newer
        // transfer.
        const std::uintptr_t id = ++lastId_;
        // References to unordered_map elements survive a rehash, so later insertions do not move a
        // transfer.
        Transfer& t = active_[id];
        t.owner = std::move(owner);
        t.url = std::move(url);
        t.kind = kind;
        t.limits = limits;
        // Both clocks start now, so the stall time also covers the wait for the first byte.
        t.started = t.lastByte = emscripten_get_now();
        emscripten_fetch_attr_t attr;
        emscripten_fetch_attr_init(&attr);
        std::strcpy(attr.requestMethod, "GET");
        // onDone reads the whole body from fetch->data, which needs this flag.
        attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
        // Success and error share one handler, which tells them apart by the status.
        attr.onsuccess = &Worker::onDone;
        attr.onerror = &Worker::onDone;
        attr.onprogress = &Worker::onProgress;
        // Ids, not pointers: a callback for a transfer ended here finds nothing and does nothing.
        attr.userData = reinterpret_cast<void*>(id);
        t.fetch = emscripten_fetch(&attr, t.url.c_str());
    }

private:
    // The weak owner lets a request go while its transfer runs; the next progress call or watch
    // then drops the transfer.
    struct Transfer {
        std::weak_ptr<WebRequest> owner;
        std::string url;
        WebRequest::Kind kind = WebRequest::Kind::Text;
        NetLimits limits;
        emscripten_fetch_t* fetch = nullptr;
        std::uint64_t received = 0;
        double started = 0, lastByte = 0; // milliseconds
        bool headers = false;
        float postedProgress = 0.0f;

        std::size_t maxBytes() const { return maxBytesOf(limits, kind); }
        std::chrono::seconds deadline() const { return deadlineOf(limits, kind); }
    };

    static Worker* current_; // the one service whose fetches are running (one run at a time)

    // Null when no service is running or the transfer has already ended; each callback must check
    // before it touches anything.
    static Transfer* find(emscripten_fetch_t* fetch) {
        if (!current_) return nullptr;
        auto found = current_->active_.find(reinterpret_cast<std::uintptr_t>(fetch->userData));
        return found == current_->active_.end() ? nullptr : &found->second;
    }

    static void onProgress(emscripten_fetch_t* fetch) {
        Transfer* t = find(fetch);
        if (!t) return;
        Worker& w = *current_;
        const std::uintptr_t id = reinterpret_cast<std::uintptr_t>(fetch->userData);
        if (t->owner.expired()) return w.drop(id);
        // Once headers are in, every progress call counts as a sign of life, even without new
        // bytes. The maximum keeps the received count from falling.
        std::uint64_t now = fetch->dataOffset + fetch->numBytes;
        if (now > t->received || fetch->readyState >= 2) t->lastByte = emscripten_get_now();
        t->received = std::max(t->received, now);
        t->headers = t->headers || fetch->readyState >= 2;
        // The announced size counts too, so an oversized answer can end before its body arrives.
        // fail destroys the transfer, so t must not be used afterwards.
        if (t->received > t->maxBytes() || fetch->totalBytes > t->maxBytes())
            return w.fail(id, tooLargeText(t->kind, t->maxBytes(), t->url));
        // Without a known total no progress is posted. Steps under 0.01 are held back to spare the
        // hand-over: after 1000 of 4000 bytes (0.25), the next post comes at about 1040.
        if (fetch->totalBytes > 0) {
            float progress = std::min(belowOne, float(double(t->received) / double(fetch->totalBytes)));
            if (progress >= t->postedProgress + 0.01f) {
                t->postedProgress = progress;
                w.handOver_.post([owner = t->owner, progress] { Net::deliverProgress(owner, progress); });
            }
        }
    }

    static void onDone(emscripten_fetch_t* fetch) {
        Transfer* t = find(fetch);
        if (!t) return;
        Worker& w = *current_;
        const std::uintptr_t id = reinterpret_cast<std::uintptr_t>(fetch->userData);
        Outcome outcome;
        const unsigned status = fetch->status;
        if (status == 0) {
            // The browser says 0 alike for a refused connection, a failed name lookup and a CORS
            // refusal: all read as the refused connection.
            outcome.error = "cannot connect to " + hostAndPort(t->url);
        } else if (status >= 400) {
            outcome.error = "HTTP " + std::to_string(status);
        } else if (fetch->numBytes > t->maxBytes()) {
            // The finished body is measured again, whatever the progress calls saw.
            outcome.error = tooLargeText(t->kind, t->maxBytes(), t->url);
        } else {
            // Copied by length, so zero bytes in the body survive, and copied before drop closes
            // the fetch that holds the data.
            std::string body(fetch->data, std::size_t(fetch->numBytes));
            if (t->kind == WebRequest::Kind::Image) {
                auto texture = std::make_shared<Texture>();
                std::string problem = decodeImage(body, t->limits.maxImagePixels, *texture);
                if (problem.empty()) {
                    outcome.texture = std::move(texture);
                } else {
                    outcome.error = "cannot decode image " + t->url + ": " + problem;
                    // Makes postOutcome write the error line, provided the request still takes the
                    // outcome.
                    outcome.logError = true;
                }
            } else {
                outcome.text = std::move(body);
            }
        }
        // Post first: t points into active_, and drop erases that element.
        w.post(*t, std::move(outcome));
        w.drop(id);
    }

    static void onWatch(void* self) {
        Worker& w = *static_cast<Worker*>(self);
        const double now = emscripten_get_now();
        // Endings are collected first because fail and drop erase from active_, which would break
        // the loop over it. An empty reason means a quiet drop.
        std::vector<std::pair<std::uintptr_t, std::string>> ended;
        for (auto& [id, t] : w.active_) {
            if (t.owner.expired()) {
                ended.emplace_back(id, "");
                continue;
            }
            const std::string bytes = std::to_string(t.received) + (t.received == 1 ? " byte" : " bytes");
            const double deadline = double(t.deadline().count()) * 1000.0;
            const double stall = double(t.limits.stallTime.count()) * 1000.0;
            // The first matching reason wins, the deadline before the others; a zero deadline or
            // stall time switches its check off. With a 60 s deadline, a transfer started at 5000
            // ms ends at the first watch from 65000 ms on.
            if (deadline > 0 && now - t.started >= deadline)
                ended.emplace_back(id, "not complete within " + std::to_string(t.deadline().count()) + " s (" + bytes +
                                           " received, too slowly) from " + t.url);
            else if (!t.headers && now - t.started >= double(t.limits.connectTimeout.count()))
                ended.emplace_back(id, "timed out connecting to " + hostAndPort(t.url));
            else if (stall > 0 && now - t.lastByte >= stall)
                ended.emplace_back(id, "timed out: nothing received for " + std::to_string(t.limits.stallTime.count()) +
                                           " s from " + t.url);
        }
        for (auto& [id, why] : ended) why.empty() ? w.drop(id) : w.fail(id, why);
    }

    // Ends a transfer with an error for its request; an id that has already ended is ignored.
    void fail(std::uintptr_t id, const std::string& why) {
        auto found = active_.find(id);
        if (found == active_.end()) return;
        post(found->second, Outcome{why, {}, {}});
        drop(id);
    }

    // Ends a transfer without a word to the frame loop.
    void drop(std::uintptr_t id) {
        auto found = active_.find(id);
        if (found == active_.end()) return;
        // The entry is erased before the fetch is closed, so a callback from the close finds
        // nothing and cannot end the transfer twice.
        emscripten_fetch_t* fetch = found->second.fetch;
        active_.erase(found);
        if (fetch) emscripten_fetch_close(fetch);
    }

    // Only queues the outcome: the request changes when the hand-over runs, by which time the
    // transfer may be gone.
    void post(const Transfer& t, Outcome outcome) { Net::postOutcome(handOver_, log_, t.owner, std::move(outcome)); }

    HandOver& handOver_;
    Log& log_;
    long watch_ = 0;
    std::uintptr_t lastId_ = 0;
    std::unordered_map<std::uintptr_t, Transfer> active_;
};

Net::Worker* Net::Worker::current_ = nullptr;

Net::Net(HandOver& handOver, Log& log, NetLimits limits) : handOver_(handOver), log_(log), limits_(limits) {}

// Defined here, where Worker is a complete type, as deleting it requires.
Net::~Net() = default;

// Makes the worker on first use, so no watch runs before the first acceptable request. Net::get
// calls this before send, which relies on worker_ being set.
bool Net::backEndUsable() {
    if (!worker_) worker_ = std::make_unique<Worker>(handOver_, log_);
    return worker_->usable();
}

void Net::send(const std::shared_ptr<WebRequest>& request, std::string url, WebRequest::Kind kind) {
    worker_->start(request, std::move(url), kind, limits_);
}

} // namespace gw
