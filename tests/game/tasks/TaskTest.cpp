// The construction tasks' test bench.
#include "TaskTest.h"

#include "platform/core/EventList.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/SceneManager.h"

#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

namespace gw::test {
GW_COMPONENT(Probe)

namespace fs = std::filesystem;

namespace {
// Used by the constructor and by `restart()`, so a restarted run differs from the first only in
// what the preferences file holds.
RunConfig configFor(const std::string& prefsFile) {
    RunConfig c;
    c.contentDir = std::string(GW_SOURCE_DIR) + "/content";
    c.contentPath = {std::string(GW_SOURCE_DIR) + "/sdk/content"};
    c.prefsPath = prefsFile;
    return c;
}
} // namespace

TaskTest::TaskTest() {
    // Null outside a running test, so GoogleTest has to create this fixture. The process id and
    // test name together give each test a preferences file of its own.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    prefsFile = (fs::temp_directory_path() / ("gw-tasks-" + std::to_string(::getpid()) + "-" + info->name() + ".json"))
                    .string();
    // A file left by an earlier process with the same id would otherwise be read as saved
    // progress.
    fs::remove(prefsFile);
    ctx = std::make_unique<Context>(configFor(prefsFile), log);
}

TaskTest::~TaskTest() {
    // The run ends first, so a write during its teardown cannot leave a file behind.
    ctx.reset();
    fs::remove(prefsFile);
}

void TaskTest::load(const std::string& fixture) {
    std::string file = std::string(GW_SOURCE_DIR) + "/tests/fixtures/tasks/" + fixture + ".json";
    // ASSERT returns from `load()` only. The test body carries on after a failed load.
    ASSERT_TRUE(ctx->get<SceneManager>().loadFirstScene(file)) << file;
    // Reading the errors also empties the log, so a test later sees only those written after
    // loading.
    std::vector<std::string> problems = errors();
    ASSERT_TRUE(problems.empty()) << "fixture " << fixture << ": " << problems.front();
    // The scene's first frame, as in the game: contacts and presses come after it.
    frames();
}

void TaskTest::restart() {
    // An orderly quit writes what the preferences still hold unsaved, as the app does.
    if (PlayerPrefs* prefs = ctx->find<PlayerPrefs>(); prefs && prefs->dirty()) prefs->Save();
    // Without this reset, `make_unique` would build the new context while the old one was still
    // alive on the same file and log. References from `at()` or `the()` end here; call `load()`
    // again before using objects.
    ctx.reset();
    ctx = std::make_unique<Context>(configFor(prefsFile), log);
}

void TaskTest::frames(int n) {
    for (int i = 0; i < n; ++i) ctx->frame(1.0 / 60);
}

// Rounded to the nearest whole frame: 0.51 s is 30.6, so 31 frames.
void TaskTest::seconds(double s) { frames(static_cast<int>(std::lround(s * 60))); }

GameObject& TaskTest::at(const std::string& path) {
    GameObject* o = ctx->findByPath(path);
    // GoogleTest reports an exception from a test body as that test's failure.
    if (!o) throw std::runtime_error("the fixture has no object " + path);
    return *o;
}

void TaskTest::stay(const std::string& object, const std::string& other) {
    ctx->contact(ContactKind::Stay, at(object), at(other));
}
void TaskTest::enter(const std::string& object, const std::string& other) {
    ctx->contact(ContactKind::Enter, at(object), at(other));
}
void TaskTest::exit(const std::string& object, const std::string& other) {
    ctx->contact(ContactKind::Exit, at(object), at(other));
}

bool TaskTest::active(const std::string& path) { return at(path).activeInHierarchy(); }

void TaskTest::call(const std::string& path, const std::string& typeOp, nlohmann::json arg) {
    nlohmann::json result;
    std::string why;
    EXPECT_TRUE(callOperation(at(path), typeOp, Arg::of(std::move(arg)), result, why)) << typeOp << ": " << why;
}

std::vector<std::string> TaskTest::fired() {
    auto out = std::move(ctx->get<Journal>().entries);
    // A moved-from vector has no guaranteed content; the clear makes it surely empty for the next
    // read.
    ctx->get<Journal>().entries.clear();
    return out;
}

std::vector<std::string> TaskTest::errors() {
    std::vector<std::string> out;
    // Takes every line, so lines that are not errors are dropped here too.
    for (auto& line : log.take())
        if (line.error) out.push_back(line.text);
    return out;
}

} // namespace gw::test
