// The pictures images name (content/sprites/NAME.png), decoded once. Further
// sprite folders (the SDK's) are searched after the first. A picture that is
// missing or does not decode is reported in one error line and stands in as
// magenta, so the gap is plain to see.
#pragma once

#include "platform/core/Texture.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace gw {

class Log;

class SpriteCache {
public:
    SpriteCache(std::string folder, Log& log) : folders_{std::move(folder)}, log_(log) {}
    void addFolder(std::string folder) { folders_.push_back(std::move(folder)); }

    std::shared_ptr<const Texture> get(const std::string& name);
    // The magenta stand-in for a picture that cannot be shown.
    static std::shared_ptr<const Texture> missing();
    // Decodes a PNG, JPEG or other picture file; null when it does not decode.
    // Every kind of PNG reads to the same pixels by either decoder it may go through.
    static std::shared_ptr<const Texture> decodeFile(const std::string& path);

private:
    std::vector<std::string> folders_;
    Log& log_;
    std::map<std::string, std::shared_ptr<const Texture>> cache_;
};

} // namespace gw
