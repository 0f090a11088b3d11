// The test bench of the construction tasks: a run on the real content folder
// and a fresh preferences file, a fixture scene from tests/fixtures/tasks, and
// Probe, a component whose operation `hit` notes its label, so tests read in
// which order event lists fired.
#pragma once

#include "platform/core/Context.h"
#include "platform/core/Reflection.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace gw::test {

struct Journal {
    std::vector<std::string> entries;
};

class Probe : public Component {
public:
    std::string label = "probe";
    void hit() { ctx().get<Journal>().entries.push_back(label); }
    void hitWith(int n) { ctx().get<Journal>().entries.push_back(label + " " + std::to_string(n)); }
    static void describe(Describe<Probe>& d) {
        d.field("label", &Probe::label).op("hit", &Probe::hit).op("hitWith", &Probe::hitWith);
    }
};

class TaskTest : public ::testing::Test {
public:
    TaskTest();
    ~TaskTest() override;

    // Loads tests/fixtures/tasks/NAME.json as the first scene and plays its first frame.
    void load(const std::string& fixture);
    // A new run on the same preferences file, after an orderly quit (the app restarted).
    void restart();

    void frames(int n = 1);
    // Frames of 1/60 s until `s` seconds of game time at time scale 1.
    void seconds(double s);

    GameObject& at(const std::string& path);
    template <class T>
    T& the(const std::string& path) {
        T* c = at(path).template getComponent<T>();
        if (!c) throw std::runtime_error(path + " has no such component");
        return *c;
    }
    // Delivers a contact moment from `other` to the volume `object`.
    void stay(const std::string& object, const std::string& other);
    void enter(const std::string& object, const std::string& other);
    void exit(const std::string& object, const std::string& other);
    bool active(const std::string& path);
    // Calls "Type.op" on an object as an event list or the console would.
    void call(const std::string& path, const std::string& typeOp, nlohmann::json arg = nullptr);

    // Event-list fires noted so far, emptied on reading.
    std::vector<std::string> fired();
    // Error lines written so far, emptied on reading.
    std::vector<std::string> errors();

    Log log;
    std::string prefsFile;
    std::unique_ptr<Context> ctx;
};

} // namespace gw::test
