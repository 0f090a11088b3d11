// A decoded image in memory: what a downloaded picture becomes and what a raw
// image widget shows.
#pragma once

#include <cstdint>
#include <vector>

namespace gw {

struct Texture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba; // width * height * 4 bytes, rows top to bottom
};

} // namespace gw
