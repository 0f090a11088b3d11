// A run of the app for the flow and menu tests: the game's content, a
// preferences file of the test's own, scenes by name or as inline text, and
// frames advanced at 60 per second.
#pragma once

#include "platform/core/Context.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneReader.h"
#include "sdk/settings/TovikSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace gw::test {

struct RunFixture : ::testing::Test {
    std::string prefsFile = (std::filesystem::temp_directory_path() /
                             ("gw-run-" + std::to_string(::getpid()) + "-" +
                              ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".json"))
                                .string();
    std::string contentDir = std::string(GW_SOURCE_DIR) + "/content";
    TovikSettings settings;
    Log log;
    std::unique_ptr<Context> ctx;

    RunFixture() {
        settings.ads = AdsMode::Manual;
        settings.studioUrl = "http://127.0.0.1:9"; // nothing listens: downloads fail quietly
        settings.jsonAddress = "";
    }
    void SetUp() override { std::filesystem::remove(prefsFile); }
    void TearDown() override {
        ctx.reset();
        std::filesystem::remove(prefsFile);
    }

    // A new run on the same preferences file (ending the last one as an orderly quit does).
    void newRun() {
        if (ctx)
            if (PlayerPrefs* prefs = ctx->find<PlayerPrefs>(); prefs && prefs->dirty()) prefs->Save();
        ctx.reset();
        RunConfig c;
        c.contentDir = contentDir;
        c.contentPath = {std::string(GW_SOURCE_DIR) + "/sdk/content"};
        c.prefsPath = prefsFile;
        fillAppSettings(settings, c.app);
        ctx = std::make_unique<Context>(c, log);
        ctx->get<PlayerPrefs>();
        installSettings(*ctx, settings);
    }
    // A new run that starts with scene `name` ("" for the first of the build).
    void startRun(const std::string& name = "") {
        newRun();
        ASSERT_TRUE(scenes().loadFirstScene(name));
    }
    // Adds a scene read from `text` beside the loaded ones (a test's own objects).
    Scene& addSceneText(const std::string& text, const std::string& name = "Test") {
        Scene& scene = ctx->addScene(name, -1);
        scenes().reader().loadSceneText(scene, text, name + ".json");
        return scene;
    }
    void setPref(const std::string& key, int value) {
        PlayerPrefs prefs(prefsFile, log);
        prefs.SetInt(key, value);
        prefs.Save();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) ctx->frame(1.0 / 60);
    }
    void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }

    SceneManager& scenes() { return ctx->get<SceneManager>(); }
    std::string activeScene() { return scenes().GetActiveScene().name; }
    GameObject* find(const std::string& path) { return ctx->findByPath(path); }
    bool active(const std::string& path) {
        GameObject* o = find(path);
        return o && o->activeInHierarchy();
    }
    template <class T>
    T* component(const std::string& path) {
        GameObject* o = find(path);
        return o ? o->getComponent<T>() : nullptr;
    }
    // The error lines written since the last call.
    std::vector<std::string> errors() {
        std::vector<std::string> out;
        for (auto& line : log.take())
            if (line.error) out.push_back(line.text);
        return out;
    }
    // Every line (plain and error) written since the last call.
    std::vector<std::string> lines() {
        std::vector<std::string> out;
        for (auto& line : log.take()) out.push_back(line.text);
        return out;
    }
};

} // namespace gw::test
