// Pictures larger than the graphics driver can hold (its largest texture
// side; OpenGL ES 3.0 promises only 2048) are scaled down to fit before they
// are uploaded, rather than drawn as an empty (black) texture; and the
// smaller levels of a picture's mipmap chain.
#pragma once

#include "platform/core/Texture.h"

namespace gw {

// `picture` scaled down, keeping its proportions, so that neither side is
// longer than `maxSide` (each output pixel the average of the pixels it
// covers). A picture that fits is returned as it is.
Texture fitTexture(const Texture& picture, int maxSide);

// The next level of `picture`'s mipmap chain: half its width and height
// (rounded down, at least 1), each pixel the average of the two by two it
// covers, as OpenGL's glGenerateMipmap makes it. Made here because software
// GL (llvmpipe) draws each level through its pipeline, with shaders of its
// own to build first: a tenth of a second for the first pictures shown.
Texture halveTexture(const Texture& picture);

} // namespace gw
