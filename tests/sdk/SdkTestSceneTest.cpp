// The developer test scene: opened by name or reached after the app's first
// scene, its buttons press the one mediator's operations, and the status line
// and the log view show what happened; presses that cannot run say why.
#include "SdkRun.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/LogTail.h"
#include "sdk/devtools/SdkTestPanel.h"
#include "sdk/native/AdmobNativeAdvancedLoader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace gw::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Adjacent string literals join at compile time, so GW_SOURCE_DIR must itself be a string literal.
// These give full paths from the source tree, while the tests also open the bench by its bare
// name, "SdkTest".
const std::string gameScenes = GW_SOURCE_DIR "/content/scenes/";
const std::string sdkScenes = GW_SOURCE_DIR "/sdk/content/scenes/";

// The run's lines without the bench icon's failed feed request, which ends at
// a frame of its own (nothing serves the feed here).
std::vector<std::string> benchLines(SdkRun& run) {
    // Taking the lines empties the log, so a call whose result is dropped clears what earlier
    // steps wrote, and the next exact match sees just its own press.
    std::vector<std::string> out = run.lines();
    std::erase_if(out, [](const std::string& l) { return l.rfind("Tovik icon ERROR: ", 0) == 0; });
    return out;
}

// Gives false when the path finds no object, when the object has no Button, or when the button
// itself refuses the press; callers assert on it so that a renamed path stops the test at once.
bool press(SdkRun& run, const std::string& path) {
    GameObject* o = run.ctx->findByPath(path);
    Button* b = o ? o->getComponent<Button>() : nullptr;
    return b && b->press();
}

// Each case reaches the bench its own way, then runs the same presses. The rewarded button is
// pressed before and after its ad loads, to see both answers, and the status line and log view are
// read last, once a frame has followed the final presses.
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
        // The fixture's hand-made spawner knows just "TovikCrossPromo"; clearing it lets the
        // scene's templates come from the content folder.
        run.useContentTemplates();
        SceneManager& manager = run.ctx->get<SceneManager>();
        TovikSdk* first = nullptr;
        if (c.afterFirstScene) {
            ASSERT_TRUE(manager.loadFirstScene(gameScenes + "Mediator.json"));
            // Taken before the second scene loads, so that the later comparison can tell whether
            // this same mediator survived.
            first = TovikSdk::Instance(*run.ctx);
            run.frame();
            ASSERT_TRUE(manager.LoadScene(sdkScenes + "SdkTest.json"));
        } else {
            ASSERT_TRUE(manager.loadFirstScene("SdkTest"));
        }
        run.frame();
        run.frame();
        EXPECT_EQ(manager.GetActiveScene().name, "SdkTest");
        TovikSdk* sdk = TovikSdk::Instance(*run.ctx);
        ASSERT_NE(sdk, nullptr);
        // Stays null when the scene is opened by name, as there is no earlier mediator to compare
        // with.
        if (first) {
            EXPECT_EQ(sdk, first) << "the scene's own copy gave way to the app's mediator";
        }
        // The count tells which mediator won: 4 sequences for the bench scene's own, 2 for the one
        // brought by Mediator.json.
        EXPECT_THAT(benchLines(run), Contains("SdkTest: mediator set up with " + c.sequences));
        // Drops the ad calls made during setup, since the check after the first press expects
        // exactly one.
        run.calls();

        // Nothing is loaded yet, so the press answers false and asks for a load instead. After the
        // loaded event the same press shows the ad and answers true.
        ASSERT_TRUE(press(run, "Canvas/Bench/Video/btnAdmobRewarded"));
        EXPECT_THAT(benchLines(run), ElementsAre("SdkTest: TovikSdk.ShowAdmobRewardedVideo = false"));
        EXPECT_THAT(run.calls(), ElementsAre("adcall: admob rewarded LoadAd gw-admob-rewarded"));
        run.ad("admob rewarded loaded");
        benchLines(run);
        ASSERT_TRUE(press(run, "Canvas/Bench/Video/btnAdmobRewarded"));
        EXPECT_THAT(run.calls(), Contains("adcall: admob rewarded Show gw-admob-rewarded"));
        EXPECT_THAT(benchLines(run), ElementsAre("SdkTest: TovikSdk.ShowAdmobRewardedVideo = true"));

        ASSERT_TRUE(press(run, "Canvas/Bench/Sequences/btnSequence1"));
        auto turn = benchLines(run);
        // Guards the range below: begin() + 3 would run past the end of a shorter list. Lines
        // after the third are not compared.
        ASSERT_GE(turn.size(), 3u);
        EXPECT_THAT(std::vector<std::string>(turn.begin(), turn.begin() + 3),
                    ElementsAre("0", "1", "ADMOBINTERSTITIAL"));

        ASSERT_TRUE(press(run, "Canvas/Bench/CrossPromo/btnPromoRequest"));
        ASSERT_TRUE(press(run, "Canvas/Bench/Video/btnKinoraReady"));
        run.frame();
        // ADD_FAILURE does not stop the test, so a bad run lists all the error lines found here,
        // not just the first.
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
    // The raw pointer stays usable after the move below, because the context takes over the object
    // and keeps it. The panel stands alone here, with no mediator in the scene and no `native`
    // set.
    SdkTestPanel* panel = panelObject->addComponent<SdkTestPanel>();
    run.ctx->attach(std::move(panelObject), nullptr, run.scene);
    struct Case {
        std::function<void()> press;
        std::string line;
        bool error;
    };
    // Takes the log after each press, so the first line left belongs to that case; later lines are
    // ignored. A failed ASSERT inside the lambda leaves just the lambda: the rest of that list is
    // skipped, but the test goes on.
    auto check = [&](const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            c.press();
            auto got = run.log.take();
            // The same feed failure that SdkRun::lines() leaves out; the log is taken directly
            // here because the error flag is needed as well as the text.
            std::erase_if(got, [](const LogLine& l) { return l.text.rfind("Tovik Interstitial ERROR: ", 0) == 0; });
            ASSERT_FALSE(got.empty()) << c.line;
            EXPECT_EQ(got.front().text, c.line);
            EXPECT_EQ(got.front().error, c.error) << c.line;
        }
    };
    check({
        {[&] { panel->btnNewNativeView(); },
         "SdkTest: no native-ad view on the bench (its `native` is not set); no new view made", true},
        {[&] { panel->btnMediator("ShowBanner"); },
         "SdkTest: no mediator (TovikSdk) in the loaded scenes; ShowBanner not pressed", true},
        {[&] { panel->btnSequence(0); }, "SdkTest: no mediator (TovikSdk) in the loaded scenes; sequence 0 not played",
         true},
        {[&] { panel->btnCrossPromo("showTovikAds"); },
         "SdkTest: no mediator (TovikSdk) in the loaded scenes; showTovikAds not pressed", true},
    });

    // A mediator still downloading its document has not placed its cross-promotion.
    TovikSdk* sdk = run.addMediator([](TovikSdk& s) {
        // No frame runs between adding the mediator and the checks below, so it is still setting
        // up when they press. Its single sequence makes 0 the one valid index, and 3 and -1 test
        // both sides of it; those answers are not logged as errors.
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
         "SdkTest: TovikSdk.ShowSequence: TovikSdk.ShowSequence needs an argument (int)", true},
        {[&] { panel->btnSequence(3); }, "SdkTest: the mediator has 1 sequences; sequence 3 plays nothing", false},
        {[&] { panel->btnSequence(-1); }, "SdkTest: the mediator has 1 sequences; sequence -1 plays nothing", false},
    });
    // Setup finishes even though the document can't be fetched. The cross-promotion is then in
    // place, so the unknown operation is refused by name instead of by the "not placed" answer
    // above.
    ASSERT_TRUE(run.until([&] { return sdk->isInitialized(); }));
    run.log.take();
    check(
        {{[&] { panel->btnCrossPromo("sing"); }, "SdkTest: CrossPromo.sing: CrossPromo has no operation sing", true}});
}

// Two ads arrive while one view exists: the first is shown and the second waits. Replacing the
// view must show the waiting ad, and a replacement that fails must leave the current view alone.
TEST(SdkTestScene, ANewNativeViewTakesTheAdTheShownOneLeftWaiting) {
    SdkRun run;
    run.useContentTemplates();
    ASSERT_TRUE(run.ctx->get<SceneManager>().loadFirstScene("SdkTest"));
    run.frame();
    run.frame();
    // Counts an object as active only if its parents are too; a path that finds nothing gives
    // false.
    auto active = [&](const std::string& path) {
        GameObject* o = run.ctx->findByPath(path);
        return o && o->activeInHierarchy();
    };
    // Held for the whole test and read again after later frames, as the bench rewrites this one
    // Text in place.
    const Text* status = run.ctx->findByPath("Canvas/Bench/Status")->getComponent<Text>();
    const std::string view = "Canvas/Bench/NativePanel/NativeAd";
    EXPECT_THAT(status->text, HasSubstr("\nIcon: "));
    EXPECT_THAT(status->text, HasSubstr("native ad: none ready (Request native ad)"));

    run.ad("admob native appinstall");
    run.frame();
    EXPECT_TRUE(active(view + "/AppInstall"));
    run.ad("admob native content");
    run.frame();
    EXPECT_FALSE(active(view + "/Content")) << "a view shows one ad in its life";
    EXPECT_THAT(status->text, HasSubstr("native ad: showing its app-install ad; a content ad ready for a new view"));
    benchLines(run);
    run.calls();

    auto* bench = run.ctx->findByPath("SdkTest")->getComponent<SdkTestPanel>();
    // A Ref turns false once its object is gone, which is checked below; a raw pointer could not
    // be tested that way.
    const Ref<AdmobNativeAdvancedLoader> old = bench->native;
    ASSERT_TRUE(press(run, "Canvas/Bench/Native/btnNativeNewView"));
    EXPECT_THAT(benchLines(run), ElementsAre("SdkTest: a new native-ad view; it shows the next ready ad"));
    run.frame();
    run.frame();
    EXPECT_TRUE(active(view + "/Content"));
    EXPECT_THAT(status->text, HasSubstr("native ad: showing its content ad"));
    EXPECT_FALSE(old) << "the old view is gone";
    // The new view has taken the old one's path, and the bench's own reference points to it.
    EXPECT_EQ(run.ctx->findByPath(view)->getComponent<AdmobNativeAdvancedLoader>(), bench->native.get());
    // Runs 21 frames of 0.1 s. The calls read next reach back to the last clearing before the
    // press, so the load request may fall anywhere in that stretch.
    run.run(2.1);
    EXPECT_THAT(run.calls(), Contains("adcall: admob native LoadAd gw-admob-native"))
        << "the old view, gone, asked for the next ad";

    // A template that cannot make a view leaves the one there is.
    struct Case {
        std::string templateName;
        std::string line;
    };
    // Two ways to fail: no template name at all, and a template that exists but lacks the loader
    // component.
    for (const Case& c :
         {Case{"", "SdkTest: no `nativeTemplate` to make a new native-ad view from; the view stays"},
          Case{"CementSpot",
               "SdkTest: the template \"CementSpot\" has no AdmobNativeAdvancedLoader; the view stays"}}) {
        SCOPED_TRACE(c.templateName);
        bench->nativeTemplate = c.templateName;
        const auto* before = bench->native.get();
        benchLines(run);
        bench->btnNewNativeView();
        EXPECT_THAT(run.errors(), Contains(c.line));
        // The pointer shows that the view was not swapped; the frame and check after it show that
        // its content ad is still on screen.
        EXPECT_EQ(bench->native.get(), before);
        run.frame();
        EXPECT_TRUE(active(view + "/Content"));
    }
}

} // namespace
} // namespace gw::test
