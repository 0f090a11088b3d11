// The automation console: runs commands, one per line, against a headless run
// of the app. Its commands and output are a contract (see the README).
#pragma once

#include "app/AppHost.h"

#include <functional>
#include <istream>
#include <map>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

namespace gw {

class Console {
public:
    Console(AppHost& host, std::ostream& out, std::ostream& err);

    // Runs every line of `in`; returns the exit status (1 if any command
    // failed, or a scene or template loaded during the run gave error lines).
    int run(std::istream& in);
    // Runs one line (numbered `lineNumber` in error messages).
    void runLine(const std::string& line, int lineNumber);
    bool failed() const { return failed_; }
    // A command that ran but whose outcome fails the run (the bot got stuck):
    // the exit status becomes 1 without a console error line.
    void markFailed() { failed_ = true; }

    // A command: gets the words after the command name and the rest of the
    // line; returns false with `why` on failure.
    using Command =
        std::function<bool(const std::vector<std::string>& words, const std::string& rest, std::string& why)>;
    // Every command, built in or added by another module, is one entry of the
    // console's table: it dispatches the line, `help` prints its usage and
    // summary, and an unknown command is matched against its names.
    void addCommand(const std::string& name, const std::string& usage, const std::string& summary, Command command);
    void addCommand(const std::string& name, Command command);
    // The usage and summary `help` shows for a command, given before or after
    // the command itself is added.
    void describe(const std::string& name, const std::string& usage, const std::string& summary);
    // The commands' names, sorted.
    std::vector<std::string> commandNames() const;

    std::ostream& out() { return out_; }
    // A line to tell beside the command's output as `console note: line N: ...`
    // on standard error (the run's status stays), for commands added by other modules.
    void note(const std::string& text) { note_ = text; }
    // The object an OBJ designator names (see the README), or null; for
    // commands added by other modules.
    GameObject* findObject(const std::string& designator) { return resolve(designator); }
    // The same, or the command fails with the line `resolve` failures give
    // (`no object X (did you mean "Y"?)`, or once why the scene is empty).
    GameObject* findObjectOrFail(const std::string& designator) { return resolveOrFail(designator); }
    // `output named`: `get` and `active` answers name their object by its path
    // (the landed form names only the field, or repeats the designator as given).
    bool namedOutput() const { return named_; }

private:
    struct Failure {
        std::string why;
        bool folded = false; // told already by an earlier line: fails without a line of its own
    };
    [[noreturn]] static void fail(const std::string& why) { throw Failure{why}; }

    struct Entry {
        std::string usage;   // "scene NAME"
        std::string summary; // one line for `help`
        Command run;
        // Word counts after the name that the usage allows; a line outside
        // them fails with "usage: USAGE" before the command runs. -1: the
        // command checks its words itself.
        int minWords = -1, maxWords = -1;
    };
    void addBuiltin(const std::string& name, const std::string& usage, const std::string& summary, int minWords,
                    int maxWords, Command command);
    void addBuiltins();

    Context& ctx() { return host_.ctx(); }
    GameObject* resolve(const std::string& designator);
    GameObject* resolveOrFail(const std::string& designator);
    // The roots a path from a root starts among: the loaded scenes' and the kept objects.
    std::vector<const GameObject*> rootObjects();
    Arg parseArg(const std::string& text);
    std::string formatValue(const nlohmann::json& value, bool isReference);
    // The component and field that "Type.field" names on `object`.
    std::pair<Component*, const FieldInfo*> locateField(GameObject& object, const std::string& typeField);
    nlohmann::json readField(GameObject& object, const std::string& typeField, bool& isReference);
    void writeField(GameObject& object, const std::string& typeField, const std::string& valueText);
    void advance(long frames);

    void cmdScene(const std::string& name);
    void cmdCall(const std::vector<std::string>& words, const std::string& rest);
    void cmdContact(const std::vector<std::string>& words);
    // Why a contact just played most likely did not do what was meant, or empty.
    static std::string contactNote(ContactKind kind, const GameObject& object, const GameObject& other);
    void cmdWaitLog(const std::vector<std::string>& words);
    void cmdPress(const std::string& designator);
    // Error lines the scene reader has given since the last look: a load
    // that went wrong fails the run as a failed command does.
    std::size_t newLoadErrors();

    AppHost& host_;
    std::ostream& out_;
    std::ostream& err_;
    bool failed_ = false;
    // The empty scene of a file that did not load whose missing objects were
    // told once; later commands on its missing objects fold into that line.
    const Scene* toldEmpty_ = nullptr;
    std::string toldFailure_;
    std::map<std::string, Entry> commands_;
    // A line the command that ran wants told beside its output, as
    // `console note: line N: ...` on standard error; the run's status stays.
    std::string note_;
    bool named_ = false;      // `output named`: get and active answers name the object by its path
    unsigned countedRun_ = 0; // the run whose load error lines were counted
    std::size_t countedLoadErrors_ = 0;
};

} // namespace gw
