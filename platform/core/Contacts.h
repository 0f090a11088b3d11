// The run's trigger contacts: which pairs of objects are in contact now, the
// gate that may refuse a pair, and the delivery of the contact moments. The
// Context owns one; physics and the console report contacts through it.
#pragma once

#include "platform/core/Object.h"

#include <functional>
#include <vector>

namespace gw {

class GameObject;

enum class ContactKind { Enter, Stay, Exit };

class Contacts {
public:
    using Gate = std::function<bool(const GameObject&, const GameObject&)>;

    // Delivers a contact moment to `object`'s enabled components, `other` being
    // the other collider's object. Both must be active; an exit is delivered
    // only for a contact that is still open.
    void deliver(ContactKind kind, GameObject& object, GameObject& other);
    // Forgets every open contact of `object` (deactivated or destroyed: no exit).
    void drop(const GameObject& object);
    void setGate(Gate gate) { gate_ = std::move(gate); }

private:
    struct OpenContact {
        Ref<GameObject> object, other;
    };
    Gate gate_;
    std::vector<OpenContact> open_;
};

} // namespace gw
