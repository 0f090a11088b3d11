// The desktop back-end of requests: one thread drives every transfer through a libcurl
// multi handle, so a slow server never queues other requests behind it, and
// wakes at once when a request arrives or the service is destroyed.
#include "platform/net/Net.h"

#include "platform/core/HandOver.h"
#include "platform/core/Log.h"
#include "platform/net/ImageDecoder.h"
#include "platform/net/NetOutcome.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace gw {

// Carries accepted requests from the main thread through libcurl and back as posted outcomes.
// Net::send copies the current limits into a Transfer, which waits in incoming_ under mutex_ until
// run() takes it on the worker thread. From there begin() sets up a curl handle and parks the
// Transfer in active_, the curl callbacks fill it, and finish() turns curl's result code into
// text, a texture or an error line. Progress and outcomes travel through the hand-over, so the
// worker does not touch a request's contents itself. backEndUsable() must run before send(),
// because it creates the worker.
bool urlParses(const std::string& url) {
    CURLU* parsed = curl_url();
    // Flags 0 make curl refuse an address without a scheme or with one it does not support. A
    // failed curl_url() is reported as out of memory, so it counts as not parsing, and the cleanup
    // below accepts null.
    CURLUcode rc = parsed ? curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) : CURLUE_OUT_OF_MEMORY;
    curl_url_cleanup(parsed);
    return rc == CURLUE_OK;
}

namespace {

// Gives "host:port" for error lines. CURLU_DEFAULT_PORT fills in the scheme's port when the
// address has none, so a plain https address shows 443. If any step fails, the whole address is
// returned, so the line still names something.
std::string hostAndPort(const std::string& url) {
    std::string out = url;
    if (CURLU* parsed = curl_url()) {
        char* host = nullptr;
        char* port = nullptr;
        if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
            curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
            curl_url_get(parsed, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK)
            out = std::string(host) + ":" + port;
        // Both pointers may still be null when an earlier step failed; curl_free accepts that.
        curl_free(host);
        curl_free(port);
        curl_url_cleanup(parsed);
    }
    return out;
}

// The global set-up must come before the transfer handles are made and must not run twice at once,
// so several Net objects share this one call.
void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

class Net::Worker {
public:
    Worker(HandOver& handOver, Log& log) : handOver_(handOver), log_(log) {
        initCurlOnce();
        multi_ = curl_multi_init();
        if (!multi_) {
            log.error("network: cannot start the transfer engine; every web request will fail");
            return;
        }
        // Like a browser: a few connections per server, the rest wait their turn.
        curl_multi_setopt(multi_, CURLMOPT_MAX_HOST_CONNECTIONS, 6L);
        // Started last, in the constructor's body, because run() uses multi_ and also members
        // declared after thread_, such as mutex_ and incoming_. After a failed curl_multi_init no
        // thread exists, which is why the destructor tests joinable().
        thread_ = std::thread([this] { run(); });
    }

    // The order matters: both flags are set before the wake-up, so the worker finds them when its
    // poll returns. The multi handle is freed only after the join, since run() uses it to the end
    // and must first detach its easy handles.
    ~Worker() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        stopFlag_ = true;
        if (multi_) curl_multi_wakeup(multi_);
        if (thread_.joinable()) thread_.join();
        if (multi_) curl_multi_cleanup(multi_);
    }

    bool usable() const { return multi_ != nullptr; }

    // Called from the main thread. The Transfer is complete before it enters incoming_, and
    // belongs to the worker from then on. The limits are copied, so a later setLimits does not
    // change a request already started.
    void start(std::weak_ptr<WebRequest> owner, std::string url, WebRequest::Kind kind, const NetLimits& limits) {
        auto transfer = std::make_unique<Transfer>();
        transfer->owner = std::move(owner);
        transfer->url = std::move(url);
        transfer->kind = kind;
        transfer->limits = limits;
        transfer->worker = this;
        {
            std::lock_guard lock(mutex_);
            incoming_.push_back(std::move(transfer));
        }
        // curl_multi_wakeup is the one multi call that may come from another thread. A wake-up
        // sent while the worker is not polling is kept for its next poll, so a request queued at
        // that moment does not wait out the full second.
        curl_multi_wakeup(multi_);
    }

private:
    // One request's state. Curl holds raw pointers to this object and to errorBuffer, so it must
    // stay at the same address and outlive its easy handle. Moving the unique_ptr between
    // containers leaves the object where it is.
    struct Transfer {
        std::weak_ptr<WebRequest> owner;
        std::string url;
        WebRequest::Kind kind = WebRequest::Kind::Text;
        NetLimits limits;
        Worker* worker = nullptr;
        CURL* easy = nullptr;
        std::string body;
        bool tooLarge = false;
        // Everything received, headers included, and when the last of it came.
        std::size_t received = 0;
        std::chrono::steady_clock::time_point started, lastByte;
        float postedProgress = 0.0f;
        char errorBuffer[CURL_ERROR_SIZE] = {};

        std::size_t maxBytes() const { return maxBytesOf(limits, kind); }
        std::chrono::seconds deadline() const { return deadlineOf(limits, kind); }
        void arrived(std::size_t bytes) {
            received += bytes;
            lastByte = std::chrono::steady_clock::now();
        }
    };

    // Header lines are only counted, so an answer that has sent headers but no body yet still
    // shows as activity in describeTimeout. Returning less than the full size would make curl end
    // the transfer.
    static std::size_t onHeader(char*, std::size_t size, std::size_t count, void* user) {
        static_cast<Transfer*>(user)->arrived(size * count);
        return size * count;
    }

    static std::size_t onData(char* data, std::size_t size, std::size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        std::size_t bytes = size * count;
        t->arrived(bytes);
        // Checked here as well as through CURLOPT_MAXFILESIZE, which only
        // sees a Content-Length: a chunked answer has none.
        if (t->body.size() + bytes > t->maxBytes()) {
            t->tooLarge = true;
            return 0;
        }
        t->body.append(data, bytes);
        return bytes;
    }

    static int onProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
        auto* t = static_cast<Transfer*>(user);
        // A dropped request needs no answer; a stopping service takes none.
        if (t->worker->stopFlag_.load() || t->owner.expired()) return 1;
        // The total is 0 while the length is unknown, and then no progress is posted. Otherwise a
        // post needs a gain of at least 0.01, to keep the hand-over from filling up: of 200000
        // bytes, 1000 (0.005) post nothing, 2500 (0.0125) do, and 4000 (0.02) are again too few.
        if (total > 0) {
            float progress = std::min(belowOne, float(double(now) / double(total)));
            if (progress >= t->postedProgress + 0.01f) {
                t->postedProgress = progress;
                // The weak owner is copied into the task, not the Transfer pointer, because the
                // Transfer may be gone by the time the frame loop drains it.
                t->worker->handOver_.post([owner = t->owner, progress] { Net::deliverProgress(owner, progress); });
            }
        }
        return 0;
    }

    void run() {
        for (;;) {
            std::vector<std::unique_ptr<Transfer>> fresh;
            {
                std::lock_guard lock(mutex_);
                if (stopping_) break;
                // Takes the whole batch at once, so the lock is not held during curl work and
                // start() on the main thread hardly waits.
                fresh.swap(incoming_);
            }
            for (auto& transfer : fresh) begin(std::move(transfer));

            int running = 0;
            curl_multi_perform(multi_, &running);
            int queued = 0;
            while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
                // finish() gets the handle and code as plain values because removing the handle
                // from the multi makes the message invalid.
                if (message->msg == CURLMSG_DONE) finish(message->easy_handle, message->data.result);
            }
            // Sleeps until there is socket activity, a curl timer is due or a wake-up comes, but
            // at most one second.
            curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
        }
        // Stopping: drop every transfer without a word to the frame loop.
        for (auto& [easy, transfer] : active_) {
            // Each handle is detached and freed before active_.clear() destroys the Transfer it
            // points into. Transfers still in incoming_ have no handle yet and simply go with the
            // worker.
            curl_multi_remove_handle(multi_, easy);
            curl_easy_cleanup(easy);
        }
        active_.clear();
    }

    void begin(std::unique_ptr<Transfer> t) {
        if (t->owner.expired()) return;
        CURL* easy = curl_easy_init();
        if (!easy) return post(*t, Outcome{"cannot start a transfer for " + t->url, {}, {}});
        t->easy = easy;
        t->started = t->lastByte = std::chrono::steady_clock::now();
        const NetLimits& limits = t->limits;
        curl_easy_setopt(easy, CURLOPT_URL, t->url.c_str());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, long(limits.maxRedirects));
        // A status of 400 or more ends as CURLE_HTTP_RETURNED_ERROR, so an error page is not
        // delivered as the document; the request gets "HTTP 404" instead.
        curl_easy_setopt(easy, CURLOPT_FAILONERROR, 1L);
        // Keeps curl from using signals for timeouts, which is not sound in a program with several
        // threads.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        // Ending a transfer during a name lookup would otherwise wait for the
        // resolver thread (seconds, for a dead DNS server); this lets the
        // thread finish on its own instead, so destroying Net stays prompt.
        curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, long(limits.connectTimeout.count()));
        // A stall time of 0 leaves this check off; the deadline below works the same way.
        if (limits.stallTime.count() > 0) {
            curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
            curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, long(limits.stallTime.count()));
        }
        if (t->deadline().count() > 0)
            curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, long(std::chrono::milliseconds(t->deadline()).count()));
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(t->maxBytes()));
        curl_easy_setopt(easy, CURLOPT_USERAGENT, "Groundwork/0.1");
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Worker::onData);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Worker::onHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, t.get());
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Worker::onProgress);
        curl_easy_setopt(easy, CURLOPT_XFERINFODATA, t.get());
        // Curl leaves the progress callback off by default. Without this line a dropped request
        // would go on downloading, since onProgress is what notices it.
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->errorBuffer);
        if (curl_multi_add_handle(multi_, easy) != CURLM_OK) {
            curl_easy_cleanup(easy);
            return post(*t, Outcome{"cannot start a transfer for " + t->url, {}, {}});
        }
        // Adding to active_ after curl_multi_add_handle is early enough: callbacks and completion
        // messages come from curl_multi_perform, which this same thread calls later.
        active_.emplace(easy, std::move(t));
    }

    void finish(CURL* easy, CURLcode code) {
        auto found = active_.find(easy);
        curl_multi_remove_handle(multi_, easy);
        if (found == active_.end()) {
            curl_easy_cleanup(easy);
            return;
        }
        // Takes ownership out of the map, so the Transfer lives until the function ends, past
        // describe() and the freeing of the handle, which both still need it.
        std::unique_ptr<Transfer> t = std::move(found->second);
        active_.erase(found);

        Outcome outcome;
        if (code == CURLE_ABORTED_BY_CALLBACK) {
            // Dropped or stopping: nobody is waiting.
        } else if (code != CURLE_OK) {
            outcome.error = describe(*t, code);
        } else if (t->kind == WebRequest::Kind::Image) {
            auto texture = std::make_shared<Texture>();
            // Decoding happens here on the worker thread, so a large picture does not hold up a
            // frame. The texture joins the outcome only when the problem text is empty.
            std::string problem = decodeImage(t->body, t->limits.maxImagePixels, *texture);
            if (problem.empty()) {
                outcome.texture = std::move(texture);
            } else {
                outcome.error = "cannot decode image " + t->url + ": " + problem;
                // Set only for a picture that arrived but did not decode; transfer failures reach
                // the request as error text alone.
                outcome.logError = true;
            }
        } else {
            outcome.text = std::move(t->body);
        }
        curl_easy_cleanup(easy);
        if (code != CURLE_ABORTED_BY_CALLBACK) post(*t, std::move(outcome));
    }

    std::string describe(const Transfer& t, CURLcode code) const {
        long status = 0;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        // Curl's own message is more exact but can be empty for some failures; the general text
        // for the code then stands in.
        std::string detail = t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(code);
        // After a redirect the host that failed is the one the transfer was
        // sent to, not the one asked for: the line names it, and where from.
        char* effective = nullptr;
        curl_easy_getinfo(t.easy, CURLINFO_EFFECTIVE_URL, &effective);
        const std::string sentTo = effective && *effective ? effective : t.url;
        const std::string from = sentTo == t.url ? "" : " (redirected from " + t.url + ")";
        const std::string host = hostAndPort(sentTo);
        switch (code) {
        case CURLE_HTTP_RETURNED_ERROR: return "HTTP " + std::to_string(status);
        case CURLE_COULDNT_CONNECT: return "cannot connect to " + host + from;
        case CURLE_COULDNT_RESOLVE_HOST: return "cannot resolve host of " + sentTo + from;
        case CURLE_COULDNT_RESOLVE_PROXY: return "cannot resolve proxy for " + t.url;
        case CURLE_OPERATION_TIMEDOUT: return describeTimeout(t, host, from);
        case CURLE_FILESIZE_EXCEEDED:
        case CURLE_WRITE_ERROR:
            if (code == CURLE_FILESIZE_EXCEEDED || t.tooLarge) return tooLargeText(t.kind, t.maxBytes(), t.url);
            return "cannot store the answer of " + t.url;
        case CURLE_GOT_NOTHING: return "connection closed without an answer by " + host + from;
        case CURLE_PARTIAL_FILE: return "connection closed before the end of the answer from " + t.url;
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR: return "connection to " + host + " lost: " + detail + from;
        case CURLE_TOO_MANY_REDIRECTS: return "too many redirects from " + t.url;
        case CURLE_UNSUPPORTED_PROTOCOL:
            // The last status tells two causes of one code apart: a 302 means the redirect led to
            // a scheme other than http or https, while anything outside 300 to 399 is reported as
            // an unreadable answer.
            if (status >= 300 && status < 400) return "redirected to an unsupported URL from " + t.url;
            return "no HTTP answer from " + host + " (garbage status line) for " + sentTo + from;
        case CURLE_WEIRD_SERVER_REPLY:
            return "no HTTP answer from " + host + " (garbage status line) for " + sentTo + from;
        case CURLE_URL_MALFORMAT: return "malformed URL: " + t.url;
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CACERT_BADFILE: return "secure connection to " + host + " failed: " + detail + from;
        default: return "transfer of " + t.url + " failed: " + detail;
        }
    }

    // Which bound ended the transfer, told by what had arrived and when.
    static std::string describeTimeout(const Transfer& t, const std::string& host, const std::string& from) {
        using namespace std::chrono;
        curl_off_t connected = 0;
        curl_easy_getinfo(t.easy, CURLINFO_CONNECT_TIME_T, &connected);
        const auto now = steady_clock::now();
        const std::string bytes = std::to_string(t.received) + (t.received == 1 ? " byte" : " bytes");
        // Curl reports one timeout code for every bound, so the clocks decide, the deadline first.
        // The 100 ms allow for a timer that fires slightly early: with 60 s, an end at 59.95 s
        // still counts as the deadline. Without the test for 0, a transfer with no deadline would
        // always match.
        if (t.deadline().count() > 0 && now - t.started >= t.deadline() - milliseconds(100))
            return "not complete within " + std::to_string(t.deadline().count()) + " s (" + bytes +
                   " received, too slowly) from " + t.url;
        // The connect time stays 0 until a connection is made, so this is the connect timeout.
        if (connected == 0) return "timed out connecting to " + host + from;
        const std::string stall = std::to_string(t.limits.stallTime.count()) + " s";
        if (now - t.lastByte >= t.limits.stallTime - milliseconds(100))
            return "timed out: nothing received for " + stall + " from " + t.url;
        // Reached when bytes came recently but too slowly, which the low-speed limit also ends.
        return "timed out: less than 1 byte a second for " + stall + " (" + bytes + " received) from " + t.url;
    }

    void post(const Transfer& t, Outcome outcome) { Net::postOutcome(handOver_, log_, t.owner, std::move(outcome)); }

    HandOver& handOver_;
    Log& log_; // outlives the hand-over's results (it belongs to the app)
    CURLM* multi_ = nullptr;
    std::thread thread_;
    std::mutex mutex_;
    bool stopping_ = false;                                       // guarded by mutex_
    std::atomic<bool> stopFlag_{false};                           // read by transfer callbacks
    std::vector<std::unique_ptr<Transfer>> incoming_;             // guarded by mutex_
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> active_; // worker thread only
};

Net::Net(HandOver& handOver, Log& log, NetLimits limits) : handOver_(handOver), log_(log), limits_(limits) {}

// Defined here because destroying the unique_ptr needs the complete Worker type, which the header
// only declares.
Net::~Net() = default;

bool Net::backEndUsable() {
    // A worker whose curl set-up failed is kept, so later calls answer false without trying again.
    if (!worker_) worker_ = std::make_unique<Worker>(handOver_, log_);
    return worker_->usable();
}

void Net::send(const std::shared_ptr<WebRequest>& request, std::string url, WebRequest::Kind kind) {
    worker_->start(request, std::move(url), kind, limits_);
}

} // namespace gw
