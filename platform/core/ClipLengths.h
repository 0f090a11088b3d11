// How long each sound clip of content/audio/ plays, read from its WAV header,
// so the audio model knows when a clip has ended without a sound device.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace gw {

class Context;

// Seconds of sound in a WAV file's bytes (PCM or float, any channels and
// rate); 0 when the bytes are not a WAV file this can read.
double wavSeconds(std::string_view bytes);

class ClipLengths {
public:
    explicit ClipLengths(Context& ctx);
    // 0 for a clip that is missing or unreadable (it stays silent).
    double seconds(const std::string& clip);

private:
    std::string folder_;
    std::map<std::string, double> known_;
};

} // namespace gw
