// The pictures of images decode as stb_image has always decoded them: every
// PngSuite picture (each colour type and bit depth, palettes, transparency,
// interlacing, gamma chunks) to the same size and pixels, and the corrupt ones
// without a crash; and a cached picture that let go of its pixels keeps its
// size and gets them back from its file.
#include "platform/ui/SpriteCache.h"

#include "platform/core/Log.h"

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

TEST(SpriteCache, PixelsLetGoKeepTheSizeAndComeBackFromTheFileOrMagentaWhenItIsGone) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "gw-sprite-cache-test";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(std::filesystem::path(GW_SOURCE_DIR) / "tests/fixtures/ui/sprites/frame.png",
                               folder / "frame.png");
    Log log;
    SpriteCache sprites(folder.string(), log);
    std::shared_ptr<const Texture> picture = sprites.get("frame");
    const Texture decoded = *picture;
    ASSERT_GT(decoded.width, 0);
    ASSERT_EQ(decoded.rgba.size(), std::size_t(decoded.width) * decoded.height * 4);
    EXPECT_EQ(sprites.pixels(picture), picture) << "pixels still held are the picture itself";

    sprites.letGoOfPixels(*picture);
    EXPECT_EQ(picture->width, decoded.width);
    EXPECT_EQ(picture->height, decoded.height);
    EXPECT_TRUE(picture->rgba.empty());
    EXPECT_EQ(sprites.get("frame"), picture) << "still the cached picture";
    std::shared_ptr<const Texture> again = sprites.pixels(picture);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->width, decoded.width);
    EXPECT_EQ(again->height, decoded.height);
    EXPECT_EQ(again->rgba, decoded.rgba);

    // Pictures the cache did not decode keep theirs.
    auto other = std::make_shared<Texture>(decoded);
    sprites.letGoOfPixels(*other);
    EXPECT_EQ(other->rgba, decoded.rgba);
    EXPECT_EQ(sprites.pixels(other), other);
    sprites.letGoOfPixels(*SpriteCache::missing());
    EXPECT_EQ(SpriteCache::missing()->rgba.size(), 4u);

    std::filesystem::remove(folder / "frame.png");
    log.take();
    EXPECT_EQ(sprites.pixels(picture), SpriteCache::missing());
    EXPECT_EQ(log.take().size(), 1u) << "one error line";
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace gw
