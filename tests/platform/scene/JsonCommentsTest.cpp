// Comments in hand-written content files (// to the end of the line, /* */
// anywhere blanks may stand) are no part of the data: a file with them reads
// as the same file without them, streamed or whole; a comment left open is a
// parse error with its place.
#include "SceneTestComponents.h"
#include "platform/scene/JsonFile.h"

namespace gw::test {
namespace {

const char* withComments = R"(// A level's notes, kept beside it.
{
  /* the objects, root by root */
  "objects": [
    {"name": "Ok", // the probe the test reads
     "components": [{"type": "Probe", "value": /* five */ 5, "note": "http://a//b /* kept */"}]},
    {"name": "Second"} /* last */
  ]
}
// the end
)";

const char* without = R"({"objects": [
    {"name": "Ok", "components": [{"type": "Probe", "value": 5, "note": "http://a//b /* kept */"}]},
    {"name": "Second"}]})";

TEST_F(SceneTest, CommentsLoadAsIfAbsent) {
    nlohmann::json a, b;
    std::string why;
    ASSERT_TRUE(parseJsonText(withComments, a, why)) << why;
    ASSERT_TRUE(parseJsonText(without, b, why)) << why;
    EXPECT_EQ(a, b);

    Scene& s = ctx.addScene("Commented", -1);
    scenes.reader().loadSceneText(s, withComments, "commented.json");
    EXPECT_EQ(errors(), std::vector<std::string>{});
    ASSERT_TRUE(at("Ok"));
    EXPECT_EQ(at("Ok")->value, 5);
    EXPECT_EQ(at("Ok")->note, "http://a//b /* kept */");
    EXPECT_TRUE(find("Second"));
}

TEST(JsonComments, ACommentLeftOpenIsAParseErrorWithItsPlace) {
    nlohmann::json out;
    std::string why;
    EXPECT_FALSE(parseJsonText("{\"objects\": [] /* not closed\n", out, why));
    EXPECT_NE(why.find("missing closing '*/'"), std::string::npos) << why;
    EXPECT_EQ(why.find("comma"), std::string::npos) << why;
    EXPECT_FALSE(parseJsonText("{\"a\": 1 / 2}", out, why));
}

} // namespace
} // namespace gw::test
