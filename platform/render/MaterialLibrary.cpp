// Reading the material file and resolving material names of scene data.
#include "platform/render/MaterialLibrary.h"

#include "platform/core/Context.h"
#include "platform/core/NearestName.h"
#include "platform/core/Reflection.h"
#include "platform/scene/JsonFile.h"

namespace gw {

// Turns the material file into shared, read-only materials and resolves the names scene data gives
// for them. Constructing a library only notes the path and the log; the first find, add or names
// call goes through materials(), which reads the file once into a map that later calls share. The
// field codec reaches the library through the context of the object holding the field, and writes
// a material back as its name.
MaterialLibrary::MaterialLibrary(Context& ctx) : file_(ctx.config().contentDir + "/materials.json"), log_(&ctx.log()) {}

MaterialLibrary::MaterialLibrary(std::string file, Log& log) : file_(std::move(file)), log_(&log) {}

std::map<std::string, MaterialRef>& MaterialLibrary::materials() const {
    if (read_) return materials_;
    // Set before reading, so a missing or malformed file is reported once and not read again at
    // each question.
    read_ = true;
    Log& log = *log_;
    Json doc;
    std::string why;
    if (!readJsonFile(file_, doc, why)) {
        log.error("materials: " + file_ + " " + why);
        return materials_;
    }
    if (!doc.is_object()) {
        log.error("materials: " + file_ + ": expects an object of materials by name");
        return materials_;
    }
    RefReader none(nullptr, nullptr, false);
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        Material m;
        m.name = it.key();
        if (m.name.empty() || !FieldCodec<Material>::read(m, it.value(), none, why)) {
            log.error("materials: " + file_ + ": material \"" + it.key() +
                      "\": " + (m.name.empty() ? "empty name" : why));
            continue;
        }
        // The name is copied first because the move on the next line empties m.
        std::string name = m.name;
        materials_[name] = std::make_shared<const Material>(std::move(m));
    }
    return materials_;
}

MaterialRef MaterialLibrary::find(const std::string& name) const {
    auto it = materials().find(name);
    return it == materials_.end() ? nullptr : it->second;
}

MaterialRef MaterialLibrary::add(Material material) {
    std::string name = material.name;
    auto made = std::make_shared<const Material>(std::move(material));
    // Going through materials() reads the file first; otherwise a later first read could overwrite
    // the added material with the file's entry. Holders of a replaced material keep the old one.
    materials()[name] = made;
    return made;
}

std::vector<std::string> MaterialLibrary::names() const {
    std::vector<std::string> out;
    for (const auto& [name, m] : materials()) out.push_back(name);
    return out;
}

// The name is no field here: it comes from the entry's key in the file.
void Material::describe(Describe<Material>& d) {
    d.field("color", &Material::color).field("texture", &Material::texture);
}

Json FieldCodec<MaterialRef>::write(const MaterialRef& m) { return m ? Json(m->name) : Json(); }

bool FieldCodec<MaterialRef>::read(MaterialRef& f, const Json& v, RefReader& refs, std::string& why) {
    // Null and "none" both clear the field, so neither counts as an unknown name.
    if (v.is_null() || isText(v, "none")) return f.reset(), true;
    if (!v.is_string()) return why = "expects a material name", false;
    // Materials belong to the run; the object that holds the field leads to it.
    if (!refs.base) return why = "a material needs the object that holds it", false;
    const MaterialLibrary& library = refs.base->context().get<MaterialLibrary>();
    MaterialRef found = library.find(v.get<std::string>());
    if (!found) {
        std::string near = nearestName(v.get<std::string>(), library.names());
        // None close: the names there are, so the meant one can be picked.
        std::string list;
        for (const std::string& n : library.names()) list += (list.empty() ? "" : ", ") + n;
        return why =
                   "unknown material " + v.dump() + " (not in " + library.file() +
                   (near.empty() ? (list.empty() ? "" : "; materials: " + list) : "; did you mean \"" + near + "\"?") +
                   ")",
               false;
    }
    f = std::move(found);
    return true;
}

} // namespace gw
