// A named material of content/materials.json, as mesh renderers and the tasks
// hold it: a shared, read-only value. Scene data names it by its name.
#pragma once

#include "platform/core/ComponentDecl.h"

#include <memory>
#include <string>

namespace gw {

struct Material {
    std::string name;
    Color color;
    std::string texture; // picture under the content folder; empty: plain colour

    static void describe(Describe<Material>& d);
};

// What a material field holds: the run's material, or none.
using MaterialRef = std::shared_ptr<const Material>;

// A material field reads a name ("Cement") and looks it up in the run's
// MaterialLibrary; an unknown name is refused with the reason.
template <>
struct FieldCodec<MaterialRef> {
    static constexpr bool isReference = false;
    static constexpr const char* kind = "material";
    static Json write(const MaterialRef& m);
    static bool read(MaterialRef& f, const Json& v, RefReader& refs, std::string& why);
};

} // namespace gw
