// The checker's warnings: a loaded scene's objects read for the slips that
// load fine and still break a level, each told with the file to edit.
#include "app/ContentReview.h"

#include "game/flow/LevelManager.h"
#include "platform/core/Context.h"
#include "platform/core/NearestName.h"
#include "platform/core/Reflection.h"
#include "platform/core/TransformMatrix.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/JsonFile.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneReader.h"
#include "platform/ui/Widgets.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <optional>

namespace gw {

using nlohmann::json;

namespace {

// Markers below this height are under the ground (the ground's top is at 0);
// work spots may sit in a pit, so only a spot far under it is a slip.
constexpr float markerFloor = -0.25f;
constexpr float spotFloor = -2.5f;
// The progress store and the level flow know ten levels.
constexpr std::size_t levelLimit = 10;

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool isBelow(const GameObject& o, const GameObject& ancestor) {
    for (const GameObject* p = o.parent(); p; p = p->parent())
        if (p == &ancestor) return true;
    return false;
}

bool isMarker(const GameObject& o) {
    const auto* r = o.getComponent<MeshRenderer>();
    return r && r->material && (r->material->name == "Guide" || r->material->name == "Marker");
}

void forEachBelow(GameObject& root, const std::function<void(GameObject&)>& visit) {
    visit(root);
    for (auto& child : root.children()) forEachBelow(*child, visit);
}

std::string fixed1(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", v);
    return text;
}

// The calls of every event list of a component: a field whose value is a list
// of {"target": "@Path", "call": "Type.op"} records.
struct Call {
    std::string target; // the path, without "@"; empty for none
    std::string call;
    json arg;
};

std::vector<Call> callsOf(const Component& c) {
    std::vector<Call> calls;
    for (const auto& f : c.type().fields) {
        const json v = f.get(const_cast<Component*>(&c));
        if (!v.is_array()) continue;
        for (const json& e : v) {
            if (!e.is_object() || !e.contains("call") || !e["call"].is_string()) continue;
            Call call;
            call.call = e["call"].get<std::string>();
            if (e.contains("target") && e["target"].is_string()) {
                const std::string t = e["target"].get<std::string>();
                call.target = t.rfind('@', 0) == 0 ? t.substr(1) : t;
            }
            if (e.contains("arg")) call.arg = e["arg"];
            calls.push_back(std::move(call));
        }
    }
    return calls;
}

// Every "@Path" a component's fields hold, in lists and records too.
void referencesIn(const json& v, std::vector<std::string>& out) {
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        if (s.size() > 1 && s[0] == '@') out.push_back(s.substr(1));
    } else if (v.is_array() || v.is_object()) {
        for (const json& e : v) referencesIn(e, out);
    }
}

// Which template file each object of a scene came from: its path -> the
// file of the innermost template instance holding it, read from the scene's
// document and its templates' (the objects' lines name the file to edit).
class Origins {
public:
    Origins(const SceneReader& reader, const std::string& sceneFile) : reader_(reader) {
        json doc;
        std::string why;
        if (!readJsonFile(sceneFile, doc, why) || !doc.is_object() || !doc.contains("objects") ||
            !doc["objects"].is_array())
            return;
        for (const json& entry : doc["objects"]) walk(entry, "", sceneFile, "", 0);
    }
    // The file where the object at `path` is written: the scene, or the
    // template whose part it is (an instance's own entry is the scene's).
    std::string fileOf(const std::string& path, const std::string& sceneFile) const {
        auto it = files_.find(path);
        return it != files_.end() ? it->second : sceneFile;
    }
    // The innermost template instance holding `path`: its root's path and file, or empty.
    std::pair<std::string, std::string> instanceOf(const std::string& path) const {
        std::string p = path;
        while (true) {
            if (auto it = instances_.find(p); it != instances_.end()) return {p, it->second};
            const std::size_t slash = p.rfind('/');
            if (slash == std::string::npos) return {};
            p = p.substr(0, slash);
        }
    }
    const std::set<std::string>& templatesUsed() const { return used_; }

    // A reference written in a template that names a part of the template's
    // own copy by its path from the scene's root: it finds that part only
    // while the copy stands at that path under that name.
    struct RootPathToOwnPart {
        std::string file, holder, reference, relative;
    };
    const std::vector<RootPathToOwnPart>& rootPathsToOwnParts() const { return ownParts_; }

private:
    // A template's document, read once; null when it cannot be read.
    const json* templateOf(const json& entry) const {
        if (!entry.contains("template") || !entry["template"].is_string()) return nullptr;
        const std::string t = entry["template"].get<std::string>();
        if (!isPlainContentName(t)) return nullptr;
        auto it = templates_.find(t);
        if (it == templates_.end()) {
            json document;
            std::string why;
            if (!readJsonFile(reader_.templateFile(t), document, why) || !document.is_object()) document = json();
            it = templates_.emplace(t, std::move(document)).first;
        }
        return it->second.is_object() ? &it->second : nullptr;
    }

    // The name an entry gives its object: its own, else its template's.
    std::string nameOf(const json& entry, int depth) const {
        if (entry.contains("name") && entry["name"].is_string()) return entry["name"].get<std::string>();
        if (depth < SceneReader::maxTemplateDepth)
            if (const json* templ = templateOf(entry)) return nameOf(*templ, depth + 1);
        return "GameObject";
    }

    // `copy`: the path of the template copy `file` makes (empty for the scene's own entries).
    void walk(const json& entry, const std::string& parent, const std::string& file, const std::string& copy,
              int depth) {
        // Bounded however the files nest: a template that holds itself is
        // expanded once per chain, and a walk stops after `maxEntries`.
        if (!entry.is_object() || depth > SceneReader::maxTemplateDepth + SceneReader::maxObjectDepth ||
            ++entries_ > maxEntries)
            return;
        const std::string path = parent.empty() ? nameOf(entry, 0) : parent + "/" + nameOf(entry, 0);
        if (!files_.count(path)) files_[path] = file;
        findRootPathsToOwnParts(entry, path, file, copy);
        expand(entry, path, depth);
        if (entry.contains("children") && entry["children"].is_array())
            for (const json& child : entry["children"]) walk(child, path, file, copy, depth + 1);
    }

    // The references of an entry's components and overrides (held by `path`,
    // or by the part an override names) that start at the scene's root and
    // lead into `copy`.
    void findRootPathsToOwnParts(const json& entry, const std::string& path, const std::string& file,
                                 const std::string& copy) {
        if (copy.empty()) return;
        std::function<void(const json&, const std::string&)> scan = [&](const json& v, const std::string& holder) {
            if (v.is_array() || v.is_object()) {
                for (const json& e : v) scan(e, holder);
                return;
            }
            if (!v.is_string()) return;
            const std::string& text = v.get_ref<const std::string&>();
            if (text.size() < 2 || text[0] != '@' || text[1] == '.') return;
            const std::string target = text.substr(1);
            if (target != copy && target.rfind(copy + "/", 0) != 0) return;
            const std::string key = file + "\n" + holder + "\n" + text;
            if (!toldOwnParts_.insert(key).second) return;
            ownParts_.push_back({file, holder, text, relativeReference(holder, target)});
        };
        if (entry.contains("components")) scan(entry["components"], path);
        if (entry.contains("overrides") && entry["overrides"].is_object())
            for (auto it = entry["overrides"].begin(); it != entry["overrides"].end(); ++it) {
                const std::size_t colon = it.key().find(':');
                scan(it.value(), colon == std::string::npos ? path : path + "/" + it.key().substr(0, colon));
            }
    }

    // The reference from the object at `from` to the object at `to` (both
    // paths from the scene's root) in the relative form: "@.", "@./A",
    // "@../B", "@../../C/D".
    static std::string relativeReference(const std::string& from, const std::string& to) {
        auto parts = [](const std::string& p) {
            std::vector<std::string> out;
            for (std::size_t at = 0; at <= p.size();) {
                const std::size_t slash = std::min(p.find('/', at), p.size());
                out.push_back(p.substr(at, slash - at));
                at = slash + 1;
            }
            return out;
        };
        const std::vector<std::string> a = parts(from), b = parts(to);
        std::size_t same = 0;
        while (same < a.size() && same < b.size() && a[same] == b[same]) ++same;
        std::string text = "@";
        for (std::size_t up = same; up < a.size(); ++up) text += up == same ? ".." : "/..";
        if (same == a.size()) text += ".";
        for (std::size_t down = same; down < b.size(); ++down) text += "/" + b[down];
        return text;
    }

    // The parts a template gives the object at `path` (a template may stand
    // on another template).
    void expand(const json& entry, const std::string& path, int depth) {
        const json* templ =
            depth > SceneReader::maxTemplateDepth + SceneReader::maxObjectDepth ? nullptr : templateOf(entry);
        if (!templ) return;
        const std::string t = entry["template"].get<std::string>();
        if (std::find(chain_.begin(), chain_.end(), t) != chain_.end()) return; // told by the load already
        used_.insert(t);
        const std::string here = reader_.templateFile(t);
        if (!instances_.count(path)) instances_[path] = here;
        chain_.push_back(t);
        findRootPathsToOwnParts(*templ, path, here, path);
        expand(*templ, path, depth + 1);
        if (templ->contains("children") && (*templ)["children"].is_array())
            for (const json& child : (*templ)["children"]) walk(child, path, here, path, depth + 1);
        chain_.pop_back();
    }

    static constexpr std::size_t maxEntries = 200000;
    const SceneReader& reader_;
    std::map<std::string, std::string> files_;     // object path -> the file its entry is in
    std::map<std::string, std::string> instances_; // instance root path -> its template's file
    std::set<std::string> used_;
    mutable std::map<std::string, json> templates_; // template name -> its document (null: unreadable)
    std::vector<std::string> chain_;                // the templates being expanded, outermost first
    std::vector<RootPathToOwnPart> ownParts_;
    std::set<std::string> toldOwnParts_;
    std::size_t entries_ = 0;
};

// The warnings about a loaded scene's objects.
class SceneReview {
public:
    SceneReview(Context& ctx, Scene& scene, const std::string& file, const Origins& origins)
        : scene_(scene), file_(file), origins_(origins) {
        for (const auto& root : scene.roots())
            forEachBelow(*root, [&](GameObject& o) {
                objects_.push_back(&o);
                if (!o.tag.empty() && o.tag != "Untagged") tags_.insert(o.tag);
            });
        for (GameObject* o : objects_)
            for (const auto& c : o->components()) {
                for (Call& call : callsOf(*c)) calls_.push_back({o, c.get(), std::move(call)});
                std::vector<std::string> refs;
                for (const auto& f : c->type().fields) referencesIn(f.get(c.get()), refs);
                for (const std::string& r : refs) referenced_.insert(r);
            }
        for (GameObject* o : objects_)
            if (auto* manager = o->getComponent<LevelManager>())
                for (const auto& level : manager->Levels)
                    if (level) levelRoots_.insert(level.get());
    }

    std::vector<CheckLine> run() {
        tags();
        counters();
        neverShown();
        markers();
        buttons();
        levels();
        for (const auto& own : origins_.rootPathsToOwnParts())
            lines_.push_back({false, own.file + ": object " + own.holder + ": reference \"" + own.reference +
                                         "\" names a part of its own template by the path from the scene's root, "
                                         "which holds only while the copy stands there under that name; written \"" +
                                         own.relative + "\" it finds its part in any copy"});
        return std::move(lines_);
    }

private:
    struct Placed {
        GameObject* object;
        Component* component;
        Call call;
    };

    void warn(const GameObject& o, const std::string& field, const std::string& why) {
        const std::string path = o.path();
        lines_.push_back({false, origins_.fileOf(path, file_) + ": object " + path +
                                     (field.empty() ? "" : ": field " + field) + ": " + why});
    }

    // A task or trigger starts on the contact of an object carrying its tag.
    void tags() {
        const std::vector<std::string> all(tags_.begin(), tags_.end());
        for (GameObject* o : objects_)
            for (const auto& c : o->components()) {
                const FieldInfo* f = c->type().field("Tag");
                if (!f || !c->type().contactMoments) continue; // a tag relay compares its own object's tag
                const json v = f->get(c.get());
                if (!v.is_string()) continue;
                const std::string tag = v.get<std::string>();
                const std::string field = c->type().name + ".Tag";
                if (tag.empty()) {
                    // Without a volume it is no trigger but a holder of timed operations.
                    if (o->getComponent("BoxCollider") || o->getComponent("CharacterController"))
                        warn(*o, field, "empty: no object's contact starts it");
                    continue;
                }
                if (tags_.count(tag)) continue;
                std::string hint;
                for (const std::string& t : all)
                    if (lower(t) == lower(tag)) hint = " (did you mean \"" + t + "\"? tags are told apart by case)";
                if (hint.empty()) hint = didYouMean(tag, all);
                warn(*o, field, "no object of the scene carries the tag \"" + tag + "\"" + hint);
            }
    }

    // The part of the scene a level plays in: the root the level manager
    // lists above `o`, else the scene.
    const GameObject* scopeOf(const GameObject& o) const {
        for (const GameObject* p = &o; p; p = p->parent())
            if (levelRoots_.count(p)) return p;
        return nullptr;
    }

    long objectsTagged(const std::string& tag, const GameObject* scope) const {
        long n = 0;
        for (const GameObject* o : objects_)
            if (o->tag == tag && scopeOf(*o) == scope) ++n;
        return n;
    }

    // Counters share one count: every doit on a counter of a level adds to
    // it, and each counter fires once it reaches its own total.
    void counters() {
        std::map<const GameObject*, long> reach; // scope -> doit calls it can get
        std::set<const GameObject*> unbounded;
        for (const Placed& p : calls_) {
            if (p.call.call != "GenericCounter.doit") continue;
            const GameObject* scope = scopeOf(*p.object);
            // A task or relay fires once per object carrying its tag (a tag
            // relay once, when its spot takes the tag); what fires on other
            // grounds (a press, a lift's stops) may fire any number of times.
            const FieldInfo* tagField = p.component->type().field("Tag");
            const json tag = tagField ? tagField->get(p.component) : json();
            if (!tag.is_string() || tag.get<std::string>().empty()) {
                unbounded.insert(scope);
                continue;
            }
            const long times = std::max(1L, objectsTagged(tag.get<std::string>(), scope));
            reach[scope] += times;
        }
        for (GameObject* o : objects_) {
            const Component* counter = o->getComponent("GenericCounter");
            if (!counter) continue;
            const json total = counter->type().field("total")->get(const_cast<Component*>(counter));
            const GameObject* scope = scopeOf(*o);
            if (!total.is_number_integer() || unbounded.count(scope)) continue;
            const long calls = reach[scope];
            if (total.get<long>() > calls)
                warn(*o, "GenericCounter.total",
                     std::to_string(total.get<long>()) + ", but the calls of GenericCounter.doit wired in " +
                         (scope ? scope->path() : std::string("the scene")) + " add at most " + std::to_string(calls) +
                         ": the count cannot reach the total");
        }
    }

    // Whether anything of the scene can switch `o` on: a call that targets it,
    // a field that refers to it (tasks show what they hold; the level manager
    // its levels), or a tagged work spot's child (tasks show a spot's marker
    // and result by index).
    bool reachable(const GameObject& o) const {
        const std::string path = o.path();
        if (referenced_.count(path)) return true;
        for (const Placed& p : calls_)
            if (p.call.target == path) return true;
        const GameObject* parent = o.parent();
        return parent && !parent->tag.empty() && taskTags().count(parent->tag);
    }

    const std::set<std::string>& taskTags() const {
        if (!taskTags_) {
            taskTags_.emplace();
            for (GameObject* o : objects_)
                for (const auto& c : o->components())
                    if (const FieldInfo* f = c->type().field("Tag"))
                        if (json v = f->get(c.get()); v.is_string()) taskTags_->insert(v.get<std::string>());
        }
        return *taskTags_;
    }

    // A template's part is reachable when it is in any of the template's
    // instances (a worker's second tool serves other levels).
    std::string partKey(const GameObject& o) const {
        const std::string path = o.path();
        const auto [root, file] = origins_.instanceOf(path);
        return root.empty() ? path : file + ":" + path.substr(root.size());
    }

    void neverShown() {
        std::set<std::string> reachableParts;
        for (GameObject* o : objects_)
            if (reachable(*o)) reachableParts.insert(partKey(*o));
        auto hidden = [&](const GameObject& o) {
            return !o.activeSelf() && !reachable(o) && !reachableParts.count(partKey(o));
        };
        for (GameObject* o : objects_) {
            if (!hidden(*o)) continue;
            // A reusable template's spare parts (the worker's other tool)
            // serve other levels: only what the scene or a level writes counts.
            const std::string file = origins_.fileOf(o->path(), file_);
            if (file != file_ && file.find("/templates/Levels/") == std::string::npos) continue;
            // Told once, for the outermost such object.
            bool under = false;
            for (const GameObject* p = o->parent(); p; p = p->parent())
                if (hidden(*p)) under = true;
            if (under) continue;
            warn(*o, "", "starts inactive, and no event list, button or task ever switches it on");
        }
    }

    // Where a player is sent must be where a player can stand and see.
    void markers() {
        std::vector<std::pair<GameObject*, const BoxCollider*>> solids;
        for (GameObject* o : objects_)
            for (const auto& c : o->components())
                if (auto* box = dynamic_cast<const BoxCollider*>(c.get()); box && !box->isTrigger)
                    solids.push_back({o, box});
        const std::set<std::string>& spotTags = taskTags();
        for (GameObject* o : objects_) {
            const bool marker = isMarker(*o);
            const bool spot = !marker && !o->tag.empty() && spotTags.count(o->tag) && o->tag != "Player";
            if (!marker && !spot) continue;
            const Vec3 p = o->transform().position();
            const char* what = marker ? "the marker" : "the work spot";
            if (p.y < (marker ? markerFloor : spotFloor)) {
                warn(*o, "", std::string(what) + " is below the ground (y = " + fixed1(p.y) + ")");
                continue;
            }
            for (auto& [solid, box] : solids) {
                // Levels share the site: another level's building is not there while this one plays.
                if (solid == o || isBelow(*solid, *o) || isBelow(*o, *solid) || scopeOf(*solid) != scopeOf(*o))
                    continue;
                const glm::vec4 local = glm::inverse(worldMatrix(solid)) * glm::vec4(p.x, p.y, p.z, 1);
                const Vec3 d{local.x - box->center.x, local.y - box->center.y, local.z - box->center.z};
                if (std::abs(d.x) < box->size.x / 2 && std::abs(d.y) < box->size.y / 2 &&
                    std::abs(d.z) < box->size.z / 2) {
                    warn(*o, "", std::string(what) + " is inside the solid collider of " + solid->path());
                    break;
                }
            }
        }
    }

    // A button a player can never press: drawn by no canvas, or doing nothing.
    void buttons() {
        for (GameObject* o : objects_) {
            const auto* button = o->getComponent<Button>();
            if (!button) continue;
            bool drawn = false;
            for (const GameObject* p = o; p && !drawn; p = p->parent()) drawn = p->getComponent<Canvas>() != nullptr;
            if (!drawn) {
                warn(*o, "Button", "no Canvas above it: nothing draws it, so no player reaches it");
                continue;
            }
            if (button->onClick.empty() && !referenced_.count(o->path()))
                warn(*o, "Button.onClick", "empty, and no task holds the button: a press does nothing");
        }
    }

    // The levels under the level root are the ones the level manager lists.
    void levels() {
        for (GameObject* o : objects_) {
            auto* manager = o->getComponent<LevelManager>();
            if (!manager) continue;
            std::set<const GameObject*> listed;
            const GameObject* root = nullptr;
            for (std::size_t i = 0; i < manager->Levels.size(); ++i) {
                const GameObject* level = manager->Levels[i].get();
                if (!level) {
                    warn(*o, "LevelManager.Levels",
                         "entry " + std::to_string(i) + " is none: level " + std::to_string(i + 1) + " has no root");
                    continue;
                }
                listed.insert(level);
                if (!root) root = level->parent();
            }
            if (manager->Levels.size() > levelLimit)
                warn(*o, "LevelManager.Levels",
                     std::to_string(manager->Levels.size()) +
                         " levels, but the progress store and the level flow "
                         "know " +
                         std::to_string(levelLimit));
            if (listed.empty()) continue;
            // The level root holds the levels; levels that are roots of the
            // scene are told apart from its other roots by their names.
            std::vector<GameObject*> candidates;
            if (root) {
                for (const auto& child : root->children()) candidates.push_back(child.get());
            } else {
                for (const auto& r : scene_.roots())
                    if (r->name.rfind("Level", 0) == 0 && r->name.size() > 5 &&
                        std::all_of(r->name.begin() + 5, r->name.end(), [](char c) { return std::isdigit(c); }))
                        candidates.push_back(r.get());
            }
            const std::string where = root ? "under the level root " + root->path() : "a level root of the scene";
            for (GameObject* child : candidates)
                if (!listed.count(child))
                    warn(*child, "", where + ", but LevelManager.Levels does not list it: no player reaches it");
            for (const GameObject* level : listed)
                if (level->parent() != root)
                    warn(*o, "LevelManager.Levels",
                         "lists " + level->path() + ", which is not beside the other levels (" +
                             (root ? "under " + root->path() : std::string("roots of the scene")) + ")");
        }
    }

    Scene& scene_;
    std::string file_;
    const Origins& origins_;
    std::vector<GameObject*> objects_;
    std::set<std::string> tags_;
    std::vector<Placed> calls_;
    std::set<std::string> referenced_;
    mutable std::optional<std::set<std::string>> taskTags_;
    std::set<const GameObject*> levelRoots_;
    std::vector<CheckLine> lines_;
};

} // namespace

std::vector<CheckLine> reviewScene(Context& ctx, Scene& scene, const std::string& file,
                                   std::set<std::string>& templatesUsed) {
    Origins origins(ctx.get<SceneManager>().reader(), file);
    templatesUsed = origins.templatesUsed();
    return SceneReview(ctx, scene, file, origins).run();
}

} // namespace gw
