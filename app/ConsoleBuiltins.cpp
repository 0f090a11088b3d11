// The console's built-in commands, each one entry of the command table.
#include "app/Console.h"

#include "app/ConsoleWords.h"
#include "game/flow/Preferences.h"
#include "platform/ads/AdNetworks.h"
#include "platform/core/NearestName.h"
#include "platform/core/Reflection.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneReader.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace gw {

using nlohmann::json;

namespace {

using Words = std::vector<std::string>;

// Fills the console's command table and carries out the longer commands. Each entry is a lambda
// over the console that receives the split words and the raw rest of the line; short commands do
// their work there, longer ones pass on to a cmd method. A command fails by throwing through
// fail() or by returning false with a reason. Commands that need game time to pass go through
// advance(), and answers are written to out_. The output mode and the note of an already reported
// empty scene live in the console, so they carry over from one command to the next.
std::string trim(const std::string& s) { return trimConsoleBlanks(s); }

// The words with the command's name in front, as the commands that read
// their whole line expect them.
Words withName(const std::string& name, const Words& words) {
    // The command's own name takes index 0, so in cmdCall() w[1] is OBJ and w[2] is Type.op.
    Words all{name};
    all.insert(all.end(), words.begin(), words.end());
    return all;
}

} // namespace

void Console::addBuiltins() {
    // Passed for both bounds, it turns off the word count check, so such a command has to check
    // its words before indexing them. Entries with real bounds may use w[0] or w[1] directly,
    // because a line outside the bounds fails before the lambda runs.
    const int any = -1;
    addBuiltin("scene", "scene NAME",
               "plain load by name (a name outside the build opens content/scenes/NAME.json), or of a scene file "
               "ending in .json; runs until it is the active scene",
               1, 1, [this](const Words& w, const std::string&, std::string&) {
                   cmdScene(w[0]);
                   return true;
               });
    addBuiltin("frames", "frames N", "advance N frames", 1, 1,
               [this](const Words& w, const std::string&, std::string&) {
                   advance(parseConsoleCount("frames", w[0]));
                   return true;
               });
    addBuiltin("seconds", "seconds S", "advance frames until S seconds of unscaled time have passed", 1, 1,
               [this](const Words& w, const std::string&, std::string&) {
                   char* end = nullptr;
                   double s = std::strtod(w[0].c_str(), &end);
                   // Bounding the number of frames, not just the seconds, keeps the cast to long
                   // below in range even with a very small dt.
                   if (*end != '\0' || !std::isfinite(s) || s < 0 || s / host_.options().dt > INT32_MAX)
                       fail("seconds expects a number of seconds");
                   // Rounds up, so at least the requested time passes: with a dt of 0.25, 1 second
                   // is 4 frames, and 1.1 seconds is 4.4, which becomes 5. Subtracting 1e-9 stops
                   // a quotient that rounding left just above a whole number, such as
                   // 4.0000000001, from costing an extra frame.
                   advance(static_cast<long>(std::ceil(s / host_.options().dt - 1e-9)));
                   return true;
               });
    addBuiltin("call", "call OBJ Type.op [ARG]", "call a bindable operation; prints Type.op = VALUE for a result", any,
               any, [this](const Words& w, const std::string& rest, std::string&) {
                   // The argument is what follows OBJ and Type.op on the line.
                   const std::vector<ConsoleToken> tokens = tokenizeConsoleLine(rest);
                   // Cut from the raw line at the third token, so an argument containing blanks
                   // arrives whole. With no third token the empty string becomes Arg::none() in
                   // parseArg().
                   cmdCall(withName("call", w), tokens.size() > 2 ? rest.substr(tokens[2].start) : std::string());
                   return true;
               });
    addBuiltin("press", "press OBJ", "press the button on OBJ as a player would", 1, 1,
               [this](const Words& w, const std::string&, std::string&) {
                   cmdPress(w[0]);
                   return true;
               });
    addBuiltin("contact", "contact enter|stay|exit OBJ OTHER",
               "deliver a trigger contact moment to OBJ's components, OTHER being the other collider's object", any,
               any, [this](const Words& w, const std::string&, std::string&) {
                   cmdContact(withName("contact", w));
                   return true;
               });
    addBuiltin("get", "get OBJ Type.field", "read a field: Type.field = VALUE (named: PATH Type.field = VALUE)", 2, 2,
               [this](const Words& w, const std::string&, std::string&) {
                   bool isRef = false;
                   // resolveOrFail() throws rather than return null, so the dereference needs no
                   // check. As the field is also read before the first write, a failing get prints
                   // nothing.
                   GameObject& object = *resolveOrFail(w[0]);
                   // readField() sets isRef, which decides the form of the answer: a reference
                   // prints bare, as @Path or none, and other values print as JSON.
                   json v = readField(object, w[1], isRef);
                   if (named_) out_ << object.path() << " ";
                   out_ << w[1] << " = " << formatValue(v, isRef) << "\n";
                   return true;
               });
    addBuiltin("set", "set OBJ Type.field VALUE", "write a field; VALUE as a scene file gives it", any, any,
               [this](const Words& w, const std::string& rest, std::string&) {
                   if (w.size() < 3) fail("usage: set OBJ Type.field VALUE");
                   const std::vector<ConsoleToken> tokens = tokenizeConsoleLine(rest);
                   // The value runs from the third token to the end of the line, so a list such as
                   // [1, 2] may contain blanks. The word count check above has to come first,
                   // since tokens[2] is read unchecked.
                   writeField(*resolveOrFail(w[0]), w[1], rest.substr(tokens[2].start));
                   return true;
               });
    addBuiltin("active", "active OBJ", "active in the hierarchy? active OBJ = true|false", 1, 1,
               [this](const Words& w, const std::string&, std::string&) {
                   // Resolved before anything is written: a failed command prints no half line.
                   GameObject& object = *resolveOrFail(w[0]);
                   const bool isActive = object.activeInHierarchy();
                   out_ << "active " << (named_ ? object.path() : w[0]) << " = " << (isActive ? "true" : "false")
                        << "\n";
                   return true;
               });
    addBuiltin("exists", "exists OBJ", "does OBJ exist? exists OBJ = true|false", 1, 1,
               [this](const Words& w, const std::string&, std::string&) {
                   // Uses resolve(), not resolveOrFail(): a missing object is the answer false
                   // here and does not fail the run. A designator can still fail the command, for
                   // example when it names a field that the component lacks.
                   out_ << "exists " << w[0] << " = " << (resolve(w[0]) ? "true" : "false") << "\n";
                   return true;
               });
    addBuiltin("prefs", "prefs", "every key the preferences hold now: prefs {...}", 0, 0,
               [this](const Words&, const std::string&, std::string&) {
                   // Starts as an object, so that empty preferences print as {} and not as null.
                   json all = json::object();
                   for (auto& [k, v] : ctx().get<PlayerPrefs>().all()) all[k] = v;
                   out_ << "prefs " << all.dump() << "\n";
                   return true;
               });
    addBuiltin("setpref", "setpref KEY INT", "write a persisted integer and flush it to storage", 2, 2,
               [this](const Words& w, const std::string&, std::string&) {
                   json v = json::parse(w[1], nullptr, false);
                   // Text that is not JSON parses to a discarded value, which is no integer
                   // either, so the first test covers it and also keeps get() away from values
                   // that are not numbers.
                   if (!v.is_number_integer() || v.get<long long>() < INT32_MIN || v.get<long long>() > INT32_MAX)
                       fail("setpref expects a 32-bit integer");
                   PlayerPrefs& prefs = ctx().get<PlayerPrefs>();
                   prefs.SetInt(w[0], v.get<int>());
                   prefs.Save();
                   // The progress store mirrors its keys; let it see the new value.
                   if (Preferences* store = ctx().find<Preferences>()) store->Load();
                   return true;
               });
    addBuiltin("timescale", "timescale", "the time scale: timescale = VALUE", 0, 0,
               [this](const Words&, const std::string&, std::string&) {
                   out_ << "timescale = " << floatJson(ctx().time().timeScale).dump() << "\n";
                   return true;
               });
    addBuiltin("scenes", "scenes", "loaded scenes, active first: scenes = [...]", 0, 0,
               [this](const Words&, const std::string&, std::string&) {
                   json names = json::array();
                   for (auto& s : ctx().scenes()) names.push_back(s->name);
                   out_ << "scenes = " << names.dump() << "\n";
                   return true;
               });
    addBuiltin("log", "log", "log lines written since the last log", 0, 0,
               [this](const Words&, const std::string&, std::string&) {
                   // The log belongs to the host and not to the run, so lines written before a
                   // restart can still be listed after it.
                   for (auto& l : host_.log().take()) out_ << (l.error ? "error: " : "log: ") << l.text << "\n";
                   return true;
               });
    addBuiltin("waitlog", "waitlog \"TEXT\" [SECONDS]", "advance frames until a new log line contains TEXT", any, any,
               [this](const Words& w, const std::string&, std::string&) {
                   cmdWaitLog(withName("waitlog", w));
                   return true;
               });
    // Failure travels back as the return value and why, unlike in the other built-ins, which throw
    // through fail().
    addBuiltin("ad", "ad NETWORK FORMAT EVENT [ARGS]", "a manual ad client delivers one event", any, any,
               [this](const Words& w, const std::string&, std::string& why) { return runAdCommand(ctx(), w, why); });
    addBuiltin("adcalls", "adcalls", "every call the SDK made on an ad client since the last adcalls", 0, 0,
               [this](const Words&, const std::string&, std::string&) {
                   for (auto& line : host_.takeAdCalls()) out_ << line << "\n";
                   return true;
               });
    addBuiltin("urls", "urls", "addresses the app asked the opener to open since the last urls", 0, 0,
               [this](const Words&, const std::string&, std::string&) {
                   for (auto& url : host_.takeOpenedUrls()) out_ << "url: " << url << "\n";
                   return true;
               });
    addBuiltin("types", "types", "every component type that scene files can name", 0, 0,
               [this](const Words&, const std::string&, std::string&) {
                   out_ << "types = " << json(TypeRegistry::instance().componentNames()).dump() << "\n";
                   return true;
               });
    addBuiltin("restart", "restart", "end this run as an orderly quit does and start a new one", 0, 0,
               [this](const Words&, const std::string&, std::string&) {
                   // This destroys the current Context and builds another, so no reference or
                   // pointer into the old run may be used after it. Later commands get the new run
                   // because ctx() asks the host each time.
                   host_.restart();
                   return true;
               });
    addBuiltin("output", "output plain|named",
               "how get and active name their object: plain (as given, the default) or named (by its path)", 1, 1,
               [this](const Words& w, const std::string&, std::string&) {
                   if (w[0] != "plain" && w[0] != "named") fail("output expects plain or named, not \"" + w[0] + "\"");
                   // Kept in the console, so the chosen form outlasts a restart of the app.
                   named_ = w[0] == "named";
                   return true;
               });
    addBuiltin("help", "help [COMMAND]", "every command's usage and what it does, or one command's", 0, 1,
               [this](const Words& w, const std::string&, std::string&) {
                   if (!w.empty()) {
                       auto it = commands_.find(w[0]);
                       // describe() may have made an entry for a command that was never added;
                       // without a run function it counts as unknown.
                       if (it == commands_.end() || !it->second.run)
                           fail("no command \"" + w[0] + "\"" + didYouMean(w[0], commandNames()));
                       out_ << "help: " << it->second.usage
                            << (it->second.summary.empty() ? "" : "  # " + it->second.summary) << "\n";
                       return true;
                   }
                   // commands_ is a std::map, so the list comes out sorted by name.
                   for (const auto& [name, entry] : commands_)
                       if (entry.run)
                           out_ << "help: " << entry.usage << (entry.summary.empty() ? "" : "  # " + entry.summary)
                                << "\n";
                   return true;
               });
}

// Settles first what to load (a file path, a build scene's name or the path of a loose scene
// file), then requests it, advances frames until the load is over and checks that the scene became
// active.
void Console::cmdScene(const std::string& name) {
    SceneManager& scenes = ctx().get<SceneManager>();
    toldEmpty_ = nullptr; // a scene loaded again tells again why it is empty
    // A scene of the content folder that the build leaves out opens by its
    // name, as --scene opens it.
    std::string target = name;
    // The length test keeps size() - 5 from wrapping around on short names. "a.json" is a file,
    // while ".json" alone, at exactly 5 characters, is treated as a name.
    const bool isFile = name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0;
    // A scene of the build wins over a loose file of the same name. The name is put into a path
    // only once isPlainContentName() has accepted it.
    if (!isFile && scenes.buildIndexOf(name) < 0 && isPlainContentName(name)) {
        // The content folder first, then the folders of the content path (the SDK's).
        std::vector<std::string> folders{ctx().config().contentDir};
        for (const std::string& dir : ctx().config().contentPath) folders.push_back(dir);
        // The first match wins, so a scene in the content folder hides one of the same name
        // further along the path. With no match target stays the plain name, and the check at the
        // end reports the failure.
        for (const std::string& dir : folders) {
            const std::string loose = dir + "/scenes/" + name + ".json";
            std::error_code ec;
            // The overload with an error code does not throw, so a folder that is missing or
            // unreadable just counts as having no such scene.
            if (std::filesystem::is_regular_file(loose, ec)) {
                target = loose;
                break;
            }
        }
    }
    scenes.LoadScene(target);
    // A plain load replaces the scene at the end of the frame.
    for (int i = 0; i < 3; ++i) {
        // Runs before the first look at isLoading(), so even a quick load gets one frame; the loop
        // gives up after three.
        advance(1);
        if (!scenes.isLoading()) break;
    }
    Scene* active = ctx().activeScene();
    // The end of loading does not prove success, so the active scene itself is compared, and with
    // target rather than name, because a loose scene was requested by its path.
    if (!active || !scenes.isScene(*active, target)) {
        std::vector<std::string> build;
        for (int i = 0; i < scenes.sceneCountInBuildSettings(); ++i) build.push_back(scenes.sceneNameAt(i));
        fail("scene " + name + " did not load" + (isFile ? "" : didYouMean(name, build)));
    }
}

void Console::cmdCall(const std::vector<std::string>& w, const std::string& rest) {
    if (w.size() < 3) fail("usage: call OBJ Type.op [ARG]");
    GameObject* o = resolveOrFail(w[1]);
    // The argument is parsed before the operation is looked up, so a malformed argument or a
    // missing @OBJ is the failure reported when both are wrong.
    Arg arg = parseArg(rest);
    std::size_t dot = w[2].find('.');
    // Splits at the first dot: "Door.open" gives the component type "Door" and the operation
    // "open". A missing dot, component or operation leaves op null without failing here;
    // callOperation() still runs and its reason is the one reported.
    Component* c = dot == std::string::npos ? nullptr : o->getComponent(w[2].substr(0, dot));
    const OpInfo* op = c ? c->type().op(w[2].substr(dot + 1)) : nullptr;
    // An argument the operation would silently drop is a mistake in the script.
    if (op && !op->takesArg && !trim(rest).empty()) fail(w[2] + " takes no argument");
    json result;
    std::string why;
    if (!callOperation(*o, w[2], arg, result, why)) fail(why);
    // The false means the result is not treated as a reference, so a text result prints in quotes
    // even when it starts with @.
    if (op && op->hasResult) out_ << w[2] << " = " << formatValue(result, false) << "\n";
}

// Waits on the world outside the frame loop (a web server): frames advance,
// with a short real pause between them, until a new log line holds the text.
void Console::cmdWaitLog(const std::vector<std::string>& w) {
    if (w.size() < 2 || w.size() > 3) fail("usage: waitlog \"TEXT\" [SECONDS]");
    json text = json::parse(w[1], nullptr, false);
    // Also catches a word that is not JSON, such as TEXT without its quotes, because a discarded
    // value is not a string.
    if (!text.is_string()) fail("waitlog expects a \"text\"");
    double limit = 10;
    if (w.size() == 3) {
        char* end = nullptr;
        limit = std::strtod(w[2].c_str(), &end);
        // An empty word leaves end on the terminator with a limit of 0, so it is the test for zero
        // or less that rejects it.
        if (*end != '\0' || !std::isfinite(limit) || limit <= 0) fail("waitlog expects a number of seconds");
    }
    const std::string wanted = text.get<std::string>();
    // Counted before the first frame, so a matching line that is already in the log does not end
    // the wait.
    std::size_t seen = host_.log().lines().size();
    // The limit is real time on a steady clock, not game time, so it does not depend on dt or the
    // time scale, and the number of frames advanced varies with the machine.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
    while (std::chrono::steady_clock::now() < deadline) {
        advance(1);
        auto lines = host_.log().lines();
        // The log may have become shorter since the last look. With seen at 12 and 5 lines now,
        // the scan starts at 5 and finds nothing, and seen then drops to 5, so lines added later
        // are looked at.
        for (std::size_t i = std::min(seen, lines.size()); i < lines.size(); ++i)
            if (lines[i].text.find(wanted) != std::string::npos) return;
        seen = lines.size();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    fail("no log line with \"" + wanted + "\" within " + floatJson(static_cast<float>(limit)).dump() + " s");
}

} // namespace gw
