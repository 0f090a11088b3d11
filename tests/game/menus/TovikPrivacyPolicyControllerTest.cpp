// The consent screen: it holds a first start, lets an accepted one straight
// through, opens the policy page only at a web address, and never leaves the
// player on an empty screen when the next scene cannot be loaded.
#include "game/menus/TovikPrivacyPolicyController.h"
#include "tests/game/RunFixture.h"

#include <fstream>

namespace gw::test {
namespace {

namespace fs = std::filesystem;

// `consent()` looks the controller up on every call, so it stays usable after `startRun()` has
// replaced the run. It dereferences the result unchecked, so call it only while the consent scene
// is loaded.
struct ConsentTest : RunFixture {
    TovikPrivacyPolicyController& consent() { return *component<TovikPrivacyPolicyController>("Canvas/PrivacyPolicy"); }
};

TEST_F(ConsentTest, FirstStartWaitsAndContinueAcceptsForEveryLaterStart) {
    startRun();
    EXPECT_EQ(activeScene(), "Consent") << "the consent scene is the first of the build";
    seconds(5);
    EXPECT_EQ(activeScene(), "Consent");
    EXPECT_TRUE(active("Canvas/PrivacyPolicy"));
    // `HasKey` rather than `GetInt`: it shows that waiting stored nothing at all, not even a 0.
    EXPECT_FALSE(ctx->get<PlayerPrefs>().HasKey("PolicyAgreed"));

    consent().OnClickContinueButton();
    // The handler stores the answer and hides the panel before it returns; the scene itself
    // changes only with the next frame, hence the `frames(1)` before "Splash" is expected.
    EXPECT_EQ(ctx->get<PlayerPrefs>().GetInt("PolicyAgreed"), 1);
    EXPECT_FALSE(active("Canvas/PrivacyPolicy"));
    frames(1);
    EXPECT_EQ(activeScene(), "Splash") << "the next scene in the build";

    // A second start on the same preferences file, where `PolicyAgreed` is now 1. The first frame
    // hides the panel, the second is already in the next scene.
    startRun();
    frames(1);
    EXPECT_FALSE(active("Canvas/PrivacyPolicy")) << "accepted: skipped on its first frame";
    frames(1);
    EXPECT_EQ(activeScene(), "Splash");
    EXPECT_EQ(errors(), std::vector<std::string>{});
}

TEST_F(ConsentTest, QuitWritesNothingSoTheNextStartAsksAgain) {
    startRun();
    frames(1);
    consent().OnClickQuitButton();
    EXPECT_TRUE(ctx->app().quitRequested());
    startRun();
    frames(2);
    EXPECT_EQ(activeScene(), "Consent");
    EXPECT_TRUE(active("Canvas/PrivacyPolicy"));
}

TEST_F(ConsentTest, ThePolicyPageOpensOnlyAtAWebAddress) {
    struct Case {
        std::string base, opened;
        bool error;
    } cases[] = {
        {"https://studio.example", "https://studio.example/privacy-policy.html", false},
        {"http://127.0.0.1:8080/", "http://127.0.0.1:8080/privacy-policy.html", false},
        {"file:///etc", "", true},
        {"javascript:alert(1)", "", true},
        {"", "", true},
    };
    for (const Case& c : cases) {
        // The two accepted bases differ in their trailing slash, and both must give exactly one
        // slash before the page name.
        settings.studioUrl = c.base;
        startRun();
        frames(1);
        // Drops what start-up logged, so the error count below belongs to the click alone.
        log.take();
        consent().OnClickPrivayButton();
        auto opened = ctx->app().takeOpenedUrls();
        // An empty `opened` in the table means that no page was opened, so it is compared with an
        // empty list, not with a list holding one empty string.
        EXPECT_EQ(opened, c.opened.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.opened}) << c.base;
        EXPECT_EQ(errors().size(), c.error ? 1u : 0u) << c.base;
        EXPECT_TRUE(active("Canvas/PrivacyPolicy")) << "the consent screen keeps waiting";
    }
}

// A build whose scene after the consent is missing or broken goes on to the
// main menu; with no menu either, the consent panel stays on screen.
TEST_F(ConsentTest, AMissingOrBrokenNextSceneFallsBackToTheMenu) {
    // The process id keeps test processes running side by side out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("gw-consent-" + std::to_string(::getpid()));
    fs::create_directories(dir / "scenes");
    const std::string real = contentDir;
    fs::copy_file(real + "/scenes/Consent.json", dir / "scenes/Consent.json", fs::copy_options::overwrite_existing);
    // Cut off inside the array, so the file exists but cannot be parsed. "Gone" in the table below
    // is the other failure: a scene listed in the build with no file.
    std::ofstream(dir / "scenes/Broken.json") << "{ \"objects\": [";
    std::ofstream(dir / "scenes/Menu.json") << R"({ "objects": [ { "name": "Title" } ] })";
    contentDir = dir.string();
    struct Case {
        std::string build, landsOn;
    } cases[] = {
        {R"(["Consent", "Broken", "MainMenu"])", "MainMenu"},
        {R"(["Consent", "Gone", "MainMenu"])", "MainMenu"},
        {R"(["Consent"])", "Consent"},
    };
    // `MainMenu.json` is there in every case, so the last one differs only in its build list,
    // which names no menu.
    fs::copy_file(dir / "scenes/Menu.json", dir / "scenes/MainMenu.json", fs::copy_options::overwrite_existing);
    for (const Case& c : cases) {
        std::ofstream(dir / "build.json") << "{ \"scenes\": " << c.build << " }";
        // The old run ends before its preferences file is removed, so nothing it writes on the way
        // out can bring back an accepted policy, which would skip the consent screen.
        ctx.reset();
        fs::remove(prefsFile); // a first start each time
        startRun();
        frames(1);
        log.take();
        consent().OnClickContinueButton();
        frames(2);
        EXPECT_EQ(activeScene(), c.landsOn) << c.build;
        // Falling back is not silent: an error line is due even where the menu is reached.
        EXPECT_FALSE(errors().empty()) << c.build;
        if (c.landsOn == "Consent") {
            EXPECT_TRUE(active("Canvas/PrivacyPolicy")) << "never an empty screen";
        }
    }
    ctx.reset();
    fs::remove_all(dir);
}

} // namespace
} // namespace gw::test
