// Test helper: a loopback HTTP server on 127.0.0.1, run for the lifetime of the
// object, that answers from bodies held in memory, counts the requests of
// every path, and can stream a body that never ends.
#pragma once

#include "tests/support/Loopback.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace gw::test {

class FeedServer {
public:
    FeedServer() {
        listener_ = listenOnLoopback(16, port_);
        thread_ = std::thread([this] { serve(); });
    }
    ~FeedServer() {
        stop_ = true;
        thread_.join();
        ::close(listener_);
    }
    FeedServer(const FeedServer&) = delete;
    FeedServer& operator=(const FeedServer&) = delete;

    // "http://127.0.0.1:PORT" followed by `path` (which starts with '/');
    // without a path, the base URL.
    std::string url(const std::string& path = "") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    // `path` answers with `body`.
    void set(const std::string& path, const std::string& body) {
        std::lock_guard lock(mutex_);
        bodies_[path] = {body, ""};
    }
    // `path` answers with `head`, then `repeated` again and again, with no
    // length and no end, until the client hangs up or the server stops.
    void setEndless(const std::string& path, const std::string& head, const std::string& repeated) {
        std::lock_guard lock(mutex_);
        bodies_[path] = {head, repeated};
    }
    // Requests for `path` so far, answered or not.
    int requests(const std::string& path) const {
        std::lock_guard lock(mutex_);
        auto it = counts_.find(path);
        return it == counts_.end() ? 0 : it->second;
    }

private:
    struct Body {
        std::string head, repeated;
    };

    // Sends with a short time-out per try, so that a client that stops
    // reading never holds the server past its stop.
    bool sendAll(int fd, const std::string& data) {
        timeval timeout{0, 100000};
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
        for (std::size_t sent = 0; sent < data.size();) {
            if (stop_) return false;
            ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) continue;
            if (n <= 0) return false;
            sent += std::size_t(n);
        }
        return true;
    }

    void answer(int fd) {
        std::string request;
        char buffer[1024];
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
            pollfd p{fd, POLLIN, 0};
            if (stop_ || ::poll(&p, 1, 50) < 0) return;
            if (!(p.revents & POLLIN)) continue;
            ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) return;
            request.append(buffer, std::size_t(n));
        }
        // "GET /path HTTP/1.1"
        const std::size_t start = request.find(' ') + 1, end = request.find(' ', start);
        const std::string path = request.substr(start, end - start);
        Body body;
        bool found = false;
        {
            std::lock_guard lock(mutex_);
            ++counts_[path];
            auto it = bodies_.find(path);
            if (it != bodies_.end()) body = it->second, found = true;
        }
        if (!found) {
            sendAll(fd, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            return;
        }
        if (body.repeated.empty()) {
            sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.head.size()) +
                            "\r\nConnection: close\r\n\r\n" + body.head);
            return;
        }
        if (!sendAll(fd, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + body.head)) return;
        std::string chunk;
        while (chunk.size() < 16384) chunk += body.repeated;
        while (!stop_ && sendAll(fd, chunk)) {
        }
    }

    void serve() {
        acceptUntilStopped(listener_, stop_, [this](int fd) { answer(fd); });
    }

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    mutable std::mutex mutex_;
    std::map<std::string, Body> bodies_;
    std::map<std::string, int> counts_;
};

} // namespace gw::test
