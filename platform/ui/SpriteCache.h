// The pictures images name (content/sprites/NAME.png), decoded once. Further
// sprite folders (the SDK's) are searched after the first. A picture that is
// missing or does not decode is reported in one error line and stands in as
// magenta, so the gap is plain to see. Once the GPU holds a picture its pixels
// can be let go (its size stays); they are decoded again from its file when
// it has to go up once more.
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

    // Frees the pixels of `t` when it is one of this cache's pictures (its
    // width and height stay); other pictures are left alone.
    void letGoOfPixels(const Texture& t);
    // Whether `t` is one of this cache's pictures (decoded from a file).
    bool holds(const Texture& t) const { return sources_.count(&t) > 0; }
    // The pixels of `t`: itself while it holds them, else decoded again from
    // its file; magenta (one error line) when the file no longer decodes.
    std::shared_ptr<const Texture> pixels(const std::shared_ptr<const Texture>& t);

private:
    std::vector<std::string> folders_;
    Log& log_;
    std::map<std::string, std::shared_ptr<const Texture>> cache_;
    // The file of each picture decoded here, and the picture itself to
    // change (the cache made it; others see it as const).
    struct Source {
        std::string path;
        std::shared_ptr<Texture> picture;
    };
    std::map<const Texture*, Source> sources_;
};

} // namespace gw
