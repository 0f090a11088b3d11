// Sprite sizes from made sprites and from picture headers (stb_image).
#include "platform/ui/SpriteSizes.h"

#include "platform/core/Context.h"
#include "platform/ui/Widgets.h"

#include <stb/stb_image.h>

namespace gw {

SpriteSizes::SpriteSizes(Context& ctx) {
    folders_.push_back(ctx.config().contentDir + "/sprites");
    for (const std::string& dir : ctx.config().contentPath) folders_.push_back(dir + "/sprites");
}

Vec2 SpriteSizes::current(const Image& image) {
    if (image.madeSprite) return image.madeSprite->size();
    const std::string& name = image.sprite;
    if (name.empty()) return {};
    if (auto it = named_.find(name); it != named_.end()) return it->second;
    Vec2 size;
    // A plain name only, as the sprite cache reads them: nothing outside sprites/.
    bool plain =
        name.find('/') == std::string::npos && name.find('\\') == std::string::npos && name != "." && name != "..";
    int w = 0, h = 0, n = 0;
    for (std::size_t i = 0; plain && size.x == 0 && i < folders_.size(); ++i)
        if (stbi_info((folders_[i] + "/" + name + ".png").c_str(), &w, &h, &n) && w > 0 && h > 0)
            size = {float(w), float(h)};
    named_[name] = size;
    return size;
}

} // namespace gw
