// Test fixture: runs tools/studio-server as a child process on an ephemeral
// 127.0.0.1 port for the lifetime of the object. Header-only, for any test.
//
//   gw::test::StudioServerProcess server(GW_SOURCE_DIR "/content/studio-web", {"--delay-ms", "200"});
//   ASSERT_TRUE(server.running()) << server.failure();
//   auto request = net.get(server.url("/varuzurudivize/ts_android_interstitial.xml"), WebRequest::Kind::Text);
//
// A test target gets the server binary (built first) and its path by linking
// the CMake target `gw_test_studio_server`; the path can also be given in
// the environment variable GW_STUDIO_SERVER. The destructor stops the server.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace gw::test {

class StudioServerProcess {
public:
    // Starts `studio-server DIR ARGS...` (ARGS: the server's flags, e.g.
    // {"--status", "500"}) and waits, at most 10 s, for its "serving URL" line.
    explicit StudioServerProcess(const std::string& dir, std::vector<std::string> args = {}) {
        start(dir, std::move(args));
    }
    ~StudioServerProcess() { stop(); }
    StudioServerProcess(const StudioServerProcess&) = delete;
    StudioServerProcess& operator=(const StudioServerProcess&) = delete;

    // True once the server has said where it listens, until stop().
    bool running() const { return pid_ > 0 && !baseUrl_.empty(); }
    // Why it did not start (empty when it did).
    const std::string& failure() const { return failure_; }
    // "http://127.0.0.1:PORT", without a trailing slash.
    const std::string& baseUrl() const { return baseUrl_; }
    // baseUrl() followed by `path`, which starts with '/'.
    std::string url(const std::string& path) const { return baseUrl_ + path; }
    int port() const {
        auto colon = baseUrl_.rfind(':');
        return colon == std::string::npos ? 0 : std::atoi(baseUrl_.c_str() + colon + 1);
    }

    // Sends SIGTERM and waits for the exit (SIGKILL after 5 s). Returns the
    // exit status (0 for a clean stop), or -1 when it had to be killed or was
    // not running. Safe to call twice.
    int stop() {
        if (pid_ <= 0) return -1;
        ::kill(pid_, SIGTERM);
        int status = 0;
        int result = -1;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        for (;;) {
            pid_t done = ::waitpid(pid_, &status, WNOHANG);
            if (done == pid_) {
                result = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                break;
            }
            if (done < 0 || std::chrono::steady_clock::now() > deadline) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        pid_ = -1;
        baseUrl_.clear();
        if (out_ >= 0) ::close(out_);
        out_ = -1;
        return result;
    }

    // The server binary: the build's own, or GW_STUDIO_SERVER from the environment.
    static std::string binary() {
        if (const char* env = std::getenv("GW_STUDIO_SERVER"); env && *env) return env;
#ifdef GW_STUDIO_SERVER_BIN
        return GW_STUDIO_SERVER_BIN;
#else
        return {};
#endif
    }

private:
    void start(const std::string& dir, std::vector<std::string> args) {
        std::string program = binary();
        if (program.empty()) {
            failure_ = "no studio-server binary (link gw_test_studio_server or set GW_STUDIO_SERVER)";
            return;
        }
        args.insert(args.begin(), dir);
        args.insert(args.begin(), program);
        std::vector<char*> argv;
        for (auto& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);

        int pipeFds[2];
        if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
            failure_ = "cannot make a pipe";
            return;
        }
        pid_t parent = ::getpid();
        pid_ = ::fork();
        if (pid_ == 0) {
            // Child: only async-signal-safe calls until exec (the parent has threads).
            ::dup2(pipeFds[1], STDOUT_FILENO);
            ::prctl(PR_SET_PDEATHSIG, SIGTERM); // a crashed test leaves no server behind
            if (::getppid() != parent) ::_exit(127);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(pipeFds[1]);
        if (pid_ < 0) {
            ::close(pipeFds[0]);
            failure_ = "cannot fork";
            return;
        }
        out_ = pipeFds[0];

        std::string line;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (line.find('\n') == std::string::npos) {
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd fd{out_, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&fd, 1, static_cast<int>(left.count())) <= 0) break;
            char buffer[256];
            ssize_t got = ::read(out_, buffer, sizeof buffer);
            if (got <= 0) break;
            line.append(buffer, static_cast<std::size_t>(got));
        }
        const std::string prefix = "serving ";
        auto end = line.find('\n');
        if (end == std::string::npos || line.rfind(prefix, 0) != 0) {
            failure_ = "studio-server did not report its address (said: '" + line + "')";
            stop();
            return;
        }
        baseUrl_ = line.substr(prefix.size(), end - prefix.size());
    }

    pid_t pid_ = -1;
    int out_ = -1; // read end of the server's standard output, kept open so it never gets SIGPIPE
    std::string baseUrl_;
    std::string failure_;
};

} // namespace gw::test
