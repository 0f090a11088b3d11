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

    // Runs every line of `in`; returns the exit status (1 if any command failed).
    int run(std::istream& in);
    // Runs one line (numbered `lineNumber` in error messages).
    void runLine(const std::string& line, int lineNumber);
    bool failed() const { return failed_; }
    // A command that ran but whose outcome fails the run (the bot got stuck):
    // the exit status becomes 1 without a console error line.
    void markFailed() { failed_ = true; }

    // A command added by another module: gets the words after the command name
    // and the rest of the line; returns false with `why` on failure.
    using Command =
        std::function<bool(const std::vector<std::string>& words, const std::string& rest, std::string& why)>;
    void addCommand(const std::string& name, Command command);

    std::ostream& out() { return out_; }
    // The object an OBJ designator names (see the README), or null; for
    // commands added by other modules.
    GameObject* findObject(const std::string& designator) { return resolve(designator); }
    // The same, or the command fails with the line `resolve` failures give
    // (`no object X (did you mean "Y"?)`, or once why the scene is empty).
    GameObject* findObjectOrFail(const std::string& designator) { return resolveOrFail(designator); }

private:
    struct Failure {
        std::string why;
        bool folded = false; // told already by an earlier line: fails without a line of its own
    };
    [[noreturn]] static void fail(const std::string& why) { throw Failure{why}; }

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

    AppHost& host_;
    std::ostream& out_;
    std::ostream& err_;
    bool failed_ = false;
    // The empty scene of a file that did not load whose missing objects were
    // told once; later commands on its missing objects fold into that line.
    const Scene* toldEmpty_ = nullptr;
    std::string toldFailure_;
    std::map<std::string, Command> extra_;
    // A line the command that ran wants told beside its output, as
    // `console note: line N: ...` on standard error; the run's status stays.
    std::string note_;
};

} // namespace gw
