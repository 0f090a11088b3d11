// The pictures images name (content/sprites/NAME.png), decoded once. A
// picture that is missing or does not decode is reported in one error line
// and stands in as magenta, so the gap is plain to see.
#pragma once

#include "platform/core/Texture.h"

#include <map>
#include <memory>
#include <string>

namespace gw {

class Log;

class SpriteCache {
public:
    SpriteCache(std::string folder, Log& log) : folder_(std::move(folder)), log_(log) {}

    std::shared_ptr<const Texture> get(const std::string& name);
    // The magenta stand-in for a picture that cannot be shown.
    static std::shared_ptr<const Texture> missing();
    // Decodes a PNG, JPEG or other picture file; null when it does not decode.
    static std::shared_ptr<const Texture> decodeFile(const std::string& path);

private:
    std::string folder_;
    Log& log_;
    std::map<std::string, std::shared_ptr<const Texture>> cache_;
};

} // namespace gw
