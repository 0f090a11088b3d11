// The consent screen's first frame and its three buttons.
#include "game/menus/TovikPrivacyPolicyController.h"

#include "platform/core/Context.h"
#include "platform/core/Reflection.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/SceneManager.h"
#include "sdk/Tovik.h"

#include <cctype>

namespace gw {

namespace {
// Holds the game at a consent screen until a stored value says the player has continued. start()
// passes straight on when that value is 1 and otherwise leaves the screen waiting for a button.
// Both start() and the continue button move on through loadNext(), whose result decides whether
// the screen stays hidden. The policy button opens an address built from the studio's web address,
// provided that begins with http or https.
bool isWebAddress(const std::string& url) {
    // Eight characters are enough for the longer prefix, and lower-casing them lets an address in
    // capitals pass.
    auto lower = url.substr(0, 8);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return (lower.rfind("http://", 0) == 0 && url.size() > 7) || (lower.rfind("https://", 0) == 0 && url.size() > 8);
}
} // namespace

std::string TovikPrivacyPolicyController::PrivacyPolicyLink() {
    std::string base = tovikSettings(ctx()).studioUrl;
    if (!isWebAddress(base)) {
        ctx().log().error("privacy policy: the studio web address " + quotedForLog(base, 200) +
                          " is not an http or https address; the policy page is not opened");
        // The empty string tells OnClickPrivayButton to open nothing.
        return "";
    }
    while (!base.empty() && base.back() == '/') base.pop_back();
    // Trailing slashes are gone by now, so a base ending in two of them gives the same link as one
    // ending in none.
    return base + policyPath;
}

void TovikPrivacyPolicyController::start() {
    // With nothing stored the default 0 is read, so a first run stops here.
    if (ctx().get<PlayerPrefs>().GetInt(agreedKey, 0) != 1) return; // wait for a button
    gameObject().SetActive(false);
    // Nothing could be loaded: show the panel again rather than an empty screen.
    if (!loadNext()) gameObject().SetActive(true);
}

bool TovikPrivacyPolicyController::loadNext() {
    Scene* scene = gameObject().scene();
    const int index = scene ? scene->buildIndex : -1;
    auto& scenes = ctx().get<SceneManager>();
    // Without this branch an index of -1 would become 0 below and load the first scene of the
    // build order.
    if (index < 0) {
        ctx().log().error("the consent screen's scene is not in the build; going on to \"MainMenu\"");
        return scenes.LoadSceneOr("MainMenu", "");
    }
    return scenes.LoadSceneOr(index + 1, "MainMenu");
}

void TovikPrivacyPolicyController::OnClickContinueButton() {
    const bool loading = loadNext();
    // Stored even when loadNext() failed, so the next start skips the wait.
    ctx().get<PlayerPrefs>().SetInt(agreedKey, 1);
    // After a failed load the screen stays up, and the button can be pressed again.
    if (loading) gameObject().SetActive(false);
}

void TovikPrivacyPolicyController::OnClickQuitButton() { ctx().app().Quit(); }

void TovikPrivacyPolicyController::OnClickPrivayButton() {
    std::string link = PrivacyPolicyLink();
    if (!link.empty()) ctx().app().OpenURL(link);
}

void TovikPrivacyPolicyController::describe(Describe<TovikPrivacyPolicyController>& d) {
    d.purpose("The privacy-consent screen: holds the first start until the player continues (`OnClickContinueButton` "
              "moves on to the next scene of the build order), opens the policy page, and quits; every later start "
              "passes straight through.")
        .reacts(Moment::FirstFrame, "when the policy was accepted before, hides the screen and loads the next scene.")
        .special("MainMenu", "the fallback when the next scene of the build order cannot be loaded.")
        .saves("PolicyAgreed", "1 once the player has continued.");
    d.op("OnClickContinueButton", &TovikPrivacyPolicyController::OnClickContinueButton)
        .op("OnClickQuitButton", &TovikPrivacyPolicyController::OnClickQuitButton)
        .op("OnClickPrivayButton", &TovikPrivacyPolicyController::OnClickPrivayButton);
}

GW_COMPONENT(TovikPrivacyPolicyController)

} // namespace gw
