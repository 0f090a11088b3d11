// The tiers of a run's services: the order they end in, highest first, in a run
// that makes them on first use, and the order a declared list must keep.
#pragma once

namespace gw {

// The tiers a run's services end in, the highest first. A service type
// declares its own (`static constexpr ServiceTier serviceTier = ...;`); one
// without is Game. A service may use those of lower tiers for as long as it
// lives, its destructor included, whatever order the run first asked for them
// in; one it gets in its constructor is made before it. Within a tier the one
// made last ends first. A run with a declared list (ServiceList) makes them in
// its order, which keeps the tiers, and so ends them in the reverse.
enum class ServiceTier {
    State,   // settings and stores others read: input, preferences, the ads setup
    Workers, // threads that hand results to the frame loop: web requests, the ad networks
    Engine,  // physics, scenes, tweens, the UI pointer
    Game,    // the game's and the SDK's per-run state
};

template <class T>
constexpr ServiceTier serviceTierOf() {
    if constexpr (requires { T::serviceTier; })
        return T::serviceTier;
    else
        return ServiceTier::Game;
}

} // namespace gw
