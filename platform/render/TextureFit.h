// Pictures larger than the graphics driver can hold (its largest texture
// side; OpenGL ES 3.0 promises only 2048) are scaled down to fit before they
// are uploaded, rather than drawn as an empty (black) texture.
#pragma once

#include "platform/core/Texture.h"

namespace gw {

// `picture` scaled down, keeping its proportions, so that neither side is
// longer than `maxSide` (each output pixel the average of the pixels it
// covers). A picture that fits is returned as it is.
Texture fitTexture(const Texture& picture, int maxSide);

} // namespace gw
