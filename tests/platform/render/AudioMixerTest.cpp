// The sound of a run follows its audio sources: play, stop, loop, volume,
// pause, switched-off objects; a clip that cannot be had stays silent.
#include "platform/render/AudioMixer.h"

#include "platform/core/AudioSource.h"
#include "platform/core/Context.h"
#include "platform/core/GameObject.h"

#include <gtest/gtest.h>

#include <cmath>

namespace gw {
namespace {

// Drives sources through the context and listens to the mixer's output as plain samples. A change
// to a source or to the listener's pause is followed by a sync, and only then is sound mixed and
// measured. Mixing moves playback forward, so successive measurements hear successive stretches of
// a clip. The log is shared with the mixer, and reading the errors empties it.
struct AudioMixerTest : ::testing::Test {
    Log log;
    Context ctx{RunConfig{}, log};
    Scene& scene = ctx.addScene("Test", 0);
    AudioMixer mixer{std::string(GW_SOURCE_DIR) + "/content/audio", log};

    AudioSource& source(const std::string& clip) {
        GameObject* o = ctx.attach(ctx.newObject("Speaker" + clip), nullptr, &scene);
        auto* s = o->addComponent<AudioSource>();
        s->clip = clip;
        return *s;
    }
    // Peak of the next `frames` frames of the mix.
    float peak(int frames = 2048) {
        // Two floats per frame, one for each channel, so 2048 frames need 4096 floats.
        std::vector<float> out(std::size_t(frames) * 2, 0.f);
        mixer.mix(out.data(), frames);
        float p = 0;
        for (float v : out) p = std::max(p, std::abs(v));
        return p;
    }
    std::vector<std::string> errors() {
        std::vector<std::string> out;
        for (auto& l : log.take())
            if (l.error) out.push_back(l.text);
        return out;
    }
};

TEST_F(AudioMixerTest, EverySynthesisedClipDecodes) {
    for (const char* name : {"dig", "cement", "place", "click", "complete", "lift", "gameover", "site"}) {
        auto clip = mixer.clip(name);
        ASSERT_TRUE(clip) << name;
        // More than a hundredth of a second of samples, so a clip that decodes to next to nothing
        // fails too.
        EXPECT_GT(clip->size(), std::size_t(AudioMixer::kRate) / 100) << name;
    }
    EXPECT_TRUE(errors().empty());
}

TEST_F(AudioMixerTest, AVoiceFollowsItsSource) {
    AudioSource& s = source("complete");
    mixer.sync(ctx);
    EXPECT_EQ(peak(), 0) << "not played yet";
    s.Play();
    mixer.sync(ctx);
    // Both loudness readings cover the first 8192 frames after a Play, so they compare the same
    // stretch of the clip.
    float full = peak(8192);
    EXPECT_GT(full, 0.1f);
    s.volume = 0.5f;
    s.Play(); // from the start again, at half the volume
    mixer.sync(ctx);
    EXPECT_NEAR(peak(8192), full * 0.5f, full * 0.02f);
    EXPECT_EQ(mixer.voices(), 1u) << "a restart replaces the voice";

    ctx.statics<AudioListener>().pause = true;
    mixer.sync(ctx);
    EXPECT_EQ(peak(), 0) << "paused";
    // Pause is lifted before the object is switched off, so it cannot be the cause of the next
    // silence.
    ctx.statics<AudioListener>().pause = false;
    s.gameObject().SetActive(false);
    mixer.sync(ctx);
    EXPECT_EQ(peak(), 0) << "its object is switched off";
    s.gameObject().SetActive(true);
    // Played afresh, so the check does not depend on the old voice resuming when the object comes
    // back.
    s.Play();
    mixer.sync(ctx);
    EXPECT_GT(peak(), 0);
    s.Stop();
    mixer.sync(ctx);
    EXPECT_EQ(peak(), 0) << "stopped";
}

TEST_F(AudioMixerTest, AClipEndsUnlessItLoops) {
    AudioSource &once = source("click"), &looped = source("place");
    looped.loop = true;
    once.Play();
    looped.Play();
    mixer.sync(ctx);
    const int seconds = AudioMixer::kRate; // both clips are shorter than a second
    // Mixes one whole second, which runs past the end of both clips; only the looped one may still
    // have a voice afterwards.
    peak(seconds);
    mixer.sync(ctx);
    EXPECT_EQ(mixer.voices(), 1u) << "the click has ended";
    EXPECT_GT(peak(seconds), 0.1f) << "the loop goes on";
}

TEST_F(AudioMixerTest, AClipThatCannotBeHadIsSilentAndToldOnce) {
    AudioSource& s = source("no-such-clip");
    s.Play();
    mixer.sync(ctx);
    // The second Play asks for the missing clip again, yet the log must still hold a single error
    // line.
    s.Play();
    mixer.sync(ctx);
    EXPECT_EQ(peak(), 0);
    auto e = errors();
    ASSERT_EQ(e.size(), 1u);
    EXPECT_NE(e[0].find("no-such-clip"), std::string::npos);
    source("../../etc/passwd").Play();
    mixer.sync(ctx);
    // The earlier call to errors() emptied the log, so this one line belongs to the path-like name
    // alone.
    EXPECT_EQ(errors().size(), 1u) << "a clip name is a plain name, never a path";
    EXPECT_EQ(peak(), 0);
}

// Ten loud clips at once: the sum is held under full scale by lowering the
// gain, never by cutting the waves flat; one clip alone passes untouched.
TEST_F(AudioMixerTest, TenVoicesAtOnceStayUnderFullScaleWithoutFlatTops) {
    AudioSource& alone = source("dig");
    alone.Play();
    mixer.sync(ctx);
    std::vector<float> one(std::size_t(AudioMixer::kRate) * 2, 0.f);
    mixer.mix(one.data(), AudioMixer::kRate);
    const std::vector<float>& dig = *mixer.clip("dig");
    // The clip holds one sample per frame while the mix holds two, so frame i is compared at 2 *
    // i, the first channel. The clip must have at least 2000 samples, since the index is not
    // checked.
    for (std::size_t i = 0; i < 2000; ++i) ASSERT_FLOAT_EQ(one[2 * i], dig[i]) << "a single clip is not limited";

    std::vector<AudioSource*> many;
    // Repeated names get a source each; the three "dig" and three "place" voices start together,
    // so their equal waves add up peak on peak.
    for (const char* name : {"dig", "dig", "place", "place", "complete", "cement", "lift", "gameover", "dig", "place"})
        many.push_back(&source(name));
    for (AudioSource* s : many) s->Play();
    mixer.sync(ctx);
    const int frames = AudioMixer::kRate;
    std::vector<float> out(std::size_t(frames) * 2, 0.f);
    mixer.mix(out.data(), frames);
    float loudest = 0;
    int flatRun = 0, longestFlat = 0;
    // Starts at 1 because each frame is compared with the one before it.
    for (int i = 1; i < frames; ++i) {
        float v = out[2 * i];
        loudest = std::max(loudest, std::abs(v));
        // Counts repeats of the previous value, and only above 0.5, so that stretches of silence
        // do not count as flat. Four frames in a row at 0.9 give 0, 1, 2, 3 and fail the check
        // below; three in a row reach 2 and pass.
        flatRun = (std::abs(v) > 0.5f && v == out[2 * (i - 1)]) ? flatRun + 1 : 0;
        longestFlat = std::max(longestFlat, flatRun);
    }
    EXPECT_LE(loudest, 0.951f);
    EXPECT_GT(loudest, 0.5f) << "still loud";
    EXPECT_LT(longestFlat, 3) << "a clipped wave sits at one value";
}

} // namespace
} // namespace gw
