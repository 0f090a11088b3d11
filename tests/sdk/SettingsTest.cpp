// App-wide settings: the file, its bad values, the flags that win over it, and
// what a run takes from them.
#include "SdkRun.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace gw::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Checks how settings are built up: defaults first, then the JSON file, then command line flags,
// and finally what a running app takes from the result. Bad values in a file are logged and
// skipped, while a bad flag makes applySettingsFlags() return false with a reason. The temporary
// file's name depends only on the process id, so each call in a process overwrites the same path;
// a test has to load one file before writing the next.
std::string writeTemp(const std::string& text) {
    auto path = std::filesystem::temp_directory_path() / ("gw-settings-" + std::to_string(::getpid()) + ".json");
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
}

TEST(Settings, TheShippedFileReadsCleanly) {
    Log log;
    TovikSettings s = loadSettings(GW_SOURCE_DIR "/content/settings.json", log);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(s.mobvistaApiKey.size(), 32u);
    EXPECT_EQ(s.ads, AdsMode::Sim);
    // Unset is different from empty: without a value there is no override, while an empty string
    // is an override that means no download.
    EXPECT_FALSE(s.jsonAddress.has_value());
}

TEST(Settings, BadFileOrValuesKeepTheDefaultsWithALineEach) {
    Log log;
    TovikSettings missing = loadSettings("/nonexistent/settings.json", log);
    EXPECT_EQ(missing.studioUrl, TovikSettings{}.studioUrl);
    // take() also empties the log, so the count of seven further down starts from zero.
    ASSERT_EQ(log.take().size(), 1u);

    // Good and bad values are mixed on purpose, to show that a bad one costs only itself. The
    // seven rejected are studioUrl, bundleId, platform, development, mobvistaApiKey,
    // simAds.fillRate and the unknown key "typo". A key starting with an underscore passes without
    // a line, and seed 7 is kept although fillRate beside it is refused.
    const std::string path = writeTemp(R"({
        "studioUrl": "ftp://studio", "googlePlayWebBase": "https://play.example/", "bundleId": "has space",
        "platform": "windows", "development": "yes", "store": "amazon", "mobvistaApiKey": 42,
        "ads": "manual", "jsonAddress": "http://127.0.0.1:1/a.json", "simAds": {"fillRate": 2, "seed": 7},
        "typo": 1, "_comment": "ignored"})");
    TovikSettings s = loadSettings(path, log);
    std::filesystem::remove(path);
    EXPECT_EQ(s.studioUrl, TovikSettings{}.studioUrl);
    EXPECT_EQ(s.googlePlayWebBase, "https://play.example") << "trailing slash dropped";
    EXPECT_EQ(s.bundleId, TovikSettings{}.bundleId);
    EXPECT_EQ(s.platform, RuntimePlatform::Android);
    EXPECT_FALSE(s.development);
    EXPECT_EQ(s.store, AndroidStore::Amazon);
    EXPECT_EQ(s.ads, AdsMode::Manual);
    EXPECT_EQ(s.jsonAddress, "http://127.0.0.1:1/a.json");
    EXPECT_EQ(s.simAds.fillRate, SimAdSettings{}.fillRate);
    EXPECT_EQ(s.simAds.seed, 7u);
    auto lines = log.take();
    std::vector<std::string> keys;
    for (auto& l : lines) {
        EXPECT_TRUE(l.error);
        keys.push_back(l.text);
    }
    EXPECT_EQ(lines.size(), 7u) << ::testing::PrintToString(keys);

    const std::string notJson = writeTemp("{ nope");
    loadSettings(notJson, log);
    std::filesystem::remove(notJson);
    // A file that does not parse gives one line for the whole file, not one per setting.
    EXPECT_EQ(log.take().size(), 1u);
}

// Covers both spellings, "--flag value" and "--flag=value", and flags without a value such as
// --development.
TEST(Settings, FlagsWinOverTheFileAndLeaveTheRest) {
    TovikSettings s;
    s.jsonAddress = "http://file/a.json";
    std::vector<std::string> args = {"--ads",      "manual",      "--studio-url=http://127.0.0.1:5000/",
                                     "--script",   "run.txt",     "--json-address",
                                     "",           "--bundle-id", "com.x.y",
                                     "--platform", "ios",         "--development",
                                     "--store",    "amazon",      "--headless"};
    std::string why;
    ASSERT_TRUE(applySettingsFlags(s, args, why)) << why;
    // Recognized flags are removed together with their values; what is left keeps its order for
    // whoever parses the arguments next.
    EXPECT_EQ(args, (std::vector<std::string>{"--script", "run.txt", "--headless"}));
    EXPECT_EQ(s.ads, AdsMode::Manual);
    EXPECT_EQ(s.studioUrl, "http://127.0.0.1:5000");
    EXPECT_EQ(s.jsonAddress, "") << "an empty address means no download";
    EXPECT_EQ(s.bundleId, "com.x.y");
    EXPECT_EQ(s.platform, RuntimePlatform::IPhonePlayer);
    EXPECT_TRUE(s.development);
    EXPECT_EQ(s.store, AndroidStore::Amazon);
    std::vector<std::string> release = {"--release"};
    ASSERT_TRUE(applySettingsFlags(s, release, why));
    EXPECT_FALSE(s.development);

    // One bad value per flag, plus --ads with its value missing. An empty string is refused for
    // --bundle-id although --json-address accepts it.
    for (const std::vector<std::string>& bad : {std::vector<std::string>{"--ads", "real"},
                                                {"--ads"},
                                                {"--studio-url", "file:///etc/passwd"},
                                                {"--json-address", "javascript:x"},
                                                {"--platform", "pc"},
                                                {"--store", "steam"},
                                                {"--bundle-id", ""}}) {
        // applySettingsFlags() edits the vector it is given, and the list's elements are const.
        auto copy = bad;
        TovikSettings t;
        EXPECT_FALSE(applySettingsFlags(t, copy, why)) << bad[0];
        // The reason has to name the offending flag, so that the user can tell which argument to
        // correct.
        EXPECT_THAT(why, HasSubstr(bad[0]));
    }
}

TEST(Settings, ARunTakesAppFactsAddressOverrideAndKeyFromTheSettings) {
    TovikSettings s = testSettings();
    s.bundleId = "com.studio.game";
    s.platform = RuntimePlatform::Other;
    s.development = true;
    s.jsonAddress = ""; // the flag said: no download
    AppSettings app;
    fillAppSettings(s, app);
    EXPECT_EQ(app.applicationIdentifier, "com.studio.game");
    EXPECT_EQ(app.platform, RuntimePlatform::Other);
    EXPECT_TRUE(app.isDevelopmentBuild);

    SdkRun run(s);
    // The mediator gets an address of its own, as a scene would give it, so the empty result below
    // can only come from the settings' override.
    TovikSdk* sdk = run.addMediator([](TovikSdk& m) { m.JsonAddress = "http://127.0.0.1:9/scene.json"; });
    EXPECT_EQ(sdk->JsonAddress, "");
    EXPECT_TRUE(sdk->isInitialized()) << "the override's empty address initializes at once";
    EXPECT_EQ(sdk->gpMobVistaApiKey.value, testApiKey) << "the key default comes from the settings";
    EXPECT_EQ(run.ctx->get<AdNetworks>().mode(), AdsMode::Manual);
}

} // namespace
} // namespace gw::test
