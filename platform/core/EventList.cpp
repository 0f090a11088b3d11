// Firing event lists and calling operations by name.
#include "platform/core/EventList.h"

#include "platform/core/Component.h"
#include "platform/core/Context.h"
#include "platform/core/GameObject.h"
#include "platform/core/NearestName.h"
#include "platform/core/ObjectFields.h"
#include "platform/core/Reflection.h"

namespace gw {

// Runs wired calls of the form Type.operation on a target object and words the reason when one
// cannot run. callOperation splits the text, finds the component and then the operation in its
// TypeInfo, and hands any failure back to its caller; fire() logs it and goes on to the next
// entry. callProblem repeats the same checks without running anything, so a rule changed in one
// must be changed in the other. Nested firings share two thread-local variables, which is how a
// list deep inside can stop the ones around it.
Arg Arg::ofObject(GameObject* o) {
    Arg a;
    a.isObject = true;
    a.object = o;
    return a;
}

namespace {

// The names of the component types on `target`, with GameObject, for the near
// miss of a type it does not carry.
std::vector<std::string> typesOn(const GameObject& target) {
    std::vector<std::string> names = {"GameObject"};
    for (const auto& c : target.components()) names.push_back(c->type().name);
    return names;
}

std::string noComponent(const GameObject& target, const std::string& typeName) {
    // A type the game has is named as it is: the target just lacks it.
    const TypeInfo* known = TypeRegistry::instance().byName(typeName);
    return target.path() + " has no " + typeName + (known ? "" : didYouMean(typeName, typesOn(target)));
}

std::string noOperation(const TypeInfo& type, const std::string& opName) {
    std::vector<std::string> names;
    for (const auto& o : type.ops) names.push_back(o.name);
    return type.name + " has no operation " + opName + didYouMean(opName, names);
}

} // namespace

// " (bool)": the kind of argument an operation takes, as the reference names it.
namespace {
std::string argKindOf(const OpInfo& op) { return op.argKind ? " (" + op.argKind() + ")" : std::string(); }
} // namespace

bool callOperation(GameObject& target, const std::string& call, const Arg& arg, nlohmann::json& result,
                   std::string& why) {
    std::size_t dot = call.find('.');
    if (dot == std::string::npos) return why = "\"" + call + "\" is not Type.operation", false;
    std::string typeName = call.substr(0, dot), opName = call.substr(dot + 1);
    if (typeName == "GameObject") {
        why = objectOperationProblem(opName, arg);
        if (!why.empty()) return false;
        callObjectOperation(target, opName, arg);
        return true;
    }
    Component* c = target.getComponent(typeName);
    if (!c) return why = noComponent(target, typeName), false;
    const OpInfo* op = c->type().op(opName);
    if (!op) return why = noOperation(c->type(), opName), false;
    if (op->takesArg && arg.value.is_null() && !arg.isObject)
        return why = call + " needs an argument" + argKindOf(*op), false;
    std::string argWhy;
    if (!op->call(*c, arg, result, argWhy)) return why = call + " " + argWhy, false;
    return true;
}

std::string callProblem(const EventEntry& e) {
    if (!e.target) return {};
    GameObject& target = *e.target;
    std::size_t dot = e.call.find('.');
    if (dot == std::string::npos) return "\"" + e.call + "\" is not Type.operation";
    std::string typeName = e.call.substr(0, dot), opName = e.call.substr(dot + 1);
    const bool given = !e.arg.value.is_null() || e.arg.isObject;
    if (typeName == "GameObject") {
        return objectOperationProblem(opName, e.arg);
    }
    Component* c = target.getComponent(typeName);
    if (!c) return noComponent(target, typeName);
    const OpInfo* op = c->type().op(opName);
    if (!op) return noOperation(c->type(), opName);
    if (!op->takesArg) return given ? e.call + " takes no argument; the \"arg\" is not used" : std::string();
    if (!given) return e.call + " needs an argument" + argKindOf(*op);
    // The argument's kind, as the operation's description names it.
    const std::string kind = op->argKind ? op->argKind() : std::string();
    int n = 0;
    std::string expects;
    bool fits = true;
    if (kind == "bool") {
        expects = "expects true or false", fits = e.arg.value.is_boolean();
    } else if (kind == "int") {
        expects = "expects an integer", fits = readInt32(e.arg.value, n, true);
    } else if (kind == "float" || kind == "double") {
        expects = "expects a number", fits = e.arg.value.is_number();
    } else if (kind == "text") {
        expects = "expects a text", fits = e.arg.value.is_string();
    } else if (kind.rfind("object", 0) == 0) {
        expects = "expects an object reference", fits = e.arg.isObject;
    }
    return fits ? std::string() : e.call + " " + expects + ", got " + argText(e.arg);
}

namespace {
// How deep lists are firing inside lists on this thread (the main thread: game
// code runs nowhere else), and whether a loop was cut in the current firing.
// Both are back at rest whenever no list is firing.
thread_local int firingDepth = 0;
thread_local bool loopCut = false;
} // namespace

void EventList::fire() const {
    // The outermost list enters at depth 0, so with a limit of 64 the 65th nested list is the
    // first one refused.
    if (firingDepth >= maxNesting) {
        if (!loopCut && context && !entries.empty()) {
            const EventEntry& e = entries.front();
            context->log().error("event lists fire one another in a loop (" + std::to_string(maxNesting) + " deep at " +
                                 e.call + " on " + (e.target ? e.target->path() : "none") + "); the firing is stopped");
        }
        // Set even when nothing was logged, since this flag is what ends the loops of the lists
        // further out.
        loopCut = true;
        return;
    }
    ++firingDepth;
    // A destructor, so the depth is restored on an exception too. Only the outermost list brings
    // it to 0 and clears the cut, letting the next firing start afresh.
    struct Leave {
        ~Leave() {
            if (--firingDepth == 0) loopCut = false;
        }
    } leave;
    // Copied first: a call may rewrite the list that is firing.
    std::vector<EventEntry> calls = entries;
    // Rechecked before each entry: once a nested list cuts the loop, every list around it skips
    // its remaining calls.
    for (std::size_t i = 0; i < calls.size() && !loopCut; ++i) {
        const EventEntry& e = calls[i];
        std::string why;
        nlohmann::json result;
        if (!e.target)
            why = "target is none";
        else if (callOperation(*e.target, e.call, e.arg, result, why))
            continue;
        if (context)
            context->log().error((owner ? owner->path() + ": " : std::string()) + "event list call " +
                                 std::to_string(i) + " (" + e.call + "): " + why);
    }
}

} // namespace gw
