// Grapheme clusters: what a reader takes for one character (a letter and its
// marks, an emoji with its joiners and skin tone, a flag), as utf8proc finds
// them. Texts are cut and wrapped only between clusters.
#pragma once

#include <cstdint>

namespace gw {

// Walks code points in order, telling before each whether a cluster starts there.
class GraphemeBreaks {
public:
    // True for the first code point, then whether `next` starts a new cluster.
    bool before(char32_t next);

private:
    char32_t previous_ = 0;
    std::int32_t state_ = 0;
    bool started_ = false;
};

} // namespace gw
