// WAV headers: the length of a clip from its format and data chunks.
#include "platform/core/ClipLengths.h"

#include "platform/core/Context.h"

#include <cstdint>
#include <fstream>
#include <iterator>

namespace gw {
namespace {

std::uint32_t le32(std::string_view b, std::size_t at) {
    return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8 |
           std::uint32_t(std::uint8_t(b[at + 2])) << 16 | std::uint32_t(std::uint8_t(b[at + 3])) << 24;
}
std::uint16_t le16(std::string_view b, std::size_t at) {
    return std::uint16_t(std::uint8_t(b[at]) | std::uint8_t(b[at + 1]) << 8);
}

bool plainName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name != "." && name != "..";
}

} // namespace

double wavSeconds(std::string_view b) {
    if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE") return 0;
    std::uint32_t rate = 0, blockAlign = 0;
    std::size_t at = 12;
    while (at + 8 <= b.size()) {
        std::string_view id = b.substr(at, 4);
        std::uint64_t size = le32(b, at + 4);
        std::size_t body = at + 8;
        if (id == "fmt " && size >= 16 && body + 16 <= b.size()) {
            rate = le32(b, body + 4);
            blockAlign = le16(b, body + 12);
        } else if (id == "data") {
            if (rate == 0 || blockAlign == 0) return 0;
            // A data chunk that claims more than the file holds counts what is there.
            std::uint64_t bytes = std::min<std::uint64_t>(size, b.size() - body);
            return double(bytes / blockAlign) / rate;
        }
        if (size + (size & 1) > b.size() - body) break; // runs past the end (checked before adding: no wrap)
        at = body + std::size_t(size + (size & 1));     // chunks are padded to even sizes
    }
    return 0;
}

ClipLengths::ClipLengths(Context& ctx) : folder_(ctx.config().contentDir + "/audio") {}

double ClipLengths::seconds(const std::string& clip) {
    if (auto it = known_.find(clip); it != known_.end()) return it->second;
    double s = 0;
    if (plainName(clip)) {
        std::ifstream in(folder_ + "/" + clip + ".wav", std::ios::binary);
        // Once per clip and run: the whole file, so a data chunk's size is checked against what is there.
        std::string bytes(std::istreambuf_iterator<char>(in), {});
        s = wavSeconds(bytes);
    }
    return known_[clip] = s;
}

} // namespace gw
