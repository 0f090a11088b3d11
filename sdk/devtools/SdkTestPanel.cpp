// The test panel's presses: each reaches the app's mediator at the moment of
// the press and logs what it answered, or why it could not be pressed.
#include "sdk/devtools/SdkTestPanel.h"

#include "platform/core/Context.h"
#include "platform/core/EventList.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Widgets.h"
#include "sdk/common/RunServices.h"
#include "sdk/mediation/TovikSdk.h"
#include "sdk/native/AdmobNativeAdvancedLoader.h"
#include "sdk/promo/CrossPromo.h"
#include "sdk/promo/PromoIcon2.h"

namespace gw {

namespace {
// Every line this panel logs begins with it, so the panel's own words can be told from what the
// mediator logs for the same press.
const std::string prefix = "SdkTest: ";
} // namespace

// Works by comparing with what was last reported: the log gets a line only when something changes,
// while the status text is rebuilt and written on each call. The mediator is looked up afresh each
// time, so one that appears later is picked up without any wiring.
void SdkTestPanel::update() {
    TovikSdk* sdk = TovikSdk::Instance(ctx());
    // The flag is never cleared, so the set-up line appears once in this panel's life, with the
    // sequence count of that moment.
    if (sdk && sdk->isInitialized() && !setUpReported_) {
        setUpReported_ = true;
        ctx().log().info(prefix + "mediator set up with " + std::to_string(sdk->adSequences.size()) + " sequences");
    }
    CrossPromo* promo = sdk ? sdk->crossPromotion() : nullptr;
    std::optional<std::string> ready;
    if (promo && promo->ready() && promo->picture() && promo->picture()->isDone()) ready = promo->pickedPromoText();
    // Compares whole optionals, so both a first promotion and a change of title count as news.
    // Titles seen as none, A, A, B over four calls give two lines, one for A and one for B.
    if (ready && ready != readyReported_)
        ctx().log().info(prefix + "cross-promotion ready to show: " + quotedForLog(*ready, 80));
    // Stored even when nothing is ready. That forgets the last title, so the same promotion is
    // logged again if it stops being ready and then comes back.
    readyReported_ = ready;
    if (Text* t = status.get()) {
        t->richText = false; // it quotes downloaded titles, which show as written
        t->text = state();
    }
}

// Builds the line from left to right and returns at the first stage not yet reached. The order
// matters: each test guards the pointers and texts used after it, and each return has to append
// the second line itself.
std::string SdkTestPanel::state() const {
    TovikSdk* sdk = TovikSdk::Instance(ctx());
    // The icon and the native ads on a second line, once the bench has them.
    const std::string second = icon || native ? "\n" + iconState() + "   \xc2\xb7   " + nativeState() : "";
    if (!sdk) return "Mediator: none in the loaded scenes" + second;
    std::string out = "Mediator: ";
    out += sdk->isInitialized() ? "set up, " + std::to_string(sdk->adSequences.size()) + " sequences"
                                : std::string("setting up (the ad-sequence document is downloading)");
    out += "   \xc2\xb7   last interstitial event: " + interstitalStateName(sdk->DoneWithAds);
    out += "   \xc2\xb7   cross-promotion: ";
    CrossPromo* promo = sdk->crossPromotion();
    if (!promo) return out + "not placed yet" + second;
    if (!promo->ready()) return out + "not ready (no feed read yet)" + second;
    const std::string title = quotedForLog(promo->pickedPromoText(), 60);
    if (!promo->picture() || !promo->picture()->isDone()) return out + "picture of " + title + " downloading" + second;
    const Canvas* canvas = promo->canvas();
    const CanvasGroup* group = promo->gameObject().getComponent<CanvasGroup>();
    // Being on screen takes both an enabled canvas and a group with alpha above 0. A missing
    // canvas or group counts as not shown, and the line then says "ready: ".
    const bool shown = canvas && canvas->enabled() && group && group->alpha > 0;
    return out + (shown ? "showing " : "ready: ") + title + second;
}

// The first state that fits wins. Fetching and the pause are tested before the picked title, so a
// title left from an earlier pick cannot hide that the icon is busy or waiting.
std::string SdkTestPanel::iconState() const {
    const std::string out = "Icon: ";
    PromoIcon2* i = icon.get();
    if (!i) return out + "none on the bench";
    if (i->fetching()) return out + "fetching its feed";
    if (i->pausedAfterSelfMatches()) return out + "its feed offers only this app; fetching again after a pause";
    const std::string& picked = i->pickedPromoText();
    if (picked.empty()) return out + "hidden, no game picked (no feed read yet)";
    const std::string title = quotedForLog(picked, 40);
    if (i->shown()) return out + "showing " + title;
    // The icon hands out only a weak reference. Locking it keeps the request alive while it is
    // read below, and a request that is already gone reads as still downloading.
    std::shared_ptr<const WebRequest> picture = i->pictureRequest().lock();
    if (!picture || !picture->isDone()) return out + "picture of " + title + " downloading";
    // A finished request may still have failed, so the progress decides: anything other than
    // exactly 1 is told as a picture that did not arrive.
    if (picture->progress() != 1.0f) return out + "hidden, the picture of " + title + " did not arrive (see the log)";
    return out + "picture of " + title + " arrived";
}

// Joins two separate facts: which ads the mediator holds ready, and what the bench's view has done
// with its own. A ready ad can therefore be named beside one already on show.
std::string SdkTestPanel::nativeState() const {
    const std::string out = "native ad: ";
    TovikSdk* sdk = TovikSdk::Instance(ctx());
    std::string ready;
    if (sdk && sdk->NativeAppInstallAdReady) ready = "an app-install ad";
    // Adds the joining word only after an app-install ad: both ready gives "an app-install ad and
    // a content ad", the second alone just "a content ad".
    if (sdk && sdk->NativeContentAdReady) ready += (ready.empty() ? "" : " and ") + std::string("a content ad");
    AdmobNativeAdvancedLoader* view = native.get();
    if (!view) return out + (ready.empty() ? "no view" : ready + " ready, no view to show it (New native view)");
    if (!view->ShowStatus) return out + (ready.empty() ? "none ready (Request native ad)" : ready + " ready");
    const GameObject* appInstall = view->AppInstallParentObject.get();
    const GameObject* content = view->ContentParentObject.get();
    // Either parent object may be unset, so each is checked before its active flag is read. If
    // both are active, the app-install ad is the one named.
    std::string shown = appInstall && appInstall->activeSelf() ? "showing its app-install ad"
                        : content && content->activeSelf()     ? "showing its content ad"
                                                               : "this view shows none";
    if (!ready.empty()) shown += "; " + ready + " ready for a new view (New native view)";
    return out + shown;
}

void SdkTestPanel::btnSequence(int sequenceId) {
    TovikSdk* sdk = TovikSdk::Instance(ctx());
    if (!sdk) {
        ctx().log().error(prefix + "no mediator (TovikSdk) in the loaded scenes; sequence " +
                          std::to_string(sequenceId) + " not played");
        return;
    }
    const int count = static_cast<int>(sdk->adSequences.size());
    if (sequenceId < 0 || sequenceId >= count) {
        // The mediator ignores it without a word; the panel says why nothing happened.
        ctx().log().info(prefix + "the mediator has " + std::to_string(count) + " sequences; sequence " +
                         std::to_string(sequenceId) + " plays nothing");
    }
    // Reached for an out-of-range number too, so the press still goes through the mediator's own
    // handling. With 3 sequences, 0 to 2 pass quietly, while 3 or -1 logs the line above first.
    sdk->ShowSequence(sequenceId);
}

void SdkTestPanel::btnMediator(std::string operation) {
    TovikSdk* sdk = TovikSdk::Instance(ctx());
    if (!sdk) {
        ctx().log().error(prefix + "no mediator (TovikSdk) in the loaded scenes; " + operation + " not pressed");
        return;
    }
    // The name is not checked here; one that cannot be called comes back from press() as a logged
    // reason.
    press(sdk->gameObject(), "TovikSdk." + operation);
}

void SdkTestPanel::btnCrossPromo(std::string operation) {
    TovikSdk* sdk = TovikSdk::Instance(ctx());
    // Null either without a mediator or before it has placed its cross-promotion; the message
    // below looks at sdk again to tell the two apart.
    CrossPromo* promo = sdk ? sdk->crossPromotion() : nullptr;
    if (!promo) {
        ctx().log().error(prefix +
                          (sdk ? "the mediator has not placed its cross-promotion yet (it is still setting up)"
                               : "no mediator (TovikSdk) in the loaded scenes") +
                          "; " + operation + " not pressed");
        return;
    }
    press(promo->gameObject(), "CrossPromo." + operation);
}

// Makes the replacement first and removes the old view last, so every early return leaves the
// bench with the view it had.
void SdkTestPanel::btnNewNativeView() {
    GameObject* old = native ? &native->gameObject() : nullptr;
    // The old view's parent is where the new copy goes. A root object has none, so it is refused
    // just like an unset `native`.
    GameObject* parent = old ? old->parent() : nullptr;
    if (!parent) {
        ctx().log().error(prefix + "no native-ad view on the bench (its `native` is " +
                          (old ? "a root object" : "not set") + "); no new view made");
        return;
    }
    if (nativeTemplate.empty()) {
        ctx().log().error(prefix + "no `nativeTemplate` to make a new native-ad view from; the view stays");
        return;
    }
    std::string why;
    GameObject* made = spawnTemplate(ctx(), nativeTemplate, parent, why);
    AdmobNativeAdvancedLoader* loader = made ? made->getComponent<AdmobNativeAdvancedLoader>() : nullptr;
    if (!loader) {
        ctx().log().error(prefix + "the template \"" + nativeTemplate + "\" " +
                          (made ? "has no AdmobNativeAdvancedLoader" : why) + "; the view stays");
        // A copy without the loader is of no use here; it is removed so that a failed press leaves
        // no stray object beside the old view.
        if (made) ctx().destroy(*made);
        return;
    }
    ctx().destroy(*old);
    // Repointed at once, so the status line and the next press work on the new view and not on the
    // one just destroyed.
    native = loader;
    ctx().log().info(prefix + "a new native-ad view; it shows the next ready ad");
}

// Shared end of btnMediator and btnCrossPromo: the operation is called by its text name without an
// argument, and a failure is logged with the reason that the call filled in.
void SdkTestPanel::press(GameObject& target, const std::string& call) {
    nlohmann::json result;
    std::string why;
    if (!callOperation(target, call, Arg::none(), result, why)) {
        ctx().log().error(prefix + call + ": " + why);
        return;
    }
    // A null result means the operation had no answer, so success is then silent. Answers are
    // written as JSON, so a text shows in quotes and a flag as true or false.
    if (!result.is_null()) ctx().log().info(prefix + call + " = " + result.dump());
}

void SdkTestPanel::describe(Describe<SdkTestPanel>& d) {
    d.purpose("The SDK test bench's buttons: each press reaches the app's mediator and runs one of its operations "
              "(`btnSequence` with a sequence number, `btnMediator` with an operation name, `btnCrossPromo` with one "
              "of the cross-promotion's), logging what it answered or why it could not run.")
        .note("`status` is a Text that shows whether the mediator is set up and the cross-promotion's state, and on a "
              "second line the states of the bench's promotion icon (`icon`) and native-ad presenter (`native`). A "
              "presenter shows one ad: `btnNewNativeView` puts a new copy of the template `nativeTemplate` in its "
              "place, which takes the next ready ad.");
    d.field("status", &SdkTestPanel::status)
        .field("icon", &SdkTestPanel::icon)
        .field("native", &SdkTestPanel::native)
        .field("nativeTemplate", &SdkTestPanel::nativeTemplate)
        .op("btnSequence", &SdkTestPanel::btnSequence)
        .op("btnMediator", &SdkTestPanel::btnMediator)
        .op("btnCrossPromo", &SdkTestPanel::btnCrossPromo)
        .op("btnNewNativeView", &SdkTestPanel::btnNewNativeView);
}

GW_COMPONENT(SdkTestPanel)

} // namespace gw
