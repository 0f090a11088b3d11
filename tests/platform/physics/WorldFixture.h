// A run with one scene to build physics worlds in: objects placed at a point,
// solid blocks given by their lowest corner and size, and the error lines the
// run wrote. Shared by the physics and the character tests.
#pragma once

#include "platform/core/Context.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gw::test {

struct WorldFixture : ::testing::Test {
    Log log;
    Context ctx{RunConfig{}, log};
    Scene& scene = ctx.addScene("Test", 0);

    GameObject* make(const std::string& name, Vec3 at) {
        auto o = ctx.newObject(name);
        o->transform().localPosition = at;
        return ctx.attach(std::move(o), nullptr, &scene);
    }
    // A solid box given by its lowest corner and its size.
    GameObject* block(const std::string& name, Vec3 low, Vec3 size) {
        GameObject* o = make(name, low + size * 0.5f);
        o->addComponent<BoxCollider>()->size = size;
        return o;
    }
    // The error lines written since the last call.
    std::vector<std::string> errors() {
        std::vector<std::string> out;
        for (auto& l : log.take())
            if (l.error) out.push_back(l.text);
        return out;
    }
};

} // namespace gw::test
