// The bot that plays a level as a player would: it looks at the shown markers,
// buttons and panels, walks the character through the movement input and
// presses shown buttons, until the level completes, is lost, or time runs out.
#pragma once

#include "platform/character/MoveInput.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

#include <optional>
#include <string>

namespace gw {

class Button;
class Context;
class GameManager;
class GameObject;
class MissionUI;

class Autoplay {
public:
    struct Settings {
        double timeBound = 600;    // seconds of unscaled time before the bot gives up
        double arriveRadius = 0.3; // how close to a marker counts as being there
        double pressEvery = 0.5;   // seconds between two presses
        double workWait = 4.5;     // seconds to stand still after a press while the work runs
        double idleLimit = 20;     // seconds with nothing shown before the bot gives up
        double stallLimit = 5;     // seconds of walking without getting closer
        double lingerLimit = 12;   // seconds at a marker without any button appearing
        double briefingWait = 6;   // seconds the bot lets the opening briefing be read
        double lookEvery = 0.05;   // seconds between two looks at the screen
        double menuWait = 1;       // seconds a menu screen is looked at before its button is pressed
        int pressLimit = 40;       // presses of one button in a row before the bot gives up on it
    };
    struct Result {
        bool complete = false;
        int level = 0;
        double seconds = 0;
        std::string why; // for a stuck bot
        // "complete 3 in 41.2" or "stuck 5: game over"
        std::string text() const;
    };

    Autoplay(Context& ctx, Settings settings);

    // Looks at the screen and acts once; call it before every frame. Returns
    // the result once the bot has stopped (and keeps returning it).
    std::optional<Result> tick();

    // Leaves the controls alone (movement zero) and reports nothing more.
    void stop();

private:
    struct Sight;
    Sight look();
    // On the way into a level (consent, main menu, level selection): presses
    // the shown button a player takes there.
    void pressMenuButton(double t);
    std::optional<Result> finish(bool complete, const std::string& why);
    void walkTowards(const Vec3& from, const Vec3& to);
    void standStill();
    double now() const;

    Context& ctx_;
    Settings settings_;
    Ref<GameManager> gm_;
    Ref<MissionUI> briefing_;
    Ref<GameObject> camera_;
    Ref<GameObject> lastButton_; // the button pressed last, and how often in a row
    int samePresses_ = 0;
    double lastLook_ = -1e9;
    std::optional<Result> result_;
    int level_ = 0;
    double started_ = -1;     // when the bot started (unscaled seconds)
    double levelSeen_ = -1;   // when it first saw the level being played
    double lastPress_ = -1e9; // when it last pressed a button
    double busyUntil_ = -1e9; // standing still while the work it started runs
    double menuSince_ = -1;   // since when the menu button it would press has been shown
    Ref<GameObject> menuButton_;
    double idleSince_ = -1;    // since when nothing has been shown
    double arrivedSince_ = -1; // since when it stands at its marker
    Vec3 target_{};            // the marker it walks to
    bool hasTarget_ = false;
    WalkProgress progress_; // towards the target: 5 cm closer every stallLimit seconds
};

} // namespace gw
