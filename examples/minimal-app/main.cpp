// The smallest app of the studio's that shows ads and promotions through the
// Tovik SDK: one scene holding the mediator, a button that plays ad sequence 0
// and the promotion icon. It runs headless for a few seconds of frames, presses
// the button, and prints the SDK's log lines and the calls made on the ad
// networks. Exit status 0 when the sequence reached an ad network.
#include "platform/core/Context.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Widgets.h"
#include "sdk/Tovik.h"

#include <iostream>
#include <string>
#include <vector>

namespace {

void runFrames(gw::Context& ctx, int count) {
    for (int i = 0; i < count; ++i) ctx.frame(1.0 / 60);
}

void print(gw::Log& log) {
    for (const gw::LogLine& line : log.take()) std::cout << (line.error ? "error: " : "log: ") << line.text << "\n";
}

} // namespace

int main(int argc, char** argv) {
    gw::TovikSettings settings;
    settings.ads = gw::AdsMode::Manual; // the networks act only when told: the run is the same every time
    settings.studioUrl = argc > 1 ? argv[1] : "http://127.0.0.1:9";
    settings.bundleId = "com.studio.minimal";

    gw::Log log;
    gw::RunConfig config;
    config.contentDir = MINIMAL_APP_CONTENT;
    config.contentPath = {TOVIK_SDK_CONTENT};
    config.prefsPath = "";
    gw::fillAppSettings(settings, config.app);
    gw::Context ctx(config, log);
    gw::installSettings(ctx, settings);
    if (!ctx.get<gw::SceneManager>().loadFirstScene("Main")) {
        print(log);
        return 1;
    }
    runFrames(ctx, 30);

    std::cout << "SDK " << gw::TovikSdkVersion << "\n";
    gw::GameObject* button = ctx.findByPath("Canvas/btnShowAd");
    gw::Button* showAd = button ? button->getComponent<gw::Button>() : nullptr;
    if (!showAd || !showAd->press()) {
        std::cout << "the SHOW AD button could not be pressed\n";
        return 1;
    }
    runFrames(ctx, 30);
    print(log);

    std::vector<std::string> calls = gw::takeAdCalls(ctx);
    for (const std::string& call : calls) std::cout << call << "\n";
    return calls.empty() ? 1 : 0;
}
