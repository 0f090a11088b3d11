// Particles: an emitter that throws small camera-facing quads from its object
// (a burst at once, or a steady rate), each flying for its lifetime under
// gravity while its size and colour change from start to end. The model
// moves the particles every frame, with or without a window; the renderer
// only draws what is here. Scene data, dirt thrown by a shovel:
//   { "type": "ParticleEmitter", "burst": 24, "speed": 2.5, "spread": 35, "lifetime": 0.8,
//     "sizeStart": 0.12, "sizeEnd": 0.04, "colorStart": [0.4, 0.28, 0.16, 1], "colorEnd": [0.4, 0.28, 0.16, 0] }
#pragma once

#include "platform/core/Reflection.h"

#include <cstdint>
#include <vector>

namespace gw {

struct Particle {
    Vec3 position, velocity; // world
    float age = 0, lifetime = 1;
    Color color;    // its own at birth (a pick of the palette, else colorStart)
    float spin = 0; // turns of the quad about the view axis, for confetti
};

class ParticleEmitter : public Component {
public:
    float rate = 0;       // particles a second, steadily, while enabled
    int burst = 10;       // particles of one Burst
    float lifetime = 1;   // seconds each flies (each gets 0.75 to 1.25 times this)
    float speed = 2;      // metres a second at birth
    float spread = 30;    // degrees off the object's up axis, at most
    float gravity = 9.8f; // metres a second squared, downward
    float sizeStart = 0.1f, sizeEnd = 0.1f;
    Color colorStart{1, 1, 1, 1}, colorEnd{1, 1, 1, 0};
    std::vector<Color> palette; // when given, each particle takes one of these (faded as colorStart to colorEnd)
    bool burstOnEnable = false; // a Burst whenever the object is switched on
    bool whileMoving = false;   // `rate` only while the object moves (dust behind a vehicle)
    bool unscaledTime = false;  // flies on while the game is stopped (confetti over a finished level)
    // Given: the particles come from this point in the frame of the camera
    // (x right, y up, z ahead), not from the object, and show over the UI.
    bool fromCamera = false;
    Vec3 cameraOffset{0, 0, 4};
    int maxParticles = 400;
    int alive = 0; // particles in flight

    void Burst();
    void Clear();
    const std::vector<Particle>& particles() const { return particles_; }
    // The colour and size of a particle now, from its age.
    Color colorOf(const Particle& p) const;
    float sizeOf(const Particle& p) const;

    void onEnable() override;
    void update() override;

    static void describe(Describe<ParticleEmitter>& d);

private:
    void spawn(int count);
    float random(); // 0..1, from the emitter's own seeded sequence: runs repeat

    std::vector<Particle> particles_;
    float owed_ = 0; // the part of a particle the rate has earned so far
    bool placed_ = false;
    Vec3 lastPosition_;
    std::uint32_t seed_ = 0x9e3779b9u;
};

} // namespace gw
