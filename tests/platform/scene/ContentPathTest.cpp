// Templates from the folders of the content path: found after the game's own,
// listed with them, and a name both hold is the game's.
#include "platform/core/Context.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace gw::test {
namespace {

namespace fs = std::filesystem;

// Makes the parent folders first, since an output stream creates a file but not the folders above
// it. The stream is a temporary, so the file is closed and its text written out when the statement
// ends, before a reader opens it.
void write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

TEST(ContentPath, TemplatesOfFurtherFoldersAreFoundAfterTheGamesOwn) {
    const fs::path root = fs::temp_directory_path() / ("gw-content-path-" + std::to_string(::getpid()));
    // Both folders hold a Shared.json with different object names, so the name of the instance
    // tells which file was read.
    write(root / "game/templates/Shared.json", R"({ "name": "FromGame" })");
    write(root / "sdk/templates/Shared.json", R"({ "name": "FromSdk" })");
    write(root / "sdk/templates/Promo/Card.json", R"({ "name": "Card" })");
    Log log;
    RunConfig config;
    config.contentDir = (root / "game").string();
    config.contentPath = {(root / "sdk").string()};
    Context ctx(config, log);
    ctx.addScene("Test", 0);
    SceneManager& scenes = ctx.get<SceneManager>();

    GameObject* shared = scenes.instantiate("Shared");
    GameObject* card = scenes.instantiate("Promo/Card");
    ASSERT_NE(shared, nullptr);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(shared->name, "FromGame");
    EXPECT_EQ(card->name, "Card");
    // Names are paths below the templates folder without the extension; Shared, held by both
    // folders, is listed once.
    EXPECT_EQ(scenes.reader().templateNames(), (std::vector<std::string>{"Promo/Card", "Shared"}));
    // A name that neither folder holds gives null.
    EXPECT_EQ(scenes.instantiate("Missing"), nullptr);
    fs::remove_all(root);
}

} // namespace
} // namespace gw::test
