// Box-filter down-scaling of a picture to the driver's texture limit, and to
// its mipmap levels.
#include "platform/render/TextureFit.h"

#include <algorithm>
#include <cstdint>

namespace gw {

// Averages blocks of RGBA pixels into a smaller picture: fitTexture to whatever size brings the
// longer side down to the limit, halveTexture to half of each side. Both size the output and fill
// it with zeros before checking the source, so a picture whose buffer is shorter than its width
// and height call for comes back at the reduced size but transparent black. A limit below 1
// returns the picture unscaled.
Texture fitTexture(const Texture& picture, int maxSide) {
    if (maxSide < 1 || (picture.width <= maxSide && picture.height <= maxSide)) return picture;
    const double scale = double(maxSide) / double(std::max(picture.width, picture.height));
    Texture out;
    out.width = std::max(1, std::min(maxSide, int(picture.width * scale + 0.5)));
    // A 5000 x 1 picture with a limit of 2048 has a scale of 0.4096: its height rounds to 0 and is
    // raised to 1.
    out.height = std::max(1, std::min(maxSide, int(picture.height * scale + 0.5)));
    out.rgba.assign(std::size_t(out.width) * out.height * 4, 0);
    if (picture.rgba.size() < std::size_t(picture.width) * picture.height * 4) return out;
    for (int y = 0; y < out.height; ++y) {
        const int sy0 = int(std::int64_t(y) * picture.height / out.height);
        // Neighbouring ranges meet without gap or overlap: 5 rows into 3 give row 0, rows 1 and 2,
        // rows 3 and 4. Taking at least one row keeps n above zero.
        const int sy1 = std::max(sy0 + 1, int(std::int64_t(y + 1) * picture.height / out.height));
        for (int x = 0; x < out.width; ++x) {
            const int sx0 = int(std::int64_t(x) * picture.width / out.width);
            const int sx1 = std::max(sx0 + 1, int(std::int64_t(x + 1) * picture.width / out.width));
            std::uint64_t sum[4] = {};
            for (int sy = sy0; sy < sy1; ++sy)
                for (int sx = sx0; sx < sx1; ++sx) {
                    const std::uint8_t* p = &picture.rgba[(std::size_t(sy) * picture.width + sx) * 4];
                    for (int c = 0; c < 4; ++c) sum[c] += p[c];
                }
            const std::uint64_t n = std::uint64_t(sy1 - sy0) * (sx1 - sx0);
            std::uint8_t* q = &out.rgba[(std::size_t(y) * out.width + x) * 4];
            // Adding half the divisor rounds to nearest: a sum of 7 over 4 pixels gives 2, not 1.
            for (int c = 0; c < 4; ++c) q[c] = std::uint8_t((sum[c] + n / 2) / n);
        }
    }
    return out;
}

Texture halveTexture(const Texture& picture) {
    Texture out;
    // An odd side drops its last column or row: 5 wide becomes 2, read from columns 0-1 and 2-3.
    out.width = std::max(1, picture.width / 2);
    out.height = std::max(1, picture.height / 2);
    out.rgba.assign(std::size_t(out.width) * out.height * 4, 0);
    if (picture.width < 1 || picture.height < 1 ||
        picture.rgba.size() < std::size_t(picture.width) * picture.height * 4)
        return out;
    // A side of one pixel stays one: its two samples are the same pixel.
    const int dx = picture.width > 1 ? 1 : 0;
    const std::size_t row = std::size_t(picture.width) * 4;
    const std::size_t down = picture.height > 1 ? row : 0;
    for (int y = 0; y < out.height; ++y) {
        const std::uint8_t* top = &picture.rgba[std::size_t(2 * y) * row];
        std::uint8_t* q = &out.rgba[std::size_t(y) * out.width * 4];
        for (int x = 0; x < out.width; ++x, q += 4) {
            const std::uint8_t* a = top + std::size_t(2 * x) * 4;
            const std::uint8_t* b = a + dx * 4;
            for (int c = 0; c < 4; ++c) q[c] = std::uint8_t((a[c] + b[c] + a[down + c] + b[down + c] + 2) / 4);
        }
    }
    return out;
}

} // namespace gw
