// Small components that record the moments they receive, for engine tests.
#pragma once

#include "platform/core/Context.h"
#include "platform/core/Reflection.h"

#include <string>
#include <vector>

namespace gw::test {

// Every moment of every Recorder in a run, in order: "Name:moment".
struct MomentLog {
    std::vector<std::string> entries;
};

class Recorder : public Component {
public:
    std::string label = "r";
    int value = 0;
    float speed = 1;
    Ref<GameObject> target;
    EventList Call;

    void awake() override { note("awake"); }
    void onEnable() override { note("enable"); }
    void start() override { note("start"); }
    void update() override { ++updates; }
    void fixedUpdate() override { ++steps; }
    void onDisable() override {
        note("disable");
        // Wiring that brings things back as they go (a relay that switches its object on again).
        if (reviveObject) gameObject().SetActive(true);
        if (reviveSelf) setEnabled(true);
    }
    void onDestroy() override { note("destroy"); }
    void onTriggerEnter(GameObject& o) override { note("enter " + o.name); }
    void onTriggerStay(GameObject& o) override { note("stay " + o.name); }
    void onTriggerExit(GameObject& o) override { note("exit " + o.name); }

    void bump() { ++value; }
    void add(int n) { value += n; }
    int twice(int n) { return 2 * n; }
    void aim(GameObject* o) { target = o; }
    void fire() { Call.fire(); }

    int updates = 0, steps = 0;
    bool reviveObject = false, reviveSelf = false;

    static void describe(Describe<Recorder>& d) {
        d.field("label", &Recorder::label)
            .field("value", &Recorder::value)
            .field("speed", &Recorder::speed)
            .field("target", &Recorder::target)
            .field("Call", &Recorder::Call)
            .op("bump", &Recorder::bump)
            .op("add", &Recorder::add)
            .op("twice", &Recorder::twice)
            .op("aim", &Recorder::aim)
            .op("fire", &Recorder::fire);
    }

private:
    void note(const std::string& moment) { ctx().get<MomentLog>().entries.push_back(label + ":" + moment); }
};

// Builds objects by hand (scene files have their own tests).
inline GameObject* makeObject(Context& ctx, const std::string& name, GameObject* parent = nullptr, bool active = true,
                              Scene* scene = nullptr) {
    auto o = ctx.newObject(name);
    o->SetActive(active);
    return ctx.attach(std::move(o), parent, scene ? scene : ctx.activeScene());
}

inline Recorder* addRecorder(GameObject& o, const std::string& label) {
    auto* r = o.addComponent<Recorder>();
    // Set before the moments matter: awake ran already if `o` is active, so
    // tests that care add recorders to inactive objects.
    r->label = label;
    return r;
}

} // namespace gw::test
