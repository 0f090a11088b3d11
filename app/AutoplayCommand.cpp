// Console glue of the bot: frames advance while it plays.
#include "app/AutoplayCommand.h"

#include "app/AppHost.h"
#include "app/Console.h"
#include "game/bot/Autoplay.h"
#include "game/flow/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Widgets.h"

#include <cmath>
#include <cstdlib>
#include <memory>

namespace gw {

namespace {

// Drives an Autoplay bot over the host's frames in two ways. The console command and
// autoplayLevels() own their loop: playOne() alternates bot ticks with host.frame() until the bot
// returns a result. The attract mode instead hangs one tick per frame on host.beforeFrame and
// leaves the frames to whoever calls frame(). autoplayLevels() and the attract mode go on to the
// next level by pressing the button that shownNextButton() finds, and a null from it ends their
// play.
Autoplay::Result playOne(AppHost& host, double seconds) {
    Autoplay::Settings settings;
    settings.timeBound = seconds;
    Autoplay bot(host.ctx(), settings);
    while (true) {
        if (auto result = bot.tick()) return *result;
        host.frame();
    }
}

// The shown next button of the level-complete panel, as a player finds it.
Button* shownNextButton(AppHost& host) {
    auto* gm = host.ctx().findObjectOfType<GameManager>();
    GameObject* next = gm ? gm->nextButton.get() : nullptr;
    // A button that exists but is hidden, itself or through a parent, counts as no button.
    if (!next || !next->activeInHierarchy()) return nullptr;
    return next->getComponent<Button>();
}

} // namespace

void addAutoplayCommand(Console& console, AppHost& host) {
    console.describe("autoplay", "autoplay [SECONDS]", "the bot plays the current level as a player would");
    console.addCommand("autoplay", [&console, &host](const std::vector<std::string>& words, const std::string&,
                                                     std::string& why) {
        double seconds = 600;
        if (words.size() > 1) {
            why = "autoplay takes at most one number of seconds";
            return false;
        }
        if (words.size() == 1) {
            char* end = nullptr;
            seconds = std::strtod(words[0].c_str(), &end);
            // Rejects a word that strtod could not read to its end, such as "12x", and also "nan"
            // or "inf", which it does read.
            if (end == words[0].c_str() || *end != '\0' || !std::isfinite(seconds) || seconds <= 0 || seconds > 86400) {
                why = "autoplay expects a number of seconds above 0 and at most 86400, not \"" + words[0] + "\"";
                return false;
            }
        }
        Autoplay::Result result = playOne(host, seconds);
        console.out() << "autoplay: " << result.text() << "\n";
        // A stuck bot fails the run, as the `--autoplay` flag's run does.
        if (!result.complete) console.markFailed();
        return true;
    });
}

bool autoplayLevels(AppHost& host, std::ostream& out, double secondsPerLevel) {
    while (true) {
        Autoplay::Result result = playOne(host, secondsPerLevel);
        out << "autoplay: " << result.text() << "\n";
        if (!result.complete) return false;
        Button* next = shownNextButton(host);
        if (!next) return true; // the last level: no next button
        next->press();
        // Lets a frame pass after the press before a new bot is made for what follows.
        host.frame();
    }
}

void startAttractMode(AppHost& host) {
    struct Attract {
        std::unique_ptr<Autoplay> bot;
        Context* run = nullptr;
        bool resting = false;
    };
    // Shared because std::function must be copyable and Attract holds a unique_ptr; the hook's
    // copy keeps the state alive after this function returns.
    auto state = std::make_shared<Attract>();
    host.beforeFrame = [&host, state] {
        Context& ctx = host.ctx();
        if (state->run != &ctx) { // a new run of the app: start over with it
            state->run = &ctx;
            state->bot = std::make_unique<Autoplay>(ctx, Autoplay::Settings{});
            state->resting = false;
        }
        if (state->resting) return;
        auto result = state->bot->tick();
        if (!result) return;
        ctx.log().info("autoplay: " + result->text());
        Button* next = result->complete ? shownNextButton(host) : nullptr;
        if (!next) {
            state->resting = true;
            return;
        }
        next->press();
        // No host.frame() here: this runs inside frame(), which advances the run right after the
        // hook.
        state->bot = std::make_unique<Autoplay>(ctx, Autoplay::Settings{});
    };
}

} // namespace gw
