// Live reload (--watch): a changed total takes effect without a restart, the
// worker keeps its place, and a file that does not read leaves the scene.
#include "app/AppHost.h"
#include "app/Console.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace gw {
namespace {

namespace fs = std::filesystem;

// Runs a headless host that watches a level file, rewrites that file while the host runs, and asks
// the running scene through a Console what it now holds. The first rewrite is valid and must
// change the counter; the second is cut short and must change nothing. Since a reload arrives some
// frames after the write, the checks keep stepping the host until the answer comes or two seconds
// pass.
std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Writes the file and moves its time on, so that the change shows however
// coarse the file system's clock.
void rewrite(const fs::path& file, const std::string& text) {
    // Read before the write, so the new time is two seconds past the old one and not past whatever
    // the write sets.
    const auto before = fs::last_write_time(file);
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // time is set. A stream still open would flush later and could overwrite that time.
    std::ofstream(file) << text;
    fs::last_write_time(file, before + std::chrono::seconds(2));
}

TEST(LiveReload, AChangedTotalTakesEffectAndTheWorkerKeepsItsPlace) {
    const fs::path dir = fs::temp_directory_path() / ("gw-watch-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // A copy in the test's own folder, so that the rewrites leave the shared scenario alone.
    const fs::path level = dir / "level.json";
    const std::string skeleton = readAll(GW_SOURCE_DIR "/tests/scenarios/levels/skeleton.json");
    std::ofstream(level) << skeleton;

    Options options;
    options.headless = true;
    options.fresh = true;
    options.watch = true;
    options.prefsPath = (dir / "prefs.json").string();
    options.contentDir = GW_SOURCE_DIR "/content";
    options.scene = level.string();
    AppHost host(options, TovikSettings{});
    host.start();
    std::ostringstream out, err;
    Console console(host, out, err);
    auto run = [&](const std::string& line) {
        // Emptied before each line so the answer is that line's alone; err is left to pile up for
        // the failure messages.
        out.str("");
        console.runLine(line, 1);
        return out.str();
    };
    // Frames until `line` answers `wanted`, for at most two seconds of real time.
    auto waitFor = [&](const std::string& line, const std::string& wanted) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (std::chrono::steady_clock::now() < deadline) {
            if (run(line) == wanted) return true;
            host.frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    };
    run("frames 2");
    ASSERT_EQ(run("get Level1/Counter GenericCounter.total"), "GenericCounter.total = 2\n") << err.str();
    // A place set only in the running scene, never written to the file, so finding it later shows
    // that the reload left it alone.
    run("set Level1/Player Transform.position [1.5,0,-1]");

    std::string changed = skeleton;
    // 10 is the length of "total": 2 with its quotes. The skeleton must hold exactly this text:
    // otherwise find gives npos and replace throws.
    changed.replace(changed.find("\"total\": 2"), 10, "\"total\": 5");
    rewrite(level, changed);
    EXPECT_TRUE(waitFor("get Level1/Counter GenericCounter.total", "GenericCounter.total = 5\n")) << err.str();
    EXPECT_TRUE(waitFor("get Level1/Player Transform.position", "Transform.position = [1.5,0,-1]\n"))
        << "the worker stands where it stood";

    // The closing bracket and brace are missing, so this does not parse as JSON.
    rewrite(level, "{ \"objects\": [ { \"name\": \"Level1\" } ");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    bool told = false;
    while (!told && std::chrono::steady_clock::now() < deadline) {
        host.frame();
        // take hands over only the lines since the last call, so each frame's lines are looked at
        // once and told keeps a hit from an earlier round.
        for (const LogLine& line : host.log().take())
            told |= line.error && line.text.find("the scene stays as it was") != std::string::npos;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(told);
    // 5 comes from the last file that could be read, not from the skeleton's 2.
    EXPECT_EQ(run("get Level1/Counter GenericCounter.total"), "GenericCounter.total = 5\n") << "the scene stays";
    fs::remove_all(dir);
}

} // namespace
} // namespace gw
