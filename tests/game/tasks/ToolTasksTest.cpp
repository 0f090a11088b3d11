// The three tool tasks (dig, cement, floor): offering spots, the four-step
// tool sequences observed through their tweens, the shared cement latch, and
// scenes with missing parts.
#include "TaskTest.h"

#include "game/tasks/Cement.h"
#include "game/tasks/DigGround.h"
#include "game/tasks/floorplacement.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/MeshRenderer.h"

#include <gmock/gmock.h>

namespace gw::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Checks the dig, cement and floor tasks by offering a spot through a contact, calling doIt, and
// playing frames while the tool's local pose and the spot's state are compared at set moments. The
// first step turns the tool, the second pushes it and works the spot, the third tips or spreads,
// and the fourth returns it to the rest pose given here. A latch holds back other spots from the
// offer until the last step begins. Cement tasks share one latch and one spot, so a call through
// one can act on an offer made through another.
constexpr Vec3 restPos{0.7130661f, -0.1806602f, 0.2166138f};
constexpr Vec3 restRot{39.714f, -66.273f, 145.794f};

// Half way in value stands for half way in time, so the tweens are expected to be linear. Angles
// are halved per component: a y turn from -66.273 to -115.403 is expected at -90.838.
Vec3 mid(Vec3 a, Vec3 b) { return lerp(a, b, 0.5f); }

// One moment of a sequence: the tool's local pose `at` seconds (in units of
// `speed`) after the press, and what the step has done to the spot by then.
struct Mark {
    double at;
    Vec3 position, rotation;
    // Left null when only the pose matters at that moment.
    std::function<void()> check = nullptr;
};

struct ToolTasksTest : TaskTest {
    void SetUp() override { load("tools"); }

    // Plays the marks in order from the press, `speed` seconds per step.
    void play(const std::string& tool, const std::vector<Mark>& marks, double speed = 1) {
        double now = 0;
        for (const Mark& m : marks) {
            // Marks count from the press, so only the difference to the last one is played. At
            // speed 2 the marks 0.5 and 1 play 60 frames each.
            seconds(m.at * speed - now);
            now = m.at * speed;
            Transform& t = at(tool).transform();
            expectNear(t.localPosition, m.position, "position at " + std::to_string(m.at));
            expectNear(t.localEulerAngles, m.rotation, "rotation at " + std::to_string(m.at));
            if (m.check) m.check();
        }
    }
    // Rotation is the sharper test of timing: a 49 degree turn over 60 frames moves about 0.8 a
    // frame, far beyond this tolerance, while positions change by less than the tolerance in some
    // frames.
    static void expectNear(Vec3 got, Vec3 want, const std::string& what) {
        EXPECT_NEAR(got.x, want.x, 1e-3) << what;
        EXPECT_NEAR(got.y, want.y, 1e-3) << what;
        EXPECT_NEAR(got.z, want.z, 1e-3) << what;
    }
    MeshRenderer& surface(const std::string& spot) { return the<MeshRenderer>(spot); }
    MaterialRef material(const std::string& name) { return ctx->get<MaterialLibrary>().find(name); }
};

// ------------------------------------------------------------------ dig

struct DigSpeedTest : ToolTasksTest, ::testing::WithParamInterface<double> {};

TEST_P(DigSpeedTest, ShovelSequenceDigsTheSpotHalfWayAndIsOpenAgainForTheLastStep) {
    const double speed = GetParam();
    // This is the length of a step in seconds, so 2 runs the sequence at half the pace. It is set
    // before the press so that all four steps use it.
    the<DigGround>("Digger").speed = static_cast<float>(speed);
    stay("Digger", "Dig/Spot2");
    EXPECT_TRUE(active("Dig/Spot2/Marker"));
    EXPECT_TRUE(active("UI/DigBtn"));
    call("Digger", "DigGround.doIt");
    EXPECT_FALSE(active("UI/DigBtn"));

    const Vec3 dig{17.097f, -115.403f, 51.497f}, push{0.672f, -0.325f, 0.407f}, tip{17.097f, -115.403f, 63.158f};
    auto spotStands = [this] {
        EXPECT_TRUE(active("Dig/Spot2"));
        EXPECT_TRUE(ctx->findByPath("Dig/Spot2/Dirt") != nullptr);
    };
    auto spotDug = [this] {
        EXPECT_FALSE(active("Dig/Spot2"));
        // The path has no parent: Dirt has left Dig/Spot2, otherwise it would vanish with the spot
        // when that is switched off.
        GameObject* dirt = ctx->findByPath("Dirt");
        ASSERT_NE(dirt, nullptr) << "the result is released to the scene root";
        EXPECT_TRUE(dirt->activeInHierarchy());
        // This is the world position, unlike the local pose of the tool, since a change of parent
        // must not move the result.
        expectNear(dirt->transform().position(), {2, 0.4f, 4}, "the result keeps its world position");
    };
    auto busy = [this] {
        stay("Digger", "Dig/Spot3");
        EXPECT_FALSE(active("Dig/Spot3/Marker")) << "no offer while the spot is worked";
    };
    // Unlike the contact in busy, this one takes effect, and Spot3 is on offer from here on.
    auto open = [this] {
        stay("Digger", "Dig/Spot3");
        EXPECT_TRUE(active("Dig/Spot3/Marker")) << "the next spot is offered during the last step";
    };
    // Turn until 1, push until 2, tip until 3, then position and rotation return together until 4.
    // The spot still stands at 1.5 and is dug by mark 2, where the push ends.
    play("Digger/Shovel",
         {{0.5, restPos, mid(restRot, dig), spotStands},
          {1, restPos, dig, spotStands},
          {1.5, mid(restPos, push), dig, spotStands},
          {2, push, dig, spotDug},
          {2.5, push, mid(dig, tip), busy},
          {3, push, tip, open},
          {3.5, mid(push, restPos), mid(tip, restRot)},
          {4, restPos, restRot}},
         speed);
    EXPECT_THAT(fired(), IsEmpty()) << "only the spot named Special fires Call";
    EXPECT_THAT(errors(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Speeds, DigSpeedTest, ::testing::Values(1.0, 2.0));

TEST_F(ToolTasksTest, DiggingTheSpecialSpotFiresCallAtThePress) {
    stay("Digger", "Dig/Special");
    call("Digger", "DigGround.doIt");
    EXPECT_THAT(fired(), ElementsAre("special"));
    // Plays the whole sequence to show that Call belongs to the press and does not come again with
    // a later step.
    seconds(4);
    EXPECT_THAT(fired(), IsEmpty());
}

TEST_F(ToolTasksTest, LeavingAnyMatchingSpotWithdrawsTheOfferAndTheNextSpotTakesOverTheSequence) {
    stay("Digger", "Dig/Spot2");
    stay("Digger", "Dig/Spot3"); // touched too, but only the first reported is offered
    EXPECT_FALSE(active("Dig/Spot3/Marker"));
    exit("Digger", "Dig/Spot3");
    EXPECT_FALSE(active("Dig/Spot2/Marker")) << "leaving Spot3 hides the marker of the offered Spot2";
    EXPECT_FALSE(active("UI/DigBtn"));
    EXPECT_TRUE(ctx->findByPath("Dig/Spot2/Dirt")) << "a left spot keeps its children";

    stay("Digger", "Dig/Spot2");
    call("Digger", "DigGround.doIt");
    seconds(0.5);
    exit("Digger", "Dig/Spot2");
    stay("Digger", "Dig/Spot3");
    // This reaches 2 seconds after the press, the end of the push, when the digging is done. Spot3
    // took over the offer at 0.5, so it is the one dug.
    seconds(1.5);
    EXPECT_TRUE(active("Dig/Spot2")) << "the steps act on the spot offered when they run";
    EXPECT_FALSE(active("Dig/Spot3"));
}

TEST_F(ToolTasksTest, SpotsWithoutPartsAndTasksWithoutReferencesAreToldAndTheSequenceStillEnds) {
    stay("Digger", "Dig/Rock");
    EXPECT_FALSE(active("Dig/Rock/Marker")) << "another tag";
    // Bare carries the right tag, so it is offered although its children are missing. The lack of
    // children is reported and the button still comes up.
    stay("Digger", "Dig/Bare");
    EXPECT_TRUE(active("UI/DigBtn"));
    call("Digger", "DigGround.doIt");
    seconds(4);
    EXPECT_FALSE(active("Dig/Bare"));
    stay("Bodger", "Dig/Spot2"); // neither showel nor button
    call("Bodger", "DigGround.doIt");
    // Two seconds are enough for the digging, which comes at the end of the second step.
    seconds(2);
    EXPECT_FALSE(active("Dig/Spot2")) << "the spot is dug without a shovel to move";
    // Bodger has two steps still to run, yet Digger can offer a spot: work in one dig task does
    // not hold up another, as it would with cement.
    stay("Digger", "Dig/Spot3");
    EXPECT_TRUE(active("Dig/Spot3/Marker")) << "the first task is free again";
    // The lines come in the order the steps meet the gaps, first Digger's and then Bodger's.
    EXPECT_THAT(errors(), ElementsAre("DigGround on Digger: spot Dig/Bare has no child 0",
                                      "DigGround on Digger: spot Dig/Bare has no child 2; nothing is released",
                                      "DigGround on Bodger: digBtn is not set",
                                      "DigGround on Bodger: showel is not set; the sequence runs without moving it"));
}

// ------------------------------------------------------------------ cement

TEST_F(ToolTasksTest, CementSequencePoursTheSurfaceAndRetagsTheSpotAtTheLastStep) {
    stay("Mixer", "Pour/Slab2");
    EXPECT_TRUE(active("Pour/Slab2/Marker"));
    call("Mixer", "Cement.doIt");
    EXPECT_FALSE(active("Pour/Slab2/Marker")) << "the marker goes at the press";
    EXPECT_FALSE(active("UI/PourBtn"));

    const Vec3 pour{35.18f, -113.385f, 50.543f}, push{0.723f, -0.354f, 0.502f}, spread{0.712f, -0.163f, 0.188f};
    // The surface starts switched off and must stay so while the trowel only turns.
    auto dry = [this] {
        EXPECT_FALSE(surface("Pour/Slab2").enabled());
        EXPECT_EQ(at("Pour/Slab2").tag, "Cement");
    };
    auto poured = [this] {
        EXPECT_TRUE(surface("Pour/Slab2").enabled());
        EXPECT_EQ(surface("Pour/Slab2").material, material("Cement"));
        EXPECT_EQ(at("Pour/Slab2").tag, "Cement") << "tagged only in the last step";
    };
    auto finished = [this] {
        EXPECT_EQ(at("Pour/Slab2").tag, "Un");
        EXPECT_TRUE(active("Pour/Slab2")) << "the spot stays, drawn with the cement";
    };
    // The third step differs from digging: the trowel moves on from push to spread while its
    // rotation stays at pour. The surface appears by mark 2, the new tag by mark 3.
    play("Mixer/Trowel", {{1, restPos, pour, dry},
                          {1.5, mid(restPos, push), pour},
                          {2, push, pour, poured},
                          {2.5, mid(push, spread), pour, poured},
                          {3, spread, pour, finished},
                          {4, restPos, restRot, finished}});
    // The tag is now "Un" and no longer matches the task's, which is what keeps the finished spot
    // out.
    stay("Mixer", "Pour/Slab2");
    EXPECT_FALSE(active("Pour/Slab2/Marker")) << "a finished spot is never offered again";
    stay("Mixer", "Pour/Special");
    EXPECT_TRUE(active("Pour/Special/Marker")) << "the last step opened the shared latch";
    EXPECT_THAT(errors(), IsEmpty());
}

TEST_F(ToolTasksTest, AllCementTasksShareOneSpotAndOneLatch) {
    stay("Mixer", "Pour/Special");
    stay("Mixer2", "Pour/Slab2");
    EXPECT_FALSE(active("Pour/Slab2/Marker")) << "the offer through Mixer blocks Mixer2";
    EXPECT_FALSE(active("UI/PourBtn2"));

    at("Mixer3").SetActive(true);
    frames(); // a new Cement's first frame clears the shared latch
    // Clearing the latch does not take down the marker already shown, so the exit that follows
    // still has something to hide.
    EXPECT_TRUE(active("Pour/Special/Marker"));
    exit("Mixer", "Pour/Special"); // with the latch already clear, still hides what is offered
    EXPECT_FALSE(active("Pour/Special/Marker"));
    EXPECT_FALSE(active("UI/PourBtn"));
    stay("Mixer2", "Pour/Slab2");
    EXPECT_TRUE(active("Pour/Slab2/Marker"));
    EXPECT_TRUE(active("UI/PourBtn2"));

    exit("Mixer2", "Pour/Slab2");
    stay("Mixer2", "Pour/Slab2");
    // The press goes to Mixer although Mixer2 made the offer. The shared spot decides what is
    // worked, so Slab2 is poured and Special stays dry.
    call("Mixer", "Cement.doIt"); // through the other task: works on the spot offered last
    // The surface is switched on at the end of the second step, so two seconds are enough to see
    // which spot was worked.
    seconds(2);
    EXPECT_TRUE(surface("Pour/Slab2").enabled());
    EXPECT_FALSE(surface("Pour/Special").enabled());
    EXPECT_THAT(fired(), IsEmpty()) << "Slab2 is not the Special spot";
}

TEST_F(ToolTasksTest, CementSpotLeftDuringTheWorkIsOfferedAndWorkedAgain) {
    stay("Mixer", "Pour/Special");
    call("Mixer", "Cement.doIt");
    seconds(0.5);
    // Leaving in the middle of the first step opens the latch early. Cement keeps the spot's tag
    // until the last step, so the same spot can be offered again.
    exit("Mixer", "Pour/Special");
    stay("Mixer", "Pour/Special");
    EXPECT_TRUE(active("Pour/Special/Marker"));
    EXPECT_TRUE(active("UI/PourBtn"));
    call("Mixer", "Cement.doIt");
    // The first sequence is only half a second in, and both entries are there without more time
    // played, because Call fires at the press.
    EXPECT_THAT(fired(), ElementsAre("poured special", "poured special"));
}

// ------------------------------------------------------------------ floor

TEST_F(ToolTasksTest, FloorSequenceFiresAtEveryPressAndRetagsTheSpotAtOnce) {
    stay("Layer", "Lay/Tile1");
    EXPECT_TRUE(active("Lay/Tile1/Marker"));
    call("Layer", "floorplacement.doIt");
    EXPECT_THAT(fired(), ElementsAre("laid"));
    // Unlike cement, which retags in the last step, the floor spot loses its tag at the press, so
    // its own contact end is ignored from then on.
    EXPECT_EQ(at("Lay/Tile1").tag, "Un");
    EXPECT_FALSE(active("Lay/Tile1/Marker"));

    const Vec3 lay{17.097f, -115.403f, 51.497f}, push{0.672f, -0.325f, 0.407f}, tip{17.097f, -115.403f, 63.158f};
    auto floored = [this] {
        EXPECT_EQ(surface("Lay/Tile1").material, material("Floor"));
        EXPECT_FALSE(surface("Lay/Tile1").enabled()) << "the material is set, the surface not switched on";
    };
    auto busy = [this] {
        exit("Layer", "Lay/Tile1"); // tagged "Un": ignored, the latch holds
        stay("Layer", "Lay/Tile2");
        EXPECT_FALSE(active("Lay/Tile2/Marker"));
    };
    auto open = [this] {
        stay("Layer", "Lay/Tile2");
        EXPECT_TRUE(active("Lay/Tile2/Marker"));
    };
    // The steps move as in digging, but the spot stays in place and only its material changes by
    // mark 2.
    play("Layer/Hammer", {{1, restPos, lay},
                          {2, push, lay, floored},
                          {2.5, push, mid(lay, tip), busy},
                          {3, push, tip, open},
                          {4, restPos, restRot}});
    // The check at mark 3 put Tile2 on offer, so this press works that tile. The earlier entry was
    // already read, which leaves one.
    call("Layer", "floorplacement.doIt");
    EXPECT_THAT(fired(), ElementsAre("laid"));
}

TEST_F(ToolTasksTest, FloorPreviewIsDrawnWhileTouchedAndStaysDrawnOnceLaid) {
    // This task shows the spot's own surface as the preview instead of a marker child.
    stay("Previewer", "Lay/Tile1");
    EXPECT_TRUE(surface("Lay/Tile1").enabled());
    EXPECT_FALSE(active("Lay/Tile1/Marker"));
    exit("Previewer", "Lay/Tile1");
    EXPECT_FALSE(surface("Lay/Tile1").enabled()) << "walking away without a press hides it";

    stay("Previewer", "Lay/Tile1");
    call("Previewer", "floorplacement.doIt");
    stay("Previewer", "Lay/Tile2"); // touched while busy: not offered
    // The full four steps end the work, so no spot is on offer when the two exits arrive.
    seconds(4);
    // Tile1 was retagged at the press, so this exit does not match. Tile2 still matches but has no
    // offer to withdraw, and both must leave the laid piece drawn.
    exit("Previewer", "Lay/Tile1");
    exit("Previewer", "Lay/Tile2"); // nothing is offered now: the laid piece is not touched
    EXPECT_TRUE(surface("Lay/Tile1").enabled());
    EXPECT_EQ(surface("Lay/Tile1").material, material("Floor"));
}

TEST_F(ToolTasksTest, LeavingAnotherFloorSpotDuringTheWorkHidesThePreviewOfTheWorkedOne) {
    stay("Previewer", "Lay/Tile1");
    call("Previewer", "floorplacement.doIt");
    stay("Previewer", "Lay/Tile2");
    // Tile2 was not offered, but its tag matches, so leaving it withdraws the current spot. That
    // is Tile1, still being worked, and its preview is hidden.
    exit("Previewer", "Lay/Tile2");
    EXPECT_FALSE(surface("Lay/Tile1").enabled());
    EXPECT_FALSE(active("UI/PreviewBtn"));
    stay("Previewer", "Lay/Tile2");
    EXPECT_TRUE(surface("Lay/Tile2").enabled()) << "the latch was cleared";
}

TEST_F(ToolTasksTest, CementAndFloorWithMissingPartsAreToldAndStillFinishTheirSpots) {
    stay("Sloppy", "Pour/Plain");
    call("Sloppy", "Cement.doIt");
    seconds(4);
    EXPECT_EQ(at("Pour/Plain").tag, "Un") << "the sequence ran to its end";
    stay("Scrappy", "Lay/Plain");
    call("Scrappy", "floorplacement.doIt");
    seconds(4);
    // The first spot had no renderer, so a second one with a renderer is needed to reach the
    // missing material. The button and tool are missing again here, but their lines are not
    // repeated.
    stay("Scrappy", "Lay/Tile1");
    call("Scrappy", "floorplacement.doIt");
    seconds(4);
    EXPECT_TRUE(surface("Lay/Tile1").enabled());
    EXPECT_THAT(errors(),
                ElementsAre("Cement on Sloppy: spot Pour/Plain has no child 0", "Cement on Sloppy: digBtn is not set",
                            "Cement on Sloppy: showel is not set; the sequence runs without moving it",
                            "Cement on Sloppy: Pour/Plain has no MeshRenderer",
                            "floorplacement on Scrappy: Lay/Plain has no MeshRenderer",
                            "floorplacement on Scrappy: digBtn is not set",
                            "floorplacement on Scrappy: showel is not set; the sequence runs without moving it",
                            "floorplacement on Scrappy: mat is not set; the piece keeps its material"));
}

// A tag that differs from the task's only in upper and lower case, or a task
// whose Tag was never given, takes no spot: one line says so, however long
// the worker stands there.
TEST_F(ToolTasksTest, ATagOffByCaseOrATaskWithoutTagIsToldOnce) {
    struct Case {
        const char* task;
        const char* spot;
        const char* button;
        // The three tasks are separate component types, so a getter reaches the field. It returns
        // a reference because the test overwrites the tag through it.
        std::function<std::string&(ToolTasksTest&)> tag; // the task's Tag
        const char* type;
    } cases[] = {
        {"Digger", "Dig/Spot2", "UI/DigBtn",
         [](ToolTasksTest& t) -> std::string& { return t.the<DigGround>("Digger").Tag; }, "DigGround"},
        {"Mixer2", "Pour/Slab2", "UI/PourBtn2",
         [](ToolTasksTest& t) -> std::string& { return t.the<Cement>("Mixer2").Tag; }, "Cement"},
        {"Layer", "Lay/Tile2", "UI/LayBtn",
         [](ToolTasksTest& t) -> std::string& { return t.the<floorplacement>("Layer").Tag; }, "floorplacement"},
    };
    for (const Case& c : cases) {
        const std::string right = at(c.spot).tag;
        std::string lower = right;
        // The cast to unsigned char is needed because std::tolower is undefined for negative
        // values other than EOF, which a plain char can hold.
        for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        at(c.spot).tag = lower;
        stay(c.task, c.spot);
        // The second contact stands for a worker who stays there, and it must not add a second
        // line.
        stay(c.task, c.spot);
        EXPECT_FALSE(active(c.button)) << c.task;
        EXPECT_THAT(errors(),
                    ElementsAre(std::string(c.type) + " on " + c.task + ": " + c.spot + " is tagged \"" + lower +
                                "\", not \"" + right + "\": tags count upper and lower case, so it is not taken"));
        // With the spot's own tag right again, the refusal below can only come from the task's
        // Tag.
        at(c.spot).tag = right;
        c.tag(*this) = "";
        stay(c.task, c.spot);
        stay(c.task, c.spot);
        EXPECT_FALSE(active(c.button)) << c.task;
        EXPECT_THAT(errors(),
                    ElementsAre(std::string(c.type) + " on " + c.task +
                                ": Tag is not set, so it takes no object (give it the tag its work carries)"));
    }
}

// Only the spot named exactly "Special" fires the task's Call; one named so
// but for case is told, once, instead of the moment passing in silence.
TEST_F(ToolTasksTest, ASpotNamedSpecialButForCaseFiresNothingAndIsTold) {
    // Floor tasks are left out because they fire at every press, whatever the spot is called.
    struct Case {
        const char* task;
        std::string spots; // the parent of the Special spot
        const char* op;
        const char* type;
    } cases[] = {{"Digger", "Dig", "DigGround.doIt", "DigGround"}, {"Mixer", "Pour", "Cement.doIt", "Cement"}};
    for (const Case& c : cases) {
        // Lookup goes by name, so the new name changes the object's path, and the contact below
        // has to use it.
        at(c.spots + "/Special").name = "SPECIAL";
        const std::string path = c.spots + "/SPECIAL";
        stay(c.task, path);
        call(c.task, c.op);
        // Runs a little past the four steps, 246 frames in all, so a late fire or a repeated line
        // would show.
        seconds(4.1);
        EXPECT_THAT(fired(), IsEmpty()) << c.task;
        EXPECT_THAT(errors(), ElementsAre(std::string(c.type) + " on " + c.task + ": " + path +
                                          " is named \"SPECIAL\", not \"Special\": names count upper and lower "
                                          "case, so its work fires no Call"));
    }
}

} // namespace
} // namespace gw::test
