// App services. Opening a URL never goes through a shell: the desktop's opener
// is started with an argument vector, and only http and https addresses, and
// the store links of the platform's own stores, are accepted.
#include "platform/core/App.h"

#include "platform/core/Log.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>
#include <thread>

extern char** environ;

namespace gw {

namespace {

std::string schemeOf(const std::string& url) {
    auto colon = url.find("://");
    if (colon == std::string::npos) return {};
    std::string scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    return scheme;
}

// The store apps a platform has: their addresses go to the store app there.
bool isStoreScheme(const std::string& scheme, RuntimePlatform platform) {
    switch (platform) {
    case RuntimePlatform::Android: return scheme == "market" || scheme == "amzn";
    case RuntimePlatform::IPhonePlayer: return scheme == "itms-apps";
    default: return false;
    }
}

const char* storeSchemesText(RuntimePlatform platform) {
    switch (platform) {
    case RuntimePlatform::Android: return " (and market:// and amzn:// store links)";
    case RuntimePlatform::IPhonePlayer: return " (and itms-apps:// store links)";
    default: return "";
    }
}

// Something after the scheme, and no control characters or spaces: they have
// no place in a URL.
bool isWellFormed(const std::string& url) {
    return url.size() > url.find("://") + 3 &&
           std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= ' ' || c == 0x7f; });
}

} // namespace

void App::OpenURL(const std::string& given) {
    // Addresses often come from hand-written documents, one per indented line: white space
    // around them is not part of the address.
    const auto first = given.find_first_not_of(" \t\r\n");
    const std::string url =
        first == std::string::npos ? std::string() : given.substr(first, given.find_last_not_of(" \t\r\n") + 1 - first);
    const std::string scheme = schemeOf(url);
    const bool web = scheme == "http" || scheme == "https";
    const bool store = isStoreScheme(scheme, settings_.platform);
    if ((!web && !store) || !isWellFormed(url)) {
        log_.error("refused to open " + quotedForLog(url, 200) + ": only http and https addresses are opened" +
                   storeSchemesText(settings_.platform));
        return;
    }
    opened_.push_back(url);
    if (settings_.headless) return;
    if (store) {
        // The store app is the phone's; a desktop run records the address only.
        log_.info("store link " + url + " is for the store app, which this desktop does not have");
        return;
    }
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

int App::localYear() const {
    if (fixedYear_ != 0) return fixedYear_;
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_year + 1900;
}

const char* platformName(RuntimePlatform platform) {
    switch (platform) {
    case RuntimePlatform::Android: return "Android";
    case RuntimePlatform::IPhonePlayer: return "IPhonePlayer";
    default: return "Other";
    }
}

} // namespace gw
