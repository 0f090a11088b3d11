// The frame choice and its stored key, lifting items onto a carrier, and
// showing stored choices.
#include "TaskTest.h"

#include "game/flow/Preferences.h"
#include "game/tasks/LiftItems.h"
#include "platform/physics/BoxCollider.h"
#include "platform/prefs/PlayerPrefs.h"

#include <gmock/gmock.h>

namespace gw::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// prefs() is the running game's store and onDisk() a second store read from the same file. A key
// found in the first but not in the second has been set and not yet flushed.
struct FramesLiftTest : TaskTest {
    void SetUp() override { load("frames-lift"); }
    PlayerPrefs& prefs() { return ctx->get<PlayerPrefs>(); }
    // What the preferences file holds now, as a new run would read it.
    bool onDisk(const std::string& key) {
        // The second reader gets a log of its own, so its messages do not end up among the errors
        // a test compares.
        Log quiet;
        return PlayerPrefs(prefsFile, quiet).HasKey(key);
    }
    // The position in the result is the index of the choice: activeOf("Wall", "F", 3) reads
    // Wall/F0, Wall/F1 and Wall/F2.
    std::vector<bool> activeOf(const std::string& group, const char* prefix, int n) {
        std::vector<bool> out;
        for (int i = 0; i < n; ++i) out.push_back(active(group + "/" + prefix + std::to_string(i)));
        return out;
    }
    static void expectNear(Vec3 got, Vec3 want, const char* what) {
        EXPECT_NEAR(got.x, want.x, 1e-3) << what;
        EXPECT_NEAR(got.y, want.y, 1e-3) << what;
        EXPECT_NEAR(got.z, want.z, 1e-3) << what;
    }
};

TEST_F(FramesLiftTest, FirstEntryPausesAndOpensTheChoiceWithTheTriggerVolumeSwitchedOff) {
    enter("FrameZone", "Player");
    EXPECT_TRUE(active("UI/FramePanel"));
    EXPECT_FALSE(active("UI/Controls"));
    EXPECT_EQ(ctx->time().timeScale, 0);
    std::vector<bool> enabled;
    // The list follows the order of the components on the object, so the expectation below relies
    // on the solid box coming before the trigger box in the scene.
    for (auto& c : at("FrameZone").components())
        if (auto* box = dynamic_cast<BoxCollider*>(c.get())) enabled.push_back(box->enabled());
    EXPECT_THAT(enabled, ElementsAre(true, false)) << "the trigger box goes, the solid one stays";

    // The choice is made before the second entry, so a panel seen afterwards could only have been
    // opened again.
    call("FrameZone", "Frames.selectit", 2);
    exit("FrameZone", "Player");
    enter("FrameZone", "Player");
    EXPECT_FALSE(active("UI/FramePanel")) << "the choice opens once";
    EXPECT_EQ(ctx->time().timeScale, 1);
}

TEST_F(FramesLiftTest, ChoosingPlacesTheFrameResumesFiresAndStoresTheIndexWithoutAFlush) {
    enter("FrameZone", "Player");
    call("FrameZone", "Frames.selectit", 2);
    EXPECT_FALSE(active("UI/FramePanel"));
    EXPECT_THAT(activeOf("Wall", "F", 3), ElementsAre(false, false, true));
    EXPECT_TRUE(active("Floor"));
    EXPECT_TRUE(active("UI/Controls"));
    EXPECT_EQ(ctx->time().timeScale, 1);
    EXPECT_THAT(fired(), ElementsAre("chosen"));
    // The default of -1 tells a missing key from a stored 0, which is a valid frame.
    EXPECT_EQ(prefs().GetInt("F", -1), 2);
    EXPECT_FALSE(onDisk("F")) << "no flush of its own";
    // The score does not matter here; its setter flushes the whole store, and F goes to disk along
    // with it.
    Preferences::Instance(*ctx).setScore(1);
    EXPECT_TRUE(onDisk("F")) << "the next store setter flushes it";

    // A second choice adds to the first: F2 stays on from the earlier call and F0 joins it, while
    // the stored index is replaced by 0.
    call("FrameZone", "Frames.selectit", 0);
    EXPECT_THAT(activeOf("Wall", "F", 3), ElementsAre(true, false, true)) << "earlier frames stay";
    call("Gallery", "Frames.OnIt");
    EXPECT_THAT(activeOf("Gallery", "G", 3), ElementsAre(true, false, false)) << "the stored choice, 0";
}

TEST_F(FramesLiftTest, StoredFrameSurvivesARestartAndIsShownOnlyWhenStored) {
    call("Gallery", "Frames.OnIt");
    EXPECT_THAT(activeOf("Gallery", "G", 3), ElementsAre(false, false, false)) << "nothing stored: nothing shown";
    call("FrameZone", "Frames.selectit", 1);
    // selectit does not flush, so the choice reaches the next run only through the write that
    // comes with the restart.
    restart();
    load("frames-lift");
    call("Gallery", "Frames.OnIt");
    EXPECT_THAT(activeOf("Gallery", "G", 3), ElementsAre(false, true, false));
}

TEST_F(FramesLiftTest, ChoicesOutsideTheListAreToldAndChangeNothing) {
    enter("FrameZone", "Player");
    // With three frames the valid indexes are 0 to 2, so 3 and -1 are the nearest values outside
    // on either side.
    call("FrameZone", "Frames.selectit", 3);
    call("FrameZone", "Frames.selectit", -1);
    EXPECT_TRUE(active("UI/FramePanel")) << "the panel stays up for a valid choice";
    EXPECT_EQ(ctx->time().timeScale, 0);
    EXPECT_FALSE(prefs().HasKey("F"));
    // The bad index is put straight into the store, as selectit would refuse it; this tests the
    // reading side in OnIt.
    prefs().SetInt("F", 7);
    call("Gallery", "Frames.OnIt");
    EXPECT_THAT(errors(),
                ElementsAre("Frames on FrameZone: selectit(3) names no frame of the 3 in objs; nothing is chosen",
                            "Frames on FrameZone: selectit(-1) names no frame of the 3 in objs; nothing is chosen",
                            "Frames on Gallery: the stored frame 7 names no frame of the 3 in objs"));
    EXPECT_THAT(fired(), IsEmpty());
}

TEST_F(FramesLiftTest, ChoiceWithoutItsPanelIsToldAndDoesNotStopTheGame) {
    // Pausing and hiding the controls without a panel would leave the player no way to resume, so
    // neither happens.
    enter("Blind", "Player");
    EXPECT_EQ(ctx->time().timeScale, 1);
    EXPECT_TRUE(active("UI/Controls"));
    EXPECT_THAT(errors(), ElementsAre("Frames on Blind: FrameUI is not set; the choice does not open"));
}

TEST_F(FramesLiftTest, LiftedItemGoesUnderTheCarrierAtOnceAndGlidesIntoItsPlace) {
    enter("CrateZone", "Visitor");
    EXPECT_FALSE(active("UI/LiftBtn")) << "another tag";
    enter("CrateZone", "Player");
    EXPECT_TRUE(active("UI/LiftBtn"));
    exit("CrateZone", "Visitor");
    EXPECT_TRUE(active("UI/LiftBtn")) << "another tag leaving";
    exit("CrateZone", "Player");
    EXPECT_FALSE(active("UI/LiftBtn"));
    enter("CrateZone", "Player");

    call("CrateZone", "LiftItems.doit");
    // The new path resolves before a frame has run, so the crate changes parent within the call
    // and only the glide takes time.
    GameObject& crate = at("Truck/Crate");
    expectNear(crate.transform().position(), {5, 0, 5}, "re-parented keeping the world position");
    seconds(0.5);
    EXPECT_THAT(fired(), IsEmpty());
    // The glide runs in the carrier's local space, so moving the truck half way does not spoil the
    // end: the crate still lands on the slot, wherever that is by then.
    at("Truck").transform().localPosition.x = 20; // the carrier drives off with the item on it
    seconds(0.5);
    EXPECT_THAT(fired(), ElementsAre("lifted")) << "Call fires when the glide is complete";
    expectNear(crate.transform().localPosition, {0, 1, -1}, "the local position of the place");
    expectNear(crate.transform().localEulerAngles, {0, 45, 0}, "the local rotation of the place");
    expectNear(crate.transform().position(), at("Truck/Slot").transform().position(), "on the moved carrier");
    EXPECT_TRUE(active("UI/LiftBtn")) << "doit leaves the button to the scene";
}

TEST_F(FramesLiftTest, RemovedLiftEndsItsGlideButCanNoLongerLift) {
    call("CrateZone", "LiftItems.doit");
    nlohmann::json none;
    std::string why;
    ASSERT_TRUE(callOperation(at("CrateZone"), "LiftItems.removeScript", Arg::ofObject(&at("CrateZone")), none, why))
        << why;
    // Removal is deferred to the end of the frame, while the glide does not depend on the
    // component: it runs on after the component is gone and still fires "lifted".
    EXPECT_NE(at("CrateZone").getComponent<LiftItems>(), nullptr) << "removed at the end of the frame";
    frames();
    EXPECT_EQ(at("CrateZone").getComponent<LiftItems>(), nullptr);
    enter("CrateZone", "Player");
    EXPECT_FALSE(active("UI/LiftBtn"));
    seconds(1);
    EXPECT_THAT(fired(), ElementsAre("lifted"));
}

TEST_F(FramesLiftTest, SavedChoiceIsShownByTheSaveOnOfTheSameKey) {
    call("CrateZone", "LiftItems.saveit", 3);
    EXPECT_EQ(prefs().GetInt("L8B"), 3);
    EXPECT_FALSE(onDisk("L8B"));
    // The shelf is activated after the save, and its SaveOn shows the stored choice on the frame
    // that follows.
    at("Shelf").SetActive(true);
    frames();
    EXPECT_THAT(activeOf("Shelf", "S", 4), ElementsAre(false, false, false, true));
    // A missing key counts as 0 for SaveOn, unlike Frames.OnIt, which shows nothing when no choice
    // is stored.
    EXPECT_TRUE(active("Window/W0")) << "\"w8B\" is not stored: entry 0";
    EXPECT_TRUE(active("Window/W1")) << "other entries keep their state";
}

TEST_F(FramesLiftTest, LiftsAndSavedChoicesWithMissingPartsAreTold) {
    call("Loose", "LiftItems.doit");
    // The parent named here lies inside the picked crate, so lifting would hang the crate under
    // its own child.
    call("Tangled", "LiftItems.doit");
    // The wait is longer than the one-second glide, so a lift started by mistake would have moved
    // the crate and fired by now.
    seconds(1.1);
    EXPECT_EQ(at("Crate").transform().position(), (Vec3{5, 0, 5})) << "not moved";
    EXPECT_THAT(fired(), IsEmpty());
    prefs().SetInt("L8B", 9);
    at("Shelf").SetActive(true);
    // The list of this object is empty, so even the 0 read for the missing key is out of range.
    at("Empty").SetActive(true);
    frames();
    EXPECT_THAT(errors(),
                ElementsAre("LiftItems on Loose: parent is not set; nothing is lifted",
                            "LiftItems on Tangled: parent Crate/Lid is pick or inside it; nothing is lifted",
                            "SaveOn on Shelf: the value 9 stored under \"L8B\" names no entry of the 4 in obj",
                            "SaveOn on Empty: the value 0 stored under \"w8B\" names no entry of the 0 in obj"));
}

} // namespace
} // namespace gw::test
