// The character's console commands: they write the run's Input.move as the
// window's keys and the joystick do, and advance frames as `seconds` does.
#include "app/ConsoleCharacter.h"

#include "app/Console.h"
#include "platform/character/CharacterController.h"
#include "platform/character/MoveInput.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Reflection.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace gw {

namespace {

// Registers three console commands that drive the player's character through the run's shared
// Input instead of moving it directly. `move` and `walkto` parse their words, turn seconds into a
// frame count, then write Input.move before each host.frame(); once the walk has arrived or run
// its time they zero it, or the character would go on walking in later frames. `walkto` steers
// anew from the current positions on each turn, and `where` only reads the position. Wrong usage
// and failed walks are reported by filling `why` and returning false.
bool number(const std::string& text, double& value) {
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    // Empty text needs its own test, because strtod then stops on the terminator and looks like a
    // full parse. "2x" fails on the leftover x, and "inf" or "nan" on isfinite.
    return !text.empty() && *end == '\0' && std::isfinite(value);
}

// Frames that make up `seconds` of unscaled time, as `seconds` counts them.
bool framesFor(double seconds, double dt, long& frames) {
    // The INT32_MAX bound keeps the cast to long in range even where long has 32 bits.
    if (!std::isfinite(seconds) || seconds < 0 || seconds / dt > INT32_MAX) return false;
    // A part of a frame counts as a whole one: 0.05 s at a dt of 0.02 is 2.5, so 3 frames. Taking
    // off 1e-9 keeps a quotient that rounding left at 3.0000000000000004 from becoming 4.
    frames = static_cast<long>(std::ceil(seconds / dt - 1e-9));
    return true;
}

std::string text(const Vec3& v) { return FieldCodec<Vec3>::write(v).dump(); }

// Where a walk ended, to the centimetre: enough to see, and stable to compare.
std::string roughly(const Vec3& v) {
    // Adding 0.0f turns negative zero into plain zero: -0.001 rounds to -0, which would otherwise
    // print with a minus sign.
    auto cm = [](float f) { return std::round(f * 100) / 100 + 0.0f; };
    return text({cm(v.x), cm(v.y), cm(v.z)});
}

std::string metres(float d) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", d);
    return buf;
}

CharacterController* character(AppHost& host, std::string& why) {
    auto* c = host.ctx().findObjectOfType<CharacterController>();
    if (!c) why = "no active CharacterController";
    return c;
}

} // namespace

// The commands keep references to `host` and `console`, so both must outlive the commands' use.
void addCharacterCommands(Console& console, AppHost& host) {
    console.describe("move", "move X Z SECONDS", "the player's movement input in the camera's frame, held for SECONDS");
    console.addCommand("move", [&host](const std::vector<std::string>& w, const std::string&, std::string& why) {
        double x = 0, z = 0, seconds = 0;
        long frames = 0;
        if (w.size() != 3 || !number(w[0], x) || !number(w[1], z) || !number(w[2], seconds) ||
            !framesFor(seconds, host.options().dt, frames)) {
            why = "usage: move X Z SECONDS (numbers; X right, Z forward, in the camera's frame)";
            return false;
        }
        double len = std::sqrt(x * x + z * z);
        // Only input longer than 1 is scaled back, so a diagonal is no faster than a straight
        // line: 3 4 becomes 0.6 0.8, while 0.3 0 stays a slow walk.
        if (len > 1) x /= len, z /= len;
        host.ctx().get<Input>().move = {static_cast<float>(x), static_cast<float>(z)};
        for (long i = 0; i < frames; ++i) {
            // Written again before each frame, so the input holds for the whole time whatever a
            // frame does to it.
            host.ctx().get<Input>().move = {static_cast<float>(x), static_cast<float>(z)};
            host.frame();
        }
        host.ctx().get<Input>().move = {};
        return true;
    });

    console.describe("walkto", "walkto OBJ [SECONDS]", "walk the character straight at OBJ");
    console.addCommand(
        "walkto", [&console, &host](const std::vector<std::string>& w, const std::string&, std::string& why) {
            // The time-out message below spells this default out as "10"; change both together.
            double seconds = 10;
            long frames = 0;
            if (w.empty() || w.size() > 2 || (w.size() == 2 && (!number(w[1], seconds) || seconds <= 0)) ||
                !framesFor(seconds, host.options().dt, frames)) {
                why = "usage: walkto OBJ [SECONDS]";
                return false;
            }
            GameObject* target = console.findObjectOrFail(w[0]);
            // An object the player cannot see is most likely not the one meant.
            if (!target->activeInHierarchy())
                console.note(target->path() + " is inactive: the walk goes to a place the player is not shown");
            // Frames run between the turns of the loop and may destroy the target, so it is held
            // as a Ref and tested on each turn rather than kept as a bare pointer.
            Ref<GameObject> goal(target);
            constexpr float Arrived = 0.1f;   // metres, on the level
            constexpr double Patience = 0.5;  // seconds of game time to gain `Progress`
            constexpr float Progress = 0.05f; // metres
            WalkProgress progress(Patience, Progress);
            for (long i = 0;; ++i) {
                // Looked up on each turn, since the frame just run may have removed or replaced
                // the character.
                CharacterController* c = character(host, why);
                if (!c) return false;
                if (!goal) {
                    host.ctx().get<Input>().move = {};
                    why = "walkto " + w[0] + ": the object is gone";
                    return false;
                }
                Vec3 from = c->transform().position(), to = goal->transform().position();
                // Height is left out, so a target 3 along x, 4 along z and 2 higher is 5 m away,
                // and standing below it counts as arriving.
                Vec3 way{to.x - from.x, 0, to.z - from.z};
                float distance = std::sqrt(way.x * way.x + way.z * way.z);
                // Tested before the stall and time checks, so a walk that arrives with its last
                // frame still succeeds.
                if (distance <= Arrived) break;
                Context& ctx = host.ctx();
                if (i == 0) {
                    progress.restart(distance, ctx.time().time);
                } else if (progress.stalled(distance, ctx.time().time)) {
                    ctx.get<Input>().move = {};
                    why = "walkto " + w[0] + ": blocked at " + roughly(from) + ", " + metres(distance) + " m short";
                    return false;
                }
                if (i >= frames) {
                    ctx.get<Input>().move = {};
                    why = "walkto " + w[0] + ": not there after " + (w.size() == 2 ? w[1] : std::string("10")) +
                          " s; at " + text(from);
                    return false;
                }
                // Slower on the last step so it does not overshoot.
                float stepLength = c->walkSpeed * static_cast<float>(ctx.time().fixedDeltaTime);
                // With a step of 0.2 m and 0.15 m to go the strength is 0.75; farther away it is
                // capped at 1. A step length of zero gives 0 rather than a division by zero.
                float strength = stepLength > 0 ? std::min(1.0f, distance / stepLength) : 0.0f;
                ctx.get<Input>().move = moveInputToward(c->camera.get(), way.x, way.z, strength);
                host.frame();
            }
            host.ctx().get<Input>().move = {};
            return true;
        });

    console.describe("where", "where", "the character's world position: where = [x,y,z]");
    console.addCommand("where",
                       [&console, &host](const std::vector<std::string>& w, const std::string&, std::string& why) {
                           if (!w.empty()) {
                               why = "usage: where";
                               return false;
                           }
                           CharacterController* c = character(host, why);
                           if (!c) return false;
                           console.out() << "where = " << text(c->transform().position()) << "\n";
                           return true;
                       });
}

} // namespace gw
