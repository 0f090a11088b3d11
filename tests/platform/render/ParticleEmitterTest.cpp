// The particle model, without a window: bursts and rates spawn what they
// must, a stopped game spawns and moves nothing, particles fall and expire.
#include "platform/render/ParticleEmitter.h"

#include "platform/core/Context.h"
#include "platform/scene/SceneReader.h"

#include <gtest/gtest.h>

namespace gw {
namespace {

// Runs a particle emitter on frames of a sixtieth of a second and checks how many particles live
// and where they are. A test loads one object, E, from scene text, so the fields pass through the
// same reader as real scene data, then steps the context and reads the emitter's count and
// particles. The log is declared before the context because the context is constructed with it.
struct ParticleEmitterTest : ::testing::Test {
    Log log;
    Context ctx{RunConfig{}, log};
    Scene& scene = ctx.addScene("Test", 0);
    ParticleEmitter& emitter(const std::string& fields) {
        // The text before the fields ends in a comma, so they must hold at least one JSON member
        // and not start with a comma.
        SceneReader(ctx).loadSceneText(
            scene,
            R"({ "objects": [ { "name": "E", "position": [0, 1, 0], "components": [ { "type": "ParticleEmitter", )" +
                fields + " } ] } ] }",
            "test.json");
        return *scene.find("E")->getComponent<ParticleEmitter>();
    }
    void seconds(double s) {
        // Rounding keeps a product just under a whole number from losing a frame: 0.3 seconds
        // gives 18 frames.
        for (long i = 0, n = std::lround(s * 60); i < n; ++i) ctx.frame(1.0 / 60);
    }
};

TEST_F(ParticleEmitterTest, ABurstSpawnsItsCountAndTheyFallAndExpire) {
    ParticleEmitter& e = emitter(R"("burst": 25, "lifetime": 0.5, "speed": 2, "spread": 20, "maxParticles": 40)");
    ctx.frame(1.0 / 60);
    EXPECT_EQ(e.alive, 0) << "nothing without a burst or a rate";
    e.Burst();
    EXPECT_EQ(e.alive, 25);
    for (const Particle& p : e.particles()) EXPECT_GT(p.velocity.y, 0) << "thrown within 20 degrees of up";
    e.Burst();
    // Two bursts ask for 50, so only 15 of the second fit.
    EXPECT_EQ(e.alive, 40) << "held to maxParticles";
    seconds(0.3);
    float highest = 0;
    for (const Particle& p : e.particles()) highest = std::max(highest, p.position.y);
    // They start at the emitter's height of 1, so this asks for a rise of more than 0.2.
    EXPECT_GT(highest, 1.2f);
    // With the 0.3 seconds before, 0.7 have passed, beyond 1.25 * 0.5 = 0.625.
    seconds(0.4);
    EXPECT_EQ(e.alive, 0) << "every one is past 1.25 times its lifetime";
}

TEST_F(ParticleEmitterTest, ARateSpawnsOverTimeAndAStoppedGameSpawnsAndMovesNothing) {
    ParticleEmitter& e = emitter(R"("rate": 30, "lifetime": 10, "maxParticles": 1000)");
    seconds(1);
    EXPECT_NEAR(e.alive, 30, 1);
    ctx.time().timeScale = 0;
    // A copy, so that later frames cannot change what the positions are compared with.
    std::vector<Particle> before = e.particles();
    seconds(1);
    EXPECT_EQ(e.alive, int(before.size())) << "none at time scale 0";
    EXPECT_EQ(e.particles()[0].position, before[0].position) << "held where they are";
    ctx.time().timeScale = 1;
    seconds(1);
    // The stopped second adds nothing later: 30 and 30 more, none of which reach the lifetime of
    // 10.
    EXPECT_NEAR(e.alive, 60, 1);
}

TEST_F(ParticleEmitterTest, UnscaledOnesFlyOnWhileTheGameIsStoppedAndAMovingOneLeavesDust) {
    ParticleEmitter& confetti = emitter(R"("unscaledTime": true, "burstOnEnable": true, "burst": 10, "lifetime": 0.4)");
    EXPECT_EQ(confetti.alive, 10) << "a burst as it is switched on";
    ctx.time().timeScale = 0;
    // One second is past 1.25 * 0.4 = 0.5, but only on the unscaled clock, as scaled time stands
    // still.
    seconds(1);
    EXPECT_EQ(confetti.alive, 0);
    ctx.time().timeScale = 1;

    scene.find("E")->SetActive(false);
    // E now carries two emitters, so the new one is kept by the reference addComponent returns
    // instead of being looked up by type.
    ParticleEmitter& dust = *scene.find("E")->addComponent<ParticleEmitter>();
    scene.find("E")->SetActive(true);
    dust.whileMoving = true;
    dust.rate = 60;
    dust.lifetime = 5;
    seconds(1);
    EXPECT_EQ(dust.alive, 0) << "standing still: no dust";
    for (int i = 0; i < 60; ++i) {
        scene.find("E")->transform().localPosition.z += 0.05f; // 3 m/s
        ctx.frame(1.0 / 60);
    }
    // One particle a frame over 60 moving frames, with a small allowance; the lifetime of 5
    // outlasts the test.
    EXPECT_NEAR(dust.alive, 59, 2);
}

TEST_F(ParticleEmitterTest, AbsurdCountsFromASceneAreHeldToAFewThousand) {
    // Two billion still fits a 32-bit int, while this rate asks for about 1.7e28 particles in one
    // frame, more than any integer type holds.
    ParticleEmitter& e = emitter(R"("burst": 2000000000, "rate": 1e30, "maxParticles": 2000000000, "lifetime": 5)");
    e.Burst();
    seconds(0.5);
    // Half a second is well within the lifetime, so the count is the cap itself and not a balance
    // of spawning and expiry.
    EXPECT_EQ(e.alive, 5000);
}

} // namespace
} // namespace gw
