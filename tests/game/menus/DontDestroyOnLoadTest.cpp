// DontDestroyOnLoad: every object that asks is logged; the first one is kept
// and every later one destroyed, also after the first has gone.
#include "game/menus/DontDestroyOnLoad.h"
#include "tests/game/RunFixture.h"

namespace gw::test {
namespace {

TEST_F(RunFixture, DontDestroyOnLoadKeepsTheFirstAndLogsEveryOne) {
    startRun("Gameplay");
    log.take();
    addSceneText(R"({ "objects": [
        { "name": "First", "components": [ { "type": "DontDestroyOnLoad" } ] },
        { "name": "Second", "components": [ { "type": "DontDestroyOnLoad" } ] } ] })");
    std::vector<std::string> logged;
    for (auto& l : lines())
        if (l.rfind("Dont destroy", 0) == 0) logged.push_back(l);
    EXPECT_EQ(logged, (std::vector<std::string>{"Dont destroy : First", "Dont destroy : Second"}));
    frames(1);
    ASSERT_NE(find("First"), nullptr);
    EXPECT_EQ(find("First")->scene(), &ctx->keptScene());
    EXPECT_EQ(find("Second"), nullptr);

    ctx->destroy(*find("First"));
    frames(1);
    addSceneText(R"({ "objects": [ { "name": "Third", "components": [ { "type": "DontDestroyOnLoad" } ] } ] })",
                 "Again");
    frames(1);
    EXPECT_EQ(find("Third"), nullptr) << "the flag holds for the whole run";
}

} // namespace
} // namespace gw::test
