// The follow camera: behind and above the character, smoothed, pulled in by a
// wall between and never inside it, and the fixed view.
#include "platform/character/FollowCamera.h"
#include "platform/character/CharacterController.h"
#include "platform/core/Context.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "tests/platform/physics/WorldFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace gw {
namespace {

// Puts a character and a camera that follows it into a physics world, steps frames and measures
// where the camera ends up. Distances are taken from the focus, a point above the character's
// feet, and not from the feet themselves. The character gets the camera as its frame for walking
// and the camera gets the character as its target, so each test sets both links before the first
// frame.
struct FollowCameraTest : test::WorldFixture {
    void frames(int n) {
        for (int i = 0; i < n; ++i) ctx.frame(1.0 / 60);
    }
    static float distance(Vec3 a, Vec3 b) {
        Vec3 d = a - b;
        return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    }
};

TEST_F(FollowCameraTest, FollowsFromBehindSmoothlyAndIsPulledInByAWallBetween) {
    block("Floor", {-50, -1, -50}, {100, 1, 100});
    GameObject* worker = make("Worker", {0, 0, 0});
    auto* character = worker->addComponent<CharacterController>();
    GameObject* cam = make("Camera", {0, 0, 0});
    auto* follow = cam->addComponent<FollowCamera>();
    follow->target = worker;
    character->camera = cam;
    // The camera is created at the character's feet, yet two frames must bring it to its full
    // distance: the start is not smoothed.
    frames(2);
    Vec3 focus = worker->transform().position() + Vec3{0, follow->lookHeight, 0};
    Vec3 at = cam->transform().position();
    EXPECT_NEAR(distance(at, focus), follow->distance, 0.01f);
    EXPECT_LT(at.z, -3.5f); // behind: the character faces +z
    EXPECT_GT(at.y, focus.y);
    EXPECT_NEAR(cam->transform().eulerAngles().x, follow->pitch, 0.1f);
    EXPECT_NEAR(cam->transform().eulerAngles().y, 0, 0.1f);

    // Walking on, it lags a little and catches up.
    ctx.get<Input>().move = {0, 1};
    frames(30);
    float lag = distance(cam->transform().position(), worker->transform().position() + Vec3{0, 1.4f, 0});
    // The camera is behind the walker, so trailing shows as a distance greater than the set one.
    EXPECT_GT(lag, follow->distance + 0.05f);
    ctx.get<Input>().move = {};
    frames(120);
    focus = worker->transform().position() + Vec3{0, follow->lookHeight, 0};
    EXPECT_NEAR(distance(cam->transform().position(), focus), follow->distance, 0.02f);

    // A wall comes between: the camera is in front of it at once, not in it.
    float z = worker->transform().position().z;
    // The wall fills z - 2.2 to z - 1.9, between the character and a camera that stood more than
    // 3.5 behind it.
    block("Wall", {-5, 0, z - 2.2f}, {10, 4, 0.3f});
    frames(1);
    Vec3 pulled = cam->transform().position();
    EXPECT_GT(pulled.z, z - 2.2f + 0.3f + follow->radius - 0.01f);
    auto& world = ctx.get<PhysicsWorld>();
    // A capsule twice as high as its radius is a plain sphere, so this looks for shapes
    // overlapping the camera's own ball.
    EXPECT_TRUE(world.capsulePenetrations(pulled, follow->radius, 2 * follow->radius, nullptr).empty());
    // Gone again, it goes back out smoothly.
    scene.find("Wall")->SetActive(false);
    frames(1);
    // Only the way in is immediate. The full distance is well over 1 m further back, so a jump
    // there in one frame would fail here.
    EXPECT_LT(distance(cam->transform().position(), pulled), 1.0f);
    frames(120);
    EXPECT_NEAR(distance(cam->transform().position(), focus), follow->distance, 0.02f);
}

TEST_F(FollowCameraTest, TheFixedViewHoldsItsPlaceAndTheCharacterWalksInItsFrame) {
    block("Floor", {-50, -1, -50}, {100, 1, 100});
    GameObject* worker = make("Worker", {0, 0, 0});
    auto* character = worker->addComponent<CharacterController>();
    GameObject* cam = make("Camera", {0, 0, 0});
    auto* follow = cam->addComponent<FollowCamera>();
    follow->target = worker;
    follow->fixedPosition = {10, 5, 0};
    // A yaw of -90 looks along -x, from x = 10 towards the character at the origin.
    follow->fixedAngles = {30, -90, 0};
    character->camera = cam;
    follow->setFixed(true);
    frames(1);
    EXPECT_NEAR(distance(cam->transform().position(), {10, 5, 0}), 0, 1e-4f);
    // Forward in this view is -x.
    ctx.get<Input>().move = {0, 1};
    frames(60);
    EXPECT_LT(worker->transform().position().x, -2.5f);
    EXPECT_NEAR(distance(cam->transform().position(), {10, 5, 0}), 0, 1e-4f);
    follow->setFixed(false);
    // No frame runs after setFixed(false), so the call itself must place the camera behind the
    // character, without gliding over from the fixed spot.
    EXPECT_NEAR(distance(cam->transform().position(), worker->transform().position() + Vec3{0, 1.4f, 0}),
                follow->distance, 0.01f);
}

} // namespace
} // namespace gw
