// Event lists: an ordered list of calls (target object, "Type.operation",
// fixed argument) that scene data wires and components fire.
#pragma once

#include "platform/core/Object.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace gw {

class Context;
class GameObject;

// The fixed argument of a call: a flag, a number, a text, or an object.
struct Arg {
    nlohmann::json value;  // null when the call has no argument
    bool isObject = false; // `object` holds the argument (possibly none)
    Ref<GameObject> object;

    static Arg none() { return {}; }
    static Arg of(nlohmann::json v) { return {std::move(v), false, {}}; }
    static Arg ofObject(GameObject* o);
};

struct EventEntry {
    Ref<GameObject> target;
    std::string call; // "Type.operation", or "GameObject.SetActive"
    Arg arg;
};

class EventList {
public:
    std::vector<EventEntry> entries;
    Context* context = nullptr; // where failures are logged; set when the list is read
    Ref<GameObject> owner;      // the object whose component holds the list, named in those lines

    // Calls every entry in order. A target that is gone or an operation that
    // cannot run is logged as an error line and skipped.
    void fire() const;
    // Lists fired from inside lists deeper than this are a loop in the scene's
    // wiring (a list that fires itself): the whole outermost firing stops there,
    // with one error line.
    static constexpr int maxNesting = 64;
    bool empty() const { return entries.empty(); }
};

// Calls `call` ("Type.op") on `target` with `arg`. Shared by event lists,
// buttons and the console. Returns false with `why` when it cannot run.
bool callOperation(GameObject& target, const std::string& call, const Arg& arg, nlohmann::json& result,
                   std::string& why);

// Why `entry` cannot run as it stands (its target has no such component or
// operation, or its argument does not fit), or empty when it can or its
// target is none. Nothing runs: a scene load checks its lists with it.
std::string callProblem(const EventEntry& entry);

} // namespace gw
