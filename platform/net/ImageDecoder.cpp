// Picture decoding with stb_image, behind a PNG integrity check and a bound
// on the decoded size (a small file can claim an enormous image).
#include "platform/net/ImageDecoder.h"

#include <stb/stb_image.h>

#include <array>
#include <climits>
#include <cstdint>
#include <cstring>

namespace gw {
namespace {

constexpr unsigned char pngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

std::uint32_t crc32(const unsigned char* data, std::size_t size) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xffffffffu;
    for (std::size_t i = 0; i < size; ++i) c = table[(c ^ data[i]) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

std::uint32_t readBigEndian(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// Walks the chunks of a PNG up to IEND, checking each checksum.
std::string checkPngChunks(const unsigned char* data, std::size_t size) {
    std::size_t at = sizeof pngSignature;
    for (;;) {
        if (size - at < 12) return "truncated PNG";
        std::uint32_t length = readBigEndian(data + at);
        if (length > 0x7fffffffu || size - at - 12 < length) return "truncated PNG";
        const unsigned char* type = data + at + 4;
        if (crc32(type, 4 + std::size_t(length)) != readBigEndian(type + 4 + length))
            return "bad checksum in PNG chunk " + std::string(reinterpret_cast<const char*>(type), 4);
        if (std::memcmp(type, "IEND", 4) == 0) return {};
        at += 12 + std::size_t(length);
    }
}

} // namespace

std::string decodeImage(std::string_view bytes, std::size_t maxPixels, Texture& out) {
    if (bytes.empty()) return "empty file";
    if (bytes.size() > std::size_t(INT_MAX)) return "file too large";
    auto data = reinterpret_cast<const unsigned char*>(bytes.data());
    int length = static_cast<int>(bytes.size());

    if (bytes.size() >= sizeof pngSignature && std::memcmp(data, pngSignature, sizeof pngSignature) == 0) {
        if (std::string problem = checkPngChunks(data, bytes.size()); !problem.empty()) return problem;
    }

    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(data, length, &width, &height, &channels)) {
        const char* reason = stbi_failure_reason();
        return reason ? reason : "unknown format";
    }
    if (width <= 0 || height <= 0 || std::size_t(width) * std::size_t(height) > maxPixels)
        return std::to_string(width) + "x" + std::to_string(height) + " is more than " + std::to_string(maxPixels) +
               " pixels";

    unsigned char* pixels = stbi_load_from_memory(data, length, &width, &height, &channels, 4);
    if (!pixels) {
        const char* reason = stbi_failure_reason();
        return reason ? reason : "corrupt image";
    }
    out.width = width;
    out.height = height;
    out.rgba.assign(pixels, pixels + std::size_t(width) * std::size_t(height) * 4);
    stbi_image_free(pixels);
    return {};
}

} // namespace gw
