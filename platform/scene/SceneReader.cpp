// Building scene objects from scene and template documents: structure first,
// then field values, then references, then the moments.
#include "platform/scene/SceneReader.h"

#include "platform/core/Context.h"
#include "platform/core/NearestName.h"
#include "platform/core/PathHint.h"
#include "platform/core/Reflection.h"
#include "platform/scene/JsonFile.h"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace gw {

namespace {

using Json = nlohmann::json;

std::string join(const std::string& parent, const std::string& name) {
    return parent.empty() ? name : name.empty() ? parent : parent + "/" + name;
}

const std::vector<std::string> objectProperties = {"GameObject.name",
                                                   "GameObject.tag",
                                                   "GameObject.activeSelf",
                                                   "Transform.localPosition",
                                                   "Transform.localEulerAngles",
                                                   "Transform.localScale"};

// The value an object property holds, for "keeps ..." after a bad value.
Json objectProperty(const GameObject& o, const std::string& property) {
    const Transform& t = o.transform();
    if (property == "GameObject.name") return o.name;
    if (property == "GameObject.tag") return o.tag;
    if (property == "GameObject.activeSelf") return o.activeSelf();
    return FieldCodec<Vec3>::write(property == "Transform.localPosition"      ? t.localPosition
                                   : property == "Transform.localEulerAngles" ? t.localEulerAngles
                                                                              : t.localScale);
}

// "; keeps 2" after the line of a value that does not fit: what the field
// holds instead (its default, or the template's value).
std::string keeps(const Json& value) {
    if (value.is_null()) return "; keeps none";
    std::string text = value.dump();
    return text.size() <= 60 ? "; keeps " + text : "; keeps its value";
}

// One line per name that more than one of `siblings` carries, after `where`
// (`where: children 5 and 6 are both named ...`): a path reaches only the first.
void reportSameNames(const std::vector<const GameObject*>& siblings, const std::string& where, const char* what,
                     const std::function<void(const std::string&)>& error) {
    // Most sibling lists have no name twice: find that out without building
    // anything for a few siblings, with one sort for many.
    const std::size_t n = siblings.size();
    bool twice = false;
    if (n <= 16) {
        for (std::size_t i = 0; i < n && !twice; ++i)
            for (std::size_t j = i + 1; j < n && !twice; ++j) twice = siblings[i]->name == siblings[j]->name;
    } else {
        std::vector<std::string_view> names;
        names.reserve(n);
        for (const GameObject* o : siblings) names.push_back(o->name);
        std::sort(names.begin(), names.end());
        twice = std::adjacent_find(names.begin(), names.end()) != names.end();
    }
    if (!twice) return;
    // Each shared name once, in the order its first object comes.
    std::unordered_map<std::string_view, std::vector<std::size_t>> at;
    std::vector<std::string_view> order;
    for (std::size_t i = 0; i < n; ++i) {
        auto& list = at[siblings[i]->name];
        if (list.empty()) order.push_back(siblings[i]->name);
        list.push_back(i);
    }
    for (std::string_view name : order) {
        const std::vector<std::size_t>& same = at[name];
        if (same.size() < 2) continue;
        std::string list;
        for (std::size_t k = 0; k < same.size(); ++k)
            list += (k == 0 ? "" : k + 1 == same.size() ? " and " : ", ") + std::to_string(same[k]);
        error(where + ": " + what + " " + list + " are " + (same.size() == 2 ? "both" : "all") + " named \"" +
              std::string(name) + "\"; a path reaches only the first (give siblings different names)");
    }
}

std::vector<std::string> fieldNames(const TypeInfo& type) {
    std::vector<std::string> names;
    for (const auto& f : type.fields) names.push_back(f.name);
    return names;
}

// The object's own properties, by the names the console gives them too.
bool setObjectProperty(GameObject& o, const std::string& property, const Json& v, std::string& why) {
    RefReader none(nullptr, nullptr, false);
    if (property == "GameObject.name" || property == "GameObject.tag") {
        std::string text;
        if (!FieldCodec<std::string>::read(text, v, none, why)) return why += keeps(objectProperty(o, property)), false;
        (property == "GameObject.name" ? o.name : o.tag) = text;
        return true;
    }
    if (property == "GameObject.activeSelf") {
        bool active = true;
        if (!FieldCodec<bool>::read(active, v, none, why)) return why += keeps(objectProperty(o, property)), false;
        o.SetActive(active);
        return true;
    }
    Transform& t = o.transform();
    Vec3* target = property == "Transform.localPosition"      ? &t.localPosition
                   : property == "Transform.localEulerAngles" ? &t.localEulerAngles
                   : property == "Transform.localScale"       ? &t.localScale
                                                              : nullptr;
    if (!target) return why = "unknown field" + didYouMean(property, objectProperties), false;
    if (FieldCodec<Vec3>::read(*target, v, none, why)) return true;
    return why += keeps(objectProperty(o, property)), false;
}

// The state of one load (a scene file, or one template instantiated at run
// time). Not movable: the reference readers call back into it.
class Build {
public:
    Build(Context& ctx, const SceneReader& reader) : ctx_(ctx), reader_(reader) {}
    Build(const Build&) = delete;
    Build& operator=(const Build&) = delete;

    // The roots of this load, searched first by absolute references.
    std::vector<std::unique_ptr<GameObject>> roots;

    // Builds the object described by `entry` (detached), or null when the
    // entry is unusable. `label` locates an entry that has no name yet;
    // `rename` gives a template root the name of the entry that uses it.
    // Texts for error lines are put together only when a line is written.
    using Label = std::function<std::string()>;
    std::unique_ptr<GameObject> object(const Json& entry, const std::string& file, const std::string& parentPath,
                                       int depth, const Label& label, const std::string* rename);
    // The instance of template `name`, or null after an error line that
    // starts with `at`.
    std::unique_ptr<GameObject> fromTemplate(const std::string& name, const std::string& at,
                                             const std::string& parentPath, int depth, const std::string* rename);
    // Writes every field, then resolves every reference.
    void finish() {
        writeFields();
        resolveReferences();
    }
    // Writes every field written since the last call; the documents the
    // values came from may go afterwards. References wait.
    void writeFields();
    // Resolves the references of every field written, once every object exists.
    void resolveReferences();

    // An error line for each name that more than one root of this load carries.
    void reportSameRootNames(const std::string& file) const {
        std::vector<const GameObject*> named;
        for (const auto& r : roots) named.push_back(r.get());
        reportSameNames(named, file, "objects", [this](const std::string& line) { error(line); });
    }

    // Error lines go to the log, or are held in `sink` while it is set.
    void error(const std::string& line) const {
        if (sink) {
            sink->push_back(line);
        } else {
            ctx_.log().error(line);
            reader_.countErrorLine();
        }
    }
    std::vector<std::string>* sink = nullptr;

private:
    struct Location {
        const std::string* file;
        std::string path;
    };
    // One write of one field of one component. Its location for error lines
    // ("FILE: object PATH: field Type.field") is put together only when a line
    // needs it: a load of many objects writes many fields and reports few.
    struct Write {
        Component* component;
        const FieldInfo* field;
        const Json* value;
        const Location* at; // the object (component entries)
        std::string where;  // the whole location, for overrides
        std::size_t seq;    // order of the write in the load

        std::string location() const {
            return where.empty()
                       ? *at->file + ": object " + at->path + ": field " + component->type().name + "." + field->name
                       : where;
        }
    };

    GameObject* lookup(const std::string& path) const;
    // The objects a path from a root starts among: this load's roots, then
    // those of the loaded scenes and the kept objects.
    std::vector<const GameObject*> rootObjects() const;
    void components(GameObject& obj, const Json& list, const std::string& file, const std::string& path,
                    std::vector<Component*> inherited);
    void overrides(GameObject& obj, const Json& map, const std::string& file, const std::string& path);
    void assign(Component& c, const FieldInfo& f, const Json& value, const Location* at, std::string where);

    Context& ctx_;
    const SceneReader& reader_;
    std::vector<std::unique_ptr<Json>> templates_; // documents whose values are still to be written
    std::vector<Write> writes_;
    std::deque<Location> locations_;        // the objects that writes point at
    std::deque<std::string> templateFiles_; // the template files they name
    std::vector<std::string> templateChain_;
    struct Group {
        std::size_t begin, end; // a run of `order_`: the writes of one field
    };
    std::vector<std::size_t> order_;
    mutable std::unordered_multimap<std::string, std::size_t> rootsByName_; // index into `roots`
    mutable std::size_t indexed_ = 0;
    std::vector<Group> groups_;
    // Readers whose references wait, with the location of the field's last write.
    std::vector<std::pair<std::unique_ptr<RefReader>, std::string>> held_;
};

GameObject* Build::lookup(const std::string& path) const {
    std::size_t slash = path.find('/');
    std::string head = path.substr(0, slash);
    // References are resolved once every root exists: the roots are indexed
    // by name at the first, so a scene of many references is not searched
    // from the front for each.
    if (indexed_ != roots.size()) {
        rootsByName_.clear();
        for (std::size_t i = 0; i < roots.size(); ++i) rootsByName_.emplace(roots[i]->name, i);
        indexed_ = roots.size();
    }
    auto [first, last] = rootsByName_.equal_range(head);
    std::vector<std::size_t> same;
    for (auto it = first; it != last; ++it) same.push_back(it->second);
    std::sort(same.begin(), same.end()); // roots of the same name are tried in order
    for (std::size_t i : same) {
        GameObject* r = roots[i].get();
        if (r->name != head) continue;
        if (slash == std::string::npos) return r;
        if (GameObject* found = r->find(path.substr(slash + 1))) return found;
    }
    return ctx_.findByPath(path);
}

std::vector<const GameObject*> Build::rootObjects() const {
    std::vector<const GameObject*> all;
    for (const auto& r : roots) all.push_back(r.get());
    for (const auto& scene : ctx_.scenes())
        for (const auto& r : scene->roots()) all.push_back(r.get());
    for (const auto& r : ctx_.keptScene().roots()) all.push_back(r.get());
    return all;
}

void Build::assign(Component& c, const FieldInfo& f, const Json& value, const Location* at, std::string where) {
    writes_.push_back({&c, &f, &value, at, std::move(where), writes_.size()});
}

// Every write of one field of one component, in order, field after field in
// the order each was first written. Each write gets its own reader: a later
// write replaces the field (an instance over its template, an override) and
// the earlier write's pending references, which point into the field's old
// storage, are dropped with its reader.
void Build::writeFields() {
    // Group the writes by field, keeping their order within each field, then
    // order the groups by their first write: no lookup structure per field.
    // Kept between calls: a streamed load writes root after root.
    std::vector<std::size_t>& order = order_;
    order.resize(writes_.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
        const Write &x = writes_[a], &y = writes_[b];
        if (x.component != y.component) return std::less<Component*>()(x.component, y.component);
        if (x.field != y.field) return std::less<const FieldInfo*>()(x.field, y.field);
        return x.seq < y.seq;
    });
    std::vector<Group>& groups = groups_;
    groups.clear();
    for (std::size_t i = 0; i < order.size(); ++i) {
        const Write& w = writes_[order[i]];
        if (i == 0 || writes_[order[i - 1]].component != w.component || writes_[order[i - 1]].field != w.field)
            groups.push_back({i, i + 1});
        else
            groups.back().end = i + 1;
    }
    std::sort(groups.begin(), groups.end(),
              [&](const Group& a, const Group& b) { return order[a.begin] < order[b.begin]; });

    // A reader that may be left holding references lives on the heap, with its
    // location, until they are resolved; a plain value needs neither.
    auto mayRefer = [](const Write& w) { return w.field->isReference || w.value->is_structured(); };
    auto newReader = [this](const Write& w) {
        auto refs = std::make_unique<RefReader>([this](const std::string& p) { return lookup(p); },
                                                [this](const std::string& m) { error(m); }, true);
        refs->base = &w.component->gameObject();
        refs->where = w.location();
        refs->roots = [this] { return rootObjects(); };
        return refs;
    };
    RefReader plain([this](const std::string& p) { return lookup(p); }, [this](const std::string& m) { error(m); },
                    true);
    plain.roots = [this] { return rootObjects(); };
    auto write = [&](const Write& w, std::string& why, std::unique_ptr<RefReader>& refs) {
        RefReader* reader = &plain;
        if (mayRefer(w)) {
            refs = newReader(w);
            reader = refs.get();
        } else {
            refs.reset();
            plain.base = &w.component->gameObject();
        }
        bool ok = false;
        try {
            ok = w.field->set(w.component, *w.value, *reader, why);
        } catch (const std::exception& e) {
            why = e.what();
        }
        return ok;
    };
    for (const Group& g : groups) {
        const Write* kept = nullptr; // the write whose value the field holds
        std::unique_ptr<RefReader> keptRefs;
        for (std::size_t i = g.begin; i < g.end; ++i) {
            const Write& w = writes_[order[i]];
            std::unique_ptr<RefReader> refs;
            std::string why;
            bool ok = write(w, why, refs);
            if (ok || (refs && refs->hasPending()) || !kept || !w.field->isReference) {
                // A plain value that does not fit leaves the field as it was,
                // which the line tells; a reference field keeps what it read.
                if (!ok)
                    error(w.location() + ": " + why + (w.field->isReference ? "" : keeps(w.field->get(w.component))));
                keptRefs = std::move(refs);
                kept = &w;
                continue;
            }
            // A value of the wrong kind for a reference field (an instance over
            // its template, an override): the field keeps the earlier value.
            // The failed write may have emptied the field's storage, so that
            // value is written again, with its references read afresh.
            error(w.location() + ": " + why + "; keeps the earlier value");
            std::string ignored;
            write(*kept, ignored, keptRefs);
        }
        if (keptRefs && keptRefs->hasPending())
            held_.emplace_back(std::move(keptRefs), writes_[order[g.end - 1]].location());
    }
    writes_.clear();
    locations_.clear();
    templates_.clear();
    templateFiles_.clear();
}

void Build::resolveReferences() {
    for (auto& [refs, last] : held_) {
        try {
            refs->resolveDeferred();
        } catch (const std::exception& e) {
            error(last + ": " + e.what());
        }
    }
    held_.clear();
}

std::unique_ptr<GameObject> Build::fromTemplate(const std::string& name, const std::string& at,
                                                const std::string& parentPath, int depth, const std::string* rename) {
    if (!isPlainContentName(name)) {
        error(at + ": \"" + name + "\" is not a template name");
        return nullptr;
    }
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
    const Json& root = *document;
    templates_.push_back(std::move(document));
    templateChain_.push_back(name);
    const std::string& kept = templateFiles_.emplace_back(std::move(file)); // writes point at it
    auto instance = object(
        root, kept, parentPath, depth, [] { return std::string("template root"); }, rename);
    templateChain_.pop_back();
    return instance;
}

std::unique_ptr<GameObject> Build::object(const Json& e, const std::string& file, const std::string& parentPath,
                                          int depth, const Label& label, const std::string* rename) {
    if (!e.is_object()) {
        error(file + ": " + label() + ": expects an object {\"name\": ...}");
        return nullptr;
    }
    std::string name;
    bool named = false;
    if (rename) {
        name = *rename, named = true;
    } else if (auto n = e.find("name"); n != e.end()) {
        if (n->is_string())
            name = n->get<std::string>(), named = true;
        else
            error(file + ": " + label() + ": field name: expects a text");
    }

    std::unique_ptr<GameObject> obj;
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
    if (!obj) {
        if (!named) error(file + ": " + label() + ": field name: missing; the object is named \"GameObject\"");
        obj = ctx_.newObject(named ? name : "GameObject");
    }

    const std::string path = join(parentPath, obj->name);
    auto at = [&] { return file + ": object " + path; };

    static const std::pair<const char*, const char*> properties[] = {{"tag", "GameObject.tag"},
                                                                     {"active", "GameObject.activeSelf"},
                                                                     {"position", "Transform.localPosition"},
                                                                     {"rotation", "Transform.localEulerAngles"},
                                                                     {"scale", "Transform.localScale"}};
    for (auto [key, property] : properties) {
        auto it = e.find(key);
        if (it == e.end()) continue;
        std::string why;
        if (!setObjectProperty(*obj, property, *it, why)) error(at() + ": field " + key + ": " + why);
    }

    if (auto c = e.find("components"); c != e.end()) components(*obj, *c, file, path, std::move(inherited));

    if (auto ch = e.find("children"); ch != e.end()) {
        if (!ch->is_array()) {
            error(at() + ": field children: expects an array of objects");
        } else if (!ch->empty() && depth >= SceneReader::maxObjectDepth) {
            error(at() + ": field children: objects nested deeper than " + std::to_string(SceneReader::maxObjectDepth) +
                  " levels are skipped");
        } else {
            for (std::size_t i = 0; i < ch->size(); ++i) {
                auto child =
                    object((*ch)[i], file, path, depth + 1,
                           [&] { return "object " + path + ": children entry " + std::to_string(i); }, nullptr);
                // Attached to a detached parent: still outside any scene, so no moment runs.
                if (child) ctx_.attach(std::move(child), obj.get(), nullptr);
            }
        }
    }

    if (auto o = e.find("overrides"); o != e.end()) overrides(*obj, *o, file, path);

    if (obj->children().size() > 1) {
        std::vector<const GameObject*> children;
        for (const auto& c : obj->children()) children.push_back(c.get());
        reportSameNames(children, at(), "children", [this](const std::string& line) { error(line); });
    }

    static constexpr std::string_view known[] = {"name",  "tag",      "active",    "position",   "rotation",
                                                 "scale", "template", "overrides", "components", "children"};
    for (auto it = e.begin(); it != e.end(); ++it)
        if (std::find(std::begin(known), std::end(known), it.key()) == std::end(known))
            error(at() + ": unknown key \"" + it.key() + "\" skipped" +
                  didYouMean(it.key(), std::vector<std::string>(std::begin(known), std::end(known))));
    return obj;
}

void Build::components(GameObject& obj, const Json& list, const std::string& file, const std::string& path,
                       std::vector<Component*> inherited) {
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
            inherited.erase(same);
        } else {
            c = obj.addComponent(*info);
        }
        if (!c) continue;
        for (auto f = entry.begin(); f != entry.end(); ++f) {
            if (f.key() == "type") continue;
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
        if (std::size_t colon = key.find(':'); colon != std::string::npos) {
            childPath = key.substr(0, colon);
            spec = key.substr(colon + 1);
        }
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
            error(at + ": override \"" + key + "\": no child \"" + childPath + "\"" +
                  (hint.rfind(" (", 0) == 0 ? hint : std::string()));
            continue;
        }
        const std::string where = file + ": object " + join(path, childPath) + ": field " + spec;
        const std::string typeName = spec.substr(0, dot), fieldName = spec.substr(dot + 1);
        if (typeName == "GameObject" || typeName == "Transform") {
            std::string why;
            if (!setObjectProperty(*target, spec, it.value(), why)) error(where + ": " + why);
            continue;
        }
        Component* c = target->getComponent(typeName);
        if (!c) {
            std::vector<std::string> types = {"GameObject", "Transform"};
            for (const auto& k : target->components()) types.push_back(k->type().name);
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
void attachAll(Context& ctx, std::vector<std::unique_ptr<GameObject>>& roots, Scene& scene) {
    std::vector<Ref<GameObject>> placed;
    for (auto& r : roots) placed.emplace_back(ctx.attach(std::move(r), nullptr, &scene, false));
    roots.clear();
    for (auto& ref : placed)
        if (ref) ctx.refreshActivation(*ref);
}

int depthOf(const GameObject* o) {
    int depth = 0;
    for (; o; o = o->parent()) ++depth;
    return depth;
}

} // namespace

bool isPlainContentName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos ||
        name.find('\0') != std::string::npos)
        return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t slash = name.find('/', start);
        std::string part = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return true;
}

SceneReader::SceneReader(Context& ctx) : ctx_(ctx) {}

std::vector<std::string> SceneReader::templateFolders() const {
    std::vector<std::string> folders{ctx_.config().contentDir + "/templates"};
    for (const std::string& dir : ctx_.config().contentPath) folders.push_back(dir + "/templates");
    return folders;
}

std::string SceneReader::templateFile(const std::string& name) const {
    const std::vector<std::string> folders = templateFolders();
    std::error_code ec;
    for (const std::string& folder : folders)
        if (std::string file = folder + "/" + name + ".json"; std::filesystem::is_regular_file(file, ec)) return file;
    return folders.front() + "/" + name + ".json";
}

std::vector<std::string> SceneReader::templateNames() const {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    for (const std::string& folder : templateFolders()) {
        const fs::path root = folder;
        std::error_code ec;
        for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
            if (it->path().extension() != ".json" || !it->is_regular_file(ec)) continue;
            names.push_back(it->path().lexically_relative(root).replace_extension().generic_string());
        }
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

void SceneReader::loadScene(Scene& scene, const std::string& file) {
    std::string text, why;
    if (!readTextFile(file, text, why)) {
        scene.failure = file + ": " + why;
        ctx_.log().error(scene.failure);
        countErrorLine();
        return;
    }
    loadSceneText(scene, text, file);
}

// Read as a stream: each root is built, and its fields written, as soon as its
// entry is read, and its part of the document goes at once; a large scene is
// never held as a whole document beside its objects. The error lines come out
// as a load of the whole document gives them: held until the text is known to
// be sound, the faults of structure before those of values.
void SceneReader::loadSceneText(Scene& scene, const std::string& text, const std::string& file) {
    std::optional<Build> made;
    made.emplace(ctx_, *this);
    std::vector<std::string> structureErrors, valueErrors;
    std::size_t index = 0;
    std::string failure; // an exception that stopped the load
    // The quick reader gave up part way: start again from the first entry.
    auto onRestart = [&] {
        made.emplace(ctx_, *this);
        structureErrors.clear();
        valueErrors.clear();
        index = 0;
        failure.clear();
    };
    auto onRoot = [&](Json& entry) {
        Build& build = *made;
        if (!failure.empty()) return;
        try {
            build.sink = &structureErrors;
            const std::size_t i = index++;
            auto root = build.object(
                entry, file, "", 1, [&] { return "objects entry " + std::to_string(i); }, nullptr);
            if (root) build.roots.push_back(std::move(root));
            build.sink = &valueErrors;
            build.writeFields();
        } catch (const std::exception& e) {
            failure = e.what();
            if (failure.empty()) failure = "error";
        }
        build.sink = nullptr;
    };
    JsonListShape shape;
    std::string why;
    if (!streamJsonList(text, "objects", onRoot, onRestart, shape, why)) {
        scene.failure = file + ": " + why;
        ctx_.log().error(scene.failure);
        countErrorLine();
        return; // what was built from the entries read so far goes unused
    }
    Build& build = *made;
    if (!shape.topIsObject || shape.listCount != 1 || !shape.listIsArray) {
        // Not the form of a scene: the whole document tells what is wrong.
        build.roots.clear();
        Json document;
        parseJsonText(text, document, why);
        loadSceneDocument(scene, document, file);
        return;
    }
    for (const std::string& key : shape.otherKeys)
        build.error(file + ": unknown key \"" + key + "\" skipped" + didYouMean(key, {"objects"}));
    for (const std::string& line : structureErrors) build.error(line);
    build.reportSameRootNames(file);
    for (const std::string& line : valueErrors) build.error(line);
    try {
        if (!failure.empty()) throw std::runtime_error(failure);
        build.resolveReferences();
    } catch (const std::exception& e) {
        scene.failure = file + ": cannot be loaded: " + e.what();
        build.error(scene.failure);
        return;
    }
    attachAll(ctx_, build.roots, scene);
}

void SceneReader::loadSceneDocument(Scene& scene, const Json& document, const std::string& file) {
    Build build(ctx_, *this);
    try {
        auto objects = document.is_object() ? document.find("objects") : document.end();
        if (!document.is_object() || objects == document.end() || !objects->is_array()) {
            scene.failure = file + ": expects {\"objects\": [OBJECT, ...]}";
            build.error(scene.failure);
            return;
        }
        for (auto it = document.begin(); it != document.end(); ++it)
            if (it.key() != "objects")
                build.error(file + ": unknown key \"" + it.key() + "\" skipped" + didYouMean(it.key(), {"objects"}));
        for (std::size_t i = 0; i < objects->size(); ++i) {
            auto root =
                build.object((*objects)[i], file, "", 1, [&] { return "objects entry " + std::to_string(i); }, nullptr);
            if (root) build.roots.push_back(std::move(root));
        }
        build.reportSameRootNames(file);
        build.finish();
    } catch (const std::exception& e) {
        scene.failure = file + ": cannot be loaded: " + e.what();
        build.error(scene.failure);
        return;
    }
    attachAll(ctx_, build.roots, scene);
}

GameObject* SceneReader::instantiate(const std::string& name, GameObject* parent, Scene* scene) {
    Build build(ctx_, *this);
    std::unique_ptr<GameObject> instance;
    try {
        instance = build.fromTemplate(name, "instantiate \"" + name + "\"", parent ? parent->path() : "",
                                      depthOf(parent) + 1, nullptr);
        if (!instance) return nullptr;
        build.finish();
    } catch (const std::exception& e) {
        build.error("instantiate \"" + name + "\": " + e.what());
        return nullptr;
    }
    return ctx_.attach(std::move(instance), parent, scene);
}

} // namespace gw
