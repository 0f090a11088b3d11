// Starting the app: --fresh empties the preferences, and says so when the
// file cannot be removed.
#include "app/AppHost.h"
#include "platform/prefs/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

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
        Options options;
        options.headless = true;
        options.fresh = true;
        options.prefsPath = c.prefsPath;
        options.contentDir = GW_SOURCE_DIR "/tests/fixtures/scene";
        TovikSettings settings;
        settings.ads = AdsMode::Manual;
        settings.studioUrl = "http://127.0.0.1:9";
        AppHost host(options, settings);
        host.start();
        EXPECT_TRUE(host.ctx().get<PlayerPrefs>().all().empty());
        bool said = false;
        for (const auto& line : host.log().lines())
            said |= line.error && line.text.find("--fresh: cannot remove preferences file " + c.prefsPath) == 0;
        EXPECT_EQ(said, !c.removable);
        EXPECT_EQ(fs::exists(file), !c.removable);
    }
    ::close(fd);
    fs::remove(file);
}

} // namespace
} // namespace gw
