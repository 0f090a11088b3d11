// The developer test scene: opened by name or reached after the app's first
// scene, its buttons press the one mediator's operations, and the status line
// and the log view show what happened; presses that cannot run say why.
#include "SdkRun.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/LogTail.h"
#include "sdk/devtools/SdkTestPanel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace gw::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

const std::string scenes = GW_SOURCE_DIR "/content/scenes/";

bool press(SdkRun& run, const std::string& path) {
    GameObject* o = run.ctx->findByPath(path);
    Button* b = o ? o->getComponent<Button>() : nullptr;
    return b && b->press();
}

TEST(SdkTestScene, ButtonsPressTheOneMediatorHoweverTheSceneIsReached) {
    struct Case {
        const char* name;
        bool afterFirstScene; // the mediator's scene first, as the app's first scene brings it
        std::string sequences;
    };
    for (const Case& c :
         {Case{"opened by name", false, "4 sequences"}, Case{"after the first scene", true, "2 sequences"}}) {
        SCOPED_TRACE(c.name);
        SdkRun run;
        run.useContentTemplates();
        SceneManager& manager = run.ctx->get<SceneManager>();
        TovikSdk* first = nullptr;
        if (c.afterFirstScene) {
            ASSERT_TRUE(manager.loadFirstScene(scenes + "Mediator.json"));
            first = TovikSdk::Instance(*run.ctx);
            run.frame();
            ASSERT_TRUE(manager.LoadScene(scenes + "SdkTest.json"));
        } else {
            ASSERT_TRUE(manager.loadFirstScene("SdkTest"));
        }
        run.frame();
        run.frame();
        EXPECT_EQ(manager.GetActiveScene().name, "SdkTest");
        TovikSdk* sdk = TovikSdk::Instance(*run.ctx);
        ASSERT_NE(sdk, nullptr);
        if (first) EXPECT_EQ(sdk, first) << "the scene's own copy gave way to the app's mediator";
        EXPECT_THAT(run.lines(), Contains("SdkTest: mediator set up with " + c.sequences));
        run.calls();

        ASSERT_TRUE(press(run, "Canvas/Bench/Video/btnAdmobRewarded"));
        EXPECT_THAT(run.lines(), ElementsAre("SdkTest: TovikSdk.ShowAdmobRewardedVideo = false"));
        EXPECT_THAT(run.calls(), ElementsAre("adcall: admob rewarded LoadAd gw-admob-rewarded"));
        run.ad("admob rewarded loaded");
        run.lines();
        ASSERT_TRUE(press(run, "Canvas/Bench/Video/btnAdmobRewarded"));
        EXPECT_THAT(run.calls(), Contains("adcall: admob rewarded Show gw-admob-rewarded"));
        EXPECT_THAT(run.lines(), ElementsAre("SdkTest: TovikSdk.ShowAdmobRewardedVideo = true"));

        ASSERT_TRUE(press(run, "Canvas/Bench/Sequences/btnSequence1"));
        auto turn = run.lines();
        ASSERT_GE(turn.size(), 3u);
        EXPECT_THAT(std::vector<std::string>(turn.begin(), turn.begin() + 3),
                    ElementsAre("0", "1", "ADMOBINTERSTITIAL"));

        ASSERT_TRUE(press(run, "Canvas/Bench/CrossPromo/btnPromoRequest"));
        ASSERT_TRUE(press(run, "Canvas/Bench/Video/btnKinoraReady"));
        run.frame();
        for (const std::string& e : run.errors()) ADD_FAILURE() << e;

        const Text* status = run.ctx->findByPath("Canvas/Bench/Status")->getComponent<Text>();
        EXPECT_THAT(status->text, HasSubstr("Mediator: set up, " + c.sequences));
        EXPECT_THAT(status->text, HasSubstr("cross-promotion: not ready")) << "nothing serves its feed here";
        const Text* view = run.ctx->findByPath("Canvas/Bench/LogPanel/Lines")->getComponent<Text>();
        EXPECT_THAT(view->text, HasSubstr("\nlog: SdkTest: TovikSdk.isKinoraRewardedAvailable = false"))
            << "the log view shows the press's answer";
    }
}

TEST(SdkTestScene, PressesThatCannotRunSayWhy) {
    SdkRun run;
    auto panelObject = run.ctx->newObject("SdkTest");
    SdkTestPanel* panel = panelObject->addComponent<SdkTestPanel>();
    run.ctx->attach(std::move(panelObject), nullptr, run.scene);
    struct Case {
        std::function<void()> press;
        std::string line;
        bool error;
    };
    auto check = [&](const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            c.press();
            auto got = run.log.take();
            std::erase_if(got, [](const LogLine& l) { return l.text.rfind("Tovik Interstitial ERROR: ", 0) == 0; });
            ASSERT_FALSE(got.empty()) << c.line;
            EXPECT_EQ(got.front().text, c.line);
            EXPECT_EQ(got.front().error, c.error) << c.line;
        }
    };
    check({
        {[&] { panel->btnMediator("ShowBanner"); },
         "SdkTest: no mediator (TovikSdk) in the loaded scenes; ShowBanner not pressed", true},
        {[&] { panel->btnSequence(0); }, "SdkTest: no mediator (TovikSdk) in the loaded scenes; sequence 0 not played",
         true},
        {[&] { panel->btnCrossPromo("showTovikAds"); },
         "SdkTest: no mediator (TovikSdk) in the loaded scenes; showTovikAds not pressed", true},
    });

    // A mediator still downloading its document has not placed its cross-promotion.
    TovikSdk* sdk = run.addMediator([](TovikSdk& s) {
        s.JsonAddress = "http://127.0.0.1:9/never.json";
        s.adSequences = {sequence({AdNetwork::EMPTY})};
    });
    run.log.take();
    check({
        {[&] { panel->btnCrossPromo("showTovikAds"); },
         "SdkTest: the mediator has not placed its cross-promotion yet (it is still setting up); showTovikAds not "
         "pressed",
         true},
        {[&] { panel->btnMediator("NoSuchOperation"); },
         "SdkTest: TovikSdk.NoSuchOperation: TovikSdk has no operation NoSuchOperation", true},
        {[&] { panel->btnMediator("ShowSequence"); },
         "SdkTest: TovikSdk.ShowSequence: TovikSdk.ShowSequence needs an argument", true},
        {[&] { panel->btnSequence(3); }, "SdkTest: the mediator has 1 sequences; sequence 3 plays nothing", false},
        {[&] { panel->btnSequence(-1); }, "SdkTest: the mediator has 1 sequences; sequence -1 plays nothing", false},
    });
    ASSERT_TRUE(run.until([&] { return sdk->isInitialized(); }));
    run.log.take();
    check(
        {{[&] { panel->btnCrossPromo("sing"); }, "SdkTest: CrossPromo.sing: CrossPromo has no operation sing", true}});
}

} // namespace
} // namespace gw::test
