// Mediator set-up: the single instance, initialization of ids, links and
// networks, the banner, the interstitial state, debug ids, and the secret key.
#include "SdkRun.h"
#include "platform/core/Reflection.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace gw::test {
namespace {

using N = AdNetwork;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// Matches whole entries, so a line that merely contains `s` is not counted. The cast turns the
// signed result of std::count into an unsigned one, which lets the tests compare it with 1u and 2u
// without mixing signs.
std::size_t count(const std::vector<std::string>& v, const std::string& s) {
    return static_cast<std::size_t>(std::count(v.begin(), v.end(), s));
}

TEST(Mediator, FirstIsTheSingleInstanceAndSurvivesLoadsLaterCopiesRemoveThemselves) {
    SdkRun run;
    EXPECT_EQ(TovikSdk::Instance(*run.ctx), nullptr);
    TovikSdk* first = run.addMediator([](TovikSdk& s) { s.gpMoreFunURL = "https://example.com/more"; });
    EXPECT_EQ(TovikSdk::Instance(*run.ctx), first);
    EXPECT_EQ(first->gameObject().scene(), &run.ctx->keptScene());
    run.frame();

    // The first mediator must outlive the scene it was made in, which works because it has moved
    // to the kept scene. run.scene has to be pointed at a new scene straight after, since the old
    // pointer refers to an unloaded one.
    run.ctx->unloadScene(*run.scene);
    run.scene = &run.ctx->addScene("Next", 1);
    // A Ref turns false once its object is destroyed. The raw pointer `second` can't tell, and
    // must not be used after the next frame.
    Ref<GameObject> copyObject;
    TovikSdk* second = run.addMediator([](TovikSdk& s) { s.gpMoreFunURL = "https://example.com/other"; }, "Tovik2");
    copyObject = &second->gameObject();
    run.frame();
    EXPECT_FALSE(copyObject) << "the later copy destroys its own object";
    EXPECT_EQ(TovikSdk::Instance(*run.ctx), first);
    // The two mediators were given different links, so this value shows whose set-up is in force
    // and that the later copy overwrote nothing.
    EXPECT_EQ(first->MoreFunURL(), "https://example.com/more");
}

// Asks for the mediator in its own creation moment.
class AsksForMediator : public Component {
public:
    void awake() override { found = TovikSdk::Instance(ctx()); }
    TovikSdk* found = nullptr;
};

TEST(Mediator, InstanceRegistersAMediatorFoundBeforeItsCreationAndItStillInitializes) {
    SdkRun run;
    auto o = run.ctx->newObject("Tovik");
    // The object stays inactive while components are added, so both creation moments wait for
    // SetActive(true). The asker was added first and calls Instance from its awake(), when the
    // mediator is already on the object but has not been created yet.
    o->SetActive(false);
    GameObject* obj = run.ctx->attach(std::move(o), nullptr, run.scene);
    auto* asker = obj->addComponent<AsksForMediator>();
    auto* sdk = obj->addComponent<TovikSdk>();
    obj->SetActive(true);
    EXPECT_EQ(asker->found, sdk);
    EXPECT_EQ(obj->scene(), &run.ctx->keptScene());
    EXPECT_TRUE(sdk->isInitialized()) << "its own creation still starts the set-up";
}

TEST(Mediator, InitializationRequestsEachAdMobUnitOnceAndMobvistaAtEveryMention) {
    SdkRun run;
    run.addMediator([](TovikSdk& s) {
        s.gpAdmobInterstitialID = "gp-inter";
        s.gpNativeAdvancedID = "gp-native";
        // The first sequence names ADMOBINTERSTITIAL three times, once in its list and twice after
        // it, yet one load is expected. MobvistaINTERSTITIAL is named once in each sequence and
        // gives two loads. The value 99 matches no network; the entry behind it must still be
        // reached, or the Mobvista count would be 1.
        s.adSequences = {
            sequence({N::ADMOBINTERSTITIAL, N::MobvistaINTERSTITIAL}, N::ADMOBINTERSTITIAL, N::ADMOBINTERSTITIAL),
            sequence({static_cast<N>(99), N::MobvistaINTERSTITIAL})};
    });
    // calls() hands over what was recorded since the previous call and starts afresh. The list is
    // kept in a variable because four checks read it.
    auto calls = run.calls();
    EXPECT_EQ(calls.front(), "adcall: admob native LoadAd gp-native") << "native request first on Google Play";
    EXPECT_EQ(count(calls, "adcall: admob interstitial LoadAd gp-inter"), 1u);
    EXPECT_EQ(count(calls, "adcall: mobvista sdk Configure 936477"), 1u) << "configured once";
    EXPECT_EQ(count(calls, "adcall: mobvista interstitial LoadInterstitialPlugin 51733"), 2u);
    auto lines = run.lines();
    EXPECT_EQ(count(lines, "Initializing mobvista"), 2u);
    // The steps of 4.9 and 0.2 seconds bracket a delay of five: nothing may be requested at 4.9,
    // and both requests must be there at 5.1.
    run.run(4.9);
    EXPECT_THAT(run.calls(), IsEmpty());
    run.run(0.2);
    EXPECT_EQ(count(run.calls(), "adcall: mobvista interstitial RequestInterstitial 51733"), 2u);
}

TEST(Mediator, StoreLinksAndIdsFollowTheStore) {
    {
        SdkRun run;
        // On Google Play a link given in the scene is used as it stands, while the rating link is
        // built from the bundle id.
        TovikSdk* sdk =
            run.addMediator([](TovikSdk& s) { s.gpMoreFunURL = "https://play.google.com/store/apps/dev?id=1"; });
        EXPECT_EQ(sdk->RateUsURL(), "https://play.google.com/store/apps/details?id=com.groundwork.construction");
        EXPECT_EQ(sdk->MoreFunURL(), "https://play.google.com/store/apps/dev?id=1");
    }
    TovikSettings amazon = testSettings();
    amazon.store = AndroidStore::Amazon;
    amazon.bundleId = "com.studio.app";
    SdkRun run(amazon);
    // Both stores' interstitial ids are set, so the am-inter in the expected call proves that the
    // store picks the id. No MoreFun link is given; the expected one is the rating address with
    // showAll=1 added.
    TovikSdk* sdk = run.addMediator([](TovikSdk& s) {
        s.amAdmobInterstitialID = "am-inter";
        s.gpAdmobInterstitialID = "gp-inter";
        s.adSequences = {sequence({N::ADMOBINTERSTITIAL, N::MobvistaINTERSTITIAL}, N::MobvistaRewarded)};
    });
    EXPECT_EQ(sdk->RateUsURL(), "https://www.amazon.com/gp/mas/dl/android?p=com.studio.app");
    EXPECT_EQ(sdk->MoreFunURL(), "https://www.amazon.com/gp/mas/dl/android?p=com.studio.app&showAll=1");
    auto calls = run.calls();
    // ElementsAre compares the entire list, so a single entry also proves that nothing else was
    // called.
    EXPECT_THAT(calls, ElementsAre("adcall: admob interstitial LoadAd am-inter")) << "no native request, no Mobvista";
    auto lines = run.lines();
    // Two lines come from each Mobvista mention: the first pair from the interstitial in the list,
    // the second from the rewarded network named after it.
    EXPECT_THAT(lines, ElementsAre("Mobvista Essentials Missing", "Mobvista ID missing", "Mobvista Essentials Missing",
                                   "Mobvista Rewarded Missing"));
}

TEST(Mediator, LinksAreEmptyUntilInitialized) {
    SdkRun run;
    // With a JsonAddress the set-up has to wait for the answer, so the mediator is still
    // uninitialized when addMediator returns. No frame is run before the checks, because the
    // failing request could otherwise let the set-up go on.
    TovikSdk* sdk = run.addMediator([](TovikSdk& s) {
        s.JsonAddress = "http://127.0.0.1:9/never.json"; // nothing listens; the request fails later
        s.gpMoreFunURL = "https://example.com/more";
    });
    EXPECT_FALSE(sdk->isInitialized());
    EXPECT_EQ(sdk->MoreFunURL(), "");
    EXPECT_EQ(sdk->RateUsURL(), "");
    EXPECT_THAT(run.calls(), IsEmpty()) << "nothing is requested before the routine decides";
}

TEST(Mediator, BannerIsRequestedOnlyWhenSetAndShownOnlyWhenRequested) {
    {
        SdkRun run;
        // The banner id alone is not enough: admobBanner stays false, no banner view is made, and
        // ShowBanner and HideBanner must cope with the null view.
        TovikSdk* sdk = run.addMediator([](TovikSdk& s) { s.gpAdmobBannerID = "gp-banner"; });
        run.calls();
        sdk->ShowBanner();
        sdk->HideBanner();
        EXPECT_THAT(run.calls(), IsEmpty());
        EXPECT_EQ(sdk->adMob->bannerView, nullptr);
    }
    {
        SdkRun run;
        TovikSdk* sdk = run.addMediator([](TovikSdk& s) {
            s.gpAdmobBannerID = "gp-banner";
            s.admobBanner = true;
            s.admobBannerSize = BannerSize::Leaderboard;
            s.admobBannerPosition = AdPosition::BottomLeft;
        });
        ASSERT_NE(sdk->adMob->bannerView, nullptr);
        EXPECT_EQ(sdk->adMob->bannerView->size(), AdSize::Leaderboard);
        EXPECT_EQ(sdk->adMob->bannerView->position(), AdPosition::BottomLeft);
        // Set-up has already made the banner. This second call must add no request, which is why
        // the list below holds one banner LoadAd.
        sdk->initializeAdmobBanner();
        sdk->ShowBanner();
        sdk->HideBanner();
        // The calls have not been emptied since set-up, so the native request comes first. No
        // native id was set, and an empty id is written as a pair of quotes.
        EXPECT_THAT(run.calls(),
                    ElementsAre("adcall: admob native LoadAd \"\"", "adcall: admob banner LoadAd gp-banner",
                                "adcall: admob banner Show gp-banner", "adcall: admob banner Hide gp-banner"));
        run.ad("admob banner failed No fill");
        EXPECT_THAT(run.lines(), Contains("Interstitial Failed to load: No fill"));
    }
    {
        SdkRun run;
        TovikSdk* sdk = run.addMediator([](TovikSdk& s) {
            s.admobBanner = true;
            s.admobBannerSize = static_cast<BannerSize>(7);
        });
        EXPECT_EQ(sdk->adMob->bannerView, nullptr) << "a size outside 0..4 requests nothing";
    }
}

TEST(Mediator, DoneWithAdsFollowsBothInterstitialUnits) {
    SdkRun run;
    TovikSdk* sdk = run.addMediator([](TovikSdk& s) {
        s.gpAdmobInterstitialID = "gp-inter";
        s.gpAdmobHouseInterstitialID = "gp-house";
        // Both units have to be named in a sequence, as set-up requests the units that the
        // sequences mention.
        s.adSequences = {sequence({N::ADMOBINTERSTITIAL, N::ADMOBHOUSEINTERSTITIAL}, N::EMPTY, N::EMPTY, false)};
    });
    // Empties the log of the set-up lines, so that the first step sees just its own.
    run.lines();
    EXPECT_EQ(sdk->DoneWithAds, InterstitalState::Unknown);
    struct Step {
        const char* command;
        InterstitalState state;
        std::vector<std::string> lines;
    };
    const std::vector<Step> steps = {
        {"admob interstitial loaded",
         InterstitalState::Loaded,
         {"Sdk Interstitial Loaded", "Interstitial is Loaded Now, Ready To be Displayed"}},
        {"admob house opening", InterstitalState::Shown, {"Interstial is showing sdk", "Interstitial is Opened"}},
        {"admob house closed", InterstitalState::Closed, {"Interstial is closed sdk", "Interstitial is Closed"}},
        {"admob interstitial failed Network error",
         InterstitalState::NotLoaded,
         {"Interstial is is Unknown Condition", "Interstitial is FailedInterstitialAd(gp-inter)#1"}},
    };
    // The steps build on one another in a single run. Interstitial and house events write the same
    // DoneWithAds: the state goes from Loaded by one unit to Shown and Closed by the other, then
    // to NotLoaded by the first. Reading the lines after each command keeps one step's output out
    // of the next.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.command);
        run.ad(s.command);
        EXPECT_EQ(sdk->DoneWithAds, s.state);
        EXPECT_EQ(run.lines(), s.lines);
    }
    // The field prints its name on the console.
    EXPECT_EQ(typeInfoOf<TovikSdk>().field("DoneWithAds")->get(sdk), "NotLoaded");
}

TEST(Mediator, ReplacedInterstitialStillReportsItsClose) {
    SdkRun run;
    TovikSdk* sdk = run.addMediator(
        [](TovikSdk& s) { s.adSequences = {sequence({N::ADMOBINTERSTITIAL}, N::EMPTY, N::EMPTY, false)}; });
    run.ad("admob interstitial loaded");
    sdk->ShowSequence(0);
    run.ad("admob interstitial opening");
    run.run(5.1); // the reload replaces the adapter's object while the first ad is on screen
    // Taken after the reload, so this is the object that has taken the first one's place in the
    // adapter. The weak pointer keeps the test from prolonging its life; the lock() below relies
    // on the adapter still holding it.
    std::weak_ptr<InterstitialAd> replaced = sdk->adMob->interstitial;
    // The close belongs to the ad on screen, whose object the adapter no longer points to. It must
    // reach DoneWithAds all the same, and the load that follows must go to the new object.
    run.ad("admob interstitial closed");
    EXPECT_EQ(sdk->DoneWithAds, InterstitalState::Closed);
    run.ad("admob interstitial loaded");
    EXPECT_EQ(sdk->DoneWithAds, InterstitalState::Loaded);
    EXPECT_TRUE(replaced.lock()->IsLoaded()) << "the new object got the load";
}

TEST(Mediator, DebugBuildUsesTheTestAndDebugIds) {
    TovikSettings dev = testSettings();
    dev.development = true;
    SdkRun run(dev);
    // Every id gets a value of its own that differs from the expected one. If a single scene id
    // were used in a development build, it would appear in the call list and fail the exact
    // comparison.
    run.addMediator([](TovikSdk& s) {
        s.admobBanner = true;
        s.gpAdmobBannerID = "live-banner";
        s.gpAdmobInterstitialID = "live-inter";
        s.gpAdmobHouseInterstitialID = "live-house";
        s.gpAdmobRewardedID = "live-reward";
        s.gpNativeAdvancedID = "live-native";
        s.gpMobVistaAppID = "111";
        // Both the value and the assigned flag are set, so the scene's key counts as given and
        // must still lose to the key of the settings.
        s.gpMobVistaApiKey.value = "ffffffffffffffffffffffffffffffff";
        s.gpMobVistaApiKey.assigned = true;
        s.gpMobVistaInterstitialID = "222";
        s.gpMobVistaRewardedID = "333";
        s.adSequences = {sequence({N::ADMOBINTERSTITIAL, N::ADMOBHOUSEINTERSTITIAL, N::ADMOBREWARDEDVIDEO,
                                   N::MobvistaINTERSTITIAL, N::MobvistaRewarded})};
    });
    // Long enough for the delayed Mobvista requests, which therefore stand at the end of the same
    // list, after the calls made during set-up.
    run.run(5.1);
    EXPECT_THAT(run.calls(), ElementsAre("adcall: admob native LoadAd ca-app-pub-3940256099942544/2247696110",
                                         "adcall: admob banner LoadAd ca-app-pub-3940256099942544/6300978111",
                                         "adcall: admob interstitial LoadAd ca-app-pub-3940256099942544/1033173712",
                                         "adcall: admob house LoadAd ca-app-pub-3940256099942544/1033173712",
                                         "adcall: admob rewarded LoadAd ca-app-pub-3940256099942544/5224354917",
                                         "adcall: mobvista sdk Configure 936477",
                                         "adcall: mobvista interstitial LoadInterstitialPlugin 51733",
                                         "adcall: mobvista rewarded LoadRewardedPlugin 75375",
                                         "adcall: mobvista interstitial RequestInterstitial 51733",
                                         "adcall: mobvista rewarded RequestRewardedVideo 75375"));
    EXPECT_TRUE(run.ctx->get<AdNetworks>().mobvistaConfiguredWithKey(testApiKey))
        << "a debug build configures with the key of the settings, not the scene's";
}

TEST(Mediator, TheApiKeyIsNeverLoggedRecordedOrPrinted) {
    SdkRun run;
    TovikSdk* sdk = run.addMediator([](TovikSdk& s) {
        s.adSequences = {sequence({N::MobvistaINTERSTITIAL, N::MobvistaRewarded})};
    });
    run.run(5.1);
    // Takes the rewarded ad through loading and closing too, so that the search for the key covers
    // the lines written by those events as well as by set-up.
    run.ad("mobvista rewarded loaded 75375");
    run.ad("mobvista rewarded closed converted");
    // Reads the log itself and not run.lines(), so the search goes over everything logged since
    // the run began.
    for (auto& line : run.log.lines()) EXPECT_THAT(line.text, Not(HasSubstr(testApiKey)));
    for (auto& call : run.calls()) EXPECT_THAT(call, Not(HasSubstr(testApiKey)));
    EXPECT_EQ(typeInfoOf<TovikSdk>().field("gpMobVistaApiKey")->get(sdk), "(hidden)");
    // Also proves that the log was not empty: the loop over its lines would pass without checking
    // anything if nothing had been logged.
    EXPECT_THAT(run.log.lines().front().text, ::testing::StartsWith("Mobvista Configured + Appid 936477"));
}

TEST(Mediator, MissingCrossPromotionTemplateLeavesEverythingElseWorking) {
    SdkRun run;
    // Must come before addMediator, which runs the set-up and looks for the template before it
    // returns.
    run.templateAvailable = false;
    TovikSdk* sdk = run.addMediator([](TovikSdk& s) {
        s.gpAdmobInterstitialID = "gp-inter";
        s.adSequences = {sequence({N::TOVIKINTERSTITIAL, N::ADMOBINTERSTITIAL}, N::EMPTY, N::EMPTY, false)};
    });
    EXPECT_TRUE(sdk->isInitialized());
    EXPECT_EQ(sdk->crossPromotion(), nullptr);
    auto errors = run.errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr("TovikCrossPromo"));
    EXPECT_THAT(run.calls(), Contains("adcall: admob interstitial LoadAd gp-inter"));
    run.lines();
    // crossPromotion() is null here, and showing a sequence that begins with TOVIKINTERSTITIAL has
    // to get through without it.
    sdk->ShowSequence(0);
    EXPECT_THAT(run.lines(), ElementsAre("0", "1", "TOVIKINTERSTITIAL", "Network Shown Successfully"));
}

TEST(Mediator, PlacesTheContentTemplateUnderItselfWithItsButtonsBound) {
    SdkRun run;
    // Like the other template switch, this has to be chosen before the mediator is made.
    run.useContentTemplates();
    TovikSdk* sdk = run.addMediator();
    ASSERT_NE(sdk->crossPromotion(), nullptr);
    GameObject* copy = run.ctx->findByPath("Tovik/TovikCrossPromo");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->parent(), &sdk->gameObject());
    run.frame(); // the copy's first frame hides it and fetches its feed
    CanvasGroup* group = run.ctx->findByPath("Tovik/TovikCrossPromo/Promo")->getComponent<CanvasGroup>();
    // The first frame has hidden the promotion, so its alpha is raised by hand. Without this the
    // value would be 0 before the press and the check below would prove nothing about the button.
    group->alpha = 1;
    Button* close = run.ctx->findByPath("Tovik/TovikCrossPromo/Promo/btnClose")->getComponent<Button>();
    EXPECT_TRUE(close->press());
    EXPECT_EQ(group->alpha, 0) << "the close button reaches closePromoGame";
    EXPECT_TRUE(run.errors().empty()) << ::testing::PrintToString(run.errors());

    // A second, separate run whose template name matches nothing: the mediator must report an
    // error and still finish its set-up.
    SdkRun other;
    other.useContentTemplates();
    TovikSdk* missing = other.addMediator([](TovikSdk& s) { s.TovikCrossPromo = "NoSuchPromo"; });
    EXPECT_TRUE(missing->isInitialized());
    EXPECT_EQ(missing->crossPromotion(), nullptr);
    EXPECT_FALSE(other.errors().empty());
}

TEST(Mediator, AnalyticsHelpers) {
    SdkRun run;
    TovikSdk* sdk = run.addMediator();
    run.calls();
    // Fixes the year so that the result does not depend on the clock: an age of 28 in 2031 gives
    // the birth year 2031 - 28 = 2003.
    run.ctx->app().fixLocalYear(2031);
    sdk->LogScreen("MainMenu");
    sdk->SetGenderAge(AnalyticsGender::Female, 28);
    EXPECT_THAT(run.calls(),
                ElementsAre("adcall: analytics event LogEvent MainMenu", "adcall: analytics user SetUserGender Female",
                            "adcall: analytics user SetUserBirthYear 2003"));
}

} // namespace
// Stands outside the unnamed namespace but inside gw::test, where the class can still be named
// without a qualifier.
GW_COMPONENT(AsksForMediator)
} // namespace gw::test
