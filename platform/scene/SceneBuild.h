// The state of one load of scene objects (a scene file, or one template
// instantiated at run time), shared by the files that build it: the objects
// and templates (SceneBuild.cpp), their field values and references
// (SceneBuildValues.cpp). Only the scene reader uses it.
#pragma once

#include "platform/core/Context.h"
#include "platform/core/Reflection.h"
#include "platform/scene/SceneReader.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace gw::sceneload {

using Json = nlohmann::json;

// "; keeps 2" after the line of a value that does not fit: what the field
// holds instead (its default, or the template's value).
std::string keeps(const Json& value);

// One line per name that more than one of `siblings` carries, after `where`
// (`where: children 5 and 6 are both named ...`): a path reaches only the first.
void reportSameNames(const std::vector<const GameObject*>& siblings, const std::string& where, const char* what,
                     const std::function<void(const std::string&)>& error);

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

} // namespace gw::sceneload
