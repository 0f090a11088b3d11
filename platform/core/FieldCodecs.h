// How each C++ field type and operation argument travels as JSON (scene
// files, the console): the codecs a type's description (Reflection.h) uses for
// every field and operation it names.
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

// True for a type with a static describe that takes a Describe of itself. A component can meet it
// as well, so the record codec below excludes components separately.
template <class T>
concept Described = requires(Describe<T>& d) {
    T::describe(d);
};

// ---- argument conversion for operations ----

template <class A>
struct ArgCodec;

// Every reader below refuses a missing argument (null, no object) before the
// operation runs, saying what it expects. The load check of event lists uses
// the same words, from the operation's argument kind (OpInfo::argKind).

// What an operation was given, for `expects an integer, got the text "3"`.
inline std::string argText(const Arg& a) {
    // Tested before the value: an object argument leaves the JSON value null, which would
    // otherwise read as nothing given.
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
        // true lets an operation take 3.0 as 3, which the int field codec below refuses.
        if (readInt32(a.value, out, true)) return true;
        return why = "expects an integer, got " + argText(a), false;
    }
};
template <>
struct ArgCodec<float> {
    static bool read(const Arg& a, float& out, std::string& why) {
        if (readFloat(a.value, out)) return true;
        // Two failures end here: 1e40 is a number but too large for a float and gets the range
        // message, while a text gets the other.
        return why = a.value.is_number() ? "number out of range" : "expects a number, got " + argText(a), false;
    }
};
template <>
struct ArgCodec<double> {
    static bool read(const Arg& a, double& out, std::string& why) {
        // Unlike float, no range test: the JSON library keeps numbers as 64-bit integers or
        // doubles, all within a double's range, though an integer above 2^53 may be rounded.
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
        // Null is a valid result: the call was given none, or its object is gone. The operation
        // has to handle it.
        out = a.object.get();
        return true;
    }
};
template <class C>
requires std::is_base_of_v<Component, C>
struct ArgCodec<C*> {
    // None gives a null pointer and true, while an object without the component gives false. So an
    // operation that receives null knows that no object was referenced, not that the component was
    // missing.
    static bool read(const Arg& a, C*& out, std::string& why) {
        if (!a.isObject) return why = "expects an object reference, got " + argText(a), false;
        out = a.object ? a.object->template getComponent<C>() : nullptr;
        if (a.object && !out) return why = "the referenced object has no " + typeInfoOf<C>().name, false;
        return true;
    }
};

// ---- field codecs ----

template <class T>
struct ScalarCodec {
    // Says whether read may leave work for later that writes through the field's address. A scalar
    // is complete when read returns, so its field may be moved or copied at once.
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
    // Through floatJson, 0.1f is written as 0.1; converted straight to a double it would come out
    // as 0.10000000149011612.
    static Json write(float v) { return floatJson(v); }
    static bool read(float& f, const Json& v, RefReader&, std::string& why) {
        if (readFloat(v, f)) return true;
        return why = v.is_number() ? "number out of range" : "expects a number, got " + valueText(v), false;
    }
};
template <>
struct FieldCodec<double> : ScalarCodec<double> {
    // JSON has no infinity or NaN, so these are written as null, which read below does not accept
    // as a number.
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

// The codecs below read into a local array and assign the field only when this returns true, so a
// bad number never leaves a vector or colour half changed.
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
        // Alpha starts at 1, so [0.2, 0.4, 0.6] reads as an opaque colour: the three-number branch
        // leaves a[3] alone.
        float a[4] = {1, 1, 1, 1};
        if (v.is_array() && v.size() == 3) {
            if (!readFloats(v, a, 3, why)) return false;
        } else if (!readFloats(v, a, 4, why)) {
            // Replaces the message of readFloats, so that the text names both accepted lengths. An
            // array of three with a bad entry took the branch above and keeps its own message.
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
        // The path may be resolved after read has returned, so the callback holds the field's
        // address. The field must therefore stay where it is until the references are resolved;
        // the vector codecs below are built around this.
        refs.reference(v.get<std::string>(), [&f](GameObject* o) { f = o; });
        return true;
    }
};

// Only the object's path is stored. The component is found again by its type, so where an object
// carries several of type C, the JSON does not say which one was meant and getComponent decides.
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
        // Copied now, because by the time the callback runs the reader may stand at another field.
        std::string where = refs.where;
        refs.reference(text, [&f, reader, where, text](GameObject* o) {
            // A missing component can no longer make read return false, so it is reported through
            // the reader and the field is left null. A null object adds no message here.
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
            // The entry's number goes in front of the inner message, so nested lists give a path
            // such as: entry 1: entry 0: expects an integer. The list in f is still untouched at
            // this point.
            if (!FieldCodec<T>::read(fresh[i], v[i], refs, why))
                return why = "entry " + std::to_string(i) + ": " + why, false;
        }
        // Moving hands over the buffer, so the elements keep their addresses. A copy would leave
        // callbacks that point into a record's reference field in this list aimed at freed memory.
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
        // The full length is set now, because growing the list later could move elements whose
        // addresses the callbacks hold. The old entries are gone from here on: after a bad entry 1
        // of 3, the list has length 3 with entry 2 at its default.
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
    // An event list counts as a reference because its entries hold weak references to their
    // targets and object arguments.
    static constexpr bool isReference = true;
    static Json write(const EventList& list);
    static bool read(EventList& f, const Json& v, RefReader& refs, std::string& why);
};

// A plain record with its own description (no component): a JSON object.
template <class T>
const TypeInfo& recordInfo() {
    // Built once per record type, at first use, and then shared by every read and write: describe
    // fills in the fields through d.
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
        // The copy starts from the present values because the JSON need not name every field: one
        // that is absent keeps its value. When reading in place, fields set before a bad one stay
        // changed.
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
        // Names are indexed by the enumerator's value, so the values have to run from 0 without
        // gaps, in the order of names. With three names, 1 is written as the second name and 7 as
        // the number 7; a negative value becomes a very large index and is written as a number
        // too.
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
        // A number stands for a name's index: with three names, 0 to 2 are read, and -1 or 3 is
        // refused.
        if (v.is_number_integer() && v.get<long long>() >= 0 && v.get<std::size_t>() < std::size(names))
            return f = static_cast<E>(v.get<int>()), true;
        return why = "expects one of the names of the enumeration, got " + valueText(v), false;
    }
};

} // namespace gw
