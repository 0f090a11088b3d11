// The trigger-contact bookkeeping of the physics world: from the pairs of
// objects touching after a step, the entry, stay and exit moments, delivered
// through Context::contact in a stable order (by the keys given with the
// pairs), so that the same run gives the same moments.
#pragma once

#include "platform/core/Object.h"

#include <cstdint>
#include <vector>

namespace gw {

class Context;
class GameObject;

class ContactTracker {
public:
    struct Touch {
        std::uint64_t keyA = 0, keyB = 0; // ordering keys, keyA < keyB
        GameObject* a = nullptr;
        GameObject* b = nullptr;
    };

    explicit ContactTracker(Context& ctx) : ctx_(ctx) {}

    // The pairs touching after this step (each pair once, in any order):
    // exits of the pairs no longer touching first, then an entry for each new
    // pair and a stay for each continuing one, both ways, in key order.
    void update(std::vector<Touch> touching);
    // Forgets the pairs of an object that went inactive or away: the engine
    // rule drops such a contact without an exit, and a later touch is a new entry.
    void forget(const GameObject& object);
    std::size_t openCount() const { return open_.size(); }

private:
    struct Open {
        std::uint64_t keyA, keyB;
        Ref<GameObject> a, b;
    };
    Context& ctx_;
    std::vector<Open> open_; // sorted by keys
};

} // namespace gw
