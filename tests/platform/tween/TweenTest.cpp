// Tween timing (chains, time scale, delays), shortest-way rotation, text
// reveal, lifetime (destroyed targets, kill) and the eases.
#include "platform/tween/Tween.h"
#include "platform/core/Context.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Widgets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace gw {
namespace {

struct TweenTest : ::testing::Test {
    Log log;
    Context ctx{RunConfig{}, log};
    Scene& scene = ctx.addScene("Test", 0);

    GameObject* make(const std::string& name) { return ctx.attach(ctx.newObject(name), nullptr, &scene); }
    void frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) ctx.frame(dt);
    }
    void seconds(double s, double dt = 1.0 / 60) { frames(static_cast<int>(std::lround(s / dt)), dt); }
    std::size_t running() { return ctx.get<TweenManager>().activeCount(); }
};

// ---------------------------------------------------------------- timing

struct TweenChainTest : TweenTest, ::testing::WithParamInterface<double> {};

// Four 1 s tweens, each started by the previous one's completion callback (the
// shovel sequence's shape): the steps end at 1, 2, 3 and 4 s, not a frame
// early or late each, and every step ends on its exact target.
TEST_P(TweenChainTest, CompletionCallbacksChainStepsAtExactTimes) {
    const double dt = GetParam();
    Transform& t = make("Shovel")->transform();
    const Vec3 targets[] = {{1, 0, 0}, {1, 2, 0}, {0.672f, -0.325f, 0.407f}, {0.7130661f, -0.1806602f, 0.2166138f}};
    std::vector<double> ends;
    std::vector<Vec3> reached;
    std::function<void(int)> step = [&](int i) {
        if (i > 0) ends.push_back(ctx.time().time), reached.push_back(t.localPosition);
        if (i < 4) tween::localMove(t, targets[i], 1.0f).onComplete([&, i] { step(i + 1); });
    };
    step(0);

    seconds(0.5, dt);
    EXPECT_NEAR(t.localPosition.x, 0.5f, 1e-4) << "half way through step 1";
    seconds(1.0, dt);
    EXPECT_NEAR(t.localPosition.y, 1.0f, 1e-4) << "half way through step 2, started from step 1's end";
    seconds(2.5, dt);
    ASSERT_EQ(ends.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(ends[i], i + 1.0, 1e-6) << "step " << i + 1 << " at dt " << dt;
        EXPECT_EQ(reached[i], targets[i]) << "step " << i + 1 << " ends exactly on its target";
    }
    EXPECT_EQ(running(), 0u);
}

INSTANTIATE_TEST_SUITE_P(FrameSteps, TweenChainTest, ::testing::Values(1.0 / 60, 0.02));

TEST_F(TweenTest, TimeScaleZeroFreezesScaledTweensOnly) {
    Image* scaled = make("Scaled")->addComponent<Image>();
    Image* unscaled = make("Unscaled")->addComponent<Image>();
    scaled->fillAmount = unscaled->fillAmount = 0;
    bool unscaledDone = false;
    tween::fillAmount(*scaled, 1, 1);
    tween::fillAmount(*unscaled, 1, 1).setUnscaled().onComplete([&] { unscaledDone = true; });

    seconds(0.25);
    ctx.time().timeScale = 0;
    seconds(1);
    EXPECT_NEAR(scaled->fillAmount, 0.25f, 1e-4) << "frozen where the pause found it";
    EXPECT_TRUE(unscaledDone);
    EXPECT_EQ(unscaled->fillAmount, 1);

    ctx.time().timeScale = 1;
    seconds(0.5);
    EXPECT_NEAR(scaled->fillAmount, 0.75f, 1e-4) << "resumes after the pause";
    ctx.time().timeScale = 2;
    seconds(0.125);
    EXPECT_EQ(scaled->fillAmount, 1) << "runs on scaled time";
}

// Float durations count as written: a 0.3 s delay and a 0.3 s fade at a 0.1 s step end on frame 6,
// though 0.3f is a little more than 0.3.
TEST_F(TweenTest, FloatDelayAndDurationEndOnTheFrameTheirWrittenValueReaches) {
    Image* image = make("Black")->addComponent<Image>();
    int doneFrame = -1;
    tween::fade(*image, 1, 0.3f).setDelay(0.3f).onComplete([&] {
        doneFrame = static_cast<int>(ctx.time().frameCount);
    });
    const long start = ctx.time().frameCount;
    frames(6, 0.1);
    EXPECT_EQ(doneFrame, start + 6);
    EXPECT_EQ(image->color.a, 1);
}

TEST_F(TweenTest, DelayComesFirstAndTheStartValueIsTakenWhenItEnds) {
    Image* image = make("Black")->addComponent<Image>();
    image->color.a = 1;
    double doneAt = -1;
    tween::fade(*image, 0, 1).setDelay(2).onComplete([&] { doneAt = ctx.time().time; });

    seconds(1);
    EXPECT_EQ(image->color.a, 1) << "untouched during the delay";
    image->color.a = 0.5f; // changed during the delay: this is where the fade starts
    seconds(1.5);
    EXPECT_NEAR(image->color.a, 0.25f, 1e-4);
    seconds(1);
    EXPECT_NEAR(doneAt, 3.0, 1e-6);
    EXPECT_EQ(image->color.a, 0);

    // At time scale 0 a scaled delay does not pass.
    ctx.time().timeScale = 0;
    tween::fade(*image, 1, 0).setDelay(0.1f);
    seconds(1);
    EXPECT_EQ(image->color.a, 0);
}

TEST_F(TweenTest, DurationZeroJumpsOnTheNextFrameEvenAtTimeScaleZero) {
    // A progress bar set in 0 s while the game is paused still moves.
    Image* bar = make("Bar")->addComponent<Image>();
    bar->fillAmount = 0;
    ctx.time().timeScale = 0;
    int completions = 0;
    tween::fillAmount(*bar, 0.5f, 0).onComplete([&] { ++completions; });
    EXPECT_EQ(bar->fillAmount, 0) << "never inside the starting call";
    frames(1);
    EXPECT_EQ(bar->fillAmount, 0.5f);
    EXPECT_EQ(completions, 1);

    // A tween started during a frame, here from a completion callback, waits
    // for the next frame, like a delayed call of 0 s.
    tween::fillAmount(*bar, 0.25f, 0).onComplete([&] { tween::fillAmount(*bar, 1, 0); });
    frames(1);
    EXPECT_EQ(bar->fillAmount, 0.25f);
    frames(1);
    EXPECT_EQ(bar->fillAmount, 1);
}

// Starts a 1 s fill and a 1 s delayed call in the same update.
class Starter : public Component {
public:
    Image* bar = nullptr;
    double tweenEnd = -1, callEnd = -1;
    void update() override {
        if (tweenEnd != -1 || callEnd != -1 || IsInvoking("mark")) return;
        tween::fillAmount(*bar, 1, 1).onComplete([this] { tweenEnd = ctx().time().time; });
        Invoke("mark", 1);
    }
    void mark() { callEnd = ctx().time().time; }
    static void describe(Describe<Starter>& d) { d.op("mark", &Starter::mark); }
};
GW_COMPONENT(Starter)

TEST_F(TweenTest, TweenStartedInsideAFrameCountsFromThereLikeADelayedCall) {
    GameObject* o = make("Starter");
    Starter* starter = o->addComponent<Starter>();
    starter->bar = o->addComponent<Image>();
    seconds(1.5);
    EXPECT_NEAR(starter->callEnd, 1 + 1.0 / 60, 1e-6) << "started on frame 1";
    EXPECT_EQ(starter->tweenEnd, starter->callEnd) << "same frame as the delayed call";
}

// A service whose end-of-frame work creates an object that fades in, as a
// scene load does: the run's first tween, and so the tween manager, is made
// while the frame loop runs that work.
struct LoaderService {
    explicit LoaderService(Context& ctx) : ctx(ctx) {
        ctx.onFrame(FramePhase::EndOfFrame, [this] {
            load();
            ++loads; // touches the running work after the manager registered its own
        });
    }
    void load() {
        if (loads > 0) return;
        GameObject* o = ctx.attach(ctx.newObject("Black"), nullptr, ctx.activeScene());
        image = o->addComponent<Image>();
        tween::fade(*image, 0, 0.5f);
    }
    Context& ctx;
    Image* image = nullptr;
    int loads = 0;
};

TEST_F(TweenTest, FirstTweenOfARunMayStartInsideFrameWork) {
    LoaderService& loader = ctx.get<LoaderService>();
    frames(1);
    ASSERT_NE(loader.image, nullptr);
    seconds(0.5);
    EXPECT_EQ(loader.image->color.a, 0);
    EXPECT_EQ(loader.loads, 31);
}

// -------------------------------------------------------------- rotation

TEST_F(TweenTest, RotationTurnsEachAxisTheShortestWayAndEndsOnTheTargetAsGiven) {
    struct Case {
        float from, to, turn;
    };
    const Case cases[] = {
        {350, 10, 20},
        {10, 350, -20},
        {0, -115.403f, -115.403f},
        {244.597f, -115.403f, 0}, // the same angle: no turn at all
        {39.714f, 17.097f, -22.617f},
        {-170, 170, -20},
        {0, 180, 180}, // half a turn goes the positive way
        {0, -180, 180},
        {90, 630, 180},
        {51.497f, 63.158f, 11.661f},
        {720, 0, 0},
    };
    std::vector<Transform*> transforms;
    for (const auto& c : cases) {
        Transform& t = make("Shovel")->transform();
        // Each case on all three axes, shifted so the axes differ.
        t.localEulerAngles = {c.from, c.from + 1, c.from - 1};
        tween::localRotate(t, {c.to, c.to + 1, c.to - 1}, 1);
        transforms.push_back(&t);
    }
    seconds(0.5, 0.1);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const Vec3 e = transforms[i]->localEulerAngles;
        EXPECT_NEAR(e.x, c.from + c.turn / 2, 1e-3) << c.from << " -> " << c.to;
        EXPECT_NEAR(e.y, c.from + 1 + c.turn / 2, 1e-3) << c.from << " -> " << c.to;
        EXPECT_NEAR(e.z, c.from - 1 + c.turn / 2, 1e-3) << c.from << " -> " << c.to;
    }
    seconds(0.5, 0.1);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(transforms[i]->localEulerAngles, (Vec3{c.to, c.to + 1, c.to - 1})) << c.from << " -> " << c.to;
    }
}

// ----------------------------------------------------------------- text

TEST_F(TweenTest, TextRevealShowsWholeTagsAndCharactersThenExactlyTheTarget) {
    Text* text = make("Mission")->addComponent<Text>();
    text->text = "old page";
    const std::string page = "<b>Hi</b> \xE6\x97\xA5\xE6\x9C\xAC"; // 5 visible characters
    tween::text(*text, page, 1);
    std::vector<std::string> seen;
    for (int i = 0; i < 4; ++i) {
        frames(1, 0.25);
        seen.push_back(text->text);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"<b>H", "<b>Hi</b> ", "<b>Hi</b> \xE6\x97\xA5", page}));

    // The briefing's pattern: cleared in 0 s, then revealed; both start on the same frame.
    tween::text(*text, "", 0);
    tween::text(*text, "abcd", 0.1f);
    frames(1, 0.05);
    EXPECT_EQ(text->text, "ab");
    frames(1, 0.05);
    EXPECT_EQ(text->text, "abcd");
}

// -------------------------------------------------------------- lifetime

TEST_F(TweenTest, DestroyedTargetDropsItsTweensWithoutCallbacks) {
    GameObject* doomed = make("Doomed");
    Image* image = doomed->addComponent<Image>();
    int callbacks = 0;
    Tween fade = tween::fade(*image, 0, 1).onComplete([&] { ++callbacks; });
    Tween move = tween::localMove(doomed->transform(), {1, 1, 1}, 1).onComplete([&] { ++callbacks; });
    // A tween of a surviving object linked to the doomed one goes too.
    GameObject* survivor = make("Survivor");
    Tween linked =
        tween::localMove(survivor->transform(), {1, 0, 0}, 1).setLink(*image).onComplete([&] { ++callbacks; });

    seconds(0.5);
    ctx.destroy(*doomed);
    frames(1);
    EXPECT_FALSE(fade.isActive());
    EXPECT_FALSE(move.isActive());
    EXPECT_FALSE(linked.isActive());
    fade.kill(true); // inert on a dropped tween
    seconds(2);
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(running(), 0u);
    EXPECT_LT(survivor->transform().localPosition.x, 1) << "stopped where it was";

    // Deactivation is not destruction: the tween goes on.
    survivor->SetActive(false);
    bool done = false;
    tween::localMove(survivor->transform(), {2, 0, 0}, 0.5f).onComplete([&] { done = true; });
    seconds(0.5);
    EXPECT_TRUE(done);
}

TEST_F(TweenTest, KillStopsOrCompletesTweens) {
    GameObject* panel = make("Panel");
    RectTransform* rect = panel->addComponent<RectTransform>();
    Image* image = panel->addComponent<Image>();
    int callbacks = 0;

    Tween slide = tween::anchorPos(*rect, {0, 100}, 1).onComplete([&] { ++callbacks; });
    seconds(0.5);
    slide.kill();
    EXPECT_FALSE(slide.isActive());
    seconds(1);
    EXPECT_NEAR(rect->anchoredPosition.y, 50, 1e-3) << "killed where it was";
    EXPECT_EQ(callbacks, 0);

    Tween jump = tween::anchorPosY(*rect, 4398, 1).onComplete([&] { ++callbacks; });
    jump.kill(true);
    EXPECT_EQ(rect->anchoredPosition.y, 4398) << "completing puts it on its target at once";
    EXPECT_EQ(callbacks, 1);
    jump.kill(true);
    seconds(1);
    EXPECT_EQ(callbacks, 1) << "a tween completes once";

    // killAll on the object reaches the tweens of its transform and components.
    GameObject* other = make("Other");
    tween::localMove(panel->transform(), {1, 0, 0}, 1);
    tween::fade(*image, 0, 1).onComplete([&] { ++callbacks; });
    Tween untouched = tween::localMove(other->transform(), {1, 0, 0}, 1);
    EXPECT_EQ(tween::killAll(ctx, *panel, true), 2);
    EXPECT_EQ(image->color.a, 0);
    EXPECT_EQ(panel->transform().localPosition.x, 1);
    EXPECT_EQ(callbacks, 2);
    EXPECT_TRUE(untouched.isActive());
    EXPECT_EQ(tween::killAll(ctx, other->transform().gameObject()), 1);
    EXPECT_FALSE(untouched.isActive());
}

// The manager reuses an ended tween's place for the next tween: a handle kept
// from the ended one must not reach the new one, and a handle kept past the
// end of its run does nothing.
TEST_F(TweenTest, HandlesOfEndedTweensAndEndedRunsAreInert) {
    Image* bar = make("Bar")->addComponent<Image>();
    bar->fillAmount = 0;
    Tween ended = tween::fillAmount(*bar, 0.5f, 0);
    frames(1);
    int callbacks = 0;
    Tween next = tween::fillAmount(*bar, 1, 1).onComplete([&] { ++callbacks; });
    ended.kill(true);
    ended.setDelay(5).onComplete([&] { callbacks += 10; }).kill();
    EXPECT_FALSE(ended.isActive());
    EXPECT_TRUE(next.isActive());
    seconds(1);
    EXPECT_EQ(bar->fillAmount, 1);
    EXPECT_EQ(callbacks, 1);

    Tween kept;
    {
        Log runLog;
        auto run = std::make_unique<Context>(RunConfig{}, runLog);
        Scene& s = run->addScene("Run", 0);
        Image* image = run->attach(run->newObject("Fader"), nullptr, &s)->addComponent<Image>();
        kept = tween::fade(*image, 0, 10).onComplete([&] { ++callbacks; });
        run->frame(1.0 / 60);
        EXPECT_TRUE(kept.isActive());
    }
    EXPECT_FALSE(kept.isActive());
    kept.setEase(Ease::OutQuad).setUnscaled().kill(true);
    EXPECT_EQ(callbacks, 1);
}

TEST_F(TweenTest, FailingCallbacksAndBadTimesAreLoggedAndTheGameGoesOn) {
    Image* bar = make("Bar")->addComponent<Image>();
    tween::fillAmount(*bar, 0.5f, 0).onComplete([] { throw std::runtime_error("boom"); });
    tween::fillAmount(*bar, 0, std::nanf("")).setDelay(-1);
    ASSERT_NO_THROW(frames(2));
    EXPECT_EQ(bar->fillAmount, 0) << "the second tween still ran, at once";
    int errors = 0;
    for (const auto& line : log.lines()) errors += line.error;
    EXPECT_EQ(errors, 3) << "the throw, the duration and the delay";
}

// ----------------------------------------------------------------- eases

TEST(TweenEase, EveryEaseStartsAtZeroAndEndsAtOne) {
    for (int k = static_cast<int>(Ease::Linear); k <= static_cast<int>(Ease::InOutBounce); ++k) {
        EXPECT_EQ(ease(static_cast<Ease>(k), 0), 0) << "ease " << k;
        EXPECT_EQ(ease(static_cast<Ease>(k), 1), 1) << "ease " << k;
    }
}

TEST(TweenEase, CurvesHaveTheirKnownValues) {
    struct Case {
        Ease kind;
        float t, value;
    };
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},         {Ease::InSine, 0.5f, 0.2928932f},    {Ease::OutSine, 0.5f, 0.7071068f},
        {Ease::InQuad, 0.5f, 0.25f},        {Ease::OutQuad, 0.5f, 0.75f},        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InCubic, 0.5f, 0.125f},      {Ease::OutCubic, 0.5f, 0.875f},      {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InQuart, 0.5f, 0.0625f},     {Ease::OutQuart, 0.5f, 0.9375f},     {Ease::InOutQuart, 0.75f, 0.96875f},
        {Ease::InExpo, 0.5f, 0.03125f},     {Ease::OutExpo, 0.5f, 0.96875f},     {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::OutBack, 0.5f, 1.0876975f},  {Ease::OutElastic, 0.5f, 1.015625f}, {Ease::InElastic, 0.5f, -0.015625f},
        {Ease::OutBounce, 0.5f, 0.765625f}, {Ease::InBounce, 0.5f, 0.234375f},
    };
    for (const auto& c : cases) EXPECT_NEAR(ease(c.kind, c.t), c.value, 1e-5) << static_cast<int>(c.kind);
    // The in-out curves pass through the middle.
    for (Ease k : {Ease::InOutSine, Ease::InOutQuad, Ease::InOutCubic, Ease::InOutQuart, Ease::InOutExpo,
                   Ease::InOutBack, Ease::InOutElastic, Ease::InOutBounce})
        EXPECT_NEAR(ease(k, 0.5f), 0.5f, 1e-5) << static_cast<int>(k);
}

TEST_F(TweenTest, EaseShapesTheTween) {
    Image* bar = make("Bar")->addComponent<Image>();
    bar->fillAmount = 0;
    tween::fillAmount(*bar, 1, 1).setEase(Ease::InQuad);
    seconds(0.5);
    EXPECT_NEAR(bar->fillAmount, 0.25f, 1e-4);
}

} // namespace
} // namespace gw
