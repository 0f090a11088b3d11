// The typewriter: one character per frame plus the letter pause, whole UTF-8
// characters, and nothing for an empty message.
#include "game/flow/TovikAutoType.h"
#include "tests/game/RunFixture.h"

namespace gw::test {
namespace {

TEST_F(RunFixture, TypewriterTypesOneCharacterEveryPauseAndAFrame) {
    startRun("Gameplay");
    addSceneText(R"({ "objects": [ { "name": "Typist",
        "components": [ { "type": "TovikAutoType" }, { "type": "Text", "text": "old" } ] } ] })");
    auto& typist = *component<TovikAutoType>("Typist");
    auto& text = *component<Text>("Typist");
    typist.typeText(text, "abc");
    EXPECT_EQ(text.text, "a");
    // One frame, then 0.2 s (12 frames at 60 per second): the next letter on the 13th frame or so.
    frames(12);
    EXPECT_EQ(text.text, "a");
    frames(2);
    EXPECT_EQ(text.text, "ab");
    frames(13);
    EXPECT_EQ(text.text, "abc");
    frames(30);
    EXPECT_EQ(text.text, "abc");

    typist.letterPause = 0;
    typist.typeText(text, "é→x");
    EXPECT_EQ(text.text, "é") << "a character, not a byte";
    frames(2);
    EXPECT_EQ(text.text, "é→");
    typist.typeText(text, "");
    frames(5);
    EXPECT_EQ(text.text, "");
}

} // namespace
} // namespace gw::test
