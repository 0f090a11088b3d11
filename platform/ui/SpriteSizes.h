// The run's answer to "how big is the sprite this image shows now?": a made
// sprite's rectangle, or the named picture's size read from its file's header
// (once per name). Works in headless runs, where nothing is drawn.
#pragma once

#include "platform/core/Math.h"
#include "platform/core/ServiceTier.h"

#include <map>
#include <string>
#include <vector>

namespace gw {

class Context;
class Image;

class SpriteSizes {
public:
    static constexpr ServiceTier serviceTier = ServiceTier::State;
    // The sprites of the content folder, then of the content path's folders.
    explicit SpriteSizes(Context& ctx);
    explicit SpriteSizes(std::string folder) : folders_{std::move(folder)} {}

    // Pixels; (0, 0) when the image shows no sprite, or names a picture that is
    // missing or does not read (it is drawn as the magenta stand-in then).
    Vec2 current(const Image& image);

private:
    std::vector<std::string> folders_;
    std::map<std::string, Vec2> named_;
};

} // namespace gw
