// The pictures of images decode as stb_image has always decoded them: every
// PngSuite picture (each colour type and bit depth, palettes, transparency,
// interlacing, gamma chunks) to the same size and pixels, and the corrupt ones
// without a crash.
#include "platform/ui/SpriteCache.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstring>
#include <filesystem>

namespace gw {
namespace {

TEST(SpriteDecode, EveryPngSuitePictureReadsAsStbImageReadsItAndCorruptOnesFailCleanly) {
    const std::filesystem::path folder = std::filesystem::path(GW_SOURCE_DIR) / "tests/corpora/pngsuite/png";
    int compared = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string path = entry.path().string();
        std::shared_ptr<const Texture> ours = SpriteCache::decodeFile(path);
        int w = 0, h = 0, n = 0;
        stbi_uc* theirs = stbi_load(path.c_str(), &w, &h, &n, 4);
        if (!theirs) continue; // corrupt: whatever comes back, it came back
        ASSERT_TRUE(ours) << path;
        ASSERT_EQ(ours->width, w) << path;
        ASSERT_EQ(ours->height, h) << path;
        ASSERT_EQ(ours->rgba.size(), std::size_t(w) * h * 4) << path;
        EXPECT_EQ(std::memcmp(ours->rgba.data(), theirs, ours->rgba.size()), 0) << path;
        stbi_image_free(theirs);
        ++compared;
    }
    EXPECT_GT(compared, 150) << "PngSuite's valid pictures";
}

} // namespace
} // namespace gw
