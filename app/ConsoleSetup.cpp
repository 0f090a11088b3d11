// Setting the console up with the commands of every area of the app.
#include "app/ConsoleSetup.h"

#include "app/AutoplayCommand.h"
#include "app/Console.h"
#include "app/ConsoleCharacter.h"
#include "app/ConsoleFlow.h"
#include "app/ConsoleRender.h"
#include "app/ConsoleTree.h"
#include "app/ConsoleWait.h"
#include "app/ReferenceCommands.h"

#include <fstream>

namespace gw {

// Builds the console that scripts and the game share, and reads the flags a script asks for.
// makeConsole lets each area of the app register its commands; they keep using `host` and `view`,
// and the console writes to `out` and `err`, so these must outlive it. scriptFlags looks for the
// first flags line and hands its text to shellWords, which splits it into arguments.
std::unique_ptr<Console> makeConsole(AppHost& host, GameView* view, std::ostream& out, std::ostream& err) {
    auto console = std::make_unique<Console>(host, out, err);
    addFlowCommands(*console, host);
    addRenderCommands(*console, host, view);
    addCharacterCommands(*console, host);
    addAutoplayCommand(*console, host);
    addFieldsCommand(*console, host);
    addWaitCommands(*console, host);
    addTreeCommands(*console, host);
    return console;
}

namespace {

// Shell words as the test runner's `eval` reads a flags line: blanks
// separate, quotes group (and may give an empty word, "").
std::vector<std::string> shellWords(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    // Tells an empty quoted word from no word at all: "" sets it while `word` stays empty, so an
    // empty argument is still pushed.
    bool inWord = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"' || c == '\'') {
            inWord = true;
            const std::size_t close = line.find(c, i + 1);
            // A quote that is never closed takes the rest of the line.
            const std::size_t end = close == std::string::npos ? line.size() : close;
            // Quoted text joins whatever touches it, so a"b c"d is the one word ab cd. Backslashes
            // have no special meaning.
            word += line.substr(i + 1, end - i - 1);
            // The loop's own ++i then steps past the closing quote.
            i = end;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            inWord = true;
            word += c;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

} // namespace

std::vector<std::string> scriptFlags(const std::string& scriptFile, std::string& note) {
    // Cleared up front, so a note on return means flags were found but refused, not that there
    // were none.
    note.clear();
    std::ifstream in(scriptFile);
    std::string line;
    const std::string mark = "# flags: ";
    while (std::getline(in, line)) {
        // The mark must open the line; rfind from position 0 tests only there.
        if (line.rfind(mark, 0) != 0) continue;
        const std::string text = line.substr(mark.size());
        if (text.find("{{BASE}}") != std::string::npos) {
            note = "the script's flags (" + text +
                   ") name the studio web server its test runner starts ({{BASE}}); run it with "
                   "tests/scenarios/run-scenario.sh, or start tools/studio-server and give the flags by hand";
            return {};
        }
        return shellWords(text);
    }
    return {};
}

} // namespace gw
