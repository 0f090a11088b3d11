// Shared helpers of the construction tasks.
#include "game/tasks/TaskSupport.h"

#include "platform/core/Context.h"
#include "platform/render/MeshRenderer.h"

#include <algorithm>
#include <cctype>

namespace gw {

void TaskErrors::report(const Component& task, const std::string& why) {
    std::string line = task.type().name + " on " + task.gameObject().path() + ": " + why;
    if (told_.insert(line).second) task.ctx().log().error(line);
}

bool takesTag(TaskErrors& errors, const Component& task, const GameObject& other, const std::string& tag) {
    if (other.tag == tag) return true;
    if (tag.empty()) {
        errors.report(task, "Tag is not set, so it takes no object (give it the tag its work carries)");
    } else if (other.tag.size() == tag.size() &&
               std::equal(tag.begin(), tag.end(), other.tag.begin(),
                          [](unsigned char a, unsigned char b) { return std::tolower(a) == std::tolower(b); })) {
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
    if (!renderer) errors.report(task, object.path() + " has no MeshRenderer");
    return renderer;
}

namespace {
Tween timer(Component& task, float seconds) {
    return tween::custom(
        task.ctx(), task, nullptr, [](float) {}, seconds);
}
} // namespace

Tween toolMove(Component& task, const Ref<GameObject>& tool, Vec3 to, float seconds) {
    if (!tool) return timer(task, seconds);
    return tween::localMove(tool->transform(), to, seconds).setLink(task);
}

Tween toolRotate(Component& task, const Ref<GameObject>& tool, Vec3 to, float seconds) {
    if (!tool) return timer(task, seconds);
    return tween::localRotate(tool->transform(), to, seconds).setLink(task);
}

} // namespace gw
