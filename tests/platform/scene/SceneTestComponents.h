// Small components for the scene tests: one field of every kind a scene file
// can set, and a record of the moments they receive and what they saw then.
#pragma once

#include "platform/core/Context.h"
#include "platform/core/Reflection.h"
#include "platform/scene/SceneManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gw::test {

enum class Mode { Idle, Busy, Done };

struct Page {
    std::string title;
    int count = 0;
    static void describe(Describe<Page>& d) { d.field("title", &Page::title).field("count", &Page::count); }
};

// Every moment of every test component in a run, in order: "Object:moment".
struct Moments {
    std::vector<std::string> entries;
};

class Tally : public Component {
public:
    int total = 0;
    static void describe(Describe<Tally>& d) { d.field("total", &Tally::total); }
};

class Probe : public Component {
public:
    int value = 0;
    float speed = 1;
    bool flag = false;
    std::string note;
    Vec3 offset;
    Color tint;
    Mode mode = Mode::Idle;
    std::vector<int> numbers;
    Page page;
    std::vector<Page> pages;
    Ref<GameObject> target;
    Ref<Probe> peer;
    std::vector<Ref<GameObject>> items;
    EventList Call;

    // What creation saw: the reference already set, the whole scene in place.
    std::string targetAtAwake;
    std::size_t callTargetsAtAwake = 0;
    bool sceneCompleteAtAwake = false;
    bool foundTallyAtAwake = false;

    void awake() override {
        record("awake");
        targetAtAwake = target ? target->name : "none";
        for (auto& e : Call.entries) callTargetsAtAwake += e.target ? 1 : 0;
        sceneCompleteAtAwake = ctx().findByPath("Last") != nullptr;
        foundTallyAtAwake = ctx().findObjectOfType<Tally>() != nullptr;
    }
    void onEnable() override { record("enable"); }
    void start() override { record("start"); }
    void onDisable() override { record("disable"); }
    void onDestroy() override { record("destroy"); }

    void bump() { ++value; }
    void add(int n) { value += n; }
    void setNote(std::string text) { note = std::move(text); }
    void aim(GameObject* o) { target = o; }

    static void describe(Describe<Probe>& d);

private:
    void record(const std::string& moment) { ctx().get<Moments>().entries.push_back(gameObject().name + ":" + moment); }
};

// Deactivates its target when it is created.
class Switcher : public Component {
public:
    Ref<GameObject> target;
    void awake() override {
        if (target) target->SetActive(false);
    }
    static void describe(Describe<Switcher>& d) { d.field("target", &Switcher::target); }
};

inline std::string fixtureDir() { return std::string(GW_SOURCE_DIR) + "/tests/fixtures/scene"; }

// A run whose content folder is the fixture folder, with its log at hand.
struct SceneTest : ::testing::Test {
    Log log;
    Context ctx{[] {
                    RunConfig config;
                    config.contentDir = fixtureDir();
                    return config;
                }(),
                log};
    SceneManager& scenes = ctx.get<SceneManager>();
    std::vector<std::string>& moments = ctx.get<Moments>().entries;

    void frame() { ctx.frame(1.0 / 60); }
    std::vector<std::string> errors() {
        std::vector<std::string> out;
        for (auto& l : log.take())
            if (l.error) out.push_back(l.text);
        return out;
    }
    GameObject* find(const std::string& path) { return ctx.findByPath(path); }
    template <class T = Probe>
    T* at(const std::string& path) {
        GameObject* o = find(path);
        return o ? o->getComponent<T>() : nullptr;
    }
    // Loads a scene file of the fixture folder into a fresh scene.
    Scene& load(const std::string& name) {
        Scene& s = ctx.addScene(name, -1);
        scenes.reader().loadScene(s, fixtureDir() + "/scenes/" + name + ".json");
        return s;
    }
};

} // namespace gw::test

namespace gw {
template <>
struct EnumNames<test::Mode> {
    static constexpr const char* names[] = {"Idle", "Busy", "Done"};
};
} // namespace gw
