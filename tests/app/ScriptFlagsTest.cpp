// A script's own `# flags:` line, as the program reads it when a scenario is
// run by hand: shell words, quotes and the empty word, and one note for flags
// that need the test runner's studio server.
#include "app/ConsoleSetup.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace gw {
namespace {

TEST(ScriptFlags, TheFirstFlagsLineGivesShellWordsOrOneNote) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("gw-flags-" + std::to_string(::getpid()) + ".txt");
    const struct {
        const char* script;
        std::vector<std::string> flags;
        bool noted;
    } cases[] = {
        {"# flags: --scene Gameplay\nframes 1\n", {"--scene", "Gameplay"}, false},
        {"frames 1\n# flags: --ads manual --json-address \"\" --scene 'a b'\n# flags: --fresh\n",
         {"--ads", "manual", "--json-address", "", "--scene", "a b"},
         false},
        {"# flags: --ads manual --studio-url {{BASE}}\n", {}, true},
        {"# no flags here\nframes 1\n", {}, false},
        {"# flags: --scene \"unclosed\n", {"--scene", "unclosed"}, false},
        {"# flags: $(rm -rf /) `ls`\n", {"$(rm", "-rf", "/)", "`ls`"}, false}, // words, never run
    };
    for (const auto& c : cases) {
        std::ofstream(file) << c.script;
        std::string note;
        EXPECT_EQ(scriptFlags(file.string(), note), c.flags) << c.script;
        EXPECT_EQ(!note.empty(), c.noted) << c.script << note;
    }
    std::string note;
    EXPECT_TRUE(scriptFlags((file.string() + ".missing"), note).empty());
    std::filesystem::remove(file);
}

} // namespace
} // namespace gw
