// Scene loading by name, build index or file, plain and asynchronous (read on
// worker threads), served at the end of frames.
#include "platform/scene/SceneManager.h"

#include "platform/core/Context.h"
#include "platform/core/NearestName.h"
#include "platform/scene/JsonFile.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <thread>
#include <vector>

namespace gw {

namespace {

// The size test must come first because the subtraction is unsigned: for "a" and ".json", 1 - 5
// would wrap to a huge position and compare would throw. The match is case-sensitive, so a name
// ending in ".JSON" counts as a scene name.
bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Tests that the path is a regular file, not that it can be opened, so the loads still handle a
// failed read later. With an error_code a path that cannot be queried gives false instead of an
// exception.
bool isReadableFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// Why `path` cannot be opened as a scene file, for its error line: it does not
// exist (with the nearest scene file of its folder), it is a folder, or it
// cannot be read.
std::string unreadable(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Folders are asked about first, since exists() is true for them too.
    if (fs::is_directory(path, ec)) return "is a folder, not a file";
    if (fs::exists(path, ec)) return "cannot be read";
    const fs::path file(path);
    std::vector<std::string> siblings;
    // A bare "Level.json" has an empty parent path, which cannot be listed; "." stands for the
    // working folder.
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    // A folder that cannot be opened, or a step that fails, ends the loop through `ec` with the
    // names gathered so far, so building an error line does not throw on it.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".json") siblings.push_back(it->path().filename().string());
    // Directory order is unspecified; sorting gives nearestName the same list whatever order the
    // system returns.
    std::sort(siblings.begin(), siblings.end());
    const std::string near = nearestName(file.filename().string(), siblings);
    return "does not exist" +
           (near.empty() ? std::string() : " (did you mean \"" + (file.parent_path() / near).string() + "\"?)");
}

} // namespace

// Complete only in this source file, so code that destroys a Pending, the destructor included, has
// to live here.
struct SceneManager::Worker {
    std::thread thread;
};

SceneManager::SceneManager(Context& ctx) : ctx_(ctx), reader_(ctx) {
    // Only the starting value: the member is public and is read again at each end of frame.
    waitForWorkers = ctx_.config().app.headless;
    // The callback holds `this`, so the manager must still exist whenever the context runs this
    // phase.
    ctx_.onFrame(FramePhase::EndOfFrame, [this] { endOfFrame(); });
}

// Destroying a std::thread that is still joinable ends the program, so unfinished reads are waited
// for here. Workers also use the context's hand-over by reference. Loads already joined by
// endOfFrameAsync are no longer joinable and are passed over.
SceneManager::~SceneManager() {
    for (Pending& p : asyncLoads_)
        if (p.worker && p.worker->thread.joinable()) p.worker->thread.join();
}

// ------------------------------------------------------------------- build

void SceneManager::readBuild() {
    if (buildRead_) return;
    // Set before the read, so a missing or malformed build file is reported once and the build
    // then stays empty, instead of being read again at each query.
    buildRead_ = true;
    const std::string file = ctx_.config().contentDir + "/build.json";
    nlohmann::json document;
    std::string why;
    if (!readJsonFile(file, document, why)) {
        ctx_.log().error(file + ": " + why + "; the build has no scenes");
        return;
    }
    // A document that is no object gets end() as a placeholder; the is_object() test below stops
    // the condition before that iterator is used.
    auto scenes = document.is_object() ? document.find("scenes") : document.end();
    if (!document.is_object() || scenes == document.end() || !scenes->is_array()) {
        ctx_.log().error(file + ": expects {\"scenes\": [\"Name\", ...]}; the build has no scenes");
        return;
    }
    for (std::size_t i = 0; i < scenes->size(); ++i) {
        const auto& entry = (*scenes)[i];
        // is_string() guards get(), which throws on other kinds. A skipped entry takes no build
        // index: with ["A", 5, "B"] the error line names entry 1, and "B" gets index 1.
        if (!entry.is_string() || !isPlainContentName(entry.get<std::string>())) {
            ctx_.log().error(file + ": scenes entry " + std::to_string(i) + ": expects a scene name; skipped");
            continue;
        }
        build_.push_back(entry.get<std::string>());
    }
}

int SceneManager::sceneCountInBuildSettings() {
    readBuild();
    return static_cast<int>(build_.size());
}

// A name listed twice answers with its first index.
int SceneManager::buildIndexOf(const std::string& name) {
    readBuild();
    for (std::size_t i = 0; i < build_.size(); ++i)
        if (build_[i] == name) return static_cast<int>(i);
    return -1;
}

std::string SceneManager::sceneNameAt(int buildIndex) {
    readBuild();
    return buildIndex >= 0 && buildIndex < static_cast<int>(build_.size()) ? build_[buildIndex] : "";
}

// Text ending in ".json" is used as a path as it stands; other text must name a scene of the
// build. Both overloads write an error line before they return nothing, so callers need not give
// the reason.
std::optional<SceneManager::Target> SceneManager::targetOf(const std::string& nameOrFile) {
    if (endsWith(nameOrFile, ".json")) {
        if (!isReadableFile(nameOrFile)) {
            ctx_.log().error("scene file \"" + nameOrFile + "\" " + unreadable(nameOrFile));
            return std::nullopt;
        }
        Target t;
        t.file = nameOrFile;
        t.name = std::filesystem::path(nameOrFile).stem().string();
        // The build's own file keeps its build index; any other file has none.
        int index = buildIndexOf(t.name);
        // equivalent() compares the files themselves, so another spelling of the same path still
        // gets the index. A file elsewhere that merely shares a build scene's name keeps -1, as
        // does a comparison that fails.
        std::error_code ec;
        if (index >= 0 &&
            std::filesystem::equivalent(nameOrFile, ctx_.config().contentDir + "/scenes/" + t.name + ".json", ec))
            t.buildIndex = index;
        return t;
    }
    int index = buildIndexOf(nameOrFile);
    if (index < 0) {
        ctx_.log().error("scene \"" + nameOrFile + "\" is not in the build" + didYouMean(nameOrFile, build_));
        return std::nullopt;
    }
    return targetOf(index);
}

std::optional<SceneManager::Target> SceneManager::targetOf(int buildIndex) {
    readBuild();
    if (buildIndex < 0 || buildIndex >= static_cast<int>(build_.size())) {
        ctx_.log().error("scene build index " + std::to_string(buildIndex) + " is not in the build (it holds " +
                         std::to_string(build_.size()) + " scenes)");
        return std::nullopt;
    }
    // The file is checked at the request, while the caller can still be told; it is read later and
    // may be gone by then, so the reading code reports failures of its own.
    Target t{build_[buildIndex], buildIndex, ctx_.config().contentDir + "/scenes/" + build_[buildIndex] + ".json"};
    if (!isReadableFile(t.file)) {
        ctx_.log().error("scene \"" + t.name + "\": " + t.file + " " + unreadable(t.file));
        return std::nullopt;
    }
    return t;
}

// ------------------------------------------------------------------- loads

bool SceneManager::LoadScene(const std::string& nameOrFile) {
    auto target = targetOf(nameOrFile);
    if (!target) return false;
    // The three plain-load fields change together, so this request also cancels the guard and
    // fallback of an earlier LoadSceneOr in the same frame. A request that fails above leaves the
    // earlier one waiting.
    plainLoad_ = std::move(target);
    plainGuarded_ = false;
    plainFallback_.reset();
    return true;
}

bool SceneManager::LoadScene(int buildIndex) {
    auto target = targetOf(buildIndex);
    if (!target) return false;
    plainLoad_ = std::move(target);
    plainGuarded_ = false;
    plainFallback_.reset();
    return true;
}

bool SceneManager::LoadSceneOr(const std::string& nameOrFile, const std::string& fallback) {
    return requestGuarded(targetOf(nameOrFile), fallback);
}

bool SceneManager::LoadSceneOr(int buildIndex, const std::string& fallback) {
    return requestGuarded(targetOf(buildIndex), fallback);
}

bool SceneManager::requestGuarded(std::optional<Target> target, const std::string& fallback) {
    std::optional<Target> second;
    // The fallback is looked up even when the target is good, so a wrong fallback name is reported
    // at the request, not on the day it is needed.
    if (!fallback.empty()) second = targetOf(fallback);
    if (!target) {
        if (!second) {
            ctx_.log().error("no scene to load; the current scene stays");
            return false;
        }
        ctx_.log().error("loading \"" + second->name + "\" instead");
        // The fallback becomes the target and nothing stands behind it. If "A" is missing and
        // "Menu" is found, "Menu" is queued alone; should its file then fail to parse, the current
        // scene stays.
        target = std::move(second);
        second.reset();
    }
    plainLoad_ = std::move(target);
    plainGuarded_ = true;
    plainFallback_ = std::move(second);
    return true;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& nameOrFile) {
    return queueAsync(targetOf(nameOrFile));
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    return queueAsync(targetOf(buildIndex));
}

std::shared_ptr<AsyncOperation> SceneManager::queueAsync(std::optional<Target> target) {
    auto operation = std::make_shared<AsyncOperation>();
    if (!target) {
        // A failed operation is not queued, so the end of frame does not touch it.
        operation->failed_ = true;
        return operation;
    }
    Pending p;
    p.operation = operation;
    p.target = std::move(*target);
    // Shared by the pending load, the worker and the posted callback, so it lives until the last
    // of them lets go.
    p.result = std::make_shared<WorkerResult>();
    p.worker = std::make_unique<Worker>();
    // The worker owns what it fills until it is done; the main thread looks at
    // it only after joining the worker or after the hand-over said it is done.
    p.worker->thread = std::thread([file = p.target.file, result = p.result, &handOver = ctx_.handOver()] {
        result->usable = readJsonFile(file, result->document, result->why);
        // Posted last, once the result is filled. The worker does not set the flag itself: the
        // callback does so on the main thread, where endOfFrameAsync reads it, so the flag needs
        // no lock.
        handOver.post([result] { result->handedOver = true; });
    });
    // Moving the entry leaves the running worker undisturbed: it has its own copy of the path and
    // its own share of the result.
    asyncLoads_.push_back(std::move(p));
    return operation;
}

bool SceneManager::loadFirstScene(const std::string& nameOrFile) {
    std::optional<Target> target;
    // A loose scene of the content folder, else of a folder of the content path.
    std::string loose = ctx_.config().contentDir + "/scenes/" + nameOrFile + ".json";
    // The content folder is tried first, then the content path in order, stopping at the first
    // hit. With no hit `loose` stays unreadable, and the last branch below reports the name.
    for (std::size_t i = 0; !isReadableFile(loose) && i < ctx_.config().contentPath.size(); ++i)
        if (std::string other = ctx_.config().contentPath[i] + "/scenes/" + nameOrFile + ".json"; isReadableFile(other))
            loose = other;
    // A name in the build goes to its build entry even when a loose file of that name exists.
    if (nameOrFile.empty())
        target = targetOf(0);
    else if (!endsWith(nameOrFile, ".json") && buildIndexOf(nameOrFile) < 0 && isPlainContentName(nameOrFile) &&
             isReadableFile(loose))
        // A scene of the content folder that the build leaves out (a developer's
        // test scene) opens by its name as its file would, with no build index.
        target = targetOf(loose);
    else
        target = targetOf(nameOrFile);
    if (!target) return false;
    std::string text, why;
    bool usable = readTextFile(target->file, text, why);
    if (!usable) {
        ctx_.log().error(target->file + ": " + why);
        reader_.countErrorLine();
    }
    // An unreadable file still replaces the scenes, leaving an empty one that carries the reason
    // in `failure`. The result is therefore false only when no target was found.
    replaceScenes(*target, usable ? &text : nullptr);
    if (!usable) ctx_.scenes().back()->failure = target->file + ": " + why;
    return true;
}

void SceneManager::replaceScenes(const Target& target, const nlohmann::json* document) {
    while (!ctx_.scenes().empty()) ctx_.unloadScene(*ctx_.scenes().back());
    // The old scenes are gone before the new one is added, so callers can reach the new one as
    // scenes().back(). A null document leaves it empty.
    Scene& scene = ctx_.addScene(target.name, target.buildIndex);
    scene.file = target.file;
    if (document) reader_.loadSceneDocument(scene, *document, target.file);
}

void SceneManager::replaceScenes(const Target& target, const std::string* text) {
    while (!ctx_.scenes().empty()) ctx_.unloadScene(*ctx_.scenes().back());
    Scene& scene = ctx_.addScene(target.name, target.buildIndex);
    scene.file = target.file;
    if (text) reader_.loadSceneText(scene, *text, target.file);
}

void SceneManager::endOfFrame() {
    // Plain loads go first, so when both kinds are due in one frame the asynchronous scene is the
    // one that remains.
    endOfFramePlain();
    endOfFrameAsync();
}

void SceneManager::endOfFramePlain() {
    if (!plainLoad_) return;
    Target target = std::move(*plainLoad_);
    std::optional<Target> fallback = std::move(plainFallback_);
    const bool guarded = plainGuarded_;
    // Moving from an optional leaves it engaged, so without the resets the same request would run
    // again next frame with an emptied target. Clearing before the replacement also keeps a load
    // requested during it, which then waits for the next end of frame.
    plainLoad_.reset();
    plainFallback_.reset();
    plainGuarded_ = false;
    std::string why;
    if (!guarded) {
        // A plain load streams the file root by root; faults show as the
        // scene's error lines and leave an empty scene, as a direct load does.
        std::string text;
        const bool readable = readTextFile(target.file, text, why);
        if (!readable) {
            ctx_.log().error(target.file + ": " + why);
            reader_.countErrorLine();
        }
        replaceScenes(target, readable ? &text : nullptr);
        if (!readable) ctx_.scenes().back()->failure = target.file + ": " + why;
        return;
    }
    // The game's own scene changes must know that the file is sound before
    // they leave the current scene, so they parse it whole first.
    nlohmann::json document;
    bool usable = readJsonFile(target.file, document, why);
    if (!usable) {
        if (fallback) {
            ctx_.log().error(target.file + ": " + why + "; loading \"" + fallback->name + "\" instead");
            reader_.countErrorLine();
            target = std::move(*fallback);
            // The fallback is parsed into the same document, and `why` now tells of the fallback.
            usable = readJsonFile(target.file, document, why);
        }
        if (!usable) {
            ctx_.log().error(target.file + ": " + why + "; the current scene stays");
            reader_.countErrorLine();
            // Nothing has been unloaded yet, so returning here is what keeps the current scene.
            return;
        }
    }
    replaceScenes(target, &document);
}

void SceneManager::endOfFrameAsync() {
    const long now = ctx_.time().frameCount;
    for (Pending& p : asyncLoads_) {
        if (p.read) continue;
        // Without waiting, the join below is reached only after the worker posted its result, so
        // it hardly holds up the frame.
        if (!waitForWorkers && !p.result->handedOver) continue;
        p.worker->thread.join(); // done already, or a headless run waits for it here
        p.read = true;
        p.readFrame = now;
        // The result may be read from here on because the join has ended the worker's writes.
        if (p.result->usable) {
            p.operation->progress_ = 0.9;
        } else {
            ctx_.log().error(p.target.file + ": " + p.result->why + "; the scene is not loaded");
            reader_.countErrorLine();
            p.operation->failed_ = true;
        }
    }
    // Removed after the loop, as erasing inside it would break the iteration. A failed load thus
    // does not block those queued behind it.
    std::erase_if(asyncLoads_, [](const Pending& p) { return p.read && p.operation->failed_; });
    // Activation waits at least one frame after reading, so a held-back load
    // and one allowed from the start both show progress 0.9 for a frame.
    while (!asyncLoads_.empty()) {
        Pending& head = asyncLoads_.front();
        // Only the front is considered, so a held-back load also holds back finished ones behind
        // it. A file read at the end of frame 10 activates at the end of frame 11 at the earliest.
        if (!head.read || head.readFrame == now || !head.operation->allowSceneActivation) break;
        // Taken off the queue before the scenes are replaced, while `p` keeps the document alive
        // for the build. Several loads can pass in one frame; each replaces the one before, and
        // the last stays.
        Pending p = std::move(head);
        asyncLoads_.pop_front();
        replaceScenes(p.target, &p.result->document);
        // Set after the replacement, so a finished operation means that its scene has been built.
        p.operation->progress_ = 1;
        p.operation->isDone_ = true;
    }
}

// ------------------------------------------------------------------ queries

Scene* SceneManager::activeScene() const { return ctx_.activeScene(); }

// Returns copies, which stay valid after the scene is unloaded.
SceneInfo SceneManager::GetActiveScene() const {
    Scene* s = ctx_.activeScene();
    return s ? SceneInfo{s->name, s->buildIndex} : SceneInfo{};
}

bool SceneManager::isScene(const Scene& scene, const std::string& nameOrFile) const {
    // A plain name is compared with the scene's name alone, so a scene loaded from a file outside
    // the build matches by its file's stem.
    if (!endsWith(nameOrFile, ".json")) return scene.name == nameOrFile;
    std::error_code ec;
    // Equal text is enough even if the file has since been removed; equivalent() covers other
    // spellings of the path and gives false on an error.
    return scene.file == nameOrFile || std::filesystem::equivalent(scene.file, nameOrFile, ec);
}

GameObject* SceneManager::instantiate(const std::string& templateName, GameObject* parent, Scene* scene) {
    return reader_.instantiate(templateName, parent, scene);
}

} // namespace gw
