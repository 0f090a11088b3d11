// The command line: the drawing-quality flags (what they take, what they
// refuse and what they leave as it was) and the start's measuring flag.
#include "app/Options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gw {
namespace {

// Hands argument lists straight to parseOptions, which returns the options or, on a refusal,
// nothing and an error text. The tests cover the defaults, accepted values and refused ones.
TEST(Options, TheQualityFlagsTakeSamplesAndAScaleOrAutoAndRefuseTheRest) {
    std::string error;
    auto plain = parseOptions({}, error);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->msaa, 4);
    EXPECT_TRUE(plain->renderScaleAuto);
    EXPECT_FALSE(plain->renderScaleGiven);

    auto given = parseOptions({"--msaa", "0", "--render-scale", "0.5"}, error);
    ASSERT_TRUE(given) << error;
    EXPECT_EQ(given->msaa, 0);
    EXPECT_FLOAT_EQ(given->renderScale, 0.5f);
    // A number switches the automatic scale off and is marked as given, which tells it from the
    // default.
    EXPECT_FALSE(given->renderScaleAuto);
    EXPECT_TRUE(given->renderScaleGiven);

    auto automatic = parseOptions({"--render-scale", "auto", "--msaa", "8"}, error);
    ASSERT_TRUE(automatic) << error;
    EXPECT_TRUE(automatic->renderScaleAuto);
    EXPECT_EQ(automatic->msaa, 8);

    // Sample counts outside the accepted set, a flag with its value missing, scales of 0 and above
    // 1, and text that is not wholly a number.
    const std::vector<std::vector<std::string>> refused = {
        {"--msaa", "3"},         {"--msaa", "16"},          {"--msaa"},
        {"--render-scale", "0"}, {"--render-scale", "1.5"}, {"--render-scale", "nan"},
        {"--render-scale", "x"}, {"--render-scale", "0.5x"}};
    for (const auto& args : refused) {
        // Cleared so that a message left by an earlier case cannot pass for this one's; each
        // message must name the flag at fault.
        error.clear();
        EXPECT_FALSE(parseOptions(args, error)) << args[0];
        EXPECT_NE(error.find(args[0]), std::string::npos) << error;
    }
}

TEST(Options, ExitAfterFirstFrameIsOffUnlessGivenAndTakesNoValue) {
    std::string error;
    EXPECT_FALSE(parseOptions({}, error)->exitAfterFirstFrame);
    auto given = parseOptions({"--exit-after-first-frame", "--offscreen"}, error);
    ASSERT_TRUE(given) << error;
    EXPECT_TRUE(given->exitAfterFirstFrame);
    EXPECT_TRUE(given->offscreen);
}

} // namespace
} // namespace gw
