// The catalogue of component types that scene files, event lists and the
// console can name, each with its fields and operations.
#pragma once

#include "platform/core/TypeNotes.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace gw {

class Component;
class GameObject;
class RefReader;
struct Arg;
struct TypeInfo;

using Json = nlohmann::json;

// How a field's value is read from and written to scene data.
struct FieldInfo {
    std::string name;
    bool isReference = false; // a reference (or list of references) to scene objects
    std::function<Json(const void* owner)> get;
    // Returns false and fills `why` when the value does not fit the field.
    std::function<bool(void* owner, const Json& value, RefReader& refs, std::string& why)> set;
    // For the component reference and the console's `fields`: what the field
    // holds ("int", "object<Image>", "list<vec3>", ...), and the described
    // record it holds (or a list of) with that record's defaults, if any.
    std::string (*kind)() = nullptr;
    const TypeInfo* (*record)() = nullptr;
    Json (*recordDefaults)() = nullptr;
};

// An operation that buttons, event lists, delayed calls and the console call by name.
struct OpInfo {
    std::string name;
    bool takesArg = false;
    bool hasResult = false;
    // Returns the result (null when there is none); false + `why` when the
    // argument does not fit.
    std::function<bool(Component& self, const Arg& arg, Json& result, std::string& why)> call;
    // The kind names of the argument and the result, when there are.
    std::string (*argKind)() = nullptr;
    std::string (*resultKind)() = nullptr;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create; // null for plain records
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;
    // Documentation only: the source folder of the registration ("game/tasks"),
    // the contact moments the type listens to (momentBit set), and its notes.
    std::string folder;
    unsigned contactMoments = 0;
    TypeNotes notes;

    const FieldInfo* field(const std::string& fieldName) const;
    const OpInfo* op(const std::string& opName) const;
};

class TypeRegistry {
public:
    static TypeRegistry& instance();

    void add(std::unique_ptr<TypeInfo> info);
    const TypeInfo* byName(const std::string& name) const;
    const TypeInfo* byType(std::type_index type) const;
    // Every registered component type name, sorted.
    std::vector<std::string> componentNames() const;

private:
    std::map<std::string, std::unique_ptr<TypeInfo>> byName_;
    std::map<std::type_index, TypeInfo*> byType_;
};

// The registered description of component type T. A component class without
// GW_COMPONENT is a programming error and stops the program.
template <class T>
const TypeInfo& typeInfoOf() {
    static const TypeInfo* info = TypeRegistry::instance().byType(typeid(T));
    if (!info) std::abort();
    return *info;
}

} // namespace gw
