// Shared helpers of the construction tasks.
#include "game/tasks/TaskSupport.h"

#include "platform/core/Context.h"
#include "platform/render/MeshRenderer.h"

#include <algorithm>
#include <cctype>

namespace gw {

// Gives the tasks one way to handle unset references and near-miss names: report and carry on.
// Each message is built from the task's type, its path and the reason, and `told_` lets an
// identical line through once per TaskErrors, so checks that run every frame do not flood the log;
// a different index in the text makes a new line. The helpers below report through this and then
// skip the action, return false or hand back null, while the tool tweens replace a missing tool
// with a plain wait.
void TaskErrors::report(const Component& task, const std::string& why) {
    std::string line = task.type().name + " on " + task.gameObject().path() + ": " + why;
    if (told_.insert(line).second) task.ctx().log().error(line);
}

namespace {
bool sameButForCase(const std::string& a, const std::string& b) {
    // The sizes are compared first because `std::equal` reads as many characters of `b` as `a`
    // has. The characters are taken as unsigned since `std::tolower` is undefined for negative
    // values other than EOF.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}
} // namespace

bool isSpecialSpot(TaskErrors& errors, const Component& task, const GameObject& spot) {
    static const std::string special = "Special";
    if (spot.name == special) return true;
    // An exact match has already returned, so a match here differs in case alone: "special" is
    // reported and still gives false.
    if (sameButForCase(spot.name, special))
        errors.report(task, spot.path() + " is named \"" + spot.name +
                                "\", not \"Special\": names count upper and lower case, so its work fires no Call");
    return false;
}

bool takesTag(TaskErrors& errors, const Component& task, const GameObject& other, const std::string& tag) {
    if (other.tag == tag) return true;
    // Only an unset tag or a difference in case is reported. An object with an unrelated tag is
    // ordinary traffic through the volume and is refused silently.
    if (tag.empty()) {
        errors.report(task, "Tag is not set, so it takes no object (give it the tag its work carries)");
    } else if (sameButForCase(other.tag, tag)) {
        errors.report(task, other.path() + " is tagged \"" + other.tag + "\", not \"" + tag +
                                "\": tags count upper and lower case, so it is not taken");
    }
    return false;
}

void setActiveOrReport(TaskErrors& errors, const Component& task, const Ref<GameObject>& object, const char* field,
                       bool value) {
    if (object)
        object->SetActive(value);
    else
        errors.report(task, std::string(field) + " is not set");
}

void setChildActive(TaskErrors& errors, const Component& task, GameObject& spot, std::size_t index, bool value) {
    if (GameObject* part = spot.child(index))
        part->SetActive(value);
    else
        errors.report(task, "spot " + spot.path() + " has no child " + std::to_string(index));
}

MeshRenderer* rendererOf(TaskErrors& errors, const Component& task, GameObject& object) {
    auto* renderer = object.getComponent<MeshRenderer>();
    // The null is still returned after the report, so the caller has to test the result before
    // using it.
    if (!renderer) errors.report(task, object.path() + " has no MeshRenderer");
    return renderer;
}

namespace {
// A tween that changes nothing and lasts `seconds`; it stands in for a tool's movement.
Tween timer(Component& task, float seconds) {
    return tween::custom(
        task.ctx(), task, nullptr, [](float) {}, seconds);
}
} // namespace

Tween toolMove(Component& task, const Ref<GameObject>& tool, Vec3 to, float seconds) {
    // A missing tool still yields a tween of the same length, so whatever the caller chains to it
    // keeps its timing. No report is made here.
    if (!tool) return timer(task, seconds);
    return tween::localMove(tool->transform(), to, seconds).setLink(task);
}

Tween toolRotate(Component& task, const Ref<GameObject>& tool, Vec3 to, float seconds) {
    if (!tool) return timer(task, seconds);
    return tween::localRotate(tool->transform(), to, seconds).setLink(task);
}

} // namespace gw
