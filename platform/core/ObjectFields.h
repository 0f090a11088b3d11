// The fields every scene object answers without a component (GameObject.name,
// tag and activeSelf; Transform.localPosition, localEulerAngles, localScale and
// position) and its one operation (GameObject.SetActive), in one list that
// scene files, the console and event lists all read and write them through.
#pragma once

#include "platform/core/EventList.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace gw {

class GameObject;
class RefReader;

struct ObjectField {
    enum class Kind { Text, Flag, Vector };
    const char* name;     // "Transform.localScale"
    const char* sceneKey; // its key in a scene file's object entry ("scale"); null: not in scene files
    Kind kind;
    nlohmann::json (*get)(const GameObject&);
    // Stores `v` when it is a value of the field's kind; otherwise leaves the
    // object as it was and says why (the value codec's words: "expects ...").
    bool (*set)(GameObject&, const nlohmann::json& v, RefReader& refs, std::string& why);

    bool inSceneFiles() const { return sceneKey != nullptr; }
};

// Every built-in field, GameObject's first, in the order scene files apply them.
const std::vector<ObjectField>& objectFields();
// The field named `name` ("GameObject.tag"), or null.
const ObjectField* objectField(const std::string& name);
// Their names, for near misses; `sceneFilesOnly` leaves out what only the
// console may set (Transform.position, which derives from the parents).
std::vector<std::string> objectFieldNames(bool sceneFilesOnly);
// Whether `typeName` is one of the built-in names (GameObject, Transform)
// rather than a component type.
bool isObjectTypeName(const std::string& typeName);

// GameObject's operations ("SetActive"), and the one way to call them.
const std::vector<std::string>& objectOperationNames();
// Why `opName` with `arg` cannot run on an object, or empty when it can.
std::string objectOperationProblem(const std::string& opName, const Arg& arg);
// Runs it; call objectOperationProblem first.
void callObjectOperation(GameObject& target, const std::string& opName, const Arg& arg);

} // namespace gw
