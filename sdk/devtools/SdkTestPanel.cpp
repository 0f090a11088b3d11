// The test panel's presses: each reaches the app's mediator at the moment of
// the press and logs what it answered, or why it could not be pressed.
#include "sdk/devtools/SdkTestPanel.h"

#include "platform/core/Context.h"
#include "platform/core/EventList.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Widgets.h"
#include "sdk/mediation/TovikSdk.h"
#include "sdk/promo/CrossPromo.h"

namespace gw {

namespace {
const std::string prefix = "SdkTest: ";
} // namespace

void SdkTestPanel::update() {
    TovikSdk* sdk = TovikSdk::Instance(ctx());
    if (sdk && sdk->isInitialized() && !setUpReported_) {
        setUpReported_ = true;
        ctx().log().info(prefix + "mediator set up with " + std::to_string(sdk->adSequences.size()) + " sequences");
    }
    CrossPromo* promo = sdk ? sdk->crossPromotion() : nullptr;
    std::optional<std::string> ready;
    if (promo && promo->ready() && promo->picture() && promo->picture()->isDone()) ready = promo->pickedPromoText();
    if (ready && ready != readyReported_)
        ctx().log().info(prefix + "cross-promotion ready to show: " + quotedForLog(*ready, 80));
    readyReported_ = ready;
    if (Text* t = status.get()) t->text = state();
}

std::string SdkTestPanel::state() const {
    TovikSdk* sdk = TovikSdk::Instance(ctx());
    if (!sdk) return "Mediator: none in the loaded scenes";
    std::string out = "Mediator: ";
    out += sdk->isInitialized() ? "set up, " + std::to_string(sdk->adSequences.size()) + " sequences"
                                : std::string("setting up (the ad-sequence document is downloading)");
    out += "   \xc2\xb7   last interstitial event: " + interstitalStateName(sdk->DoneWithAds);
    out += "   \xc2\xb7   cross-promotion: ";
    CrossPromo* promo = sdk->crossPromotion();
    if (!promo) return out + "not placed yet";
    if (!promo->ready()) return out + "not ready (no feed read yet)";
    const std::string title = quotedForLog(promo->pickedPromoText(), 60);
    if (!promo->picture() || !promo->picture()->isDone()) return out + "picture of " + title + " downloading";
    const Canvas* canvas = promo->canvas();
    const CanvasGroup* group = promo->gameObject().getComponent<CanvasGroup>();
    const bool shown = canvas && canvas->enabled() && group && group->alpha > 0;
    return out + (shown ? "showing " : "ready: ") + title;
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
    sdk->ShowSequence(sequenceId);
}

void SdkTestPanel::btnMediator(std::string operation) {
    TovikSdk* sdk = TovikSdk::Instance(ctx());
    if (!sdk) {
        ctx().log().error(prefix + "no mediator (TovikSdk) in the loaded scenes; " + operation + " not pressed");
        return;
    }
    press(sdk->gameObject(), "TovikSdk." + operation);
}

void SdkTestPanel::btnCrossPromo(std::string operation) {
    TovikSdk* sdk = TovikSdk::Instance(ctx());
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

void SdkTestPanel::press(GameObject& target, const std::string& call) {
    nlohmann::json result;
    std::string why;
    if (!callOperation(target, call, Arg::none(), result, why)) {
        ctx().log().error(prefix + call + ": " + why);
        return;
    }
    if (!result.is_null()) ctx().log().info(prefix + call + " = " + result.dump());
}

void SdkTestPanel::describe(Describe<SdkTestPanel>& d) {
    d.purpose("The SDK test bench's buttons: each press reaches the app's mediator and runs one of its operations "
              "(`btnSequence` with a sequence number, `btnMediator` with an operation name, `btnCrossPromo` with one "
              "of the cross-promotion's), logging what it answered or why it could not run.")
        .note("`status` is a Text that shows whether the mediator is set up and the cross-promotion's state.");
    d.field("status", &SdkTestPanel::status)
        .op("btnSequence", &SdkTestPanel::btnSequence)
        .op("btnMediator", &SdkTestPanel::btnMediator)
        .op("btnCrossPromo", &SdkTestPanel::btnCrossPromo);
}

GW_COMPONENT(SdkTestPanel)

} // namespace gw
