// What a component's description says about it beyond its fields and
// operations: its purpose, the moments it reacts to, the special names it
// looks for and the preference keys it keeps. The component reference and the
// console's `fields` show it; the engine never reads it.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace gw {

// The moments of Component.h a designer may need to know a component acts at.
enum class Moment {
    Creation,
    Enable,
    FirstFrame,
    EveryFrame,
    PhysicsStep,
    ContactEnter,
    ContactStay,
    ContactExit,
    Disable
};

// "first frame", "contact stay", ...: as the reference writes a moment.
inline const char* momentName(Moment moment) {
    switch (moment) {
    case Moment::Creation: return "creation";
    case Moment::Enable: return "enable";
    case Moment::FirstFrame: return "first frame";
    case Moment::EveryFrame: return "every frame";
    case Moment::PhysicsStep: return "physics step";
    case Moment::ContactEnter: return "contact enter";
    case Moment::ContactStay: return "contact stay";
    case Moment::ContactExit: return "contact exit";
    case Moment::Disable: return "disable";
    }
    return "?";
}
// A moment as a bit of a set (the contact moments a type listens to).
constexpr unsigned momentBit(Moment moment) { return 1u << static_cast<unsigned>(moment); }

struct TypeNotes {
    struct Reaction {
        Moment moment;
        std::string text;
    };
    using Named = std::pair<std::string, std::string>; // name, what it means

    std::string purpose;             // one line for a designer; empty: not written yet
    std::vector<Reaction> reactions; // in the order written
    std::vector<Named> specialNames; // object names and tags looked for
    std::vector<Named> savedKeys;    // preference keys read or written
    std::vector<std::string> notes;  // anything else a designer must know
};

} // namespace gw
