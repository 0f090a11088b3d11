// The widgets of a frame as batched quads: one vertex list, one index list and
// a few draw commands, each naming its texture (a picture, or a glyph atlas
// page, one picture per page for the whole frame; none: plain quads only) and
// the scissor rectangle it is clipped to. Built from the model each frame;
// the renderer only draws it.
#pragma once

#include "platform/core/Math.h"
#include "platform/core/Texture.h"
#include "platform/ui/UiLayout.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gw {

class Context;
class Font;
class SpriteCache;

struct UiVertex {
    float x, y; // pixels, origin at the bottom left
    float u, v;
    float r, g, b, a;
    float mode; // 0: the white atlas (plain quads), 1: the command's texture (pictures, glyphs), 2: a disc
};

struct UiCommand {
    std::shared_ptr<const Texture> texture; // mode 1 quads sample it
    UiRect scissor;
    std::uint32_t firstIndex = 0, indexCount = 0;
};

struct UiDrawData {
    std::vector<UiVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<UiCommand> commands;
    // For the log: glyphs dropped for want of atlas room, texts cut for their length.
    std::vector<std::string> warnings;
};

// `font` may be null (texts are then left out).
UiDrawData buildUiDrawData(const Context& ctx, Vec2 screen, const Font* font, SpriteCache& sprites);

} // namespace gw
