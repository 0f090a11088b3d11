// The material file and material fields of scene data.
#include "platform/render/MaterialLibrary.h"
#include "platform/core/Context.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/SceneReader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace gw {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Each test works in a temporary directory of its own, named from the process id and the test's
// name, so concurrent runs do not share files. A test writes materials.json there, then reads it
// through a MaterialLibrary built on its path or through a Context whose content directory it is.
// Problems come back as error lines in the shared log, which errors() collects after the library
// has been used. TearDown removes the directory with all it holds.
struct MaterialLibraryTest : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("gw-materials-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    Log log;
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
    std::string write(const std::string& text) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before a caller gets the path to read.
        std::ofstream(dir / "materials.json") << text;
        return (dir / "materials.json").string();
    }
    // Taking the lines empties the log, so a call returns just what was logged since the last one.
    // Keep the result if it is needed twice.
    std::vector<std::string> errors() {
        std::vector<std::string> out;
        for (auto& l : log.take())
            if (l.error) out.push_back(l.text);
        return out;
    }
};

TEST_F(MaterialLibraryTest, BadEntriesAreToldAndSkippedTheRestIsKept) {
    std::string file = write(R"({ "Cement": { "color": [0.6, 0.6, 0.6] },
                                  "Rust": { "color": "red" },
                                  "Brick": { "color": [0.7, 0.3, 0.2, 0.5], "texture": "brick.png" },
                                  "Odd": 3 })");
    MaterialLibrary library(file, log);
    // This first question makes the library read the file, so it must come before errors(). Names
    // come sorted, not in file order: Cement is written first but Brick leads.
    EXPECT_EQ(library.names(), (std::vector<std::string>{"Brick", "Cement"}));
    EXPECT_EQ(library.find("Brick")->color, (Color{0.7f, 0.3f, 0.2f, 0.5f}));
    EXPECT_EQ(library.find("Brick")->texture, "brick.png");
    EXPECT_EQ(library.find("Missing"), nullptr);
    std::vector<std::string> lines = errors();
    ASSERT_EQ(lines.size(), 2u);
    // The error lines are in name order too: Odd is last in the file but told before Rust.
    EXPECT_THAT(lines[0], HasSubstr(file + ": material \"Odd\""));
    EXPECT_THAT(lines[1], HasSubstr(file + ": material \"Rust\": color"));
}

TEST_F(MaterialLibraryTest, UnreadableFileIsAnErrorLineAndAnEmptyLibrary) {
    // The first text does not parse; the second is valid JSON but an array, not an object of
    // materials.
    for (std::string text : {"{ not json", "[1, 2]"}) {
        MaterialLibrary library(write(text), log);
        EXPECT_TRUE(library.names().empty());
        EXPECT_EQ(errors().size(), 1u) << text;
    }
    // The file is read when the library is first asked.
    MaterialLibrary missing((dir / "none.json").string(), log);
    EXPECT_TRUE(missing.names().empty());
    EXPECT_EQ(errors().size(), 1u);
}

TEST_F(MaterialLibraryTest, SceneDataNamesMaterialsAndAnUnknownNameIsToldWithItsField) {
    write(R"({ "Cement": { "color": [0.6, 0.6, 0.6] } })");
    RunConfig config;
    config.contentDir = dir.string();
    Context ctx(config, log);
    Scene& scene = ctx.addScene("Test", 0);
    SceneReader(ctx).loadSceneText(scene, R"({ "objects": [
        { "name": "Slab", "components": [ { "type": "MeshRenderer", "mesh": "Cylinder", "material": "Cement" } ] },
        { "name": "Wall", "components": [ { "type": "MeshRenderer", "material": "Marble" } ] },
        { "name": "Kerb", "components": [ { "type": "MeshRenderer", "material": "cemnet" } ] } ] })",
                                   "test.json");
    auto* slab = scene.find("Slab")->getComponent<MeshRenderer>();
    EXPECT_EQ(slab->mesh, PrimitiveMesh::Cylinder);
    // Comparing pointers shows that the renderer shares the library's own material rather than
    // holding an equal copy.
    EXPECT_EQ(slab->material, ctx.get<MaterialLibrary>().find("Cement"));
    EXPECT_EQ(scene.find("Wall")->getComponent<MeshRenderer>()->material, nullptr);
    // ElementsAre also fails on extra lines, so Slab must load without an error. "cemnet" differs
    // from "Cement" in case and in two swapped letters.
    EXPECT_THAT(errors(),
                ElementsAre(HasSubstr("test.json: object Wall: field MeshRenderer.material: unknown material "
                                      "\"Marble\""),
                            AllOf(HasSubstr("test.json: object Kerb: field MeshRenderer.material: unknown material "
                                            "\"cemnet\""),
                                  HasSubstr("did you mean \"Cement\"?"))))
        << "a near name is suggested";
}

} // namespace
} // namespace gw
