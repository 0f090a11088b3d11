// Building the objects of a load from their entries: names, templates and
// their instances, components, children and overrides.
#include "platform/scene/SceneBuild.h"

#include "platform/core/Context.h"
#include "platform/core/NearestName.h"
#include "platform/core/ObjectFields.h"
#include "platform/core/PathHint.h"
#include "platform/scene/JsonFile.h"

#include <algorithm>
#include <functional>
#include <set>
#include <string_view>

namespace gw::sceneload {

namespace {

// An empty part adds no slash: a root has no parent path, and an override without a child path
// names the object itself.
std::string join(const std::string& parent, const std::string& name) {
    return parent.empty() ? name : name.empty() ? parent : parent + "/" + name;
}

std::vector<std::string> fieldNames(const TypeInfo& type) {
    std::vector<std::string> names;
    for (const auto& f : type.fields) names.push_back(f.name);
    return names;
}

// The object's own fields (objectFields), those a scene file may set.
bool setObjectProperty(GameObject& o, const std::string& property, const Json& v, std::string& why) {
    // `property` is the field's full name: object() passes ObjectField::name, overrides() the
    // whole "Type.field" text.
    const ObjectField* field = objectField(property);
    if (!field || !field->inSceneFiles())
        return why = "unknown field" + didYouMean(property, objectFieldNames(true)), false;
    RefReader none(nullptr, nullptr, false);
    if (field->set(o, v, none, why)) return true;
    // The setter has filled `why` by now; the value the object still holds is added behind it.
    return why += keeps(field->get(o)), false;
}

} // namespace

// One line per name that more than one of `siblings` carries, after `where`
// (`where: children 5 and 6 are both named ...`): a path reaches only the first.
void reportSameNames(const std::vector<const GameObject*>& siblings, const std::string& where, const char* what,
                     const std::function<void(const std::string&)>& error) {
    // Most sibling lists have no name twice: find that out without building
    // anything for a few siblings, and for many with one sort of the names'
    // hashes (numbers sort much faster than a scene's names, which often
    // share long beginnings); a hash seen twice only asks for the closer look below.
    const std::size_t n = siblings.size();
    bool twice = false;
    // Up to 16 siblings are compared pair by pair, at most 120 comparisons, stopping at the first
    // match.
    if (n <= 16) {
        for (std::size_t i = 0; i < n && !twice; ++i)
            for (std::size_t j = i + 1; j < n && !twice; ++j) twice = siblings[i]->name == siblings[j]->name;
    } else {
        std::vector<std::size_t> hashes;
        hashes.reserve(n);
        for (const GameObject* o : siblings) hashes.push_back(std::hash<std::string_view>{}(o->name));
        std::sort(hashes.begin(), hashes.end());
        // Equal names have equal hashes and sorting puts those side by side, so no shared name is
        // missed. Two different names with one hash cost only the grouping below.
        twice = std::adjacent_find(hashes.begin(), hashes.end()) != hashes.end();
    }
    if (!twice) return;
    // Each shared name once, in the order its first object comes.
    std::unordered_map<std::string_view, std::vector<std::size_t>> at;
    // The views point into the objects' own names, so no sibling may be renamed or destroyed
    // before the function returns. The map has no order of its own, hence this list.
    std::vector<std::string_view> order;
    for (std::size_t i = 0; i < n; ++i) {
        auto& list = at[siblings[i]->name];
        if (list.empty()) order.push_back(siblings[i]->name);
        list.push_back(i);
    }
    for (std::string_view name : order) {
        const std::vector<std::size_t>& same = at[name];
        // Skips names carried once; after a mere hash clash that is every name, and nothing is
        // reported.
        if (same.size() < 2) continue;
        std::string list;
        // Three positions 0, 2 and 5 give "0, 2 and 5"; two give "0 and 2".
        for (std::size_t k = 0; k < same.size(); ++k)
            list += (k == 0 ? "" : k + 1 == same.size() ? " and " : ", ") + std::to_string(same[k]);
        error(where + ": " + what + " " + list + " are " + (same.size() == 2 ? "both" : "all") + " named \"" +
              std::string(name) + "\"; a path reaches only the first (give siblings different names)");
    }
}

// Builds the root object of template `name` for the entry at `at`. Each failure is reported here
// and gives null; object() then goes on with a plain object. A null `rename` lets the template's
// own name stand.
std::unique_ptr<GameObject> Build::fromTemplate(const std::string& name, const std::string& at,
                                                const std::string& parentPath, int depth, const std::string* rename) {
    // The name is checked before a file path is made from it.
    if (!isPlainContentName(name)) {
        error(at + ": \"" + name + "\" is not a template name");
        return nullptr;
    }
    // templateChain_ holds the templates being built right now, outermost first. If A uses B and B
    // uses A, the chain is A, B when A comes again, and the message shows "A -> B -> A". Without
    // this test the two would nest until the depth limit below.
    if (std::find(templateChain_.begin(), templateChain_.end(), name) != templateChain_.end()) {
        std::string chain;
        for (auto& t : templateChain_) chain += t + " -> ";
        error(at + ": template \"" + name + "\" contains itself (" + chain + name + "); skipped");
        return nullptr;
    }
    if (static_cast<int>(templateChain_.size()) >= SceneReader::maxTemplateDepth) {
        error(at + ": templates nested deeper than " + std::to_string(SceneReader::maxTemplateDepth) +
              " levels; skipped");
        return nullptr;
    }
    std::string file = reader_.templateFile(name);
    // With an error code, exists() does not throw for a failing file system; such a failure gives
    // false and is reported like a missing template.
    std::error_code missing;
    if (!std::filesystem::exists(file, missing)) {
        std::vector<std::string> names = reader_.templateNames();
        std::string list;
        for (const std::string& n : names) list += (list.empty() ? "" : ", ") + n;
        error(at + ": no template named \"" + name + "\"" + didYouMeanInFolders(name, names) +
              "; templates: " + (list.empty() ? "none" : list));
        return nullptr;
    }
    auto document = std::make_unique<Json>();
    std::string why;
    if (!readJsonFile(file, *document, why)) {
        error(at + ": " + file + ": " + why);
        return nullptr;
    }
    if (!document->is_object()) {
        error(at + ": " + file + ": expects one object {\"name\": ...}");
        return nullptr;
    }
    // The reference is taken before the pointer moves into templates_. It stays valid because only
    // the pointer moves, not the document, even when nested templates add more documents.
    const Json& root = *document;
    templates_.push_back(std::move(document));
    templateChain_.push_back(name);
    // components() stores the address of this string in its locations. Nested templates append to
    // templateFiles_ while it is in use, so that container must keep its elements at fixed
    // addresses.
    const std::string& kept = templateFiles_.emplace_back(std::move(file)); // writes point at it
    // The template's root takes the place of the entry that names it, so it gets that entry's
    // parent path and depth rather than a level of its own.
    auto instance = object(
        root, kept, parentPath, depth, [] { return std::string("template root"); }, rename);
    // The chain covers only enclosing templates, so two siblings may use the same one. Nothing may
    // return between the push and this pop.
    templateChain_.pop_back();
    return instance;
}

// Builds one entry and everything below it, or gives null if the entry is no object. Later steps
// write over earlier ones: first the template, then the entry's own fields, components and
// children, and last the overrides, whose paths may lead to children attached just before.
std::unique_ptr<GameObject> Build::object(const Json& e, const std::string& file, const std::string& parentPath,
                                          int depth, const Label& label, const std::string* rename) {
    if (!e.is_object()) {
        error(file + ": " + label() + ": expects an object {\"name\": ...}");
        return nullptr;
    }
    std::string name;
    bool named = false;
    // The name given by an instance wins, and the template root's own "name" is not read at all.
    if (rename) {
        name = *rename, named = true;
    } else if (auto n = e.find("name"); n != e.end()) {
        if (n->is_string())
            name = n->get<std::string>(), named = true;
        else
            error(file + ": " + label() + ": field name: expects a text");
    }

    std::unique_ptr<GameObject> obj;
    // The components that came with the template, still owned by `obj`. components() uses them to
    // tell setting an existing component from adding a new one.
    std::vector<Component*> inherited;
    if (auto t = e.find("template"); t != e.end()) {
        std::string at = file + ": object " + join(parentPath, named ? name : label()) + ": field template";
        if (!t->is_string())
            error(at + ": expects a template name");
        else
            obj = fromTemplate(t->get<std::string>(), at, parentPath, depth, named ? &name : nullptr);
        if (obj)
            for (auto& c : obj->components()) inherited.push_back(c.get());
    }
    // Reached without a template and also when the template failed: the entry still yields an
    // object, so its other fields and children are not lost.
    if (!obj) {
        if (!named) error(file + ": " + label() + ": field name: missing; the object is named \"GameObject\"");
        obj = ctx_.newObject(named ? name : "GameObject");
    }

    // Taken from the object and not from `name`, which is empty for an instance that keeps its
    // template's name.
    const std::string path = join(parentPath, obj->name);
    auto at = [&] { return file + ": object " + path; };

    // The name was read first, to name the object; the other built-in fields follow.
    for (const ObjectField& field : objectFields()) {
        // A value that cannot be set is reported and the loop goes on, so one bad field does not
        // cost the others.
        if (!field.inSceneFiles() || field.sceneKey == std::string_view("name")) continue;
        auto it = e.find(field.sceneKey);
        if (it == e.end()) continue;
        std::string why;
        if (!setObjectProperty(*obj, field.name, *it, why)) error(at() + ": field " + field.sceneKey + ": " + why);
    }

    if (auto c = e.find("components"); c != e.end()) components(*obj, *c, file, path, std::move(inherited));

    if (auto ch = e.find("children"); ch != e.end()) {
        // An empty array at the depth limit passes without a message, since nothing is skipped.
        if (!ch->is_array()) {
            error(at() + ": field children: expects an array of objects");
        } else if (!ch->empty() && depth >= SceneReader::maxObjectDepth) {
            error(at() + ": field children: objects nested deeper than " + std::to_string(SceneReader::maxObjectDepth) +
                  " levels are skipped");
        } else {
            for (std::size_t i = 0; i < ch->size(); ++i) {
                // The label is a function so that its text is put together only for an error. It
                // refers to `i` and `path`, so it may be called only while this call of object()
                // runs.
                auto child =
                    object((*ch)[i], file, path, depth + 1,
                           [&] { return "object " + path + ": children entry " + std::to_string(i); }, nullptr);
                // Attached to a detached parent: still outside any scene, so no moment runs.
                if (child) ctx_.attach(std::move(child), obj.get(), nullptr);
            }
        }
    }

    if (auto o = e.find("overrides"); o != e.end()) overrides(*obj, *o, file, path);

    // The positions reported count all children the object has now, those of its template
    // included, and a skipped entry leaves no gap. They can therefore differ from the entry
    // numbers in the file.
    if (obj->children().size() > 1) {
        std::vector<const GameObject*> children;
        for (const auto& c : obj->children()) children.push_back(c.get());
        reportSameNames(children, at(), "children", [this](const std::string& line) { error(line); });
    }

    // Built once, on the first call, and shared by all later ones.
    static const std::vector<std::string> known = [] {
        std::vector<std::string> keys;
        for (const ObjectField& field : objectFields())
            if (field.inSceneFiles()) keys.push_back(field.sceneKey);
        for (const char* key : {"template", "overrides", "components", "children"}) keys.push_back(key);
        return keys;
    }();
    for (auto it = e.begin(); it != e.end(); ++it)
        if (std::find(known.begin(), known.end(), it.key()) == known.end())
            error(at() + ": unknown key \"" + it.key() + "\" skipped" + didYouMean(it.key(), known));
    return obj;
}

void Build::components(GameObject& obj, const Json& list, const std::string& file, const std::string& path,
                       std::vector<Component*> inherited) {
    // One location serves all fields of this list. It copies the path but only points at `file`,
    // so that string must outlive the location.
    const Location& location = locations_.emplace_back(Location{&file, path});
    auto at = [&] { return file + ": object " + path; };
    if (!list.is_array()) {
        error(at() + ": field components: expects an array of {\"type\": ...}");
        return;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& entry = list[i];
        auto entryAt = [&] { return at() + ": components entry " + std::to_string(i); };
        if (!entry.is_object()) {
            error(entryAt() + ": expects {\"type\": TYPE, FIELD: VALUE, ...}");
            continue;
        }
        auto t = entry.find("type");
        if (t == entry.end() || !t->is_string()) {
            // The hint is for a missing "type" key and names the first key that comes close to it,
            // such as "tpye"; a "type" that is no text gets no hint.
            std::string near;
            if (t == entry.end())
                for (auto k = entry.begin(); k != entry.end() && near.empty(); ++k)
                    if (!nearestName(k.key(), {"type"}).empty())
                        near = "; \"" + k.key() + "\" is no key of a component entry (did you mean \"type\"?)";
            error(entryAt() + ": field type: expects a component type name" + near);
            continue;
        }
        const std::string typeName = t->get<std::string>();
        const TypeInfo* info = TypeRegistry::instance().byName(typeName);
        // A registered type that has no `create` cannot be added to an object and is treated as
        // unknown. The template names are asked for because a template's name may have been
        // written as a type.
        if (!info || !info->create) {
            const std::vector<std::string> templates = reader_.templateNames();
            if (std::find(templates.begin(), templates.end(), typeName) != templates.end())
                error(at() + ": unknown component type \"" + typeName +
                      "\"; it is a template: give the object \"template\": \"" + typeName + "\"");
            else
                error(at() + ": unknown component type \"" + typeName + "\"" +
                      didYouMean(typeName, TypeRegistry::instance().componentNames()));
            continue;
        }
        // Over a template, an entry of a type the template's object already
        // has sets that component's fields instead of adding a second one.
        Component* c = nullptr;
        auto same =
            std::find_if(inherited.begin(), inherited.end(), [&](Component* k) { return k->type().name == typeName; });
        if (same != inherited.end()) {
            c = *same;
            // Each inherited component is matched once. If the template brings one Light and the
            // entry lists two, the first sets the template's Light and the second adds another.
            inherited.erase(same);
        } else {
            c = obj.addComponent(*info);
        }
        if (!c) continue;
        for (auto f = entry.begin(); f != entry.end(); ++f) {
            if (f.key() == "type") continue;
            // An unknown field is reported and the rest are still assigned. Here assign() gets the
            // shared location; overrides() passes a ready text instead.
            const FieldInfo* field = c->type().field(f.key());
            if (!field)
                error(at() + ": field " + typeName + "." + f.key() + ": unknown field" +
                      didYouMeanOrList(f.key(), fieldNames(c->type())));
            else
                assign(*c, *field, f.value(), &location, {});
        }
    }
}

void Build::overrides(GameObject& obj, const Json& map, const std::string& file, const std::string& path) {
    const std::string at = file + ": object " + path;
    if (!map.is_object()) {
        error(at + ": field overrides: expects {\"Type.field\": VALUE, \"Child/Path:Type.field\": VALUE, ...}");
        return;
    }
    for (auto it = map.begin(); it != map.end(); ++it) {
        const std::string& key = it.key();
        std::string childPath, spec = key;
        // "Turret/Gun:Light.range" splits into the path "Turret/Gun" and the spec "Light.range".
        // Without a colon the path stays empty and the object itself is meant.
        if (std::size_t colon = key.find(':'); colon != std::string::npos) {
            childPath = key.substr(0, colon);
            spec = key.substr(colon + 1);
        }
        // Split at the first dot, with something required on both sides: "Light", ".range" and
        // "Light." are refused, while "Light.a.b" means the field "a.b" of Light.
        std::size_t dot = spec.find('.');
        if (dot == std::string::npos || dot == 0 || dot + 1 == spec.size()) {
            error(at + ": override \"" + key + "\": expects \"Type.field\" or \"Child/Path:Type.field\"");
            continue;
        }
        GameObject* target = childPath.empty() ? &obj : obj.find(childPath);
        if (!target) {
            std::vector<const GameObject*> children;
            for (const auto& c : obj.children()) children.push_back(c.get());
            std::string hint = pathHint(children, childPath, "");
            // The hint is added only when it begins with " (", so that it reads on from the
            // message.
            error(at + ": override \"" + key + "\": no child \"" + childPath + "\"" +
                  (hint.rfind(" (", 0) == 0 ? hint : std::string()));
            continue;
        }
        const std::string where = file + ": object " + join(path, childPath) + ": field " + spec;
        const std::string typeName = spec.substr(0, dot), fieldName = spec.substr(dot + 1);
        // The object's own fields belong to no component, so they are handled before the component
        // lookup, and with the same checks as in an object entry.
        if (isObjectTypeName(typeName)) {
            std::string why;
            if (!setObjectProperty(*target, spec, it.value(), why)) error(where + ": " + why);
            continue;
        }
        Component* c = target->getComponent(typeName);
        if (!c) {
            // The two object type names are offered as well, because an override may start with
            // them.
            std::vector<std::string> types = {"GameObject", "Transform"};
            for (const auto& k : target->components()) types.push_back(k->type().name);
            // A registered type is spelled correctly and is just not on this object, so it gets no
            // spelling hint.
            const bool known = TypeRegistry::instance().byName(typeName) != nullptr;
            error(where + ": the object has no " + typeName + (known ? "" : didYouMean(typeName, types)));
            continue;
        }
        const FieldInfo* field = c->type().field(fieldName);
        if (!field)
            error(where + ": unknown field" + didYouMeanOrList(fieldName, fieldNames(c->type())));
        else
            assign(*c, *field, it.value(), nullptr, where);
    }
}

// Places every root in the scene first, then runs the moments root by root
// in file order: the first creation moment already sees the whole scene (by
// path, and by type for objects that are active), and an object that an
// earlier creation moment deactivates is not created.

} // namespace gw::sceneload
