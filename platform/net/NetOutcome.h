// What both request back-ends (curl on a worker thread, the browser's fetch)
// share: how a transfer ended, as they hand it to the main thread, and the
// address check each finishes with its own parser. Private to platform/net.
#pragma once

#include "platform/core/Texture.h"
#include "platform/net/Net.h"

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

namespace gw {

struct Net::Outcome {
    std::string error;
    std::string text;
    std::shared_ptr<const Texture> texture;
    bool logError = false; // a picture that did not decode is told in an error line too
};

// Transfer progress stays strictly below 1: only a finished, successful
// request reports 1.
inline constexpr float belowOne = 0.999f;

// The bounds a transfer of `kind` keeps.
inline std::size_t maxBytesOf(const NetLimits& limits, WebRequest::Kind kind) {
    return kind == WebRequest::Kind::Image ? limits.maxImageBytes : limits.maxTextBytes;
}
inline std::chrono::seconds deadlineOf(const NetLimits& limits, WebRequest::Kind kind) {
    return kind == WebRequest::Kind::Image ? limits.imageDeadline : limits.textDeadline;
}
// The error of an answer past its bound: "document larger than N bytes: URL".
inline std::string tooLargeText(WebRequest::Kind kind, std::size_t bound, const std::string& url) {
    return std::string(kind == WebRequest::Kind::Image ? "image" : "document") + " larger than " +
           std::to_string(bound) + " bytes: " + url;
}

// Whether an http(s) address parses as one this back-end can send (it has a
// host, a valid port and nothing no address holds). Each back-end has its own.
bool urlParses(const std::string& url);

} // namespace gw
