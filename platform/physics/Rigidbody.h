// Rigid-body model: the constraints the level flow freezes and releases, and
// the body's basic settings. The physics back-end reads it.
#pragma once

#include "platform/core/ComponentDecl.h"

namespace gw {

enum class RigidbodyConstraints { None, FreezeAll };

template <>
struct EnumNames<RigidbodyConstraints> {
    static constexpr const char* names[] = {"None", "FreezeAll"};
};

class Rigidbody : public Component {
public:
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    float mass = 1;
    bool useGravity = true;
    bool isKinematic = false;

    void awake() override;

    static void describe(Describe<Rigidbody>& d);
};

} // namespace gw
