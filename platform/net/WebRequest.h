// One web GET as the frame loop sees it: done flag, error text, progress and
// the downloaded text or image. Made by Net::get; read on the main thread.
#pragma once

#include "platform/core/Texture.h"

#include <memory>
#include <string>

namespace gw {

class WebRequest {
public:
    enum class Kind { Text, Image };

    const std::string& url() const { return url_; }
    Kind kind() const { return kind_; }

    // Every value below changes only while the frame loop drains its
    // hand-over, never behind the back of code running in a frame.
    bool isDone() const { return done_; }
    // Why the request failed; empty while it runs and when it succeeded.
    const std::string& error() const { return error_; }
    // Whether the failure was told in an error line already (a picture that
    // did not decode is), so its owner need not tell it again.
    bool errorLogged() const { return errorLogged_; }
    // Share of the answer received, 0 to 1. It is exactly 1 only for a request
    // that is done without error: a failed one stays below 1, so code that
    // waits for "progress 1" never takes a failure for a picture.
    float progress() const { return progress_; }
    // The answer's body of a successful Text request, byte for byte.
    const std::string& text() const { return text_; }
    // The decoded picture of a successful Image request; none otherwise.
    const Texture* texture() const { return texture_.get(); }
    // The same picture for holders that keep it after the request is gone
    // (a raw image widget showing it while the next download runs).
    std::shared_ptr<const Texture> sharedTexture() const { return texture_; }

private:
    friend class Net;
    WebRequest(std::string url, Kind kind) : url_(std::move(url)), kind_(kind) {}

    std::string url_;
    Kind kind_;
    bool done_ = false;
    std::string error_;
    bool errorLogged_ = false;
    float progress_ = 0.0f;
    std::string text_;
    std::shared_ptr<const Texture> texture_;
};

} // namespace gw
