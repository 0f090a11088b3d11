// Downloaded picture bytes to an RGBA texture. Corrupt, truncated or
// oversized pictures come back as a reason, never as a half-decoded image.
#pragma once

#include "platform/core/Texture.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace gw {

// Decodes a PNG (libpng) or a JPEG (libjpeg-turbo) into `out`; every other
// format is refused. Returns an empty text on success, otherwise why it
// failed. The size the header declares is checked against `maxPixels` before
// any pixel is decoded, and any damage the decoder notices (a bad checksum,
// a truncated file, an undefined table) is a failure, not a partly grey picture.
std::string decodeImage(std::string_view bytes, std::size_t maxPixels, Texture& out);

} // namespace gw
