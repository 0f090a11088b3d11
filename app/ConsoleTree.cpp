// Listing the objects under an object or a template, one line each.
#include "app/ConsoleTree.h"

#include "app/AppHost.h"
#include "app/Console.h"
#include "platform/core/NearestName.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneReader.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

namespace gw {

namespace {

// "[2] Dirt inactive tag Ground: MeshRenderer, Rigidbody"
std::string describeObject(const GameObject& o, int index) {
    // A negative index marks the object the listing starts from, which is shown without a number.
    std::string line = index < 0 ? o.name : "[" + std::to_string(index) + "] " + o.name;
    // This is the object's own flag: a child of an inactive parent can still read "active".
    line += o.activeSelf() ? " active" : " inactive";
    if (!o.tag.empty() && o.tag != "Untagged") line += " tag " + o.tag;
    std::string types;
    for (const auto& c : o.components()) types += (types.empty() ? "" : ", ") + c->type().name;
    if (!types.empty()) line += ": " + types;
    return line;
}

// Prints an object before its children, two more spaces in for each level. Depth counts from 0 at
// the starting object, so a maxDepth of 0 prints that object alone.
void printTree(std::ostream& out, const GameObject& o, int index, int depth, int maxDepth) {
    out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << describeObject(o, index) << "\n";
    if (depth >= maxDepth) return;
    int i = 0;
    // The index restarts under each parent, as it is the child's place among its siblings.
    for (const auto& child : o.children()) printTree(out, *child, i++, depth + 1, maxDepth);
}

// The reference of a load error line `... reference "@Path" does not resolve...` whose path starts at a
// root, or empty. Made aside, a template's copy stands in no scene, so such a
// path (the scene's GameManager, say) has nothing to find.
std::string unresolvedRootReference(const std::string& line) {
    static const std::string head = "reference \"@", tail = "\" does not resolve";
    const std::size_t at = line.find(head);
    if (at == std::string::npos) return {};
    const std::size_t end = line.find(tail, at + head.size());
    // A path that begins with a dot does not start at a root, so its failure is left to be
    // reported as an ordinary error, as is an empty path.
    if (end == std::string::npos || end == at + head.size() || line[at + head.size()] == '.') return {};
    // Keeps the @ and drops the quotes: from reference "@Game/Mgr" does not resolve, `at` is 0 and
    // `end` is 20, so 9 characters from position 11 give @Game/Mgr.
    return line.substr(at + head.size() - 1, end - at - head.size() + 1);
}

// Accepts whole numbers from 0 to INT_MAX and refuses empty text, "-1" and "2x". `depth` is
// written only on success, so the caller's default is otherwise kept.
bool parseDepth(const std::string& text, int& depth) {
    char* end = nullptr;
    const long n = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || n < 0 || n > INT_MAX) return false;
    depth = static_cast<int>(n);
    return true;
}

} // namespace

// Both commands print through printTree. `tree` walks an object of the running game, while `parts`
// first makes the template in a scratch Context and lists that copy.
void addTreeCommands(Console& console, AppHost& host) {
    console.describe("tree", "tree OBJ [DEPTH]",
                     "the objects under OBJ, DEPTH levels deep (default all): index, active flag, tag, components");
    console.addCommand("tree", [&console](const std::vector<std::string>& w, const std::string&, std::string& why) {
        // INT_MAX stands for no limit when DEPTH is not given.
        int depth = INT_MAX;
        if (w.empty() || w.size() > 2 || (w.size() == 2 && !parseDepth(w[1], depth)))
            return why = "usage: tree OBJ [DEPTH] (DEPTH a count of levels)", false;
        const GameObject* o = console.findObjectOrFail(w[0]);
        printTree(console.out(), *o, -1, 0, depth);
        return true;
    });

    console.describe("parts", "parts TEMPLATE [DEPTH]",
                     "the objects a template makes, as tree lists them (the run is not touched)");
    console.addCommand(
        "parts", [&console, &host](const std::vector<std::string>& w, const std::string&, std::string& why) {
            int depth = INT_MAX;
            if (w.empty() || w.size() > 2 || (w.size() == 2 && !parseDepth(w[1], depth)))
                return why = "usage: parts TEMPLATE [DEPTH] (DEPTH a count of levels)", false;
            const std::string& name = w[0];
            // The name is checked against the known templates first, so a misspelt one gets a
            // suggestion instead of a loader's error.
            const std::vector<std::string> names = host.ctx().get<SceneManager>().reader().templateNames();
            if (std::find(names.begin(), names.end(), name) == names.end())
                return why = "no template named \"" + name + "\"" + didYouMeanInFolders(name, names), false;
            // Made in a run of its own, so nothing the template's components do
            // when they come to life reaches the game being played.
            Log log;
            // A copy of the settings, so clearing the prefs path changes only the scratch run and
            // keeps it from being given the game's own prefs file.
            RunConfig config = host.ctx().config();
            config.prefsPath.clear();
            // The scratch run writes to its own log, which lets the loop below sort its messages
            // before the game's log sees them.
            Context scratch(config, log);
            Scene& scene = scratch.addScene("parts", -1);
            GameObject* made = scratch.get<SceneManager>().reader().instantiate(name, nullptr, &scene);
            std::vector<std::string> fromRoot; // each once, in the order met
            // Runs before `made` is tested, so that when the template did not load its errors are
            // already logged and the message can point to them. Lines that are not errors are
            // dropped.
            for (const LogLine& line : log.take()) {
                if (!line.error) continue;
                // References from a scene's root are expected to fail here, so they are gathered
                // for one note at the end instead of being logged as errors.
                if (const std::string ref = unresolvedRootReference(line.text); !ref.empty()) {
                    if (std::find(fromRoot.begin(), fromRoot.end(), ref) == fromRoot.end()) fromRoot.push_back(ref);
                    continue;
                }
                // The prefix shows that the error came from this listing and not from the game
                // being played.
                host.log().error("parts " + name + ": " + line.text);
            }
            if (!made) return why = "template \"" + name + "\" did not load (the error lines above)", false;
            printTree(console.out(), *made, -1, 0, depth);
            if (!fromRoot.empty()) {
                std::string list;
                // At most three are named and the rest are counted: five references read as "@A,
                // @B, @C and 2 more".
                for (std::size_t i = 0; i < fromRoot.size() && i < 3; ++i) list += (i ? ", " : "") + fromRoot[i];
                if (fromRoot.size() > 3) list += " and " + std::to_string(fromRoot.size() - 3) + " more";
                console.note("made aside, so its references from a scene's root (" + list +
                             ") are not looked up: they name objects of the scene a copy is placed in");
            }
            return true;
        });
}

} // namespace gw
