// Spawning and moving particles; nothing here draws.
#include "platform/render/ParticleEmitter.h"

#include "platform/core/Context.h"
#include "platform/core/TransformMatrix.h"
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

namespace gw {
namespace {

// However a scene sets `maxParticles`, `burst` or `rate`, one emitter never holds more than this.
constexpr int kMostParticles = 5000;

// Simulates particles on the CPU: spawn() creates them for both bursts and the steady rate,
// update() ages, moves and removes them, and colorOf() and sizeOf() work out their present look
// from their age. The particle list is the shared state, and its size is copied to alive whenever
// it changes. Variation comes from one seeded sequence for each emitter, so the number and order
// of random() calls decide what is thrown.
Vec3 toVec3(const glm::vec3& v) { return {v.x, v.y, v.z}; }
float length(const Vec3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

} // namespace

float ParticleEmitter::random() {
    // The unsigned arithmetic wraps at 32 bits, which is part of the sequence.
    seed_ = seed_ * 1664525u + 1013904223u;
    // Dropping the low 8 bits leaves 24, which a float holds exactly, so the result reaches 0 but
    // stays below 1.
    return float(seed_ >> 8) / float(1u << 24);
}

// Adds up to count particles, fewer when the emitter is nearly full. They share one origin and one
// up axis, and differ in direction, speed, lifetime, spin and, with a palette, colour.
void ParticleEmitter::spawn(int count) {
    if (count <= 0) return;
    // Where they come from and which way is up for them: the object's, or a
    // point in front of the first camera.
    glm::mat4 frame = worldMatrix(&gameObject());
    glm::vec3 origin = glm::vec3(frame[3]);
    if (fromCamera) {
        std::vector<Camera*> cameras = ctx().findObjectsOfType<Camera>();
        auto it = std::find_if(cameras.begin(), cameras.end(), [](Camera* c) { return c->enabled(); });
        // With no enabled camera the object's own frame stays in use.
        if (it != cameras.end()) {
            frame = worldMatrix(&(*it)->gameObject());
            origin = glm::vec3(frame * glm::vec4(cameraOffset.x, cameraOffset.y, cameraOffset.z, 1));
        }
    }
    // The tiny nudge keeps normalize from dividing by zero when the object's up axis has been
    // scaled to nothing.
    glm::vec3 up = glm::normalize(glm::vec3(frame[1]) + glm::vec3(0, 1e-6f, 0));
    // The helper axis must not be nearly parallel to up, or the cross product would vanish; so a
    // steep up is crossed with x and others with y.
    glm::vec3 side =
        glm::normalize(glm::abs(up.y) < 0.9f ? glm::cross(up, glm::vec3(0, 1, 0)) : glm::cross(up, glm::vec3(1, 0, 0)));
    glm::vec3 other = glm::cross(up, side);
    const float maxTilt = std::clamp(spread, 0.f, 180.f) * 3.14159265f / 180.f;
    // With maxParticles 400 and 390 in flight, a burst of 24 gives 10. The result is negative when
    // maxParticles was lowered below the number in flight, and then the loop adds none.
    count = std::min(count, std::clamp(maxParticles, 0, kMostParticles) - int(particles_.size()));
    for (int i = 0; i < count; ++i) {
        // Evenly over the cap of directions within `spread` of up.
        float cosTilt = 1 - random() * (1 - std::cos(maxTilt));
        float sinTilt = std::sqrt(std::max(0.f, 1 - cosTilt * cosTilt));
        float turn = random() * 6.2831853f;
        glm::vec3 dir = up * cosTilt + (side * std::cos(turn) + other * std::sin(turn)) * sinTilt;
        Particle p;
        p.position = toVec3(origin);
        p.velocity = toVec3(dir * speed * (0.7f + 0.6f * random()));
        // The floor keeps the lifetime above zero, since colorOf() and sizeOf() divide by it.
        p.lifetime = std::max(lifetime, 0.01f) * (0.75f + 0.5f * random());
        // A number is drawn only when there is a palette, so giving one also changes the later
        // random values. With three colours, a draw of 0.5 gives 1.5 and picks index 1.
        p.color = palette.empty() ? colorStart : palette[std::size_t(random() * palette.size()) % palette.size()];
        p.spin = random() * 4 - 2;
        particles_.push_back(p);
    }
    alive = int(particles_.size());
}

void ParticleEmitter::Burst() {
    if (isActiveAndEnabled()) spawn(burst);
}

void ParticleEmitter::Clear() {
    particles_.clear();
    alive = 0;
}

void ParticleEmitter::onEnable() {
    // Forgets the last position, so a move made while switched off does not count as motion in the
    // first frame.
    placed_ = false;
    if (burstOnEnable) spawn(burst);
}

void ParticleEmitter::update() {
    const Time& time = ctx().time();
    const float dt = float(unscaledTime ? time.unscaledDeltaTime : time.deltaTime);
    if (dt <= 0) return; // a stopped game holds its particles where they are
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity.y -= gravity * dt;
        p.position = p.position + p.velocity * dt;
    }
    // Removal comes before spawning, so the places of expired particles are free for new ones in
    // the same frame.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    bool emitting = rate > 0;
    if (whileMoving) {
        Vec3 here = transform().position();
        // Speed is distance over this frame's time: 0.01 m in 0.02 s is 0.5 m/s and counts as
        // moving. The early return above keeps dt from being zero here.
        bool moving = placed_ && length(here - lastPosition_) / dt > 0.3f;
        lastPosition_ = here, placed_ = true;
        emitting = emitting && moving;
    }
    if (emitting && std::isfinite(rate)) {
        // Fractions carry over between frames: a rate of 30 at 0.05 s earns 1.5, so one particle
        // is spawned and 0.5 kept, and the next frame spawns two. The upper bound keeps the
        // conversion to int in range after a very long frame.
        owed_ = std::min(owed_ + rate * dt, float(kMostParticles));
        int whole = int(owed_);
        // The whole part is taken off even if spawn() has no room for it, so a full emitter builds
        // up no backlog.
        owed_ -= float(whole);
        spawn(whole);
    }
    alive = int(particles_.size());
}

Color ParticleEmitter::colorOf(const Particle& p) const {
    float t = std::clamp(p.age / p.lifetime, 0.f, 1.f);
    // The particle keeps its own hue and its alpha is scaled: with alpha going from 1 to 0, it has
    // half its own alpha at mid-life.
    if (!palette.empty()) return {p.color.r, p.color.g, p.color.b, p.color.a * lerp(colorStart.a, colorEnd.a, t)};
    // Without a palette the emitter's current colours are blended, so changing them also recolours
    // particles already in flight.
    return {lerp(colorStart.r, colorEnd.r, t), lerp(colorStart.g, colorEnd.g, t), lerp(colorStart.b, colorEnd.b, t),
            lerp(colorStart.a, colorEnd.a, t)};
}

float ParticleEmitter::sizeOf(const Particle& p) const {
    return std::max(0.f, lerp(sizeStart, sizeEnd, std::clamp(p.age / p.lifetime, 0.f, 1.f)));
}

void ParticleEmitter::describe(Describe<ParticleEmitter>& d) {
    d.purpose("Throws particles from its object: `burst` at once on `Burst` (or whenever switched on, with "
              "`burstOnEnable`), or `rate` a second steadily; each flies `lifetime` seconds at `speed` within `spread` "
              "degrees of the object's up axis, falls under `gravity`, and goes from `sizeStart` and `colorStart` to "
              "`sizeEnd` and `colorEnd`. Drawn as small quads facing the camera.")
        .reacts(Moment::Enable, "bursts when `burstOnEnable` is on.")
        .reacts(Moment::EveryFrame, "moves the particles and lets those past their lifetime go; spawns what `rate` "
                                    "has earned (with `whileMoving`, only while the object moves faster than 0.3 m/s). "
                                    "Game time, or real time with `unscaledTime`: a stopped game holds them.")
        .note("`palette`: each particle takes one of its colours, its alpha fading from colorStart's to colorEnd's "
              "(confetti). `fromCamera`: the particles start at `cameraOffset` in the frame of the first camera (x "
              "right, y up, z ahead), for effects over the whole view; they are drawn over the UI.")
        .note("At most `maxParticles` (and never more than 5000) fly at once; `alive` tells how many do. The same "
              "emitter throws the same "
              "particles on every run.");
    // These strings are the keys scene data uses, so renaming one breaks the scenes that set it.
    d.field("rate", &ParticleEmitter::rate)
        .field("burst", &ParticleEmitter::burst)
        .field("lifetime", &ParticleEmitter::lifetime)
        .field("speed", &ParticleEmitter::speed)
        .field("spread", &ParticleEmitter::spread)
        .field("gravity", &ParticleEmitter::gravity)
        .field("sizeStart", &ParticleEmitter::sizeStart)
        .field("sizeEnd", &ParticleEmitter::sizeEnd)
        .field("colorStart", &ParticleEmitter::colorStart)
        .field("colorEnd", &ParticleEmitter::colorEnd)
        .field("palette", &ParticleEmitter::palette)
        .field("burstOnEnable", &ParticleEmitter::burstOnEnable)
        .field("whileMoving", &ParticleEmitter::whileMoving)
        .field("unscaledTime", &ParticleEmitter::unscaledTime)
        .field("fromCamera", &ParticleEmitter::fromCamera)
        .field("cameraOffset", &ParticleEmitter::cameraOffset)
        .field("maxParticles", &ParticleEmitter::maxParticles)
        .state("alive", &ParticleEmitter::alive)
        .op("Burst", &ParticleEmitter::Burst)
        .op("Clear", &ParticleEmitter::Clear);
}

GW_COMPONENT(ParticleEmitter)

} // namespace gw
