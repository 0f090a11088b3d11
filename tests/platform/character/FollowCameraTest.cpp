// The follow camera: behind and above the character, smoothed, rising over a
// wall between (pulled in only under a roof) and never inside it, meshes
// between shown see-through, an event framed beside the character, and the
// fixed view.
#include "platform/character/FollowCamera.h"
#include "platform/character/CharacterController.h"
#include "platform/core/Context.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/MeshRenderer.h"
#include "tests/platform/physics/WorldFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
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

TEST_F(FollowCameraTest, FollowsFromBehindSmoothlyAndRisesOverAWallBetween) {
    block("Floor", {-50, -1, -50}, {100, 1, 100});
    GameObject* worker = make("Worker", {0, 0, 0});
    auto* character = worker->addComponent<CharacterController>();
    GameObject* cam = make("Camera", {0, 0, 0});
    auto* follow = cam->addComponent<FollowCamera>();
    follow->target = worker;
    character->camera = cam;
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
    EXPECT_GT(lag, follow->distance + 0.05f);
    ctx.get<Input>().move = {};
    frames(120);
    focus = worker->transform().position() + Vec3{0, follow->lookHeight, 0};
    EXPECT_NEAR(distance(cam->transform().position(), focus), follow->distance, 0.02f);

    // Walking back towards a wall behind it, the wall comes between: the
    // camera rises over it smoothly (no jump in a frame) and is never inside it.
    float z = worker->transform().position().z;
    GameObject* wall = block("Wall", {-5, 0, z - 8}, {10, 4, 0.3f});
    auto& world = ctx.get<PhysicsWorld>();
    Vec3 before = cam->transform().position();
    ctx.get<Input>().move = {0, -1};
    for (int i = 0; i < 60 * 4; ++i) {
        if (i == 60 * 2) ctx.get<Input>().move = {};
        frames(1);
        Vec3 at = cam->transform().position();
        EXPECT_LT(distance(at, before), 0.5f) << "frame " << i;
        EXPECT_TRUE(world.capsulePenetrations(at, follow->radius, 2 * follow->radius, nullptr).empty()) << i;
        before = at;
    }
    focus = worker->transform().position() + Vec3{0, follow->lookHeight, 0};
    ASSERT_LT(worker->transform().position().z, z - 5.5f);
    Vec3 risen = cam->transform().position();
    EXPECT_GT(cam->transform().eulerAngles().x, follow->pitch + 5);
    EXPECT_FALSE(world.raycast(risen, focus, character).hit) << "the character is in view";
    EXPECT_NEAR(distance(risen, focus), follow->distance, 0.05f) << "it rose instead of coming in";
    // Gone again, it goes back down smoothly.
    wall->SetActive(false);
    frames(1);
    EXPECT_LT(distance(cam->transform().position(), risen), 1.0f);
    frames(240);
    EXPECT_NEAR(distance(cam->transform().position(), focus), follow->distance, 0.02f);
    EXPECT_NEAR(cam->transform().eulerAngles().x, follow->pitch, 0.1f);

    // Under a roof, where rising is no help, it comes in under it, not into it.
    Vec3 w = worker->transform().position();
    block("Roof", {w.x - 10, 2.6f, w.z - 10}, {20, 0.3f, 20});
    frames(120);
    Vec3 under = cam->transform().position();
    EXPECT_LT(under.y, 2.6f);
    EXPECT_TRUE(world.capsulePenetrations(under, follow->radius, 2 * follow->radius, nullptr).empty());
    EXPECT_FALSE(world.raycast(under, focus, character).hit);
}

// A mesh between the camera and the character (the mixer truck, a
// scaffold) is drawn see-through while it is between, and as it was after; a
// marker that is see-through already is left alone.
TEST_F(FollowCameraTest, AMeshBetweenIsShownSeeThroughWhileItIsBetween) {
    block("Floor", {-50, -1, -50}, {100, 1, 100});
    GameObject* worker = make("Worker", {0, 0, 0});
    auto* character = worker->addComponent<CharacterController>();
    GameObject* cam = make("Camera", {0, 0, 0});
    auto* follow = cam->addComponent<FollowCamera>();
    follow->target = worker;
    character->camera = cam;
    auto solid = std::make_shared<Material>(Material{"Truck", {0.8f, 0.2f, 0.1f, 1}, ""});
    auto glass = std::make_shared<Material>(Material{"Guide", {0.1f, 0.8f, 1, 0.85f}, ""});
    frames(2);
    // Both on the line from the camera to the head, half-way.
    Vec3 mid = (cam->transform().position() + Vec3{0, follow->lookHeight, 0}) * 0.5f;
    GameObject* truck = make("Truck", mid);
    truck->transform().localScale = {3, 1, 1};
    auto* truckMesh = truck->addComponent<MeshRenderer>();
    truckMesh->material = solid;
    GameObject* marker = make("Marker", mid + Vec3{0, 0, 0.6f});
    auto* markerMesh = marker->addComponent<MeshRenderer>();
    markerMesh->material = glass;
    frames(30);
    ASSERT_TRUE(truckMesh->material);
    EXPECT_EQ(truckMesh->material->name, "Truck") << "the name the tasks and the bot see stays";
    EXPECT_NEAR(truckMesh->material->color.a, follow->seeThrough, 0.01f);
    EXPECT_EQ(markerMesh->material, glass);
    // A see-through marker the camera is inside fades further.
    marker->transform().localPosition = cam->transform().position();
    frames(30);
    EXPECT_LT(markerMesh->material->color.a, glass->color.a);
    marker->transform().localPosition = mid + Vec3{0, 0, 0.6f};
    frames(30);
    EXPECT_EQ(markerMesh->material, glass);
    // The character walks away to the side: the truck is drawn as it was.
    ctx.get<Input>().move = {1, 0};
    frames(120);
    ctx.get<Input>().move = {};
    frames(60);
    EXPECT_EQ(truckMesh->material, solid);
    // Disabled while a mesh is faded, the camera leaves it as it was.
    truck->transform().localPosition =
        (cam->transform().position() + worker->transform().position()) * 0.5f + Vec3{0, follow->lookHeight * 0.5f, 0};
    frames(30);
    EXPECT_NE(truckMesh->material, solid);
    follow->setEnabled(false);
    EXPECT_EQ(truckMesh->material, solid);
}

// An event a level is about (the excavator coming over) is kept in view
// beside the character for frameTime seconds, then the camera comes back.
TEST_F(FollowCameraTest, AFramedEventIsInViewBesideTheCharacterForAWhile) {
    block("Floor", {-50, -1, -50}, {100, 1, 100});
    GameObject* worker = make("Worker", {0, 0, 0});
    auto* character = worker->addComponent<CharacterController>();
    GameObject* cam = make("Camera", {0, 0, 0});
    auto* follow = cam->addComponent<FollowCamera>();
    follow->target = worker;
    follow->frameTime = 3;
    character->camera = cam;
    GameObject* excavator = make("Excavator", {14, 0, 6});
    frames(2);
    follow->frame(excavator);
    frames(90);
    Vec3 at = cam->transform().position();
    auto inFront = [&](Vec3 p) { // the angle from the view's axis to p, in degrees
        Vec3 look = (worker->transform().position() + excavator->transform().position()) * 0.5f - at;
        Vec3 to = p - at;
        float c = (look.x * to.x + look.y * to.y + look.z * to.z) / (distance(look, {}) * distance(to, {}));
        return std::acos(std::clamp(c, -1.0f, 1.0f)) * 180 / 3.14159265f;
    };
    EXPECT_LT(inFront(excavator->transform().position()), 27.0f) << "the event is in the picture";
    EXPECT_LT(inFront(worker->transform().position()), 27.0f) << "and so is the character";
    frames(60 * 5);
    Vec3 focus = worker->transform().position() + Vec3{0, follow->lookHeight, 0};
    EXPECT_NEAR(distance(cam->transform().position(), focus), follow->distance, 0.05f);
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
