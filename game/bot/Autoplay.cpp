// The bot's eyes (what the screen shows of the level) and its hands (the
// movement input and shown buttons).
#include "game/bot/Autoplay.h"

#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/MissionUI.h"
#include "platform/character/CharacterController.h"
#include "platform/character/MoveInput.h"
#include "platform/core/Context.h"
#include "platform/core/EventList.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Transform.h"
#include "platform/core/TransformMatrix.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Widgets.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace gw {

namespace {

// The material of the markers that show a player where to go.
const char* const kGuideMaterial = "Guide";

void forEachBelow(GameObject& root, const std::function<void(GameObject&)>& visit) {
    visit(root);
    for (auto& child : root.children()) forEachBelow(*child, visit);
}

bool shown(const GameObject* o) { return o && o->activeInHierarchy(); }

// A marker a player cannot see shows nothing: one under the ground (its top is
// at 0), or one inside a solid box (a wall, a slab) of the level.
bool hiddenInside(const Vec3& p, const std::vector<GameObject*>& solids) {
    if (p.y < -0.25f) return true;
    for (GameObject* o : solids) {
        const auto* box = o->getComponent<BoxCollider>();
        const glm::vec4 local = glm::inverse(worldMatrix(o)) * glm::vec4(p.x, p.y, p.z, 1);
        if (std::abs(local.x - box->center.x) < box->size.x / 2 &&
            std::abs(local.y - box->center.y) < box->size.y / 2 && std::abs(local.z - box->center.z) < box->size.z / 2)
            return true;
    }
    return false;
}

float flatDistance(const Vec3& a, const Vec3& b) { return std::hypot(b.x - a.x, b.z - a.z); }

std::string oneDecimal(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", seconds);
    return text;
}

std::string place(const Vec3& p) { return "(" + oneDecimal(p.x) + ", " + oneDecimal(p.z) + ")"; }

// How much a player wants to press a menu button, by what it does (the
// operations its press calls): accept the privacy policy, choose the highest
// open level, close a dialog that is in the way, open the level selection.
// 0: a button a player on the way into a level leaves alone (quit, store
// links, ads).
int menuWish(const Button& b) {
    int wish = 0;
    for (const EventEntry& e : b.onClick.entries) {
        if (e.call == "TovikPrivacyPolicyController.OnClickContinueButton") wish = std::max(wish, 1000);
        if (e.call == "LevelSelection.btnSelectLevel" && e.arg.value.is_number_integer())
            wish = std::max(wish, 100 + e.arg.value.get<int>());
        if (e.call == "MainMenuUI.btn_rate_Later" || e.call == "MainMenuUI.btn_Exit_No" ||
            e.call == "MainMenuUI.btn_help_Back")
            wish = std::max(wish, 50);
        if (e.call == "MainMenuUI.btn_Play") wish = std::max(wish, 10);
    }
    return wish;
}

} // namespace

struct Autoplay::Sight {
    bool playing = false; // a level of the gameplay scene is on screen
    std::string problem;  // what makes the level unplayable, as the bot sees it
    bool complete = false;
    bool over = false;
    bool briefing = false;
    GameObject* player = nullptr;
    std::vector<Vec3> markers;
    std::vector<Button*> buttons;
};

std::string Autoplay::Result::text() const {
    if (complete) return "complete " + std::to_string(level) + " in " + oneDecimal(seconds);
    return "stuck " + std::to_string(level) + ": " + why;
}

Autoplay::Autoplay(Context& ctx, Settings settings)
    : ctx_(ctx), settings_(settings), progress_(settings.stallLimit, 0.05f) {}

double Autoplay::now() const { return ctx_.time().unscaledTime; }

Autoplay::Sight Autoplay::look() {
    Sight s;
    // What the screen holds is found once per scene and kept while it lasts.
    if (!gm_) gm_ = ctx_.findObjectOfType<GameManager>();
    GameManager* gm = gm_.get();
    if (!gm) return s; // a menu or the loading scene: no level yet
    if (!briefing_) briefing_ = ctx_.findObjectOfType<MissionUI>();
    auto* lm = gm->levelManager ? gm->levelManager.get() : ctx_.findObjectOfType<LevelManager>();
    if (!lm) {
        s.playing = true;
        s.problem = "the gameplay scene has no LevelManager";
        return s;
    }
    if (lm->curLevel == 0) return s; // the level manager has not started yet
    s.playing = true;
    level_ = lm->curLevel;
    s.complete = shown(gm->pnLevelComplete.get());
    s.over = shown(gm->pnGameOver.get());
    if (MissionUI* briefing = briefing_.get()) s.briefing = briefing->active;
    int count = static_cast<int>(lm->Levels.size());
    if (level_ < 1 || level_ > count) {
        s.problem = "level " + std::to_string(level_) + " is not one of the " + std::to_string(count) + " levels";
        return s;
    }
    GameObject* root = lm->Levels[level_ - 1].get();
    if (!root) {
        s.problem = "level " + std::to_string(level_) + " has no root in the scene";
        return s;
    }
    if (!root->activeInHierarchy()) {
        s.problem = "the root of level " + std::to_string(level_) + " is not shown";
        return s;
    }
    std::vector<GameObject*> solids;
    forEachBelow(*root, [&](GameObject& o) {
        if (!o.activeInHierarchy()) return;
        if (auto* box = o.getComponent<BoxCollider>(); box && box->enabled() && !box->isTrigger) solids.push_back(&o);
        if (!s.player && o.tag == "Player") s.player = &o;
        if (auto* r = o.getComponent<MeshRenderer>();
            r && r->enabled() && r->material && r->material->name == kGuideMaterial)
            s.markers.push_back(o.transform().position());
        if (auto* b = o.getComponent<Button>(); b && b->enabled() && b->interactable) s.buttons.push_back(b);
    });
    std::erase_if(s.markers, [&](const Vec3& m) { return hiddenInside(m, solids); });
    if (!s.player) {
        s.problem = "level " + std::to_string(level_) + " shows no character tagged Player";
        return s;
    }
    // The view the player looks through: the one the character walks by.
    auto* character = s.player->getComponent<CharacterController>();
    camera_ = character ? character->camera.get() : nullptr;
    return s;
}

std::optional<Autoplay::Result> Autoplay::finish(bool complete, const std::string& why) {
    standStill();
    Result r;
    r.complete = complete;
    r.level = level_;
    r.seconds = now() - (levelSeen_ >= 0 ? levelSeen_ : started_);
    r.why = why;
    result_ = r;
    if (!complete) ctx_.log().error("autoplay: " + r.text());
    return result_;
}

void Autoplay::stop() {
    standStill();
    if (!result_) result_ = Result{false, level_, 0, "stopped"};
}

void Autoplay::standStill() { ctx_.get<Input>().move = {}; }

// The movement input is in the frame of the camera the character is steered
// by, as the player's stick is.
void Autoplay::walkTowards(const Vec3& from, const Vec3& to) {
    float dx = to.x - from.x, dz = to.z - from.z;
    float length = std::hypot(dx, dz);
    if (length < 1e-4f) return standStill();
    // Slower on the last metre so the character stops on the marker.
    float speed = std::min(1.0f, std::max(0.35f, length));
    ctx_.get<Input>().move = moveInputToward(camera_.get(), dx, dz, speed);
}

void Autoplay::pressMenuButton(double t) {
    Button* best = nullptr;
    int bestWish = 0;
    ctx_.forEachObject([&](GameObject& o) {
        if (!o.activeInHierarchy()) return true;
        auto* b = o.getComponent<Button>();
        if (!b || !b->enabled() || !b->interactable) return true;
        if (int wish = menuWish(*b); wish > bestWish) best = b, bestWish = wish;
        return true;
    });
    GameObject* shownButton = best ? &best->gameObject() : nullptr;
    if (shownButton != menuButton_.get()) { // a new screen: look at it first
        menuButton_ = shownButton;
        menuSince_ = t;
    }
    if (!best || t - menuSince_ < settings_.menuWait || t - lastPress_ < settings_.pressEvery) return;
    best->press();
    lastPress_ = t;
    menuSince_ = t; // the screen changes; look again before the next press
}

std::optional<Autoplay::Result> Autoplay::tick() {
    if (result_) return result_;
    double t = now();
    if (started_ < 0) started_ = t;
    // A player glances at the screen a few times a second, not every frame;
    // in between the hands keep doing what they did.
    if (t - lastLook_ < settings_.lookEvery) return std::nullopt;
    lastLook_ = t;
    Sight s = look();
    if (s.playing && levelSeen_ < 0) levelSeen_ = t;
    if (s.complete) return finish(true, "");
    if (s.over) return finish(false, "game over");
    if (!s.problem.empty()) return finish(false, s.problem);
    if (t - started_ >= settings_.timeBound)
        return finish(false, std::string(levelSeen_ < 0 ? "no level was shown" : "no level complete") +
                                 " within the time bound of " + oneDecimal(settings_.timeBound) + " s");
    if (!s.playing) {
        standStill();
        pressMenuButton(t);
        return std::nullopt;
    }
    // The opening briefing is read before the work starts.
    if (s.briefing && t - levelSeen_ < settings_.briefingWait) return standStill(), std::nullopt;

    if (!s.buttons.empty()) {
        standStill();
        idleSince_ = -1;
        if (t - lastPress_ >= settings_.pressEvery) {
            // A choice panel shows its buttons side by side: the level number
            // picks one of them. Otherwise the first shown button is the work.
            bool onePanel = true;
            for (Button* b : s.buttons)
                onePanel = onePanel && b->gameObject().parent() == s.buttons.front()->gameObject().parent();
            std::size_t pick = onePanel ? static_cast<std::size_t>(level_) % s.buttons.size() : 0;
            GameObject* pressed = &s.buttons[pick]->gameObject();
            // A button that stays up however often it is pressed does no work.
            samePresses_ = lastButton_.get() == pressed ? samePresses_ + 1 : 1;
            lastButton_ = pressed;
            if (samePresses_ > settings_.pressLimit)
                return finish(false, "pressing " + pressed->name + " " + std::to_string(settings_.pressLimit) +
                                         " times changes nothing on screen");
            s.buttons[pick]->press();
            lastPress_ = t;
            busyUntil_ = t + settings_.workWait;
            arrivedSince_ = -1;
        }
        return std::nullopt;
    }
    if (t < busyUntil_) return standStill(), std::nullopt;

    Vec3 at = s.player->transform().position();
    if (s.markers.empty()) {
        standStill();
        hasTarget_ = false;
        if (idleSince_ < 0) idleSince_ = t;
        if (t - idleSince_ >= settings_.idleLimit) return finish(false, "nothing to do: no marker or button is shown");
        return std::nullopt;
    }
    idleSince_ = -1;
    samePresses_ = 0; // walking on: the next press starts a new count
    const Vec3* nearest = &s.markers.front();
    for (const Vec3& m : s.markers)
        if (flatDistance(at, m) < flatDistance(at, *nearest)) nearest = &m;
    if (!hasTarget_ || flatDistance(target_, *nearest) > 0.5f) {
        target_ = *nearest;
        hasTarget_ = true;
        progress_.restart(flatDistance(at, target_), t);
        arrivedSince_ = -1;
    }
    double distance = flatDistance(at, target_);
    if (distance <= settings_.arriveRadius) {
        standStill();
        if (arrivedSince_ < 0) arrivedSince_ = t;
        if (t - arrivedSince_ >= settings_.lingerLimit)
            return finish(false, "the marker at " + place(target_) + " offers no work");
        return std::nullopt;
    }
    if (progress_.stalled(distance, t)) return finish(false, "cannot reach the marker at " + place(target_));
    walkTowards(at, target_);
    return std::nullopt;
}

} // namespace gw
