// Two ways of answering: cpp-httplib for every real answer, and a bare socket
// listener for --cut, which must close connections without writing a byte.
#include "tools/studio-server/StudioServer.h"

#include "tools/studio-server/SafePath.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <thread>

namespace gw::studio {
namespace {

// Serves a folder over HTTP with optional deliberate faults, or just accepts connections and
// closes them. StudioServer forwards to Impl, whose start path resolves the root, binds the port
// on the caller's thread and then starts the listener thread. HTTP requests go through answer(),
// where configured faults come before the file lookup; in cut mode each connection gets a detached
// thread running cut(). All waits share one mutex, condition variable and stopping flag, which
// lets stop() end delays early and wait for the detached threads before anything is destroyed.
const char* contentTypeFor(const std::filesystem::path& file) {
    std::string ext = file.extension().string();
    // The cast to unsigned char matters because tolower is undefined for negative values, which a
    // plain char can hold for non-ASCII bytes.
    for (auto& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (ext == ".xml") return "application/xml; charset=utf-8";
    if (ext == ".json") return "application/json; charset=utf-8";
    if (ext == ".png") return "image/png";
    if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
    if (ext == ".html" || ext == ".htm") return "text/html; charset=utf-8";
    if (ext == ".txt") return "text/plain; charset=utf-8";
    if (ext == ".js") return "text/javascript; charset=utf-8";
    if (ext == ".wasm") return "application/wasm";
    if (ext == ".webmanifest") return "application/manifest+json";
    return "application/octet-stream";
}

// Feeds and documents carry absolute URLs (thumbnails); the site writes them
// as {{BASE}}/... so it works on whatever port the server got.
bool substitutesBase(const std::filesystem::path& file) {
    std::string ext = file.extension().string();
    return ext == ".xml" || ext == ".json";
}

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// Binary mode keeps the bytes as they are on disk. When false is returned after a read error, out
// may already hold part of the file.
bool readFile(const std::filesystem::path& file, std::string& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

void plainAnswer(httplib::Response& res, int status) {
    res.status = status;
    res.set_content("HTTP " + std::to_string(status) + "\n", "text/plain; charset=utf-8");
}

} // namespace

// Threads capture a raw pointer to this object, so it must outlive the listener and every cut()
// thread; stop() ensures that.
struct StudioServer::Impl {
    ServerOptions options;
    std::filesystem::path root;
    int port = 0;

    // Guards stopping and openCuts. The condition variable below serves both: delays wait for
    // stopping, and stop() waits for openCuts to reach zero.
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;

    // httplib mode
    std::unique_ptr<httplib::Server> http;
    std::thread listener;

    // --cut mode
    int listenFd = -1;
    // Lets stop() wake acceptCuts() out of a poll that has no timeout. The -1 values mark
    // descriptors that aren't open.
    int wakePipe[2] = {-1, -1};
    int openCuts = 0; // connection threads still running

    explicit Impl(ServerOptions o) : options(std::move(o)) {}

    // Sleeps the configured delay; false when the server is stopping meanwhile.
    bool waitDelay() {
        std::unique_lock lock(mutex);
        // The predicate handles spurious wakeups and returns at once if stopping was set before
        // the wait began.
        if (options.delayMs > 0)
            wake.wait_for(lock, std::chrono::milliseconds(options.delayMs), [&] { return stopping; });
        return !stopping;
    }

    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port); }

    void answer(const httplib::Request& req, httplib::Response& res) {
        // On every answer, errors included: a page must be able to read why a feed failed.
        if (options.cors) res.set_header("Access-Control-Allow-Origin", "*");
        // Set before the first return below so that error answers and redirects carry these
        // headers too.
        if (options.isolate) {
            res.set_header("Cross-Origin-Opener-Policy", "same-origin");
            res.set_header("Cross-Origin-Embedder-Policy", "require-corp");
            res.set_header("Cross-Origin-Resource-Policy", "same-origin");
        }
        if (!waitDelay()) {
            plainAnswer(res, 503);
            return;
        }
        // The order decides which setting wins: a redirect, then a status for the path, then the
        // global status, then the file. With --status 500 and --redirect /a=/b, "/a" still answers
        // 302 while other paths answer 500.
        if (auto it = options.redirect.find(req.path); it != options.redirect.end()) {
            res.status = 302;
            res.set_header("Location", it->second);
            return;
        }
        if (auto it = options.routeStatus.find(req.path); it != options.routeStatus.end()) {
            plainAnswer(res, it->second);
            return;
        }
        if (options.status != 0) {
            plainAnswer(res, options.status);
            return;
        }

        ResolvedPath resolved = resolveInside(root, req.path);
        if (resolved.verdict == PathVerdict::Forbidden) return plainAnswer(res, 403);
        std::string body;
        // A file that resolves but can't be read is reported as 404, like a missing one.
        if (resolved.verdict != PathVerdict::File || !readFile(resolved.file, body)) return plainAnswer(res, 404);
        if (substitutesBase(resolved.file)) replaceAll(body, "{{BASE}}", baseUrl());

        res.status = 200;
        const char* type = contentTypeFor(resolved.file);
        if (!options.chunked) {
            res.set_content(std::move(body), type);
            return;
        }
        // The provider runs after answer() has returned, so the body needs shared ownership; a
        // reference to the local string would dangle.
        auto data = std::make_shared<std::string>(std::move(body));
        res.set_chunked_content_provider(type, [data](std::size_t offset, httplib::DataSink& sink) {
            constexpr std::size_t piece = 4096;
            // A body of 10000 bytes goes out as 4096, 4096 and 1808 bytes, and the call at offset
            // 8192 also ends the stream. An empty body writes nothing and is done on the first
            // call.
            if (offset < data->size()) sink.write(data->data() + offset, std::min(piece, data->size() - offset));
            if (offset + piece >= data->size()) sink.done();
            return true;
        });
    }

    bool startHttp(std::string& error) {
        http = std::make_unique<httplib::Server>();
        // One request per connection: a client's idle keep-alive connection
        // would otherwise hold one of the few answering threads for seconds.
        http->set_keep_alive_max_count(1);
        http->Get(".*", [this](const httplib::Request& req, httplib::Response& res) { answer(req, res); });
        http->set_logger([](const httplib::Request& req, const httplib::Response& res) {
            std::fprintf(stderr, "studio-server: %s %s %d\n", req.method.c_str(), req.target.c_str(), res.status);
        });
        // Binding happens here rather than on the listener thread, so the port is known and
        // failures can be reported before start() returns. Both branches yield a negative port on
        // failure.
        if (options.port == 0) {
            port = http->bind_to_any_port("127.0.0.1");
        } else {
            port = http->bind_to_port("127.0.0.1", options.port) ? options.port : -1;
        }
        if (port <= 0) {
            error = "cannot listen on 127.0.0.1:" + std::to_string(options.port);
            return false;
        }
        listener = std::thread([this] { http->listen_after_bind(); });
        return true;
    }

    bool startCut(std::string& error) {
        listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int yes = 1;
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(options.port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        // The steps run in order and stop at the first failure. Descriptors opened by then stay in
        // the members, where stop() closes them. getsockname overwrites addr with the actual port,
        // which matters when port 0 asked the system to choose.
        if (listenFd < 0 || ::setsockopt(listenFd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes) != 0 ||
            ::bind(listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listenFd, 64) != 0 ||
            ::getsockname(listenFd, reinterpret_cast<sockaddr*>(&addr), &len) != 0 ||
            ::pipe2(wakePipe, O_CLOEXEC) != 0) {
            error = "cannot listen on 127.0.0.1:" + std::to_string(options.port);
            return false;
        }
        port = ntohs(addr.sin_port);
        listener = std::thread([this] { acceptCuts(); });
        return true;
    }

    void acceptCuts() {
        for (;;) {
            pollfd fds[2] = {{listenFd, POLLIN, 0}, {wakePipe[0], POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0) continue;
            // Checked before accept so that a stop wins over waiting connections. The byte in the
            // pipe is never read, so the signal can't be lost if it arrives between polls.
            if (fds[1].revents) return;
            int conn = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (conn < 0) continue;
            {
                // Counted before the thread exists; otherwise stop() could see zero while a
                // connection was about to start using this object.
                std::lock_guard lock(mutex);
                ++openCuts;
            }
            std::thread([this, conn] { cut(conn); }).detach();
        }
    }

    // Reads the request (so the close is a clean end of stream rather than a
    // reset), waits the delay, and closes without a byte of answer.
    void cut(int conn) {
        std::string request;
        char buffer[4096];
        // One deadline covers the whole request, not each read, so a client trickling bytes can't
        // extend it. The loop also ends at the blank line closing the headers, at 64 KiB, or when
        // the peer closes.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd fd{conn, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&fd, 1, static_cast<int>(left.count())) <= 0) break;
            ssize_t got = ::recv(conn, buffer, sizeof buffer, 0);
            if (got <= 0) break;
            request.append(buffer, static_cast<std::size_t>(got));
        }
        waitDelay();
        std::fprintf(stderr, "studio-server: %s cut\n", request.substr(0, request.find('\r')).c_str());
        ::close(conn);
        // The last use of this object by the thread. Notifying while holding the mutex keeps
        // stop() from returning, and the object from being destroyed, before notify_all is
        // finished.
        std::lock_guard lock(mutex);
        --openCuts;
        wake.notify_all();
    }

    void stop() {
        {
            // Setting the flag under the mutex prevents a waiter from missing the wakeup between
            // testing it and going to sleep. A later call finds it set and returns.
            std::lock_guard lock(mutex);
            if (stopping) return;
            stopping = true;
        }
        wake.notify_all();
        if (http) http->stop();
        if (wakePipe[1] >= 0) (void)!::write(wakePipe[1], "x", 1);
        // The listener must be gone before openCuts is awaited, since it is what raises the count,
        // and before the descriptors it polls are closed.
        if (listener.joinable()) listener.join();
        std::unique_lock lock(mutex);
        wake.wait(lock, [&] { return openCuts == 0; });
        for (int* fd : {&listenFd, &wakePipe[0], &wakePipe[1]}) {
            if (*fd >= 0) ::close(*fd);
            *fd = -1;
        }
    }
};

StudioServer::StudioServer(ServerOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}

// Needed even if the caller never stops the server, because destroying a joinable std::thread
// terminates the program. After a failed start() it releases what was opened.
StudioServer::~StudioServer() { stop(); }

bool StudioServer::start(std::string& error) {
    std::error_code ec;
    // Resolves symlinks and relative parts, since resolveInside requires a canonical root. A
    // missing folder shows up in ec instead of throwing.
    impl_->root = std::filesystem::canonical(impl_->options.dir, ec);
    if (ec || !std::filesystem::is_directory(impl_->root, ec)) {
        error = "not a folder: " + impl_->options.dir;
        return false;
    }
    return impl_->options.cut ? impl_->startCut(error) : impl_->startHttp(error);
}

// Meaningful only after start() has returned true; before that it is 0.
int StudioServer::port() const { return impl_->port; }

std::string StudioServer::baseUrl() const { return impl_->baseUrl(); }

void StudioServer::stop() { impl_->stop(); }

} // namespace gw::studio
