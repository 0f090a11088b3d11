// The built-in fields and operation of every scene object, by name.
#include "platform/core/ObjectFields.h"

#include "platform/core/GameObject.h"
#include "platform/core/NearestName.h"
#include "platform/core/Reflection.h"

namespace gw {

namespace {

// Keeps one table of built-in fields, each row pairing a name with a getter and a setter, and
// answers lookups by name from it. Getters turn the object's values into JSON. Setters decode into
// a temporary first and touch the object only once the codec accepts the value, so a refused one
// changes nothing. Operations stand apart from the table: objectOperationProblem judges a call,
// and callObjectOperation then runs it without checking the argument again.
template <class T>
bool readInto(T& out, const nlohmann::json& v, RefReader& refs, std::string& why) {
    T value{};
    if (!FieldCodec<T>::read(value, v, refs, why)) return false;
    out = std::move(value);
    return true;
}

Json vec3(const Vec3& v) { return FieldCodec<Vec3>::write(v); }

using Kind = ObjectField::Kind;

// The setters and getters are plain function pointers, so these lambdas cannot capture anything.
// Row order is what objectFields() and objectFieldNames() hand out.
const std::vector<ObjectField> fields = {
    {"GameObject.name", "name", Kind::Text, [](const GameObject& o) -> Json { return o.name; },
     [](GameObject& o, const Json& v, RefReader& r, std::string& why) { return readInto(o.name, v, r, why); }},
    {"GameObject.tag", "tag", Kind::Text, [](const GameObject& o) -> Json { return o.tag; },
     [](GameObject& o, const Json& v, RefReader& r, std::string& why) { return readInto(o.tag, v, r, why); }},
    {"GameObject.activeSelf", "active", Kind::Flag, [](const GameObject& o) -> Json { return o.activeSelf(); },
     [](GameObject& o, const Json& v, RefReader& r, std::string& why) {
         // The flag is changed through SetActive rather than stored directly, so it is decoded
         // into a local first.
         bool active = true;
         if (!readInto(active, v, r, why)) return false;
         o.SetActive(active);
         return true;
     }},
    {"Transform.localPosition", "position", Kind::Vector,
     [](const GameObject& o) { return vec3(o.transform().localPosition); },
     [](GameObject& o, const Json& v, RefReader& r, std::string& why) {
         return readInto(o.transform().localPosition, v, r, why);
     }},
    {"Transform.localEulerAngles", "rotation", Kind::Vector,
     [](const GameObject& o) { return vec3(o.transform().localEulerAngles); },
     [](GameObject& o, const Json& v, RefReader& r, std::string& why) {
         return readInto(o.transform().localEulerAngles, v, r, why);
     }},
    {"Transform.localScale", "scale", Kind::Vector, [](const GameObject& o) { return vec3(o.transform().localScale); },
     [](GameObject& o, const Json& v, RefReader& r, std::string& why) {
         return readInto(o.transform().localScale, v, r, why);
     }},
    // The world position derives from the parents: a scene file places an
    // object by its local values only.
    {"Transform.position", nullptr, Kind::Vector, [](const GameObject& o) { return vec3(o.transform().position()); },
     [](GameObject& o, const Json& v, RefReader& r, std::string& why) {
         // A world position is not stored as read: setPosition takes it, and only after decoding
         // succeeded.
         Vec3 p;
         if (!readInto(p, v, r, why)) return false;
         o.transform().setPosition(p);
         return true;
     }},
};

// A name added here also needs its own branch in objectOperationProblem and in
// callObjectOperation.
const std::vector<std::string> operations = {"SetActive"};

} // namespace

const std::vector<ObjectField>& objectFields() { return fields; }

// Names match exactly, case included. The pointer leads into the constant table, so callers may
// keep it but must not free it.
const ObjectField* objectField(const std::string& name) {
    for (const ObjectField& f : fields)
        if (name == f.name) return &f;
    return nullptr;
}

std::vector<std::string> objectFieldNames(bool sceneFilesOnly) {
    std::vector<std::string> names;
    for (const ObjectField& f : fields)
        if (!sceneFilesOnly || f.inSceneFiles()) names.push_back(f.name);
    return names;
}

bool isObjectTypeName(const std::string& typeName) { return typeName == "GameObject" || typeName == "Transform"; }

const std::vector<std::string>& objectOperationNames() { return operations; }

std::string objectOperationProblem(const std::string& opName, const Arg& arg) {
    if (opName != "SetActive") return "GameObject has no operation " + opName + didYouMean(opName, operations);
    // Only a JSON boolean passes; 1 or "true" is refused, because get<bool>() in
    // callObjectOperation throws on any other type.
    if (!arg.value.is_boolean()) return "GameObject.SetActive expects true or false, got " + argText(arg);
    return {};
}

void callObjectOperation(GameObject& target, const std::string& opName, const Arg& arg) {
    // An unknown operation name does nothing here; the message for it comes from
    // objectOperationProblem.
    if (opName == "SetActive") target.SetActive(arg.value.get<bool>());
}

} // namespace gw
