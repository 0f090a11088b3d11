// App services. Opening a URL never goes through a shell: the desktop's opener
// is started with an argument vector, and only http and https are accepted.
#include "platform/core/App.h"

#include "platform/core/Log.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <thread>

extern char** environ;

namespace gw {

namespace {
bool hasWebScheme(const std::string& url) {
    auto colon = url.find("://");
    if (colon == std::string::npos) return false;
    std::string scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    if (scheme != "http" && scheme != "https") return false;
    // No control characters or spaces: they have no place in a URL.
    return std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= ' ' || c == 0x7f; }) &&
           url.size() > colon + 3;
}

} // namespace

void App::OpenURL(const std::string& given) {
    // Addresses often come from hand-written documents, one per indented line: white space
    // around them is not part of the address.
    const auto first = given.find_first_not_of(" \t\r\n");
    const std::string url =
        first == std::string::npos ? std::string() : given.substr(first, given.find_last_not_of(" \t\r\n") + 1 - first);
    if (!hasWebScheme(url)) {
        log_.error("refused to open " + quotedForLog(url, 200) + ": only http and https addresses are opened");
        return;
    }
    opened_.push_back(url);
    if (settings_.headless) return;
    pid_t pid = 0;
    char* argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        log_.error("cannot start xdg-open to open " + url);
        return;
    }
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
}

std::vector<std::string> App::takeOpenedUrls() {
    std::vector<std::string> out;
    out.swap(opened_);
    return out;
}

const char* platformName(RuntimePlatform platform) {
    switch (platform) {
    case RuntimePlatform::Android: return "Android";
    case RuntimePlatform::IPhonePlayer: return "IPhonePlayer";
    default: return "Other";
    }
}

} // namespace gw
