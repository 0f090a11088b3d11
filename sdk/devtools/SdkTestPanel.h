// The developer test scene's panel: button operations that press the app's
// mediator's operations, and those of its cross-promotion copy, by hand, and
// write what each answered to the log; a status line of what is ready; a new
// native-ad presenter on demand.
#pragma once

#include "platform/core/ComponentDecl.h"

#include <optional>
#include <string>

namespace gw {

class AdmobNativeAdvancedLoader;
class GameObject;
class PromoIcon2;
class Text;

// Every button of the panel calls one of these. The mediator is looked up
// at each press (TovikSdk::Instance), so the panel works both in a scene that
// carries its own mediator and in one reached after the app's first scene.
class SdkTestPanel : public Component {
public:
    // Shows the mediator's state in one line (and, when the bench has an icon
    // or a native-ad view, theirs in a second), kept up to date; each change
    // that makes the cross-promotion ready to press is also a log line.
    Ref<Text> status;
    // The bench's promotion icon and native-ad presenter, whose states the
    // status line's second line tells.
    Ref<PromoIcon2> icon;
    Ref<AdmobNativeAdvancedLoader> native;
    // The template a new presenter is made from (btnNewNativeView).
    std::string nativeTemplate;

    void update() override;

    // One turn of sequence `sequenceId`.
    void btnSequence(int sequenceId);
    // A mediator operation without argument, by name ("ShowBanner",
    // "ShowAdmobRewardedVideo", "RequestNativeAdvanced", ...); an answer, if
    // the operation has one, is logged as "SdkTest: TovikSdk.NAME = VALUE".
    void btnMediator(std::string operation);
    // The same for the mediator's cross-promotion ("requestTovikAds",
    // "showTovikAds", "goPromoGame", "closePromoGame").
    void btnCrossPromo(std::string operation);
    // A presenter lays out one ad in its life. This replaces it with a new
    // copy of `nativeTemplate` under the same parent, which takes the next
    // ready ad; the old one, going away, asks the mediator for a new ad 2 s
    // later, as a presenter whose scene is left does.
    void btnNewNativeView();

    static void describe(Describe<SdkTestPanel>& d);

    // The status line for the state as it stands.
    std::string state() const;

private:
    void press(GameObject& target, const std::string& call);
    std::string iconState() const;
    std::string nativeState() const;

    bool setUpReported_ = false;
    std::optional<std::string> readyReported_; // the promotion last reported ready to show
};

} // namespace gw
