// The per-run scene manager: the build order of scenes, plain and
// asynchronous loads by name, build index or scene file, the active scene,
// and templates instantiated at run time.
#pragma once

#include "platform/core/ServiceTier.h"
#include "platform/scene/AsyncOperation.h"
#include "platform/scene/SceneReader.h"

#include <nlohmann/json.hpp>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gw {

class Context;
class GameObject;
class Scene;

// What GetActiveScene() tells: the active scene's name ("" when there is
// none) and build index (-1 for a scene file outside the build).
struct SceneInfo {
    std::string name;
    int buildIndex = -1;
};

// One per run: ctx.get<SceneManager>(). Content comes from the run's content
// folder: <contentDir>/build.json ({"scenes": ["Splash", "MainMenu", ...]}),
// <contentDir>/scenes/NAME.json and <contentDir>/templates/NAME.json.
//
// A load replaces every loaded scene at the end of a frame: the old scenes'
// objects are disabled and destroyed, then the new scene's objects are built
// and created (objects kept with Context::dontDestroyOnLoad stay); their first
// frames run on the next frame.
//
// Asynchronous loads read and parse the scene file on a worker thread, started
// by the request, off the frame loop; the result comes back through the run's
// hand-over at the start of a later frame and the operation's progress becomes
// 0.9. In a run that must go the same way every time (headless: the console
// and the tests; `waitForWorkers`), the end of the frame of the request waits
// for the worker instead, so progress is 0.9 after that frame whatever the
// machine's speed. The scene replaces the current one at the end of a later
// frame in which allowSceneActivation is true; then progress is 1 and isDone
// true. A file that cannot be parsed fails the operation (one error line): an
// asynchronous load never activates an empty scene. Asynchronous loads
// activate in the order they were requested; a plain load never waits for them.
class SceneManager {
public:
    static constexpr ServiceTier serviceTier = ServiceTier::Engine;
    explicit SceneManager(Context& ctx);
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    // Plain load at the end of this frame, by scene name, by a path ending in
    // ".json" (a scene file outside the build, named after the file), or by
    // build index. A scene that is not in the build (or whose file cannot be
    // read) is one error line and changes nothing; the result says whether
    // the load will happen. The last plain load requested in a frame wins.
    bool LoadScene(const std::string& nameOrFile);
    bool LoadScene(int buildIndex);
    // The same for the game's own scene changes, which must never leave the
    // player on an empty screen: when the scene is missing, or its file turns
    // out not to be valid JSON at the end of the frame, the scene `fallback`
    // loads instead (after an error line), and when there is no fallback ("")
    // or it fails too, the current scene stays. The result says whether a
    // load was requested.
    bool LoadSceneOr(const std::string& nameOrFile, const std::string& fallback);
    bool LoadSceneOr(int buildIndex, const std::string& fallback);

    // Asynchronous load; never null. A request that cannot be served is one
    // error line and an operation that reports failed() and never completes.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& nameOrFile);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);

    // Loads a scene at once, outside the frame loop: the app calls it before
    // its first frame so the first scene's objects exist and are created
    // before frame 1. An empty name loads build index 0; a name that is not in
    // the build loads <contentDir>/scenes/NAME.json when there is one (a scene
    // outside the build, as a path ending in ".json" would).
    bool loadFirstScene(const std::string& nameOrFile = "");

    Scene* activeScene() const;
    SceneInfo GetActiveScene() const;
    // Headless runs wait for the asynchronous loads' workers (see above).
    bool waitForWorkers = true;

    // A plain load is waiting for the end of the frame.
    bool isLoading() const { return plainLoad_.has_value(); }
    // Whether `scene` is what `nameOrFile` names: the scene of that name, or
    // the scene read from that ".json" file.
    bool isScene(const Scene& scene, const std::string& nameOrFile) const;

    int sceneCountInBuildSettings();
    // Build index of a scene name, -1 when it is not in the build.
    int buildIndexOf(const std::string& name);
    // Scene name at a build index, "" when out of range.
    std::string sceneNameAt(int buildIndex);

    // Instantiates <contentDir>/templates/NAME.json under `parent`, or as a
    // root of `scene` (the active scene when both are null), with its creation
    // moments; see SceneReader::instantiate.
    GameObject* instantiate(const std::string& templateName, GameObject* parent = nullptr, Scene* scene = nullptr);

    SceneReader& reader() { return reader_; }

private:
    struct Target {
        std::string name;
        int buildIndex = -1;
        std::string file;
    };
    struct Worker;
    // What the worker thread of one asynchronous load hands back.
    struct WorkerResult {
        bool usable = false; // the file could be read and parsed
        nlohmann::json document;
        std::string why;
        bool handedOver = false; // set on the main thread, by the hand-over
    };
    struct Pending {
        std::shared_ptr<AsyncOperation> operation;
        Target target;
        std::shared_ptr<WorkerResult> result;
        std::unique_ptr<Worker> worker; // the thread reading the file
        bool read = false;
        long readFrame = 0;
    };

    void readBuild();
    std::optional<Target> targetOf(const std::string& nameOrFile);
    std::optional<Target> targetOf(int buildIndex);
    std::shared_ptr<AsyncOperation> queueAsync(std::optional<Target> target);
    // Replaces every loaded scene with `target`, built from `document`.
    void replaceScenes(const Target& target, const nlohmann::json* document);
    // The same from the scene file's text, read as a stream (SceneReader::loadSceneText).
    void replaceScenes(const Target& target, const std::string* text);
    void endOfFrame();
    void endOfFramePlain();
    void endOfFrameAsync();
    bool requestGuarded(std::optional<Target> target, const std::string& fallback);

    Context& ctx_;
    SceneReader reader_;
    bool buildRead_ = false;
    std::vector<std::string> build_;
    std::optional<Target> plainLoad_;
    bool plainGuarded_ = false;           // LoadSceneOr: never an empty scene
    std::optional<Target> plainFallback_; // what a guarded load falls back to
    std::deque<Pending> asyncLoads_;
};

} // namespace gw
