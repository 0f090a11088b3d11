// The engine services the SDK reaches through the per-run context: the run's
// web requests and the instantiation of a scene template.
#pragma once

#include "platform/core/ServiceTier.h"
#include "platform/net/Net.h"

#include <functional>
#include <string>

namespace gw {

class Context;
class GameObject;

// The run's network service (one worker for the whole run, started with its
// first request).
struct RunNet {
    static constexpr ServiceTier serviceTier = ServiceTier::Workers;
    explicit RunNet(Context& ctx);
    Net net;
};
Net& runNet(Context& ctx);

// Instantiates the template `name` at the world origin under `parent`; null
// with `why` when it cannot be found or read.
GameObject* spawnTemplate(Context& ctx, const std::string& name, GameObject* parent, std::string& why);

// How templates are made in this run; tests may install their own.
struct TemplateSpawner {
    std::function<GameObject*(Context&, const std::string&, GameObject*, std::string&)> spawn;
};

} // namespace gw
