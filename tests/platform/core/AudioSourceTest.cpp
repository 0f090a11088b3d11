// The audio model without a sound device: a clip plays for its length (from
// its WAV header), a loop plays on, the audio pause holds it; WAV headers
// from outside are read without trust.
#include "platform/core/AudioSource.h"
#include "platform/core/ClipLengths.h"
#include "platform/core/Context.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace gw {
namespace {

// Builds WAV headers in memory for wavSeconds to measure, then plays clips frame by frame to see
// when they end. The first test feeds wavSeconds good, damaged and foreign bytes, where 0 stands
// for no usable length. The fixture runs a Context over the real content folder: source() makes a
// speaker with its clip named, the test calls Play, and seconds() advances the frames after which
// isPlaying is read. Timing comes from the frame steps handed to the Context, not from the wall
// clock.
std::string wav(std::uint32_t rate, std::uint16_t blockAlign, std::uint32_t dataBytes, std::size_t bodyBytes) {
    std::string b = "RIFF____WAVEfmt ";
    // WAV numbers are little-endian, so the lowest byte goes first: 16000 (0x3e80) is written as
    // 80 3e 00 00.
    auto u32 = [&](std::uint32_t v) { b += {char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [&](std::uint16_t v) { b += {char(v), char(v >> 8)}; };
    u32(16), u16(1), u16(1), u32(rate), u32(rate * blockAlign), u16(blockAlign), u16(16);
    b += "data";
    u32(dataBytes);
    b += std::string(bodyBytes, '\0');
    return b;
}

TEST(WavSecondsTest, ReadsTheLengthAndRefusesWhatIsNotAWavFile) {
    struct Case {
        const char* what;
        std::string bytes;
        double seconds;
    };
    // Length is data bytes over bytes per second: 16000 / (8000 * 2) = 1.0. The oversized claim
    // counts only the 8000 bytes present, giving 0.5. The intact header is 44 bytes, so a cut at
    // 30 falls inside the format chunk.
    const Case cases[] = {
        {"a second of 16-bit mono at 8 kHz", wav(8000, 2, 16000, 16000), 1.0},
        {"a data chunk claiming more than the file holds", wav(8000, 2, 0xffffffffu, 8000), 0.5},
        {"no sample rate", wav(0, 2, 16000, 16000), 0},
        {"no block size", wav(8000, 0, 16000, 16000), 0},
        {"cut inside the header", wav(8000, 2, 16000, 16000).substr(0, 30), 0},
        {"a chunk size beyond the file", "RIFF____WAVEjunk\xff\xff\xff\x7f" + std::string(20, 'x'), 0},
        {"a chunk size that wraps an index round", "RIFF____WAVEjunk\xf8\xff\xff\xff" + std::string(20, 'x'), 0},
        {"empty", "", 0},
        {"not RIFF", "RIFX____WAVEfmt " + std::string(40, '\0'), 0},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(wavSeconds(c.bytes), c.seconds) << c.what;
    // Pictures and documents from the hostile corpora are no sound.
    for (const char* dir : {"tests/corpora/pngsuite/png", "tests/corpora/json-test-suite/test_parsing"})
        for (const auto& f : std::filesystem::directory_iterator(std::string(GW_SOURCE_DIR) + "/" + dir)) {
            std::ifstream in(f.path(), std::ios::binary);
            std::string bytes(std::istreambuf_iterator<char>(in), {});
            EXPECT_EQ(wavSeconds(bytes), 0) << f.path();
        }
}

// The order of the members matters: ctx is built with log and scene comes out of ctx, so each
// needs the one above it.
struct AudioSourceTest : ::testing::Test {
    Log log;
    Context ctx{[] {
                    RunConfig c;
                    c.contentDir = std::string(GW_SOURCE_DIR) + "/content";
                    return c;
                }(),
                log};
    Scene& scene = ctx.addScene("Test", 0);
    AudioSource& source(const std::string& clip) {
        GameObject* o = ctx.attach(ctx.newObject("Speaker" + clip), nullptr, &scene);
        auto* s = o->addComponent<AudioSource>();
        s->clip = clip;
        return *s;
    }
    void seconds(double s) {
        // Rounding gives whole frames at 60 a second: 0.4 s is 24 frames and 0.1 s is 6.
        for (long i = 0, n = std::lround(s * 60); i < n; ++i) ctx.frame(1.0 / 60);
    }
};

TEST_F(AudioSourceTest, AClipPlaysForItsLengthOnRealTimeALoopPlaysOnAndThePauseHoldsIt) {
    AudioSource &dig = source("dig"), &site = source("site"), &missing = source("no-such-clip");
    site.loop = true;
    EXPECT_NEAR(ctx.get<ClipLengths>().seconds("dig"), 0.45, 0.001);
    dig.Play(), site.Play(), missing.Play();
    ctx.time().timeScale = 0; // a stopped game does not stop its sounds
    seconds(0.4);
    EXPECT_TRUE(dig.isPlaying);
    EXPECT_FALSE(missing.isPlaying) << "a clip that cannot be had ends at once";
    ctx.statics<AudioListener>().pause = true;
    seconds(1);
    EXPECT_TRUE(dig.isPlaying) << "held while the audio is paused";
    ctx.statics<AudioListener>().pause = false;
    // Only unpaused frames count: 24 before the pause and 6 now make 0.5 s, past the clip's 0.45
    // s.
    seconds(0.1);
    EXPECT_FALSE(dig.isPlaying);
    seconds(10);
    EXPECT_TRUE(site.isPlaying);
    dig.Play();
    EXPECT_TRUE(dig.isPlaying) << "started again from its beginning";
    // Another 0.4 s fits only if Play went back to the start of the clip.
    seconds(0.4);
    EXPECT_TRUE(dig.isPlaying);
}

} // namespace
} // namespace gw
