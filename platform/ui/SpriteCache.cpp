// Decoding the pictures of images (stb_image; content files of the game only).
#include "platform/ui/SpriteCache.h"

#include "platform/core/Log.h"

#include <stb/stb_image.h>

#include <cstring>

namespace gw {

std::shared_ptr<const Texture> SpriteCache::missing() {
    static const auto magenta = [] {
        auto t = std::make_shared<Texture>();
        t->width = t->height = 1;
        t->rgba = {255, 0, 255, 255};
        return std::shared_ptr<const Texture>(t);
    }();
    return magenta;
}

std::shared_ptr<const Texture> SpriteCache::decodeFile(const std::string& path) {
    int w = 0, h = 0, n = 0;
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) return nullptr;
    auto t = std::make_shared<Texture>();
    t->width = w;
    t->height = h;
    t->rgba.assign(data, data + std::size_t(w) * h * 4);
    stbi_image_free(data);
    return t;
}

std::shared_ptr<const Texture> SpriteCache::get(const std::string& name) {
    if (auto it = cache_.find(name); it != cache_.end()) return it->second;
    std::shared_ptr<const Texture> t;
    // A sprite is a plain name: no folders, so it cannot reach outside sprites/.
    bool plain = !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
                 name != "." && name != "..";
    for (std::size_t i = 0; plain && !t && i < folders_.size(); ++i) t = decodeFile(folders_[i] + "/" + name + ".png");
    if (!t) {
        log_.error("sprite \"" + name + "\": " + folders_.front() + "/" + name + ".png " +
                   (plain ? "is missing or does not decode" : "is not a plain picture name") + "; shown magenta");
        t = missing();
    }
    cache_[name] = t;
    return t;
}

} // namespace gw
