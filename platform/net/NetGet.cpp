// Starting a request, alike on both back-ends: which addresses are sent at
// all, and how a refused one still ends through the hand-over.
#include "platform/net/NetOutcome.h"

#include "platform/core/HandOver.h"

#include <algorithm>
#include <cctype>

namespace gw {

namespace {

std::string trimmed(const std::string& text) {
    auto isSpace = [](unsigned char ch) { return std::isspace(ch) != 0; };
    auto begin = std::find_if_not(text.begin(), text.end(), isSpace);
    auto end = std::find_if_not(text.rbegin(), std::string::const_reverse_iterator(begin), isSpace).base();
    return std::string(begin, end);
}

// Empty when `url` may be requested; otherwise why not. Only http and https
// are ever fetched: a feed must not be able to make the game read local files
// or talk other protocols.
std::string refuseUrl(const std::string& url) {
    if (url.empty()) return "empty URL";
    auto colon = url.find("://");
    std::string scheme = colon == std::string::npos ? "" : url.substr(0, colon);
    for (auto& ch : scheme) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (scheme != "http" && scheme != "https") return "unsupported URL (only http and https): " + url;
    if (!urlParses(url)) return "malformed URL: " + url;
    return {};
}

} // namespace

std::string Net::refusal(const std::string& url) { return refuseUrl(trimmed(url)); }

std::shared_ptr<WebRequest> Net::get(std::string url, WebRequest::Kind kind) {
    std::shared_ptr<WebRequest> request(new WebRequest(url, kind));
    std::string target = trimmed(url);
    std::string refusal = refuseUrl(target);
    if (refusal.empty() && !backEndUsable()) refusal = "network unavailable";
    if (!refusal.empty()) {
        // Still through the hand-over: a request never changes inside the
        // frame code that made it.
        handOver_.post([owner = std::weak_ptr<WebRequest>(request), refusal]() mutable {
            Outcome outcome{std::move(refusal), {}, {}};
            deliverOutcome(owner, outcome);
        });
        return request;
    }
    send(request, std::move(target), kind);
    return request;
}

} // namespace gw
