// Trigger contacts: open pairs, the gate, and the moments they deliver.
#include "platform/core/Contacts.h"

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

#include <algorithm>

namespace gw {

// Pairs are ordered: (A, B) and (B, A) are separate entries, and one call reaches only the
// components on `object`.
void Contacts::deliver(ContactKind kind, GameObject& object, GameObject& other) {
    if (!object.activeInHierarchy() || !other.activeInHierarchy()) return;
    if (gate_ && !gate_(object, other)) {
        // A refused pair is forgotten without an exit, so a later Exit finds nothing open and is
        // dropped.
        std::erase_if(open_, [&](const OpenContact& c) { return c.object == &object && c.other == &other; });
        return;
    }
    auto open = std::find_if(open_.begin(), open_.end(),
                             [&](const OpenContact& c) { return c.object == &object && c.other == &other; });
    if (kind == ContactKind::Exit) {
        if (open == open_.end()) return;
        open_.erase(open);
    } else if (open == open_.end()) {
        // A Stay with no earlier Enter also opens the pair, so its Exit will get through.
        open_.push_back({&object, &other});
    }
    Ref<GameObject> otherRef(&other);
    // Handlers can destroy objects or change the component list, so the loop runs over weak
    // references taken beforehand and rechecks each one before its call.
    std::vector<Ref<Component>> targets;
    for (auto& c : object.components())
        if (c->live_) targets.emplace_back(c.get());
    for (auto& ref : targets) {
        Component* c = ref.get();
        if (!c || !c->live_ || !otherRef) continue;
        switch (kind) {
        case ContactKind::Enter: c->onTriggerEnter(other); break;
        case ContactKind::Stay: c->onTriggerStay(other); break;
        case ContactKind::Exit: c->onTriggerExit(other); break;
        }
    }
}

void Contacts::drop(const GameObject& object) {
    // Matches `object` on either side, and also clears pairs whose references have gone null.
    std::erase_if(open_, [&](const OpenContact& c) {
        return !c.object || !c.other || c.object.get() == &object || c.other.get() == &object;
    });
}

} // namespace gw
