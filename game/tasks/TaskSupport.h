// What the construction tasks share: reporting configuration problems once,
// switching the parts of work spots, and moving the tool model of the tool
// tasks (DigGround, Cement, floorplacement).
#pragma once

#include "platform/core/ComponentDecl.h"
#include "platform/tween/Tween.h"

#include <set>
#include <string>

namespace gw {

class MeshRenderer;

// A scene set up wrongly (a reference not set, a spot without the child a task
// needs, an index outside a list) is told in one error line per component and
// problem, "Type on Path: what", and the step that needs the missing part is
// skipped. Problems met on every physics step are told once, not fifty times a second.
class TaskErrors {
public:
    void report(const Component& task, const std::string& why);

private:
    std::set<std::string> told_;
};

// Whether `other` carries the task's `tag`. A task whose `Tag` is empty, or an
// object tagged the same but for upper and lower case, is reported (once):
// otherwise the spot is never offered and nothing tells why.
bool takesTag(TaskErrors& errors, const Component& task, const GameObject& other, const std::string& tag);
// Whether `spot` is the one named "Special", whose work fires the task's
// `Call`. A spot named so but for upper and lower case is reported (once).
bool isSpecialSpot(TaskErrors& errors, const Component& task, const GameObject& spot);
// Sets `object` active or inactive; reports `field` as not set when it is none.
void setActiveOrReport(TaskErrors& errors, const Component& task, const Ref<GameObject>& object, const char* field,
                       bool value);
// Sets child `index` of the work spot `spot` active or inactive; reports a missing child.
void setChildActive(TaskErrors& errors, const Component& task, GameObject& spot, std::size_t index, bool value);
// The mesh renderer of `object`, or null after reporting that it has none.
MeshRenderer* rendererOf(TaskErrors& errors, const Component& task, GameObject& object);

// The rest pose of every tool model, where each tool sequence ends.
inline constexpr Vec3 toolRestPosition{0.7130661f, -0.1806602f, 0.2166138f};
inline constexpr Vec3 toolRestRotation{39.714f, -66.273f, 145.794f};

// Tween of the tool's local position (or rotation) over `seconds`, dropped
// with the task so its completion callback never outlives it. Without a tool
// a timer of the same length stands in: the sequence's steps still follow one
// another and the task is free again at the end.
Tween toolMove(Component& task, const Ref<GameObject>& tool, Vec3 to, float seconds);
Tween toolRotate(Component& task, const Ref<GameObject>& tool, Vec3 to, float seconds);

} // namespace gw
