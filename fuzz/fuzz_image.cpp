// Fuzz target: downloaded picture bytes through the picture decoder.
#include "platform/net/ImageDecoder.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    gw::Texture texture;
    std::string why = gw::decodeImage({reinterpret_cast<const char*>(data), size}, 2048 * 2048, texture);
    // A picture is whole or absent.
    const std::size_t expected = std::size_t(texture.width) * std::size_t(texture.height) * 4;
    if (why.empty() ? texture.width <= 0 || texture.rgba.size() != expected : !texture.rgba.empty()) std::abort();
    return 0;
}
