// Test helper: sockets on 127.0.0.1 for the tests' own servers and clients.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <poll.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace gw::test {

// The loopback address with `port` (0: any free port).
inline sockaddr_in loopbackAddress(int port = 0) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return addr;
}

// A socket bound to a free loopback port and listening with `backlog`; its
// port in `port`. -1 when the system refuses.
inline int listenOnLoopback(int backlog, int& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr = loopbackAddress();
    socklen_t len = sizeof addr;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, backlog) != 0) {
        if (fd >= 0) ::close(fd);
        return -1;
    }
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    return fd;
}

// A blocking client socket connected to the loopback `port`, or -1.
inline int connectToLoopback(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr = loopbackAddress(port);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) return fd;
    if (fd >= 0) ::close(fd);
    return -1;
}

// Accepts connections on `listener` until `stop`, each answered on a thread
// of its own by `answer(fd)`; the connection is closed after the answer, and
// every answer has ended when this returns.
template <class Answer>
void acceptUntilStopped(int listener, const std::atomic<bool>& stop, Answer answer) {
    std::vector<std::thread> answers;
    while (!stop) {
        pollfd p{listener, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        int fd = ::accept(listener, nullptr, nullptr);
        if (fd < 0) continue;
        answers.emplace_back([&answer, fd] {
            answer(fd);
            ::close(fd);
        });
    }
    for (auto& t : answers) t.join();
}

} // namespace gw::test
