// Test fixture for the SDK: one run with manual ad networks, the log read
// line by line, a mediator built by hand, and a hand-made cross-promotion
// template (a canvas holding a CrossPromo with its canvas group).
#pragma once

#include "platform/ads/AdNetworks.h"
#include "platform/core/Context.h"
#include "platform/ui/Widgets.h"
#include "sdk/common/RunServices.h"
#include "sdk/mediation/TovikSdk.h"
#include "sdk/promo/CrossPromo.h"
#include "sdk/settings/TovikSettings.h"

#include <chrono>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace gw::test {

// A stand-in key of the same shape as the real one.
inline const std::string testApiKey = "0123456789abcdef0123456789abcdef";

inline TovikSettings testSettings() {
    TovikSettings s;
    s.ads = AdsMode::Manual;
    s.mobvistaApiKey = testApiKey;
    s.studioUrl = "http://127.0.0.1:9"; // nothing listens: feeds fail unless a test serves them
    return s;
}

inline std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Builds the cross-promotion copy by hand: Canvas "TovikCrossPromo" > "Promo"
// (CrossPromo, CanvasGroup), with the title and picture found by name.
inline GameObject* buildCrossPromo(Context& ctx, GameObject* parent) {
    auto root = ctx.newObject("TovikCrossPromo");
    root->SetActive(false);
    root->addComponent<Canvas>();
    GameObject* r = ctx.attach(std::move(root), parent, nullptr);
    auto promo = ctx.newObject("Promo");
    GameObject* p = ctx.attach(std::move(promo), r, nullptr);
    p->addComponent<CanvasGroup>();
    p->addComponent<CrossPromo>();
    ctx.attach(ctx.newObject("_t8t_title"), p, nullptr)->addComponent<Text>();
    ctx.attach(ctx.newObject("_promo512"), p, nullptr)->addComponent<RawImage>();
    r->SetActive(true);
    return r;
}

struct SdkRun {
    Log log;
    std::unique_ptr<Context> ctx;
    Scene* scene = nullptr;
    bool templateAvailable = true;

    explicit SdkRun(TovikSettings settings = testSettings()) {
        RunConfig config;
        config.contentDir = GW_SOURCE_DIR "/content";
        config.contentPath = {GW_SOURCE_DIR "/sdk/content"};
        fillAppSettings(settings, config.app);
        ctx = std::make_unique<Context>(config, log);
        installSettings(*ctx, settings);
        scene = &ctx->addScene("Test", 0);
        ctx->statics<TemplateSpawner>().spawn = [this](Context& c, const std::string& name, GameObject* parent,
                                                       std::string& why) -> GameObject* {
            if (!templateAvailable || name != "TovikCrossPromo") return why = "no such template", nullptr;
            return buildCrossPromo(c, parent);
        };
    }

    // Templates from the game's content folder instead of the hand-made copy.
    void useContentTemplates() { ctx->statics<TemplateSpawner>().spawn = nullptr; }

    // A mediator on a new root object; `configure` sets its scene settings
    // before its creation moment runs.
    TovikSdk* addMediator(const std::function<void(TovikSdk&)>& configure = {}, const std::string& name = "Tovik") {
        auto o = ctx->newObject(name);
        o->SetActive(false);
        GameObject* obj = ctx->attach(std::move(o), nullptr, scene);
        auto* sdk = obj->addComponent<TovikSdk>();
        if (configure) configure(*sdk);
        obj->SetActive(true);
        return sdk;
    }

    void frame(double seconds = 0.1) { ctx->frame(seconds); }
    void run(double seconds, double step = 0.1) {
        for (double t = 0; t < seconds - 1e-9; t += step) frame(step);
    }
    // Frames until `done` holds or `limit` seconds of real frames have run.
    bool until(const std::function<bool()>& done, int maxFrames = 3000) {
        for (int i = 0; i < maxFrames && !done(); ++i) {
            frame(0.01);
            if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }

    // Lines since the last call. The cross-promotion's feed request fails at
    // some frame of its own (nothing serves it here); its line is left out so
    // the mediator's lines read the same in every run.
    std::vector<std::string> lines() {
        std::vector<std::string> out;
        for (auto& l : log.take())
            if (l.text.rfind("Tovik Interstitial ERROR: ", 0) != 0) out.push_back(l.text);
        return out;
    }
    std::vector<std::string> errors() {
        std::vector<std::string> out;
        for (auto& l : log.lines())
            if (l.error) out.push_back(l.text);
        return out;
    }
    std::vector<std::string> calls() { return takeAdCalls(*ctx); }

    // A scripted client event, delivered at the start of the next frame.
    void ad(const std::string& command) {
        std::string why;
        if (!runAdCommand(*ctx, words(command), why)) throw std::runtime_error(command + ": " + why);
        frame(0.01);
    }
};

inline AdSequence sequence(std::vector<AdNetwork> rotation, AdNetwork failOver = AdNetwork::EMPTY,
                           AdNetwork failOver2 = AdNetwork::EMPTY, bool skipFirst = true) {
    AdSequence s;
    s.adSequence = std::move(rotation);
    s.failOver = failOver;
    s.failOver2 = failOver2;
    s.skipFirst = skipFirst;
    return s;
}

} // namespace gw::test
