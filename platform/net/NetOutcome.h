// How a transfer ended, as both request back-ends (curl on a worker thread,
// the browser's fetch) hand it to the main thread. Private to platform/net.
#pragma once

#include "platform/core/Texture.h"
#include "platform/net/Net.h"

#include <memory>
#include <string>

namespace gw {

struct Net::Outcome {
    std::string error;
    std::string text;
    std::shared_ptr<const Texture> texture;
    bool logError = false; // a picture that did not decode is told in an error line too
};

} // namespace gw
