// Downloaded picture bytes to an RGBA texture. Corrupt, truncated or
// oversized pictures come back as a reason, never as a half-decoded image.
#pragma once

#include "platform/core/Texture.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace gw {

// Decodes PNG, JPEG, BMP, GIF and the other formats stb_image reads into
// `out`. Returns an empty text on success, otherwise why it failed. PNG chunk
// checksums are verified first: the decoder itself ignores them and would
// show a damaged file as garbage.
std::string decodeImage(std::string_view bytes, std::size_t maxPixels, Texture& out);

} // namespace gw
