// Native ads from request to screen: the adapter's handlers, the mediator's
// poll and capture, the presenter's layout with its cut texts and image
// slots, the requests that follow a presenter's disabling, and an ad built on
// the simulated network's thread crossing to the frame loop (run this program
// under ThreadSanitizer: the tsan preset).
#include "SdkRun.h"
#include "ServedFolder.h"

#include "platform/ui/SpriteCache.h"
#include "platform/ui/SpriteSizes.h"
#include "sdk/native/AdmobNativeAdvancedLoader.h"
#include "sdk/native/TextCut.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>

namespace gw::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// The first sample app-install ad: its headline has an emoji at UTF-16 units 24 and 25.
const std::string firstHeadline = "Crane Tycoon: City Maker\xF0\x9F\x8F\x97\xEF\xB8\x8F Edition";

// Log lines with the time after "Before" / "After" written as <t>.
std::vector<std::string> timeless(std::vector<std::string> lines) {
    // Compiled once and kept for later calls. The class of characters takes in signs and an
    // exponent, so a time such as 1.5e-05 matches too, and at least one character must follow the
    // word.
    static const std::regex timed("^(Before|After)[0-9.e+-]+$");
    // Keeps 6 characters for Before and 5 for After, so "Before1.25" becomes "Before<t>". Other
    // lines pass through unchanged, which lets the tests compare whole logs although the times
    // differ from run to run.
    for (auto& l : lines)
        if (std::regex_match(l, timed)) l = l.substr(0, l[0] == 'B' ? 6 : 5) + "<t>";
    return lines;
}

// Plain pointers into objects that the context owns. They dangle once the presenter is destroyed
// or its scene unloaded, so a test must not follow them after that. The slot vectors are in the
// order of the loader's own lists, so index i here is Image [i] in the log.
struct Presenter {
    AdmobNativeAdvancedLoader* loader = nullptr;
    GameObject* appInstall = nullptr;
    GameObject* content = nullptr;
    std::vector<Image*> appSlots, contentSlots;
};

// Children are attached with a parent and no scene, whereas the root in addPresenter is attached
// with a scene and no parent.
Text* text(Context& ctx, GameObject* parent, const std::string& name) {
    return ctx.attach(ctx.newObject(name), parent, nullptr)->addComponent<Text>();
}
RawImage* raw(Context& ctx, GameObject* parent, const std::string& name) {
    return ctx.attach(ctx.newObject(name), parent, nullptr)->addComponent<RawImage>();
}

// A presenter on "Native" with both layouts (active, as a designer may leave
// them), `appSlots` / `contentSlots` image slots with a 128 x 128 placeholder.
Presenter addPresenter(SdkRun& run, std::size_t appSlots = 1, std::size_t contentSlots = 2,
                       const std::function<void(AdmobNativeAdvancedLoader&)>& configure = {}) {
    Context& ctx = *run.ctx;
    auto root = ctx.newObject("Native");
    // The root stays inactive until all its fields are set, so that the loader does not start with
    // half of its views missing. The SetActive(true) at the end is what starts it.
    root->SetActive(false);
    GameObject* o = ctx.attach(std::move(root), nullptr, run.scene);
    Presenter p;
    p.loader = o->addComponent<AdmobNativeAdvancedLoader>();
    AdmobNativeAdvancedLoader& l = *p.loader;
    // The object names matter: the expected registrations give them as paths, such as
    // @Native/AppInstall/Icon. Both layouts use names like AdChoices and Image0, and the parent's
    // name tells them apart.
    p.appInstall = ctx.attach(ctx.newObject("AppInstall"), o, nullptr);
    l.AppInstallParentObject = p.appInstall;
    l.AppInstallIcon = raw(ctx, p.appInstall, "Icon");
    l.AppInstallAdchoicesLogo = raw(ctx, p.appInstall, "AdChoices");
    for (std::size_t i = 0; i < appSlots; ++i) {
        GameObject* slot = ctx.attach(ctx.newObject("Image" + std::to_string(i)), p.appInstall, nullptr);
        p.appSlots.push_back(slot->addComponent<Image>());
        // This sprite is the placeholder whose 128 x 128 size appears in the expected log lines. A
        // slot that receives no picture must still name it afterwards.
        p.appSlots.back()->sprite = "button";
        // The loader's list holds objects, not Image components, so a test can add an entry
        // without an Image or one that is null.
        l.appInstallImages.push_back(slot);
    }
    l.AppInstallHeadLineText = text(ctx, p.appInstall, "Headline");
    l.AppInstallBodyText = text(ctx, p.appInstall, "Body");
    l.AppInstallPrice = text(ctx, p.appInstall, "Price");
    l.AppInstallStore = text(ctx, p.appInstall, "Store");
    l.AppInstallCallToAction = text(ctx, p.appInstall, "CallToAction");
    p.content = ctx.attach(ctx.newObject("Content"), o, nullptr);
    l.ContentParentObject = p.content;
    l.ContentAdAdchoicesLogo = raw(ctx, p.content, "AdChoices");
    for (std::size_t i = 0; i < contentSlots; ++i) {
        GameObject* slot = ctx.attach(ctx.newObject("Image" + std::to_string(i)), p.content, nullptr);
        p.contentSlots.push_back(slot->addComponent<Image>());
        p.contentSlots.back()->sprite = "button";
        l.contentAdImages.push_back(slot);
    }
    l.ContentAdHeadingText = text(ctx, p.content, "Heading");
    l.ContentAdAdvertiserText = text(ctx, p.content, "Advertiser");
    l.ContentAdBodyText = text(ctx, p.content, "Body");
    l.ContentAdCalltoActionText = text(ctx, p.content, "CallToAction");
    // Runs after the default wiring and before activation, so a test can take views away, add
    // slots or preset ShowStatus, and the loader finds it that way from the start.
    if (configure) configure(l);
    o->SetActive(true);
    return p;
}

// Posts client events that all arrive before the same frame.
void post(SdkRun& run, std::initializer_list<const char*> commands) {
    // No frame runs between the commands, so all the events wait for the caller's next frame.
    // After run.ad, in contrast, the outcome of an event can be checked at once. A command that is
    // refused throws with its reason, as otherwise the test would go on with fewer events than it
    // describes.
    for (const char* c : commands) {
        std::string why;
        if (!runAdCommand(*run.ctx, words(c), why)) throw std::runtime_error(std::string(c) + ": " + why);
    }
}

TEST(NativeText, CutsCountUtf16UnitsAndNeverSplitAPair) {
    const std::string emoji = "\xF0\x9F\x98\x80"; // two units
    const std::string cjk = "\xE5\xBB\xBA";       // one unit, three bytes
    const std::string accent = "\xC3\xA9";        // one unit, two bytes
    // Repeats a whole string and not a byte, so that a character of several bytes stays intact.
    auto times = [](const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += s;
        return out;
    };
    // `units` is the limit handed to cutToUnits. The dots are added on top of it, so a cut at 25
    // can give 28 units.
    struct Case {
        const char* what;
        std::string text;
        std::size_t units;
        std::string expected;
    };
    // A pair needs two units. After 24 letters it would fill units 25 and 26, so it is dropped and
    // 24 letters remain; after 23 it ends exactly at 25 and stays. In the cases with bad bytes
    // each byte counts as one unit: 13 overlong forms of two bytes make 26 and 9 encoded
    // surrogates of three bytes make 27, both over the limit. A text within the limit comes back
    // byte for byte, even with a broken ending.
    const Case cases[] = {
        {"headline of 25 stays", times("a", 25), 25, times("a", 25)},
        {"headline of 26 is cut", times("a", 26), 25, times("a", 25) + "..."},
        {"body of 90 stays", times("b", 90), 90, times("b", 90)},
        {"body of 91 is cut", times("b", 91), 90, times("b", 90) + "..."},
        {"advertiser of 15 stays", times("c", 15), 15, times("c", 15)},
        {"advertiser of 16 is cut", times("c", 16), 15, times("c", 15) + "..."},
        {"a pair across the cut stays out", times("a", 24) + emoji + "z", 25, times("a", 24) + "..."},
        {"a pair ending at the cut stays in", times("a", 23) + emoji + "z", 25, times("a", 23) + emoji + "..."},
        {"a pair that is the whole length", times("a", 23) + emoji, 25, times("a", 23) + emoji},
        {"at 90 too", times("b", 89) + emoji + "z", 90, times("b", 89) + "..."},
        {"at 15 too", times("c", 14) + emoji, 15, times("c", 14) + "..."},
        {"CJK counts one unit each", times(cjk, 26), 25, times(cjk, 25) + "..."},
        {"accents count one unit each", times(accent, 15), 15, times(accent, 15)},
        {"empty", "", 25, ""},
        {"bad bytes become replacement characters", times("\xFF", 30), 25, times("\xEF\xBF\xBD", 25) + "..."},
        {"a truncated sequence is one unit", "ab\xE2\x82", 25, "ab\xE2\x82"},
        {"an overlong form is not a character", times("\xC0\xAF", 13), 25, times("\xEF\xBF\xBD", 25) + "..."},
        {"an encoded surrogate is not a character", times("\xED\xA0\x80", 9), 25, times("\xEF\xBF\xBD", 25) + "..."},
    };
    for (const Case& c : cases) EXPECT_EQ(cutToUnits(c.text, c.units), c.expected) << c.what;
    // 1 for the letter, 1 for the accent, 1 for the CJK character and 2 for the emoji.
    EXPECT_EQ(utf16Length("a" + accent + cjk + emoji), 5u);
}

TEST(NativeText, CutsNeverSplitAnEmojiSequenceAFlagOrALetterAndItsMarks) {
    // Each sequence is one character to a reader: across the cut it is left out whole.
    struct Case {
        const char* what;
        std::string sequence;
        // The length of the sequence in UTF-16 units, not a limit as in the test above. It is
        // written out by hand because the expected texts are worked out from it.
        std::size_t units;
    };
    const Case cases[] = {
        {"woman construction worker (ZWJ sequence)", "\xF0\x9F\x91\xB7\xE2\x80\x8D\xE2\x99\x80\xEF\xB8\x8F", 5},
        {"flag of France (regional indicators)", "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7", 4},
        {"thumbs up, medium skin tone", "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", 4},
        {"family (three joiners)",
         "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7\xE2\x80\x8D\xF0\x9F\x91\xA6", 11},
        {"keycap one", "1\xEF\xB8\x8F\xE2\x83\xA3", 3},
        {"e and a combining acute", "e\xCC\x81", 2},
        {"Devanagari ssa with its vowel sign i", "\xE0\xA4\xB7\xE0\xA4\xBF", 2},
        {"Hangul syllable of jamo", "\xE1\x84\x80\xE1\x85\xA1\xE1\x86\xA8", 3},
    };
    for (const Case& c : cases) {
        // Checks the table against utf16Length first: a wrong length would make every expected
        // text below wrong. For the family, four emoji of two units and three joiners give 11.
        ASSERT_EQ(utf16Length(c.sequence), c.units) << c.what;
        // The sequence placed at every position about a cut at 25 units.
        for (std::size_t before = 25 > c.units + 2 ? 25 - c.units - 2 : 0; before <= 25; ++before) {
            // The start is chosen so that everything fits in the first round: a sequence of 5
            // units starts at 18, and 18 + 5 + 2 is 25. The last round puts 25 letters before it,
            // so the sequence lies wholly beyond the cut. The comparison in the loop's start keeps
            // the unsigned subtraction from wrapping if a sequence longer than 23 units is added.
            const std::string text = std::string(before, 'a') + c.sequence + "zz";
            const std::string cut = cutToUnits(text, 25);
            // For a sequence of 5 units: after 18 letters nothing is cut, after 19 one z fits
            // before the dots, after 20 none does, and from 21 on the whole sequence is left out
            // and the letters are followed by the dots. The subtraction inside min is reached just
            // when before + units is at most 25, so it can't wrap.
            const std::string expected = before + c.units <= 25
                                             ? std::string(before, 'a') + c.sequence +
                                                   std::string(std::min<std::size_t>(2, 25 - before - c.units), 'z') +
                                                   (before + c.units + 2 > 25 ? "..." : "")
                                             : std::string(before, 'a') + "...";
            EXPECT_EQ(cut, expected) << c.what << " after " << before << " units";
        }
    }
}

TEST(NativeCapture, BothKindsArrivingBeforeOneFrameAreCapturedInThatFrameAppInstallFirst) {
    TovikSettings dev = testSettings();
    // The capture lines whose order is checked below are written in a development build. The runs
    // with the ordinary settings log the arrival of an ad without them.
    dev.development = true;
    SdkRun run(dev);
    TovikSdk* sdk = run.addMediator();
    run.lines();
    // The content ad is posted first on purpose. The two arrival lines keep that order while the
    // capture lines have the app-install ad first, so the order of capture does not come from the
    // order of arrival.
    post(run, {"ad admob native content", "ad admob native appinstall"});
    run.frame(0.01);
    EXPECT_TRUE(sdk->NativeAppInstallAdReady);
    EXPECT_TRUE(sdk->NativeContentAdReady);
    // Capturing moves the state along: the adapter's flag goes down as the mediator's goes up. If
    // the adapter's flag stayed up, the next poll would capture the same ad again.
    EXPECT_FALSE(sdk->adMob->appInstallAdLoaded);
    EXPECT_FALSE(sdk->adMob->contentAdLoaded);
    std::vector<std::string> lines;
    static const std::regex timed("^(Geting Data From The [A-Za-z]+ (Started|Ended):   )[0-9.e+-]+$");
    // $1 puts the label back and drops the time behind it. Lines that do not match come through as
    // they are.
    for (auto& l : run.lines()) lines.push_back(std::regex_replace(l, timed, "$1<t>"));
    EXPECT_THAT(lines,
                ElementsAre("Content ad loaded.", "App install ad loaded.",
                            "Geting Data From The AppInstallAd Started:   <t>", "Geting Data From The Ad Ended:   <t>",
                            "All Data Fetched and Loaded, Ready To Transfer. AppInstall Ad",
                            "Geting Data From The ContentAd Started:   <t>",
                            "Geting Data From The ContentAd Ended:   <t>",
                            "All Data Fetched and Loaded, Ready To Transfer. ContentAd"));
    const AppInstallThings& a = sdk->appInstallAdStorage;
    EXPECT_EQ(a.AppInstallHeadLineText, firstHeadline);
    // The textures are shared pointers, so equality here means the same object and not equal
    // pixels.
    EXPECT_EQ(a.AppInstallIcon, sdk->nativeappinstalltemp->icon) << "the ad's own texture, not a copy";
    EXPECT_EQ(a.AllTextures, sdk->nativeappinstalltemp->images);
    const ContentAdThings& c = sdk->contentAdStorage;
    EXPECT_EQ(c.CallToActionText, c.BodyText) << "a content ad's body fills its call to action";
    EXPECT_EQ(c.LogoTexture, sdk->nativecontentadtemp->logo);
    EXPECT_EQ(c.AdvertiserText, "Hammer & Nail Magazine");
}

TEST(NativeCapture, AFailureAfterAnUnpolledArrivalDropsTheAd) {
    SdkRun run;
    TovikSdk* sdk = run.addMediator();
    run.lines();
    // All three events are handled before the mediator's poll. The failure names no kind of ad,
    // and both of the waiting ads are dropped.
    post(run, {"ad admob native appinstall", "ad admob native content", "ad admob native failed No fill"});
    run.frame(0.01);
    EXPECT_FALSE(sdk->NativeAppInstallAdReady);
    EXPECT_FALSE(sdk->NativeContentAdReady);
    EXPECT_THAT(run.lines(),
                ElementsAre("App install ad loaded.", "Content ad loaded.", "Native ad failed to load: No fill"));
    run.run(5);
    // The calls have not been read before, so the one entry is the request made during set-up.
    // Five seconds after the failure there is still no second one.
    EXPECT_THAT(run.calls(), ElementsAre("adcall: admob native LoadAd \"\"")) << "no retry of its own";
}

TEST(NativeCapture, TwoAppInstallAdsBeforeThePresenterTakesOneLeaveTheSecondReadyOnce) {
    SdkRun run;
    TovikSdk* sdk = run.addMediator();
    run.ad("admob native appinstall");
    // The second ad overwrites the record of the first. Readiness is a flag and not a count, so
    // the first ad can't be taken any more and a single presenter uses up what is there.
    run.ad("admob native appinstall");
    EXPECT_TRUE(sdk->NativeAppInstallAdReady);
    const std::string second = sdk->appInstallAdStorage.AppInstallHeadLineText;
    EXPECT_NE(second, firstHeadline) << "the records hold the second ad";
    // Made after both arrivals, to show that an ad can wait for its presenter and not just the
    // other way round.
    Presenter p = addPresenter(run);
    run.frame();
    EXPECT_TRUE(p.loader->ShowStatus);
    EXPECT_FALSE(sdk->NativeAppInstallAdReady) << "taken once";
    EXPECT_EQ(p.loader->AppInstallHeadLineText->text, cutToUnits(second, 25));
    // The presenter already shows an ad and must leave this one alone, although it is active and
    // the ad is ready.
    run.ad("admob native appinstall");
    run.frame();
    EXPECT_TRUE(sdk->NativeAppInstallAdReady) << "a later ad waits for the next presenter";
}

TEST(NativePresenter, AnAppInstallAdIsLaidOutCutRegisteredAndShown) {
    SdkRun run;
    run.addMediator([](TovikSdk& s) { s.gpNativeAdvancedID = "gp-native"; });
    // Two slots for an ad with a single image, to cover both a slot that is filled and one that is
    // left over.
    Presenter p = addPresenter(run, 2);
    // Both layouts were made active, so it takes this frame for the presenter to hide them. It
    // also keeps the hiding apart from the arrival tested below.
    run.frame();
    EXPECT_FALSE(p.appInstall->activeSelf()) << "hidden on the first frame";
    EXPECT_FALSE(p.content->activeSelf());
    run.lines();
    run.calls();
    run.ad("admob native appinstall");
    run.frame();
    const AdmobNativeAdvancedLoader& l = *p.loader;
    EXPECT_TRUE(p.appInstall->activeSelf());
    EXPECT_FALSE(p.content->activeSelf());
    // The first 24 units are the text up to Maker, and the emoji would take units 25 and 26.
    EXPECT_EQ(l.AppInstallHeadLineText->text, "Crane Tycoon: City Maker...") << "the emoji across the cut stays out";
    EXPECT_EQ(utf16Length(l.AppInstallBodyText->text), 93u) << "90 units and the dots";
    EXPECT_THAT(l.AppInstallBodyText->text, HasSubstr("rent cranes and ..."));
    EXPECT_EQ(l.AppInstallPrice->text, "Free");
    EXPECT_EQ(l.AppInstallStore->text, "Google Play");
    EXPECT_EQ(l.AppInstallCallToAction->text, "Install");
    // ASSERT and not EXPECT, because the next line follows the pointer.
    ASSERT_NE(l.AppInstallIcon->texture, nullptr);
    EXPECT_EQ(l.AppInstallIcon->texture->width, 64);
    EXPECT_EQ(l.AppInstallAdchoicesLogo->texture->width, 20);
    ASSERT_NE(p.appSlots[0]->madeSprite, nullptr);
    EXPECT_EQ(p.appSlots[0]->madeSprite->size(), (Vec2{240, 126})) << "the whole picture";
    EXPECT_EQ(p.appSlots[0]->madeSprite->pivot(), (Vec2{0.5f, 0.5f}));
    EXPECT_TRUE(p.appSlots[0]->preserveAspect);
    EXPECT_EQ(p.appSlots[1]->madeSprite, nullptr) << "the ad has one image: the second slot keeps its placeholder";
    EXPECT_EQ(p.appSlots[1]->sprite, "button");
    // The whole log in order: the picture for each slot is dealt with before the registration
    // starts, and the registration is framed by a line before and after it.
    EXPECT_THAT(timeless(run.lines()),
                ElementsAre("App install ad loaded.", "Before<t>", "After<t>",
                            "AppInstall Image [0] Width: 128 Height: 128  = getImage Width: 240  height: 126",
                            "AppInstall Image [1] has no image in this ad (it has 1); its placeholder stays",
                            "registering appinstall", "Registered appinstall"));
    // The order of the calls is part of the expectation. Both slots go into one call, the one
    // without a picture included, and each view is named by its path.
    EXPECT_THAT(run.calls(),
                ElementsAre("adcall: admob native RegisterIconImageGameObject @Native/AppInstall/Icon",
                            "adcall: admob native RegisterAdChoicesLogoGameObject @Native/AppInstall/AdChoices",
                            "adcall: admob native RegisterImageGameObjects @Native/AppInstall/Image0, "
                            "@Native/AppInstall/Image1",
                            "adcall: admob native RegisterHeadlineTextGameObject @Native/AppInstall/Headline",
                            "adcall: admob native RegisterBodyTextGameObject @Native/AppInstall/Body",
                            "adcall: admob native RegisterPriceGameObject @Native/AppInstall/Price",
                            "adcall: admob native RegisterStoreGameObject @Native/AppInstall/Store",
                            "adcall: admob native RegisterCallToActionGameObject @Native/AppInstall/CallToAction"));
    // The size recorded for the slot must follow the new sprite. It would otherwise still be that
    // of the 128 x 128 placeholder.
    EXPECT_EQ(run.ctx->get<SpriteSizes>().current(*p.appSlots[0]), (Vec2{240, 126})) << "the new current sprite";
}

TEST(NativePresenter, AContentAdShowsItsBodyAsTheCallToActionAndCutsTheRest) {
    SdkRun run;
    run.addMediator();
    // One slot more than the ad has images, so that the third shows what happens past the end of
    // the list.
    Presenter p = addPresenter(run, 1, 3);
    run.frame();
    run.lines();
    run.calls();
    run.ad("admob native content");
    run.frame();
    const AdmobNativeAdvancedLoader& l = *p.loader;
    EXPECT_TRUE(p.content->activeSelf());
    EXPECT_FALSE(p.appInstall->activeSelf());
    const std::string body = "Step-by-step plans for a timber deck you can build in two weekends, with a full "
                             "shopping list, tool checklist and the three mistakes most beginners make.";
    EXPECT_EQ(l.ContentAdCalltoActionText->text, body) << "uncut";
    // The same text is used twice: whole as the call to action, and cut at 90 units as the body.
    EXPECT_EQ(l.ContentAdBodyText->text, body.substr(0, 90) + "...");
    // The space after the colon is the 25th unit and is kept, so the cut does not trim blanks
    // before the dots.
    EXPECT_EQ(l.ContentAdHeadingText->text, "Weekend Builders' Guide: ...");
    EXPECT_EQ(l.ContentAdAdvertiserText->text, "Hammer & Nail M...");
    EXPECT_EQ(p.contentSlots[0]->madeSprite->size(), (Vec2{240, 126}));
    EXPECT_EQ(p.contentSlots[1]->madeSprite->size(), (Vec2{126, 126}));
    EXPECT_EQ(p.contentSlots[2]->madeSprite, nullptr);
    EXPECT_THAT(timeless(run.lines()),
                ElementsAre("Content ad loaded.", "Before<t>", "After<t>", "2", "downloading content ad",
                            "downloaded main image",
                            "ContentAd Image [0] Width: 128 Height: 128  = getImage Width: 240  height: 126",
                            "ContentAd Image [1] Width: 128 Height: 128  = getImage Width: 126  height: 126",
                            "ContentAd Image [2] has no image in this ad (it has 2); its placeholder stays",
                            "registering content ad", "Registered content ad"));
    auto calls = run.calls();
    // Stops the test if the count is off, as the next lines read entries 1 and 5. Those two pin
    // the places of the call to action and the advertiser in the order of registration.
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[1], "adcall: admob native RegisterCallToActionGameObject @Native/Content/CallToAction");
    EXPECT_EQ(calls[5], "adcall: admob native RegisterAdvertiserTextGameObject @Native/Content/Advertiser");

    // The second content ad: an emoji across the advertiser's cut at 15.
    Presenter next = addPresenter(run, 1, 1);
    // The first presenter is still showing its ad, so this one goes to the new presenter.
    run.ad("admob native content");
    run.frame();
    // The name has 14 units and the emoji would take 15 and 16, so it is left out. The literal is
    // in two pieces because a hex escape runs on through all hex digits that follow: the b and a
    // of the name would otherwise become part of it.
    EXPECT_EQ(next.loader->ContentAdAdvertiserText->text, "\xC5\x8C"
                                                          "bayashi Tools...");
}

TEST(NativePresenter, AnAppInstallAdWinsTheFrameAndTheContentAdWaits) {
    SdkRun run;
    TovikSdk* sdk = run.addMediator();
    Presenter p = addPresenter(run);
    post(run, {"ad admob native content", "ad admob native appinstall"});
    run.frame();
    // The second frame gives the presenter a chance to go on to the content ad, which is ready by
    // then. It must not, since it is already showing one.
    run.frame();
    EXPECT_TRUE(p.appInstall->activeSelf());
    EXPECT_FALSE(p.content->activeSelf());
    EXPECT_TRUE(sdk->NativeContentAdReady) << "left for the next presenter";
}

TEST(NativePresenter, DisablingAPresenterRequestsTheNextAdTwoSecondsLaterAlsoWhenItShowedNone) {
    struct Case {
        const char* what;
        AndroidStore store;
        bool presetShowStatus;
    };
    // The three cases share one rule, that disabling leads to a request. In the first the
    // presenter has shown an ad. In the second ShowStatus is set from the start, so it takes none
    // and the ad stays ready. In the third no ad has arrived at all.
    for (const Case& c : {Case{"Google Play, after showing an ad", AndroidStore::Google, false},
                          Case{"ShowStatus set in the scene", AndroidStore::Google, true},
                          Case{"Amazon: the first request comes from here", AndroidStore::Amazon, false}}) {
        TovikSettings settings = testSettings();
        settings.store = c.store;
        SdkRun run(settings);
        TovikSdk* sdk = run.addMediator([](TovikSdk& s) { s.gpNativeAdvancedID = "gp-native"; });
        auto setUp = run.calls();
        // On Google Play set-up makes the first request itself. On Amazon it makes none, so the
        // request at the end of this test is the first of that run.
        EXPECT_EQ(std::count(setUp.begin(), setUp.end(), "adcall: admob native LoadAd gp-native"),
                  c.store == AndroidStore::Google ? 1 : 0)
            << c.what;
        Presenter p = addPresenter(run, 1, 1, [&](AdmobNativeAdvancedLoader& l) { l.ShowStatus = c.presetShowStatus; });
        // No ad is delivered in the Amazon case, because none has been requested there yet.
        if (c.store == AndroidStore::Google) {
            run.ad("admob native appinstall");
            run.frame();
            EXPECT_EQ(p.appInstall->activeSelf(), !c.presetShowStatus) << c.what;
            EXPECT_EQ(sdk->NativeAppInstallAdReady, c.presetShowStatus) << c.what;
            run.calls(); // the registrations
        }
        run.frame();
        p.loader->gameObject().SetActive(false);
        // Nothing at 1.9 seconds and one request at 2.1 place the delay at two seconds. The calls
        // were emptied before the presenter was disabled, so what is read here was made
        // afterwards.
        run.run(1.9);
        EXPECT_THAT(run.calls(), IsEmpty()) << c.what;
        run.run(0.2);
        EXPECT_THAT(run.calls(), ElementsAre("adcall: admob native LoadAd gp-native")) << c.what;
    }
}

TEST(NativePresenter, TheDelayRunsInScaledTimeAndLeavingTheSceneCounts) {
    SdkRun run;
    run.addMediator([](TovikSdk& s) { s.gpNativeAdvancedID = "gp-native"; });
    addPresenter(run);
    run.frame();
    run.calls();
    // Time is stopped before the scene goes, so the delay starts while the game is paused.
    run.ctx->time().timeScale = 0;
    // Unloading takes the presenter away for good, and the request still comes. The waiting
    // therefore has to be done by something that outlives the scene, not by the presenter.
    run.ctx->unloadScene(*run.scene);
    // Longer than the delay itself, so a timer that went by real time would have sent the request
    // by now.
    run.run(3);
    EXPECT_THAT(run.calls(), IsEmpty()) << "paused: nothing yet";
    run.ctx->time().timeScale = 1;
    // Time for the full two seconds, as the three seconds of the pause do not count towards them.
    run.run(2.1);
    EXPECT_THAT(run.calls(), ElementsAre("adcall: admob native LoadAd gp-native"));
}

TEST(NativePresenter, WithoutAMediatorItSaysSoOnceAndStaysHidden) {
    SdkRun run;
    Presenter p = addPresenter(run);
    // Runs for a whole second so that a message repeated in each frame would show up in the log.
    run.run(1);
    // Disabling normally leads to a request through the mediator. Without one it must pass
    // quietly, with no further line.
    p.loader->gameObject().SetActive(false);
    std::vector<std::string> lines = run.lines();
    EXPECT_THAT(lines, ElementsAre("AdmobNativeAdvancedLoader on Native: no ad mediator (TovikSdk) in this run; the "
                                   "native ad stays hidden"));
    // The helper leaves both layouts active, so they are hidden here because the presenter did it,
    // even with no mediator to ask for an ad.
    EXPECT_FALSE(p.appInstall->activeSelf());
    EXPECT_FALSE(p.content->activeSelf());
}

TEST(NativePresenter, UnsetViewsAndSlotsWithoutImagesAreReportedAndTheRestIsShown) {
    SdkRun run;
    run.addMediator();
    Presenter p = addPresenter(run, 1, 1, [&](AdmobNativeAdvancedLoader& l) {
        l.AppInstallPrice = nullptr;
        l.AppInstallStore = nullptr;
        // The headline's object has a Text but no Image. Together with the null entry after it, it
        // covers the two ways in which a slot can be unusable; the good slot before them must
        // still be filled.
        l.appInstallImages.push_back(Ref<GameObject>(&l.AppInstallHeadLineText->gameObject()));
        l.appInstallImages.push_back(nullptr);
    });
    // The loader is already active, but no frame has run yet. Without a sprite the placeholder's
    // size is reported as 0 x 0 in the log.
    p.appSlots[0]->sprite.clear(); // no placeholder sprite
    run.frame();
    run.lines();
    run.ad("admob native appinstall");
    run.frame();
    EXPECT_TRUE(p.appInstall->activeSelf());
    EXPECT_EQ(p.loader->AppInstallHeadLineText->text, "Crane Tycoon: City Maker...");
    ASSERT_NE(p.appSlots[0]->madeSprite, nullptr) << "a slot without a placeholder is filled all the same";
    auto lines = timeless(run.lines());
    // The two missing views are named together in one line, not in a line each.
    EXPECT_THAT(lines, Contains("AdmobNativeAdvancedLoader on Native: the app-install layout has no AppInstallPrice, "
                                "AppInstallStore; those parts of the ad are not shown"));
    EXPECT_THAT(lines, Contains("AppInstall Image [0] Width: 0 Height: 0  = getImage Width: 240  height: 126"));
    EXPECT_THAT(lines, Contains("AdmobNativeAdvancedLoader on Native: AppInstall Image [1] is an object without an "
                                "Image; skipped"));
    EXPECT_THAT(lines, Contains("AdmobNativeAdvancedLoader on Native: AppInstall Image [2] is not set; skipped"));
}

TEST(NativePresenter, EveryPngSuitePictureIsShownWholeOrLeftOutWithALine) {
    // Each picture of the corpus as the platform decodes it (null for the
    // corrupt ones), as the ad's icon, AdChoices logo and only image.
    SdkRun run;
    TovikSdk* sdk = run.addMediator();
    const std::filesystem::path corpus = std::filesystem::path(GW_CORPORA_DIR) / "pngsuite" / "png";
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(corpus))
        if (e.path().extension() == ".png") files.push_back(e.path());
    // A directory is listed in no particular order, and sorting makes every run go through the
    // pictures in the same one.
    std::sort(files.begin(), files.end());
    // An empty folder would let the loop, and with it the test, pass without looking at a picture.
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        // A presenter shows one ad and leaves later ones alone, so each picture needs a new one.
        Presenter p = addPresenter(run);
        run.frame();
        run.lines();
        std::shared_ptr<const Texture> picture = SpriteCache::decodeFile(file.string());
        auto ad = std::make_shared<NativeAppInstallAd>();
        ad->icon = ad->adChoicesLogo = picture;
        ad->images = {picture};
        ad->headline = file.filename().string();
        // The ad is put straight into the adapter, past the network and its events. The pointer
        // and the flag belong together: the mediator polls the flag and then captures what the
        // pointer holds.
        sdk->adMob->appInstallAd = ad;
        sdk->adMob->appInstallAdLoaded = true;
        run.frame();
        // Two frames leave room for both steps, the mediator's capture and the presenter's taking
        // of the ad, without relying on which of them runs first within a frame.
        run.frame();
        EXPECT_TRUE(p.appInstall->activeSelf());
        EXPECT_EQ(p.loader->AppInstallHeadLineText->text, file.filename().string());
        const Sprite* sprite = p.appSlots[0]->madeSprite.get();
        // A picture that did not decode is a null entry in the ad. The layout and the headline are
        // shown in either case; the slot is left alone and a line says so.
        if (picture) {
            ASSERT_NE(sprite, nullptr);
            EXPECT_EQ(sprite->size().x, float(picture->width));
            EXPECT_EQ(sprite->size().y, float(picture->height));
        } else {
            EXPECT_EQ(sprite, nullptr);
            EXPECT_THAT(run.errors(), Contains(HasSubstr("image 0 of the ad holds no picture")));
        }
        // Removes this presenter before the next picture, so that the next round starts with a
        // single one. The frame after it lets the destruction take effect.
        run.ctx->destroy(p.loader->gameObject());
        run.frame();
    }
}

TEST(NativePresenter, EmptyAndHugeTextsAndAPictureThatDidNotDecodeAreShownSafely) {
    SdkRun run;
    TovikSdk* sdk = run.addMediator();
    Presenter p = addPresenter(run);
    run.frame();
    run.lines();
    auto ad = std::make_shared<NativeAppInstallAd>();
    // 1 << 20 is 1048576 letters, the number that the expected error repeats.
    ad->headline = std::string(1 << 20, 'h'); // a megabyte each
    ad->callToAction = std::string(1 << 20, 'c');
    ad->store = std::string(1 << 20, 's');
    // No body, no price, no icon; one image that did not decode (a size, no pixels).
    auto broken = std::make_shared<Texture>();
    // A size without pixels: a check of the width and height alone would take this for a usable
    // picture.
    broken->width = broken->height = 8;
    ad->images = {broken};
    sdk->adMob->appInstallAd = ad;
    sdk->adMob->appInstallAdLoaded = true;
    run.frame();
    run.frame();
    const AdmobNativeAdvancedLoader& l = *p.loader;
    EXPECT_TRUE(p.appInstall->activeSelf());
    // The headline has a layout limit of 25 units. The call to action and the store have none of
    // that kind and are held to 1024, so that a huge text does not reach the widgets whole.
    EXPECT_EQ(l.AppInstallHeadLineText->text, std::string(25, 'h') + "...");
    // Texts that the ad leaves out become empty, so nothing the layout held before stays on
    // screen.
    EXPECT_EQ(l.AppInstallBodyText->text, "");
    EXPECT_EQ(l.AppInstallPrice->text, "");
    EXPECT_EQ(l.AppInstallCallToAction->text, std::string(1024, 'c') + "...");
    EXPECT_EQ(l.AppInstallStore->text, std::string(1024, 's') + "...");
    EXPECT_EQ(l.AppInstallIcon->texture, nullptr);
    EXPECT_EQ(p.appSlots[0]->madeSprite, nullptr) << "the slot keeps its placeholder";
    EXPECT_THAT(run.errors(), Contains("AdmobNativeAdvancedLoader on Native: the ad's call to action is 1048576 "
                                       "UTF-16 units long; only the first 1024 are shown"));
    EXPECT_THAT(run.errors(), Contains("AdmobNativeAdvancedLoader on Native: image 0 of the ad holds no picture; "
                                       "AppInstall Image [0] keeps its placeholder"));
}

TEST(NativePresenter, AdTextsShowAsWrittenMarkupAndAllAndTheCutCountsWhatShows) {
    SdkRun run;
    TovikSdk* sdk = run.addMediator();
    Presenter p = addPresenter(run);
    run.frame();
    auto ad = std::make_shared<NativeAppInstallAd>();
    // The tags count like other characters: the first 24 units end with the space after today>,
    // and unit 25 is the o of only. If the tags were left out of the count, the text would fit and
    // not be cut.
    ad->headline = "<b>Save</b> <50% today> only!"; // 29 units, every one shown
    ad->body = "Save <50% today> only";
    // Read as markup, this would be drawn at a huge size, and the store's text below in a fully
    // transparent colour.
    ad->price = "<size=400>Free</size>";
    ad->store = "<color=#00000000>Google Play</color>";
    ad->callToAction = "<i>Install</i>";
    sdk->adMob->appInstallAd = ad;
    sdk->adMob->appInstallAdLoaded = true;
    run.frame();
    run.frame();
    const AdmobNativeAdvancedLoader& l = *p.loader;
    ASSERT_TRUE(p.appInstall->activeSelf());
    EXPECT_EQ(l.AppInstallHeadLineText->text, "<b>Save</b> <50% today> o...");
    EXPECT_EQ(l.AppInstallBodyText->text, ad->body);
    EXPECT_EQ(l.AppInstallPrice->text, ad->price);
    EXPECT_EQ(l.AppInstallStore->text, ad->store);
    EXPECT_EQ(l.AppInstallCallToAction->text, ad->callToAction);
    // Equal text is not enough, since a widget with rich text on would hold the same string and
    // draw it differently. The flag has to be off on each text that takes words from an ad.
    for (const Text* t : {l.AppInstallHeadLineText.get(), l.AppInstallBodyText.get(), l.AppInstallPrice.get(),
                          l.AppInstallStore.get(), l.AppInstallCallToAction.get()})
        EXPECT_FALSE(t->richText) << t->gameObject().path() << " reads the ad's text as markup";

    // A content ad's texts alike.
    Presenter q = addPresenter(run, 0, 0);
    run.frame();
    auto content = std::make_shared<NativeContentAd>();
    content->headline = "<size=400>Big</size>";
    content->body = "<color=#00000000>hidden</color>";
    content->advertiser = "<b>Studio</b>";
    // The pointer is given away here, so the checks below compare with literals and not with the
    // ad's fields.
    sdk->adMob->contentAd = std::move(content);
    sdk->adMob->contentAdLoaded = true;
    run.frame();
    run.frame();
    ASSERT_TRUE(q.content->activeSelf());
    const AdmobNativeAdvancedLoader& m = *q.loader;
    EXPECT_EQ(m.ContentAdHeadingText->text, "<size=400>Big</size>");
    for (const Text* t : {m.ContentAdHeadingText.get(), m.ContentAdBodyText.get(), m.ContentAdAdvertiserText.get(),
                          m.ContentAdCalltoActionText.get()})
        EXPECT_FALSE(t->richText) << t->gameObject().path() << " reads the ad's text as markup";
}

TEST(NativeSimulated, AnAdBuiltOnTheNetworksThreadArrivesWholeInTheFrameLoop) {
    TovikSettings settings = testSettings();
    settings.ads = AdsMode::Sim;
    // A fill rate of 1 makes the requests succeed, the short latency keeps the test quick, and the
    // fixed seed makes the simulated network repeat itself from run to run.
    settings.simAds.fillRate = 1;
    settings.simAds.loadLatency = 0.001;
    settings.simAds.seed = 7;
    SdkRun run(settings);
    TovikSdk* sdk = run.addMediator();
    Presenter p = addPresenter(run);
    // The ad comes from another thread, so the number of frames it takes is not known. The test
    // waits for the outcome and stops if it does not come, because the next lines follow pointers
    // that are set by then.
    ASSERT_TRUE(run.until([&] { return p.loader->ShowStatus; }));
    ASSERT_NE(p.appSlots[0]->madeSprite, nullptr);
    // Every pixel the worker drew is read here, on the main thread.
    const Texture& picture = *p.appSlots[0]->madeSprite->texture();
    // Counts the bytes that are not zero. An opaque alpha alone would give a quarter of them, so
    // more than half means that colour was drawn too. Going through all the bytes also gives
    // ThreadSanitizer a read to set against each write of the worker.
    std::size_t lit = 0;
    for (std::uint8_t v : picture.rgba) lit += v > 0;
    EXPECT_GT(lit, picture.rgba.size() / 2);
    EXPECT_EQ(p.loader->AppInstallHeadLineText->text, "Crane Tycoon: City Maker...");
    // A second request while the first presenter is gone: another ad, made the same way.
    p.loader->gameObject().SetActive(false);
    // Disabling the presenter asks for the next ad after its delay. No presenter is active now to
    // take that ad, so the flag stays up and can be waited for.
    ASSERT_TRUE(run.until([&] { return sdk->NativeAppInstallAdReady; }));
    EXPECT_NE(sdk->appInstallAdStorage.AppInstallHeadLineText, firstHeadline) << "the next sample";
}

// Bytes that are not UTF-8 from the network (a lone surrogate, a stray
// continuation byte, a truncated sequence) become U+FFFD where the SDK takes
// the ad, so the captured record and every widget hold valid text, cut or not.
TEST(NativeCapture, TextsThatAreNotUtf8ArriveAsReplacementCharacters) {
    SdkRun run;
    TovikSdk* sdk = run.addMediator();
    Presenter p = addPresenter(run);
    run.frame();
    const std::string fffd = "\xEF\xBF\xBD";
    auto ad = std::make_shared<NativeAppInstallAd>();
    // Each byte of the encoded surrogate becomes a replacement character of its own, which makes
    // three. The truncated sequence in the price gives two in the same way, while the valid emoji
    // in the call to action is left alone.
    ad->headline = "Crane \xED\xA0\x80 Boss";
    ad->body = "\x80ok";
    ad->price = "9\xE2\x82";
    ad->store = "Play\xFF";
    ad->callToAction = "Get \xF0\x9F\x98\x80";
    std::string why;
    // Goes in through the network's delivery and not by setting the adapter's fields as in the
    // tests above, because the texts are put right on that way in.
    ASSERT_TRUE(run.ctx->get<AdNetworks>().deliverNative(ad, why)) << why;
    run.frame();
    run.frame();
    const AdmobNativeAdvancedLoader& l = *p.loader;
    ASSERT_TRUE(p.appInstall->activeSelf());
    EXPECT_EQ(l.AppInstallHeadLineText->text, "Crane " + fffd + fffd + fffd + " Boss");
    EXPECT_EQ(l.AppInstallBodyText->text, fffd + "ok");
    EXPECT_EQ(l.AppInstallPrice->text, "9" + fffd + fffd);
    EXPECT_EQ(l.AppInstallStore->text, "Play" + fffd);
    EXPECT_EQ(l.AppInstallCallToAction->text, "Get \xF0\x9F\x98\x80") << "valid text stays as it is";
    // The record must be valid as well as the widgets, since other code may read it without going
    // through the presenter.
    EXPECT_EQ(sdk->appInstallAdStorage.AppInstallHeadLineText, "Crane " + fffd + fffd + fffd + " Boss");

    auto content = std::make_shared<NativeContentAd>();
    content->headline = "\xC0\xAF";
    content->advertiser = "Tovik\xFE";
    content->body = "fine";
    ASSERT_TRUE(run.ctx->get<AdNetworks>().deliverNative(content, why)) << why;
    // One frame is enough here: the checks read the mediator's record, and the presenter, already
    // showing an ad, has no part in them.
    run.frame();
    EXPECT_EQ(sdk->contentAdStorage.HeadlineText, fffd + fffd);
    EXPECT_EQ(sdk->contentAdStorage.AdvertiserText, "Tovik" + fffd);
    // The captured ad object holds the repaired text too, not just the record made from it.
    EXPECT_EQ(sdk->nativecontentadtemp->advertiser, "Tovik" + fffd);
}

// The console's manual client takes a native ad's texts and picture
// addresses: the texts arrive as given, each picture once it is fetched (one
// that cannot be is left out, after a line).
TEST(NativeCapture, AnAdWithGivenTextsAndPictureAddressesArrivesWithThem) {
    ServedFolder site;
    ASSERT_TRUE(site.running()) << site.failure();
    std::ifstream png(std::string(GW_SOURCE_DIR) + "/content/studio-web/varuzurudivize/thumbs/crane.png",
                      std::ios::binary);
    // Reads the file byte by byte through a stream buffer iterator, which skips no white space,
    // and in binary mode, which leaves line ends alone. A picture changed on the way would no
    // longer decode.
    site.write("crane.png", std::string(std::istreambuf_iterator<char>(png), {}));
    SdkRun run;
    TovikSdk* sdk = run.addMediator();
    run.frame();
    run.lines();
    // The store is given as an empty text and the body is not given at all, to tell the two apart:
    // the first must arrive empty and the second keeps the sample's words. none.png was not
    // written to the folder, so its fetch fails.
    const std::string record = "{\"headline\": \"Save <50% today> only\", \"store\": \"\", \"images\": [\"" +
                               site.url("/crane.png") + "\", \"" + site.url("/none.png") + "\"], \"icon\": \"" +
                               site.url("/crane.png") + "\"}";
    std::string why;
    ASSERT_TRUE(runAdCommand(*run.ctx, {"admob", "native", "appinstall", record}, why)) << why;
    // The ad becomes ready once its pictures have been dealt with, and fetching them takes an
    // unknown number of frames.
    ASSERT_TRUE(run.until([&] { return sdk->NativeAppInstallAdReady; }));
    const AppInstallThings& parts = sdk->appInstallAdStorage;
    EXPECT_EQ(parts.AppInstallHeadLineText, "Save <50% today> only");
    EXPECT_EQ(parts.AppInstallStore, "");
    EXPECT_THAT(parts.AppInstallBodyText, ::testing::StartsWith("Build skyscrapers"))
        << "what is not given is the sample's";
    // A picture that could not be fetched leaves a null entry and is not removed, so a picture's
    // index still matches the index of its address.
    ASSERT_EQ(parts.AllTextures.size(), 2u);
    ASSERT_NE(parts.AllTextures[0], nullptr);
    EXPECT_GT(parts.AllTextures[0]->width, 0);
    EXPECT_EQ(parts.AllTextures[1], nullptr);
    ASSERT_NE(parts.AppInstallIcon, nullptr);
    EXPECT_THAT(run.errors(), Contains(::testing::StartsWith("admob native: picture " + site.url("/none.png"))));
}

// Nothing cancels an earlier request: ten requests that all fill give ten
// ads, however many are under way at once; a loader that is done (or has
// waited past its bound) is let go.
TEST(NativeSimulated, EveryRequestThatFillsDeliversItsAd) {
    TovikSettings settings = testSettings();
    settings.ads = AdsMode::Sim;
    settings.simAds.fillRate = 1;
    // Long enough for the requests made in the loop below to be under way together, and for the
    // set-up's own ad to arrive after the log is emptied.
    settings.simAds.loadLatency = 0.2;
    settings.simAds.seed = 7;
    SdkRun run(settings);
    TovikSdk* sdk = run.addMediator();
    run.frame();
    run.lines();
    // Set-up made one request already; ten more.
    for (int i = 0; i < 10; ++i) sdk->RequestNativeAdvanced();
    // Reading the lines also empties them, so each call returns the ads that have arrived since
    // the last one. That is why the condition below adds them up in `arrived`, and why nothing
    // else may read the log in the meantime.
    auto loaded = [&] {
        int n = 0;
        for (const auto& l : run.lines()) n += l == "App install ad loaded.";
        return n;
    };
    int arrived = 0;
    // One request from set-up and ten from the loop make 11. A request that cancelled an earlier
    // one would leave the sum short and the wait would fail.
    ASSERT_TRUE(run.until([&] { return (arrived += loaded()) >= 11; })) << arrived << " of 11 arrived";
    // One more request lets the finished loaders go.
    sdk->RequestNativeAdvanced();
    // The eleven finished loaders are gone and the one pending is that of the request just made.
    // Finished loaders are dropped when a new request is made, so the count is checked after one
    // and not directly after the last arrival.
    EXPECT_EQ(sdk->adMob->pendingNativeLoaders(), 1u);
}

} // namespace
} // namespace gw::test
