// Running console lines: the command table (dispatch, `help`, the names an
// unknown command is matched against), errors, notes and the exit status.
#include "app/Console.h"

#include "app/ConsoleWords.h"
#include "platform/core/NearestName.h"
#include "platform/scene/SceneManager.h"

#include <algorithm>

namespace gw {

// Holds the table of commands by name and runs a script's lines against it. Each line is stripped
// of its comment, split into words, looked up, checked for its word count and then run; a command
// fails by returning false with a reason or by throwing, and both end in the same handlers. A
// failed line sets failed_ but does not stop the script, and failed_ alone decides the exit
// status. Load errors are counted after each command, so they are charged to the line that caused
// them.
Console::Console(AppHost& host, std::ostream& out, std::ostream& err) : host_(host), out_(out), err_(err) {
    addBuiltins();
}

void Console::addCommand(const std::string& name, const std::string& usage, const std::string& summary,
                         Command command) {
    commands_[name] = Entry{usage, summary, std::move(command)};
}

// Touches only the function and, when still empty, the usage, so `describe` may be called before
// or after it.
void Console::addCommand(const std::string& name, Command command) {
    Entry& entry = commands_[name];
    if (entry.usage.empty()) entry.usage = name;
    entry.run = std::move(command);
}

// For a new name this makes an entry without a function; commandNames leaves it out and runLine
// calls it unknown until addCommand supplies one.
void Console::describe(const std::string& name, const std::string& usage, const std::string& summary) {
    Entry& entry = commands_[name];
    entry.usage = usage;
    entry.summary = summary;
}

// A negative minWords or maxWords means that side is not checked.
void Console::addBuiltin(const std::string& name, const std::string& usage, const std::string& summary, int minWords,
                         int maxWords, Command command) {
    commands_[name] = Entry{usage, summary, std::move(command), minWords, maxWords};
}

std::vector<std::string> Console::commandNames() const {
    std::vector<std::string> names;
    for (const auto& [name, entry] : commands_)
        if (entry.run) names.push_back(name);
    return names;
}

// Asking also marks the errors as counted. runLine therefore calls it after a failed command too,
// or the next line would be blamed for them.
std::size_t Console::newLoadErrors() {
    const SceneReader& reader = ctx().get<SceneManager>().reader();
    // A new run starts its count from zero, so the old run's total must not be taken off it.
    if (countedRun_ != host_.runNumber()) {
        countedRun_ = host_.runNumber();
        countedLoadErrors_ = 0;
    }
    const std::size_t now = reader.errorLines();
    // With 2 counted before and 5 now, 3 are fresh. The min keeps the unsigned subtraction from
    // wrapping should the total ever be lower than before.
    const std::size_t fresh = now - std::min(now, countedLoadErrors_);
    countedLoadErrors_ = now;
    return fresh;
}

namespace {

std::string loadErrorsText(std::size_t count) {
    return "loading scene or template files gave " + std::to_string(count) + " error line" + (count == 1 ? "" : "s") +
           " (the \"error:\" lines above)";
}

} // namespace

int Console::run(std::istream& in) {
    // The first scene loaded before the script began.
    if (std::size_t early = newLoadErrors()) {
        failed_ = true;
        err_ << "console error: before line 1: " << loadErrorsText(early) << "\n";
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines count too, so the numbers in messages match the script file.
        ++number;
        runLine(line, number);
        if (ctx().app().quitRequested()) break;
    }
    out_.flush();
    return failed_ ? 1 : 0;
}

void Console::advance(long frames) {
    for (long i = 0; i < frames; ++i) host_.frame();
}

void Console::runLine(const std::string& rawLine, int lineNumber) {
    // Cleared first, so a note left by one line is not printed with the next.
    note_.clear();
    std::string line = trimConsoleBlanks(stripConsoleComment(rawLine));
    if (line.empty()) return;
    std::vector<ConsoleToken> tokens = tokenizeConsoleLine(line);
    if (tokens.empty()) return;
    const std::string& cmd = tokens[0].text;
    std::vector<std::string> args;
    for (std::size_t i = 1; i < tokens.size(); ++i) args.push_back(tokens[i].text);
    // The text from the second word on just as it was typed, for commands that need its quotes and
    // spacing rather than the split words.
    const std::string rest = tokens.size() > 1 ? line.substr(tokens[1].start) : std::string();
    bool failedHere = false;
    try {
        auto it = commands_.find(cmd);
        if (it == commands_.end() || !it->second.run)
            fail("unknown command \"" + cmd + "\"" + didYouMean(cmd, commandNames()));
        const Entry& entry = it->second;
        const int count = static_cast<int>(args.size());
        if ((entry.minWords >= 0 && count < entry.minWords) || (entry.maxWords >= 0 && count > entry.maxWords))
            fail("usage: " + entry.usage);
        std::string why;
        // A false return is turned into a Failure here, so the handler below reports it like a
        // failure thrown deeper in the command.
        if (!entry.run(args, rest, why)) fail(why);
        if (!note_.empty()) err_ << "console note: line " << lineNumber << ": " << note_ << "\n";
    } catch (const Failure& f) {
        failed_ = failedHere = true;
        // A note the command gave before it failed says why it was likely not meant.
        if (!note_.empty()) err_ << "console note: line " << lineNumber << ": " << note_ << "\n";
        // A folded failure prints no error line of its own, yet the line still counts as failed.
        if (!f.folded) err_ << "console error: line " << lineNumber << ": " << f.why << "\n";
    } catch (const std::exception& e) {
        failed_ = failedHere = true;
        if (!note_.empty()) err_ << "console note: line " << lineNumber << ": " << note_ << "\n";
        err_ << "console error: line " << lineNumber << ": " << e.what() << "\n";
    }
    // A load during the command (a scene, a template, the next level) that
    // gave error lines fails the line; a command that failed already says so.
    if (std::size_t loadErrors = newLoadErrors(); loadErrors && !failedHere) {
        failed_ = true;
        err_ << "console error: line " << lineNumber << ": " << loadErrorsText(loadErrors) << "\n";
    }
    out_.flush();
}

} // namespace gw
