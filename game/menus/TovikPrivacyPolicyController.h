// The privacy-consent screen: holds the player until the privacy policy has
// been accepted once, then skips itself on every later start.
#pragma once

#include "platform/core/ComponentDecl.h"

#include <string>

namespace gw {

class TovikPrivacyPolicyController : public Component {
public:
    // Persisted: 1 once the player has accepted.
    static constexpr const char* agreedKey = "PolicyAgreed";
    static constexpr const char* policyPath = "/privacy-policy.html";

    // The policy page: the studio web server's base address (a setting) and
    // the page's path. "" after an error line when the base is not http(s).
    std::string PrivacyPolicyLink();

    void start() override;

    void OnClickContinueButton();
    void OnClickQuitButton();
    void OnClickPrivayButton();

    static void describe(Describe<TovikPrivacyPolicyController>& d);

private:
    // Loads the scene after this one in the build; the main menu when that
    // cannot be loaded. False when nothing can be loaded.
    bool loadNext();
};

} // namespace gw
