// Nearest-name suggestions for mistyped type, field and path names.
#include "platform/core/NearestName.h"

#include <gtest/gtest.h>

namespace gw {
namespace {

// The cases differ from the meant name in letter case, in two swapped letters ("Txet") or in a
// dropped one ("totl"). Unrelated, very short and empty input must give an empty string, not a
// far-fetched name.
TEST(NearestName, FindsTheMeantNameOrNone) {
    const std::vector<std::string> names = {"FillImage", "total", "doit", "pnGamePlay", "DigSpot", "Rotate", "Text"};
    struct Case {
        const char* typed;
        const char* meant; // "" when nothing is close enough
    } cases[] = {
        {"fillImage", "FillImage"},
        {"pnGameplay", "pnGamePlay"},
        {"DigSopt", "DigSpot"},
        {"doIt", "doit"},
        {"totl", "total"},
        {"Txet", "Text"},
        {"speed", ""},
        {"Nope", ""},
        {"x", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(nearestName(c.typed, names), c.meant) << c.typed;
    EXPECT_EQ(didYouMean("fillImage", names), " (did you mean \"FillImage\"?)");
    EXPECT_EQ(didYouMean("speed", names), "");
    EXPECT_EQ(didYouMeanOrList("Cone", {"Box", "Sphere"}), " (one of \"Box\", \"Sphere\")")
        << "nothing close: a short list is given whole";
    EXPECT_EQ(didYouMeanOrList("Spere", {"Box", "Sphere"}), " (did you mean \"Sphere\"?)");
    // The last argument bounds how long a list may be to be given whole. Two names exceed 1, so
    // the result is empty.
    EXPECT_EQ(didYouMeanOrList("Cone", {"Box", "Sphere"}, 1), "") << "a long list is not";
}

} // namespace
} // namespace gw
