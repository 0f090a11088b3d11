// Starting the app: --fresh empties the preferences, and says so when the
// file cannot be removed; every run starts with the app's services, in their
// declared order, and a content check leaves the player's file alone.
#include "HeadlessApp.h"

#include "app/AppHost.h"
#include "app/ContentCheck.h"
#include "app/RunServices.h"
#include "game/flow/Preferences.h"
#include "platform/ads/AdNetworks.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/SceneManager.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace gw {
namespace {

namespace fs = std::filesystem;

TEST(AppHost, FreshStartsEmptyAndSaysSoWhenTheFileCannotBeRemoved) {
    const fs::path file = fs::temp_directory_path() / ("gw-apphost-" + std::to_string(::getpid()) + ".json");
    std::ofstream(file) << "{\"level\": 5, \"levelUnlock\": 6}\n";
    // /proc/self/fd/N reads as the open file but cannot be unlinked, even by root.
    const int fd = ::open(file.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    struct Case {
        std::string prefsPath;
        bool removable;
    } cases[] = {{"/proc/self/fd/" + std::to_string(fd), false}, {file.string(), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prefsPath);
        Options options = test::headlessOptions(c.prefsPath, GW_SOURCE_DIR "/tests/fixtures/scene");
        options.fresh = true;
        AppHost host(options, test::offlineSettings());
        host.start();
        EXPECT_TRUE(host.ctx().get<PlayerPrefs>().all().empty());
        // The progress store, made with the run's other services, reads the emptied values too.
        EXPECT_EQ(Preferences::Instance(host.ctx()).Level(), 1);
        bool said = false;
        for (const auto& line : host.log().lines())
            said |= line.error && line.text.find("--fresh: cannot remove preferences file " + c.prefsPath) == 0;
        EXPECT_EQ(said, !c.removable);
        EXPECT_EQ(fs::exists(file), !c.removable);
    }
    ::close(fd);
    fs::remove(file);
}

TEST(AppHost, ARunStartsWithItsDeclaredServicesAndTheSettingsReachThem) {
    const fs::path file = test::testPrefsFile("apphost-services");
    std::ofstream(file) << "{\"level\": 4}\n";
    TovikSettings settings = test::offlineSettings();
    settings.ads = AdsMode::Sim;
    AppHost host(test::headlessOptions(file.string(), GW_SOURCE_DIR "/tests/fixtures/scene"), settings);
    host.start();
    Context& ctx = host.ctx();
    EXPECT_NE(ctx.find<PlayerPrefs>(), nullptr);
    EXPECT_NE(ctx.find<SceneManager>(), nullptr);
    EXPECT_NE(ctx.find<RunNet>(), nullptr);
    EXPECT_EQ(Preferences::Instance(ctx).Level(), 4);
    // The networks were made before the app installed its settings, and follow them.
    EXPECT_EQ(ctx.get<AdNetworks>().mode(), AdsMode::Sim);
    EXPECT_EQ(ctx.get<AdsSetup>().mode, AdsMode::Sim);
    fs::remove(file);
}

TEST(AppHost, AContentCheckNeitherReadsNorWritesThePlayersPreferences) {
    const fs::path data = fs::temp_directory_path() / ("gw-apphost-data-" + std::to_string(::getpid()));
    fs::create_directories(data / "groundwork");
    std::ofstream(data / "groundwork" / "prefs.json") << "not json";
    const char* before = std::getenv("XDG_DATA_HOME");
    const std::string saved = before ? before : "";
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    const std::string content = GW_SOURCE_DIR "/content";
    std::string lines;
    for (const CheckLine& line : checkContentFile(content, content + "/scenes/Gameplay.json", {}))
        lines += line.text + "\n";
    before ? ::setenv("XDG_DATA_HOME", saved.c_str(), 1) : ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(lines.find("preferences"), std::string::npos) << lines;
    fs::remove_all(data);
}

} // namespace
} // namespace gw
