// What a header needs to declare a component type or a described record: the
// component base, event lists, weak references, math values, and the names of
// the description and codec templates. Their definitions (platform/core/
// Reflection.h) are for the source file that describes the type.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/EventList.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

#include <string>
#include <vector>

namespace gw {

class RefReader;

// Handed to a type's `static void describe(Describe<T>&)`.
template <class T>
class Describe;
// Json write(const T&); bool read(T&, const Json&, RefReader&, std::string& why)
template <class T>
struct FieldCodec;
// Enumerations list their names once: template <> struct EnumNames<AdNetwork> { static constexpr ... };
template <class E>
struct EnumNames;

} // namespace gw
