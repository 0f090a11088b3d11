// Fuzz target: a scene file, loaded into a fresh run with the game's content
// (its templates and components) and then unloaded.
#include "fuzz/FuzzSupport.h"
#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneManager.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    gw::fuzz::cutOffNetwork();
    gw::RunConfig config;
    config.contentDir = GW_SOURCE_DIR "/content";
    config.contentPath = {GW_SOURCE_DIR "/sdk/content"};
    config.prefsPath = (gw::fuzz::scratch() / "prefs.json").string();
    config.app.headless = true;
    gw::Log log;
    gw::Context ctx(config, log);
    gw::Scene& scene = ctx.addScene("Fuzzed", -1);
    ctx.get<gw::SceneManager>().reader().loadSceneText(scene, {reinterpret_cast<const char*>(data), size},
                                                       "fuzzed.json");
    ctx.unloadScene(scene);
    return 0;
}
