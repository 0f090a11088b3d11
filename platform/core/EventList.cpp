// Firing event lists and calling operations by name.
#include "platform/core/EventList.h"

#include "platform/core/Component.h"
#include "platform/core/Context.h"
#include "platform/core/GameObject.h"

namespace gw {

Arg Arg::ofObject(GameObject* o) {
    Arg a;
    a.isObject = true;
    a.object = o;
    return a;
}

bool callOperation(GameObject& target, const std::string& call, const Arg& arg, nlohmann::json& result,
                   std::string& why) {
    std::size_t dot = call.find('.');
    if (dot == std::string::npos) return why = "\"" + call + "\" is not Type.operation", false;
    std::string typeName = call.substr(0, dot), opName = call.substr(dot + 1);
    if (typeName == "GameObject") {
        if (opName != "SetActive") return why = "GameObject has no operation " + opName, false;
        if (!arg.value.is_boolean()) return why = "GameObject.SetActive expects true or false", false;
        target.SetActive(arg.value.get<bool>());
        return true;
    }
    Component* c = target.getComponent(typeName);
    if (!c) return why = target.path() + " has no " + typeName, false;
    const OpInfo* op = c->type().op(opName);
    if (!op) return why = typeName + " has no operation " + opName, false;
    if (op->takesArg && arg.value.is_null() && !arg.isObject) return why = call + " needs an argument", false;
    std::string argWhy;
    if (!op->call(*c, arg, result, argWhy)) return why = call + " " + argWhy, false;
    return true;
}

namespace {
// How deep lists are firing inside lists on this thread (the main thread: game
// code runs nowhere else), and whether a loop was cut in the current firing.
// Both are back at rest whenever no list is firing.
thread_local int firingDepth = 0;
thread_local bool loopCut = false;
} // namespace

void EventList::fire() const {
    if (firingDepth >= maxNesting) {
        if (!loopCut && context && !entries.empty()) {
            const EventEntry& e = entries.front();
            context->log().error("event lists fire one another in a loop (" + std::to_string(maxNesting) + " deep at " +
                                 e.call + " on " + (e.target ? e.target->path() : "none") + "); the firing is stopped");
        }
        loopCut = true;
        return;
    }
    ++firingDepth;
    struct Leave {
        ~Leave() {
            if (--firingDepth == 0) loopCut = false;
        }
    } leave;
    // Copied first: a call may rewrite the list that is firing.
    std::vector<EventEntry> calls = entries;
    for (std::size_t i = 0; i < calls.size() && !loopCut; ++i) {
        const EventEntry& e = calls[i];
        std::string why;
        nlohmann::json result;
        if (!e.target)
            why = "target is none";
        else if (callOperation(*e.target, e.call, e.arg, result, why))
            continue;
        if (context) context->log().error("event list call " + std::to_string(i) + " (" + e.call + "): " + why);
    }
}

} // namespace gw
