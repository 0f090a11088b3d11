// One description per type: a component (or a plain record such as a list of
// briefing pages) names its fields and operations once, beside its class:
//
//   void GenericCounter::describe(Describe<GenericCounter>& d) {
//       d.purpose("Counts the finished steps of a level ...").reacts(Moment::EveryFrame, "fires `Call` ...");
//       d.field("total", &GenericCounter::total).op("doit", &GenericCounter::doit);
//   }
//   GW_COMPONENT(GenericCounter)
//
// The purpose, moments, special names, saved keys and notes only feed the
// component reference (`groundwork --reference`); the engine never reads them.
//
// Field values travel as JSON (scene files, the console); the codecs below
// convert each C++ field type.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/ComponentDecl.h"
#include "platform/core/EventList.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/NearestName.h"
#include "platform/core/RefReader.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/ValueText.h"

#include <charconv>
#include <cmath>
#include <concepts>
#include <cstdlib>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

namespace gw {

// A float as the shortest decimal that reads back as the same float.
Json floatJson(float value);
std::string objectRefText(const GameObject* object); // "@Path" or null-text "none"
// A JSON integer within 32 bits; `integralFloats` also takes 3.0 as 3.
bool readInt32(const Json& v, int& out, bool integralFloats);
// A JSON number within the range of a float.
bool readFloat(const Json& v, float& out);
// Whether `v` is the text `text` (without making a JSON value of it to compare).
inline bool isText(const Json& v, std::string_view text) {
    return v.is_string() && v.get_ref<const std::string&>() == text;
}

template <class T>
struct FieldKind; // the kind name of a field type, for the reference (below)
template <class A>
struct ArgKind; // the kind name of an operation's argument

template <class T>
concept Described = requires(Describe<T>& d) {
    T::describe(d);
};

template <class T>
class Describe {
public:
    explicit Describe(TypeInfo& info) : info_(info) {}

    // `member` may be declared in a base class of T.
    template <class M, class B>
    requires std::is_base_of_v<B, T> Describe& field(const char* name, M B::*member) {
        FieldInfo f;
        f.name = name;
        f.isReference = FieldCodec<M>::isReference;
        f.get = [member](const void* owner) { return FieldCodec<M>::write(static_cast<const T*>(owner)->*member); };
        f.set = [member](void* owner, const Json& v, RefReader& refs, std::string& why) {
            return FieldCodec<M>::read(static_cast<T*>(owner)->*member, v, refs, why);
        };
        f.kind = &FieldKind<M>::name;
        f.record = &FieldKind<M>::record;
        f.recordDefaults = &FieldKind<M>::recordDefaults;
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A field that tells what the component is doing: read like any field (the
    // console's `get`, the reference), refused when a scene file or `set` writes it.
    template <class M, class B>
    requires std::is_base_of_v<B, T> Describe& state(const char* name, M B::*member) {
        field(name, member);
        info_.fields.back().set = [](void*, const Json&, RefReader&, std::string& why) {
            return why = "is read-only: it tells what the component is doing", false;
        };
        return *this;
    }

    template <class R, class B, class... A>
    requires std::is_base_of_v<B, T> Describe& op(const char* name, R (B::*fn)(A...)) {
        static_assert(sizeof...(A) <= 1, "operations take nothing or one argument");
        OpInfo o;
        o.name = name;
        o.takesArg = sizeof...(A) == 1;
        o.hasResult = !std::is_void_v<R>;
        o.call = [fn](Component& self, const Arg& arg, Json& result, std::string& why) {
            return invoke<R, B, A...>(static_cast<T&>(self), fn, arg, result, why);
        };
        if constexpr (sizeof...(A) == 1) o.argKind = &ArgKind<std::decay_t<A>...>::name;
        if constexpr (!std::is_void_v<R>) o.resultKind = &FieldKind<std::decay_t<R>>::name;
        info_.ops.push_back(std::move(o));
        return *this;
    }

    // What the component reference tells a designer; the engine never reads it.
    // One line each, written as the designer would ask: what is it for, when
    // does it act, which names and saved keys does it use.
    Describe& purpose(std::string text) {
        info_.notes.purpose = std::move(text);
        return *this;
    }
    Describe& reacts(Moment moment, std::string text) {
        info_.notes.reactions.push_back({moment, std::move(text)});
        return *this;
    }
    Describe& special(std::string name, std::string meaning) {
        info_.notes.specialNames.emplace_back(std::move(name), std::move(meaning));
        return *this;
    }
    Describe& saves(std::string key, std::string meaning) {
        info_.notes.savedKeys.emplace_back(std::move(key), std::move(meaning));
        return *this;
    }
    Describe& note(std::string text) {
        info_.notes.notes.push_back(std::move(text));
        return *this;
    }

private:
    template <class R, class B, class... A>
    static bool invoke(T& self, R (B::*fn)(A...), const Arg& arg, Json& result, std::string& why);

    TypeInfo& info_;
};

// ---- argument conversion for operations ----

template <class A>
struct ArgCodec;

// Every reader below refuses a missing argument (null, no object) before the
// operation runs, saying what it expects. The load check of event lists uses
// the same words, from the operation's argument kind (OpInfo::argKind).

// What an operation was given, for `expects an integer, got the text "3"`.
inline std::string argText(const Arg& a) {
    if (a.isObject) return "an object reference";
    return a.value.is_null() ? "nothing" : valueText(a.value);
}

template <>
struct ArgCodec<bool> {
    static bool read(const Arg& a, bool& out, std::string& why) {
        if (!a.value.is_boolean()) return why = "expects true or false, got " + argText(a), false;
        out = a.value.get<bool>();
        return true;
    }
};
template <>
struct ArgCodec<int> {
    static bool read(const Arg& a, int& out, std::string& why) {
        if (readInt32(a.value, out, true)) return true;
        return why = "expects an integer, got " + argText(a), false;
    }
};
template <>
struct ArgCodec<float> {
    static bool read(const Arg& a, float& out, std::string& why) {
        if (readFloat(a.value, out)) return true;
        return why = a.value.is_number() ? "number out of range" : "expects a number, got " + argText(a), false;
    }
};
template <>
struct ArgCodec<double> {
    static bool read(const Arg& a, double& out, std::string& why) {
        if (!a.value.is_number()) return why = "expects a number, got " + argText(a), false;
        out = a.value.get<double>();
        return true;
    }
};
template <>
struct ArgCodec<std::string> {
    static bool read(const Arg& a, std::string& out, std::string& why) {
        if (!a.value.is_string()) return why = "expects a text, got " + argText(a), false;
        out = a.value.get<std::string>();
        return true;
    }
};
template <>
struct ArgCodec<GameObject*> {
    static bool read(const Arg& a, GameObject*& out, std::string& why) {
        if (!a.isObject) return why = "expects an object reference, got " + argText(a), false;
        out = a.object.get();
        return true;
    }
};
template <class C>
requires std::is_base_of_v<Component, C>
struct ArgCodec<C*> {
    static bool read(const Arg& a, C*& out, std::string& why) {
        if (!a.isObject) return why = "expects an object reference, got " + argText(a), false;
        out = a.object ? a.object->template getComponent<C>() : nullptr;
        if (a.object && !out) return why = "the referenced object has no " + typeInfoOf<C>().name, false;
        return true;
    }
};

template <class T>
template <class R, class B, class... A>
bool Describe<T>::invoke(T& self, R (B::*fn)(A...), const Arg& arg, Json& result, std::string& why) {
    if constexpr (sizeof...(A) == 0) {
        if constexpr (std::is_void_v<R>) {
            (self.*fn)();
        } else {
            result = FieldCodec<std::decay_t<R>>::write((self.*fn)());
        }
        return true;
    } else {
        using P = std::decay_t<std::tuple_element_t<0, std::tuple<A...>>>;
        P value{};
        if (!ArgCodec<P>::read(arg, value, why)) return false;
        if constexpr (std::is_void_v<R>) {
            (self.*fn)(value);
        } else {
            result = FieldCodec<std::decay_t<R>>::write((self.*fn)(value));
        }
        return true;
    }
}

// ---- field codecs ----

template <class T>
struct ScalarCodec {
    static constexpr bool isReference = false;
};

template <>
struct FieldCodec<bool> : ScalarCodec<bool> {
    static Json write(bool v) { return v; }
    static bool read(bool& f, const Json& v, RefReader&, std::string& why) {
        if (!v.is_boolean()) return why = "expects true or false, got " + valueText(v), false;
        return f = v.get<bool>(), true;
    }
};
template <>
struct FieldCodec<int> : ScalarCodec<int> {
    static Json write(int v) { return v; }
    static bool read(int& f, const Json& v, RefReader&, std::string& why) {
        if (readInt32(v, f, false)) return true;
        return why = v.is_number_integer() ? "integer out of range" : "expects an integer, got " + valueText(v), false;
    }
};
template <>
struct FieldCodec<float> : ScalarCodec<float> {
    static Json write(float v) { return floatJson(v); }
    static bool read(float& f, const Json& v, RefReader&, std::string& why) {
        if (readFloat(v, f)) return true;
        return why = v.is_number() ? "number out of range" : "expects a number, got " + valueText(v), false;
    }
};
template <>
struct FieldCodec<double> : ScalarCodec<double> {
    static Json write(double v) { return std::isfinite(v) ? Json(v) : Json(); }
    static bool read(double& f, const Json& v, RefReader&, std::string& why) {
        if (!v.is_number()) return why = "expects a number, got " + valueText(v), false;
        return f = v.get<double>(), true;
    }
};
template <>
struct FieldCodec<std::string> : ScalarCodec<std::string> {
    static Json write(const std::string& v) { return v; }
    static bool read(std::string& f, const Json& v, RefReader&, std::string& why) {
        if (!v.is_string()) return why = "expects a text, got " + valueText(v), false;
        return f = v.get<std::string>(), true;
    }
};

bool readFloats(const Json& v, float* out, int n, std::string& why);

template <>
struct FieldCodec<Vec2> : ScalarCodec<Vec2> {
    static Json write(const Vec2& v) { return Json::array({floatJson(v.x), floatJson(v.y)}); }
    static bool read(Vec2& f, const Json& v, RefReader&, std::string& why) {
        float a[2];
        if (!readFloats(v, a, 2, why)) return false;
        return f = {a[0], a[1]}, true;
    }
};
template <>
struct FieldCodec<Vec3> : ScalarCodec<Vec3> {
    static Json write(const Vec3& v) { return Json::array({floatJson(v.x), floatJson(v.y), floatJson(v.z)}); }
    static bool read(Vec3& f, const Json& v, RefReader&, std::string& why) {
        float a[3];
        if (!readFloats(v, a, 3, why)) return false;
        return f = {a[0], a[1], a[2]}, true;
    }
};
template <>
struct FieldCodec<Color> : ScalarCodec<Color> {
    static Json write(const Color& c) {
        return Json::array({floatJson(c.r), floatJson(c.g), floatJson(c.b), floatJson(c.a)});
    }
    static bool read(Color& f, const Json& v, RefReader&, std::string& why) {
        float a[4] = {1, 1, 1, 1};
        if (v.is_array() && v.size() == 3) {
            if (!readFloats(v, a, 3, why)) return false;
        } else if (!readFloats(v, a, 4, why)) {
            return why = "expects [r, g, b] or [r, g, b, a], got " + valueText(v), false;
        }
        return f = {a[0], a[1], a[2], a[3]}, true;
    }
};

template <>
struct FieldCodec<Ref<GameObject>> {
    static constexpr bool isReference = true;
    static Json write(const Ref<GameObject>& r) { return r ? Json(objectRefText(r.get())) : Json(); }
    static bool read(Ref<GameObject>& f, const Json& v, RefReader& refs, std::string& why) {
        if (v.is_null() || isText(v, "none")) return f.reset(), true;
        if (!v.is_string()) return why = "expects a reference \"@Path\", got " + valueText(v), false;
        refs.reference(v.get<std::string>(), [&f](GameObject* o) { f = o; });
        return true;
    }
};

template <class C>
requires std::is_base_of_v<Component, C>
struct FieldCodec<Ref<C>> {
    static constexpr bool isReference = true;
    static Json write(const Ref<C>& r) { return r ? Json(objectRefText(&r->gameObject())) : Json(); }
    static bool read(Ref<C>& f, const Json& v, RefReader& refs, std::string& why) {
        if (v.is_null() || isText(v, "none")) return f.reset(), true;
        if (!v.is_string()) return why = "expects a reference \"@Path\", got " + valueText(v), false;
        std::string text = v.get<std::string>();
        RefReader* reader = &refs;
        std::string where = refs.where;
        refs.reference(text, [&f, reader, where, text](GameObject* o) {
            f = o ? o->template getComponent<C>() : nullptr;
            if (o && !f) {
                std::string saved = reader->where;
                reader->where = where;
                reader->error("\"" + text + "\" has no " + typeInfoOf<C>().name);
                reader->where = saved;
            }
        });
        return true;
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static constexpr bool isReference = FieldCodec<T>::isReference;
    static Json write(const std::vector<T>& list) {
        Json out = Json::array();
        for (const auto& item : list) out.push_back(FieldCodec<T>::write(item));
        return out;
    }
    static bool read(std::vector<T>& f, const Json& v, RefReader& refs, std::string& why) {
        if (!v.is_array()) return why = "expects an array, got " + valueText(v), false;
        // Sized once before reading: deferred references keep element addresses.
        std::vector<T> fresh(v.size());
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (!FieldCodec<T>::read(fresh[i], v[i], refs, why))
                return why = "entry " + std::to_string(i) + ": " + why, false;
        }
        f = std::move(fresh);
        return true;
    }
};

// Deferred references point into the field itself, so a vector of references
// is filled in place and never moved after reading.
template <class T>
requires FieldCodec<T>::isReference struct FieldCodec<std::vector<T>> {
    static constexpr bool isReference = true;
    static Json write(const std::vector<T>& list) {
        Json out = Json::array();
        for (const auto& item : list) out.push_back(FieldCodec<T>::write(item));
        return out;
    }
    static bool read(std::vector<T>& f, const Json& v, RefReader& refs, std::string& why) {
        if (!v.is_array()) return why = "expects an array, got " + valueText(v), false;
        f.assign(v.size(), T{});
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (!FieldCodec<T>::read(f[i], v[i], refs, why))
                return why = "entry " + std::to_string(i) + ": " + why, false;
        }
        return true;
    }
};

template <>
struct FieldCodec<EventList> {
    static constexpr bool isReference = true;
    static Json write(const EventList& list);
    static bool read(EventList& f, const Json& v, RefReader& refs, std::string& why);
};

// A plain record with its own description (no component): a JSON object.
template <class T>
const TypeInfo& recordInfo() {
    static const TypeInfo info = [] {
        TypeInfo i;
        i.name = typeid(T).name();
        i.type = typeid(T);
        Describe<T> d(i);
        T::describe(d);
        return i;
    }();
    return info;
}

template <class T>
requires(Described<T> && !std::is_base_of_v<Component, T>) struct FieldCodec<T> {
    static constexpr bool isReference = false;
    static Json write(const T& record) {
        Json out = Json::object();
        for (const auto& f : recordInfo<T>().fields) out[f.name] = f.get(&record);
        return out;
    }
    static bool read(T& record, const Json& v, RefReader& refs, std::string& why) {
        if (!v.is_object()) return why = "expects an object, got " + valueText(v), false;
        const TypeInfo& info = recordInfo<T>();
        // A record of plain values is read into a copy, so a bad field leaves
        // the whole record as it was; one that holds references is read in
        // place, where its deferred references point.
        bool inPlace = false;
        for (const auto& f : info.fields) inPlace = inPlace || f.isReference;
        T copy;
        if (!inPlace) copy = record;
        T& target = inPlace ? record : copy;
        for (auto it = v.begin(); it != v.end(); ++it) {
            const FieldInfo* f = info.field(it.key());
            if (!f) {
                std::vector<std::string> names;
                for (const auto& known : info.fields) names.push_back(known.name);
                return why = "unknown field \"" + it.key() + "\"" + didYouMeanOrList(it.key(), names), false;
            }
            if (!f->set(&target, it.value(), refs, why)) return why = it.key() + ": " + why, false;
        }
        if (!inPlace) record = std::move(copy);
        return true;
    }
};

// After `unknown value "Cone"`: the nearest name, or else every name of a short enumeration.
template <std::size_t N>
std::string enumHint(const std::string& value, const char* const (&names)[N]) {
    return didYouMeanOrList(value, std::vector<std::string>(std::begin(names), std::end(names)), 12);
}

template <class E>
requires std::is_enum_v<E>
struct FieldCodec<E> {
    static constexpr bool isReference = false;
    static Json write(E v) {
        auto i = static_cast<std::size_t>(v);
        const auto& names = EnumNames<E>::names;
        return i < std::size(names) ? Json(names[i]) : Json(static_cast<int>(v));
    }
    static bool read(E& f, const Json& v, RefReader&, std::string& why) {
        const auto& names = EnumNames<E>::names;
        if (v.is_string()) {
            for (std::size_t i = 0; i < std::size(names); ++i)
                if (isText(v, names[i])) return f = static_cast<E>(i), true;
            return why = "unknown value " + v.dump() + enumHint(v.get<std::string>(), names), false;
        }
        if (v.is_number_integer() && v.get<long long>() >= 0 && v.get<std::size_t>() < std::size(names))
            return f = static_cast<E>(v.get<int>()), true;
        return why = "expects one of the names of the enumeration, got " + valueText(v), false;
    }
};

// ---- kind names, for the component reference and the console's `fields` ----

// A registered component's name, else the C++ type's name without its namespace.
std::string kindTypeName(std::type_index type);

struct PlainKind {
    static const TypeInfo* record() { return nullptr; }
    static Json recordDefaults() { return Json(); }
};

// A codec of another module may name its kind: static constexpr const char* kind = "material";
template <class T>
struct FieldKind : PlainKind {
    static std::string name() {
        if constexpr (requires { FieldCodec<T>::kind; })
            return FieldCodec<T>::kind;
        else
            return "value";
    }
};
#define GW_FIELD_KIND(Type, text)                                                                                      \
    template <>                                                                                                        \
    struct FieldKind<Type> : PlainKind {                                                                               \
        static std::string name() { return text; }                                                                     \
    };
GW_FIELD_KIND(bool, "bool")
GW_FIELD_KIND(int, "int")
GW_FIELD_KIND(float, "float")
GW_FIELD_KIND(double, "double")
GW_FIELD_KIND(std::string, "text")
GW_FIELD_KIND(Vec2, "vec2")
GW_FIELD_KIND(Vec3, "vec3")
GW_FIELD_KIND(Color, "color")
GW_FIELD_KIND(Ref<GameObject>, "object")
GW_FIELD_KIND(EventList, "events")
#undef GW_FIELD_KIND

template <class C>
requires std::is_base_of_v<Component, C>
struct FieldKind<Ref<C>> : PlainKind {
    static std::string name() { return "object<" + kindTypeName(typeid(C)) + ">"; }
};
template <class T>
struct FieldKind<std::vector<T>> {
    static std::string name() { return "list<" + FieldKind<T>::name() + ">"; }
    static const TypeInfo* record() { return FieldKind<T>::record(); }
    static Json recordDefaults() { return FieldKind<T>::recordDefaults(); }
};
template <class T>
requires(Described<T> && !std::is_base_of_v<Component, T>) struct FieldKind<T> {
    static std::string name() { return kindTypeName(typeid(T)); }
    static const TypeInfo* record() { return &recordInfo<T>(); }
    static Json recordDefaults() { return FieldCodec<T>::write(T{}); }
};
template <class E>
requires std::is_enum_v<E>
struct FieldKind<E> : PlainKind {
    static std::string name() {
        std::string text = "enum(";
        for (std::size_t i = 0; i < std::size(EnumNames<E>::names); ++i)
            text += (i ? "|" : "") + std::string(EnumNames<E>::names[i]);
        return text + ")";
    }
};

template <class A>
struct ArgKind {
    static std::string name() { return FieldKind<A>::name(); }
};
template <>
struct ArgKind<GameObject*> {
    static std::string name() { return "object"; }
};
template <class C>
requires std::is_base_of_v<Component, C>
struct ArgKind<C*> {
    static std::string name() { return "object<" + kindTypeName(typeid(C)) + ">"; }
};

// Whether T keeps Component's own (empty) contact moment, or listens to it.
template <class T>
concept KeepsContactEnter = requires {
    { &T::onTriggerEnter } -> std::same_as<void (Component::*)(GameObject&)>;
};
template <class T>
concept KeepsContactStay = requires {
    { &T::onTriggerStay } -> std::same_as<void (Component::*)(GameObject&)>;
};
template <class T>
concept KeepsContactExit = requires {
    { &T::onTriggerExit } -> std::same_as<void (Component::*)(GameObject&)>;
};
template <class T>
constexpr unsigned contactMomentsOf() {
    return (KeepsContactEnter<T> ? 0 : momentBit(Moment::ContactEnter)) |
           (KeepsContactStay<T> ? 0 : momentBit(Moment::ContactStay)) |
           (KeepsContactExit<T> ? 0 : momentBit(Moment::ContactExit));
}

// The folder of a source file from its layer on ("game/tasks" of ".../game/tasks/DigGround.cpp"),
// whatever the checkout's path.
std::string sourceFolder(const char* path);

// ---- registration ----

template <class T>
bool registerComponent(const char* name, const char* file = "") {
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->type = typeid(T);
    info->create = [] { return std::unique_ptr<Component>(new T()); };
    info->folder = sourceFolder(file);
    info->contactMoments = contactMomentsOf<T>();
    if constexpr (Described<T>) {
        Describe<T> d(*info);
        T::describe(d);
    }
    // Every component can be switched on and off from scene data and the console.
    if (!info->field("enabled")) {
        FieldInfo enabled;
        enabled.name = "enabled";
        enabled.kind = &FieldKind<bool>::name;
        enabled.get = [](const void* c) { return Json(static_cast<const Component*>(c)->enabled()); };
        enabled.set = [](void* c, const Json& v, RefReader&, std::string& why) {
            if (!v.is_boolean()) return why = "expects true or false, got " + valueText(v), false;
            static_cast<Component*>(c)->setEnabled(v.get<bool>());
            return true;
        };
        info->fields.push_back(std::move(enabled));
    }
    TypeRegistry::instance().add(std::move(info));
    return true;
}

} // namespace gw

#define GW_COMPONENT(T)                                                                                                \
    namespace {                                                                                                        \
    [[maybe_unused]] const bool gwRegistered##T = ::gw::registerComponent<T>(#T, __FILE__);                            \
    }
