// Reloading the current scene when its files change.
#include "app/LiveReload.h"

#include "app/AppHost.h"
#include "game/flow/LevelManager.h"
#include "platform/character/CharacterController.h"
#include "platform/scene/JsonFile.h"
#include "platform/scene/SceneManager.h"

namespace gw {

LiveReload::LiveReload(AppHost& host) : host_(host) {
    const std::string content = contentDirOf(host.options());
    watch_.watchFolder(content + "/scenes");
    watch_.watchFolder(content + "/templates");
    // The folders of the content path (the SDK's) are content too.
    for (const std::string& dir : host.runConfig().contentPath) {
        watch_.watchFolder(dir + "/scenes");
        watch_.watchFolder(dir + "/templates");
    }
}

void LiveReload::afterFrame() {
    Context& ctx = host_.ctx();
    if (restoring_) restorePlace();
    const auto now = std::chrono::steady_clock::now();
    if (now < nextLook_) return;
    nextLook_ = now + interval;
    // A scene file from outside the content folder is watched once it is open.
    if (const Scene* active = ctx.activeScene(); active && !active->file.empty() && active->file != watchedScene_) {
        const std::string content = contentDirOf(host_.options());
        if (active->file.rfind(content + "/", 0) != 0) {
            watchedScene_ = active->file;
            watch_.watchFile(active->file);
        }
    }
    const std::vector<std::string> changed = watch_.changes();
    if (!changed.empty()) reload(changed);
}

void LiveReload::reload(const std::vector<std::string>& changed) {
    Context& ctx = host_.ctx();
    const Scene* active = ctx.activeScene();
    if (!active || active->file.empty()) return;
    // A file that does not read would leave an empty scene: the running one stays.
    for (const std::string& file : changed) {
        nlohmann::json document;
        std::string why;
        std::error_code ec;
        if (!std::filesystem::exists(file, ec)) continue; // a removed template: its users say so as they load
        if (!readJsonFile(file, document, why)) {
            const std::string line = "watch: " + file + ": " + why + "; the scene stays as it was";
            ctx.log().error(line);
            if (onProblem) onProblem(line);
            return;
        }
    }
    // The worker's place: the character of the level being played.
    placePath_.clear();
    ctx.forEachObject([&](GameObject& o) {
        if (!o.activeInHierarchy() || !o.getComponent<CharacterController>()) return true;
        placePath_ = o.path();
        place_ = o.transform().position();
        return false;
    });
    ctx.log().info("watch: " + changed.front() + (changed.size() > 1 ? " and others" : "") + " changed; reloading " +
                   active->name);
    // The level comes back from the stored progress, as on any load of the scene.
    ctx.get<SceneManager>().LoadScene(active->file);
    restoring_ = !placePath_.empty();
}

void LiveReload::restorePlace() {
    Context& ctx = host_.ctx();
    if (ctx.get<SceneManager>().isLoading()) return;
    // Levels start on their first frame; until then the worker is not placed.
    if (const auto* manager = ctx.findObjectOfType<LevelManager>(); manager && manager->curLevel == 0) return;
    restoring_ = false;
    GameObject* worker = ctx.findByPath(placePath_);
    if (worker && worker->activeInHierarchy()) worker->transform().setPosition(place_);
}

} // namespace gw
