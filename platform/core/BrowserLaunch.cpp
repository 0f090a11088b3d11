// The desktop's browser: xdg-open started with an argument vector (never a shell), reaped by a helper
// thread so no zombie stays.
#include "platform/core/BrowserLaunch.h"

#include "platform/core/Log.h"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>

extern char** environ;

namespace gw {

void launchInBrowser(const std::string& url, Log& log) {
    pid_t pid = 0;
    char* argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        log.error("cannot start xdg-open to open " + url);
        return;
    }
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
}

} // namespace gw
