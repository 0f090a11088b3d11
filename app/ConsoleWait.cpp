// The console's `waitfor`: frames until a component field holds a value, for
// results that arrive from outside the frame loop.
#include "app/ConsoleWait.h"

#include "app/Console.h"
#include "platform/core/Reflection.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

namespace gw {

namespace {

bool waitFor(Console& console, AppHost& host, const std::vector<std::string>& words, std::string& why) {
    if (words.size() < 3 || words.size() > 4) return why = "usage: waitfor OBJ Type.field VALUE [SECONDS]", false;
    GameObject* object = console.findObjectOrFail(words[0]);
    const std::string& typeField = words[1];
    const std::size_t dot = typeField.find('.');
    if (dot == std::string::npos) return why = "\"" + typeField + "\" is not Type.field", false;
    const std::string typeName = typeField.substr(0, dot);
    Component* component = object->getComponent(typeName);
    if (!component) return why = object->path() + " has no " + typeName, false;
    const FieldInfo* field = component->type().field(typeField.substr(dot + 1));
    if (!field) return why = typeName + " has no field " + typeField.substr(dot + 1), false;
    const nlohmann::json wanted = nlohmann::json::parse(words[2], nullptr, false);
    if (wanted.is_discarded()) return why = "waitfor: value " + words[2] + " is not JSON", false;
    double limit = 10;
    if (words.size() == 4) {
        char* end = nullptr;
        limit = std::strtod(words[3].c_str(), &end);
        if (*end != '\0' || !std::isfinite(limit) || limit <= 0)
            return why = "waitfor expects a number of seconds", false;
    }
    // The object may go while frames run (a scene load): look it up each time.
    const std::string designator = words[0];
    auto current = [&]() -> nlohmann::json {
        GameObject* o = console.findObject(designator);
        Component* c = o ? o->getComponent(typeName) : nullptr;
        return c ? field->get(c) : nlohmann::json();
    };
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
    nlohmann::json value = current();
    while (value != wanted) {
        if (std::chrono::steady_clock::now() >= deadline) {
            why = typeField + " of " + designator + " is " + value.dump() + ", not " + wanted.dump() + ", after " +
                  floatJson(static_cast<float>(limit)).dump() + " s";
            return false;
        }
        // Frames of no time: what comes from outside arrives and is handled,
        // while the game's clocks stand still, so a script's timings stay
        // the same however long the outside world takes.
        host.frame(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        value = current();
    }
    return true;
}

} // namespace

void addWaitCommands(Console& console, AppHost& host) {
    console.describe("waitfor", "waitfor OBJ Type.field VALUE [SECONDS]",
                     "advance frames of no game time until the field reads VALUE");
    console.addCommand("waitfor", [&console, &host](const std::vector<std::string>& words, const std::string&,
                                                    std::string& why) { return waitFor(console, host, words, why); });
}

} // namespace gw
