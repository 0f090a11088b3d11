// Reading scene and template documents into scene objects: structure first,
// then field values, then references, then the moments (the load itself is
// SceneBuild's).
#include "platform/scene/SceneReader.h"

#include "platform/core/Context.h"
#include "platform/core/NearestName.h"
#include "platform/scene/JsonFile.h"
#include "platform/scene/SceneBuild.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace gw {

namespace {

using sceneload::Build;
using sceneload::Json;

// Works in two passes: each root joins the scene before any is activated, so code that runs on
// activation finds its sibling roots already there.
void attachAll(Context& ctx, std::vector<std::unique_ptr<GameObject>>& roots, Scene& scene) {
    // Activating one root may destroy a later one, so the second pass tests each reference instead
    // of keeping raw pointers.
    std::vector<Ref<GameObject>> placed;
    for (auto& r : roots) placed.emplace_back(ctx.attach(std::move(r), nullptr, &scene, false));
    roots.clear();
    for (auto& ref : placed)
        if (ref) ctx.refreshActivation(*ref);
}

// Counts the object itself: null gives 0 and a root gives 1, the numbering maxObjectDepth uses.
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
    // The bound is inclusive so that a trailing slash is caught: "Props/" leaves start at 6, equal
    // to the size, and the empty last part is refused.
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

// The order is the priority: templateFile takes the first match, so the content directory wins.
// The list has at least that one entry, which templateFile's fallback relies on.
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
    // Found nowhere, the name still gets a path in the content directory, so a result does not
    // prove that the file exists.
    return folders.front() + "/" + name + ".json";
}

std::vector<std::string> SceneReader::templateNames() const {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    for (const std::string& folder : templateFolders()) {
        const fs::path root = folder;
        std::error_code ec;
        // A folder that cannot be opened sets ec and adds no names; an error further on ends the
        // walk of that folder but keeps the names found.
        for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
            if (it->path().extension() != ".json" || !it->is_regular_file(ec)) continue;
            // The name is relative to the folder, without extension and with forward slashes:
            // "Building/Door.json" below the root becomes "Building/Door".
            names.push_back(it->path().lexically_relative(root).replace_extension().generic_string());
        }
    }
    // Sorting must come first, since unique drops only adjacent duplicates; a template present in
    // two folders is then listed once.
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
    // Optional so that a restart can destroy the half-filled build, with its roots, and construct
    // a fresh one in place.
    std::optional<Build> made;
    made.emplace(ctx_, *this);
    std::vector<std::string> structureErrors, valueErrors;
    std::size_t index = 0;
    std::string failure; // an exception that stopped the load
    // The quick reader gave up part way: start again from the first entry.
    auto onRestart = [&] {
        // Everything the first attempt gathered must go, or roots and error lines would appear
        // twice and entry numbers would run on.
        made.emplace(ctx_, *this);
        structureErrors.clear();
        valueErrors.clear();
        index = 0;
        failure.clear();
    };
    auto onRoot = [&](Json& entry) {
        Build& build = *made;
        // After an exception the remaining entries are passed over while the stream reads on, so a
        // syntax error later in the text is still found and reported instead.
        if (!failure.empty()) return;
        try {
            build.sink = &structureErrors;
            // The number is taken before building, so an entry that yields no object still uses
            // one up and later error lines match positions in the file.
            const std::size_t i = index++;
            auto root = build.object(
                entry, file, "", 1, [&] { return "objects entry " + std::to_string(i); }, nullptr);
            if (root) build.roots.push_back(std::move(root));
            build.sink = &valueErrors;
            build.writeFields();
        } catch (const std::exception& e) {
            failure = e.what();
            // An empty string means no failure, so an exception without a message needs some text
            // to count as one.
            if (failure.empty()) failure = "error";
        }
        // Placed after the catch so that the sink is cleared even when an exception cut the entry
        // short.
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
    // A missing, repeated or non-array "objects" lands here. The streamed roots and held error
    // lines are dropped, and loadSceneDocument starts over with its own build, so nothing is
    // reported twice.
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
    // Sits between the two replayed lists because loadSceneDocument makes this check after
    // building the objects and before finishing them.
    build.reportSameRootNames(file);
    for (const std::string& line : valueErrors) build.error(line);
    try {
        // Thrown again so that a failure during streaming and one while resolving references end
        // in the same handler, after the held lines are out.
        if (!failure.empty()) throw std::runtime_error(failure);
        // Waits until the whole list is read, since a reference may name an object from a later
        // entry.
        build.resolveReferences();
    } catch (const std::exception& e) {
        scene.failure = file + ": cannot be loaded: " + e.what();
        build.error(scene.failure);
        return;
    }
    // Reached only when nothing threw; the earlier returns attach no root, which leaves the scene
    // without partly loaded objects.
    attachAll(ctx_, build.roots, scene);
}

void SceneReader::loadSceneDocument(Scene& scene, const Json& document, const std::string& file) {
    Build build(ctx_, *this);
    try {
        auto objects = document.is_object() ? document.find("objects") : document.end();
        // The order of the tests matters: objects is dereferenced only once the document is known
        // to be an object that has the key.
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
        // The new object sits one level below its parent: under a parent at level 3 it starts at
        // 4, and without a parent it is a root at level 1.
        instance = build.fromTemplate(name, "instantiate \"" + name + "\"", parent ? parent->path() : "",
                                      depthOf(parent) + 1, nullptr);
        if (!instance) return nullptr;
        build.finish();
    } catch (const std::exception& e) {
        build.error("instantiate \"" + name + "\": " + e.what());
        return nullptr;
    }
    // Outside the try, so an exception from attaching is not reported as a template that failed to
    // build. Ownership moves into the call, and the caller gets a plain pointer.
    return ctx_.attach(std::move(instance), parent, scene);
}

} // namespace gw
