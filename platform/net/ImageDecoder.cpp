// Picture decoding for downloads: PNG through libpng's simplified reader and
// JPEG through TurboJPEG, both hardened against hostile files upstream. The
// format is told from the file's first bytes, never from its name or type.
#include "platform/net/ImageDecoder.h"

#include <png.h>
#include <turbojpeg.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace gw {
namespace {

constexpr unsigned char pngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr unsigned char jpegStart[3] = {0xff, 0xd8, 0xff};

bool startsWith(std::string_view bytes, const unsigned char* prefix, std::size_t size) {
    return bytes.size() >= size && std::memcmp(bytes.data(), prefix, size) == 0;
}

std::string tooLarge(unsigned long width, unsigned long height, std::size_t maxPixels) {
    return std::to_string(width) + "x" + std::to_string(height) + " is more than " + std::to_string(maxPixels) +
           " pixels";
}

bool fits(unsigned long width, unsigned long height, std::size_t maxPixels) {
    return width > 0 && height > 0 && width <= maxPixels && height <= maxPixels / width;
}

std::string decodePng(std::string_view bytes, std::size_t maxPixels, Texture& out) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    // Frees what libpng holds on every way out of this function.
    struct Release {
        png_image* image;
        ~Release() { png_image_free(image); }
    } release{&image};

    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return std::string("PNG: ") + image.message;
    if (!fits(image.width, image.height, maxPixels)) return tooLarge(image.width, image.height, maxPixels);
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return std::string("PNG: ") + image.message;
    out.width = int(image.width);
    out.height = int(image.height);
    out.rgba = std::move(pixels);
    return {};
}

std::string decodeJpeg(std::string_view bytes, std::size_t maxPixels, Texture& out) {
    std::unique_ptr<void, int (*)(tjhandle)> handle(tjInitDecompress(), &tjDestroy);
    if (!handle) return "JPEG: cannot start the decoder";
    auto data = reinterpret_cast<const unsigned char*>(bytes.data());
    auto size = static_cast<unsigned long>(bytes.size());
    auto failure = [&] { return std::string("JPEG: ") + tjGetErrorStr2(handle.get()); };

    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    if (tjDecompressHeader3(handle.get(), data, size, &width, &height, &subsampling, &colourspace) != 0)
        return failure();
    if (width <= 0 || height <= 0) return "JPEG: no picture size in the header";
    if (!fits(unsigned(width), unsigned(height), maxPixels))
        return tooLarge(unsigned(width), unsigned(height), maxPixels);
    std::vector<std::uint8_t> pixels(std::size_t(width) * std::size_t(height) * 4);
    // Warnings (corrupt data, a premature end) stop the decode: a damaged
    // picture fails instead of showing grey blocks. The scan limit bounds the
    // time a progressive file of endless tiny scans can take.
    const int flags = TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS | TJFLAG_ACCURATEDCT;
    if (tjDecompress2(handle.get(), data, size, pixels.data(), width, 0, height, TJPF_RGBA, flags) != 0)
        return failure();
    out.width = width;
    out.height = height;
    out.rgba = std::move(pixels);
    return {};
}

} // namespace

std::string decodeImage(std::string_view bytes, std::size_t maxPixels, Texture& out) {
    if (bytes.empty()) return "empty file";
    if (bytes.size() > std::size_t(LONG_MAX)) return "file too large";
    if (startsWith(bytes, pngSignature, sizeof pngSignature)) return decodePng(bytes, maxPixels, out);
    if (startsWith(bytes, jpegStart, sizeof jpegStart)) return decodeJpeg(bytes, maxPixels, out);
    return "not a PNG or JPEG picture";
}

} // namespace gw
