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
// Field values travel as JSON (scene files, the console); the codecs of
// FieldCodecs.h convert each C++ field type.
#pragma once

#include "platform/core/FieldCodecs.h"

#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

namespace gw {

template <class T>
struct FieldKind; // the kind name of a field type, for the reference (below)
template <class A>
struct ArgKind; // the kind name of an operation's argument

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
