// Parsing of the studio web server's command line.
#include "tools/studio-server/ServerOptions.h"

#include <charconv>

namespace gw::studio {

// Turns the argument list into a ServerOptions, or into a one-line reason for refusing it.
// parseOptions walks the arguments once, left to right, cutting an attached "=value" off each
// option name before comparing names. The helpers toInt and splitPair check values and write their
// results only on success. The first problem ends the parse with nullopt, so a caller gets a
// complete set of options or none.
const char* const usageText =
    "usage: studio-server DIR [--port N] [--delay-ms N] [--status CODE] [--cut] [--chunked]\n"
    "                         [--route-status PATH=CODE]... [--redirect PATH=LOCATION]...\n"
    "Serves the files of DIR on 127.0.0.1 and prints 'serving http://127.0.0.1:PORT'.\n"
    "  --port N                 listen on port N (default: an ephemeral port)\n"
    "  --delay-ms N             wait N milliseconds before answering each request\n"
    "  --status CODE            answer every request with status CODE\n"
    "  --cut                    close every connection without an answer\n"
    "  --chunked                send files in chunks, without a Content-Length\n"
    "  --cors                   let a page of another origin read the answers (Access-Control-Allow-Origin: *)\n"
    "  --isolate                serve a page cross-origin isolated (COOP same-origin, COEP require-corp), as\n"
    "                           the browser game's threads need\n"
    "  --route-status PATH=CODE answer requests for PATH with status CODE (repeatable)\n"
    "  --redirect PATH=LOCATION answer requests for PATH with a 302 to LOCATION (repeatable)\n"
    "In .xml and .json files the text {{BASE}} is replaced by the server's base URL.\n";

namespace {

// Accepts text only if all of it is one decimal number within low..high, both included. On failure
// out keeps its old value.
bool toInt(const std::string& text, int low, int high, int& out) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it can't use, so the end check is what rejects
    // "80a". Empty text, a leading "+" or space, and a number too large for int fail through ec.
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high) return false;
    out = value;
    return true;
}

// Splits at the first '=' only, so a value may contain more of them: "/a=/b?x=1" gives key "/a"
// and value "/b?x=1". The key must start with '/', as request paths do. The value may come back
// empty, and callers have to check for that.
bool splitPair(const std::string& text, std::string& key, std::string& value) {
    auto eq = text.find('=');
    if (eq == std::string::npos || eq == 0 || text[0] != '/') return false;
    key = text.substr(0, eq);
    value = text.substr(eq + 1);
    return true;
}

} // namespace

std::optional<ServerOptions> parseOptions(const std::vector<std::string>& args, std::string& error) {
    ServerOptions options;
    bool haveDir = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::string value;
        bool inlineValue = false;
        if (arg.rfind("--", 0) == 0) {
            // The first '=' ends the option name, so "--redirect=/a=/b" leaves "/a=/b" as the
            // value for splitPair.
            auto eq = arg.find('=');
            if (eq != std::string::npos) {
                value = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
                inlineValue = true;
            }
        }
        // Fetches the value in either spelling, "--port=80" or "--port 80". The second form
        // advances i, so the main loop doesn't see the value as an argument of its own. The next
        // argument is taken even if it starts with "--".
        auto takeValue = [&]() -> bool {
            if (inlineValue) return true;
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return false;
            }
            value = args[++i];
            return true;
        };

        if (arg == "--cut" || arg == "--chunked" || arg == "--cors" || arg == "--isolate") {
            if (inlineValue) {
                error = arg + " takes no value";
                return std::nullopt;
            }
            (arg == "--cut"       ? options.cut
             : arg == "--chunked" ? options.chunked
             : arg == "--cors"    ? options.cors
                                  : options.isolate) = true;
        } else if (arg == "--port") {
            if (!takeValue()) return std::nullopt;
            if (!toInt(value, 0, 65535, options.port)) {
                error = "--port wants a number from 0 to 65535, not '" + value + "'";
                return std::nullopt;
            }
        } else if (arg == "--delay-ms") {
            if (!takeValue()) return std::nullopt;
            if (!toInt(value, 0, 3600000, options.delayMs)) {
                error = "--delay-ms wants a number of milliseconds, not '" + value + "'";
                return std::nullopt;
            }
        } else if (arg == "--status") {
            if (!takeValue()) return std::nullopt;
            if (!toInt(value, 100, 599, options.status)) {
                error = "--status wants an HTTP status from 100 to 599, not '" + value + "'";
                return std::nullopt;
            }
        } else if (arg == "--route-status") {
            if (!takeValue()) return std::nullopt;
            std::string path, code;
            int status = 0;
            // An empty code, as in "/feed=", passes splitPair but is refused by toInt.
            if (!splitPair(value, path, code) || !toInt(code, 100, 599, status)) {
                error = "--route-status wants /PATH=CODE, not '" + value + "'";
                return std::nullopt;
            }
            // Assignment through operator[] means the last of several entries for the same path
            // wins.
            options.routeStatus[path] = status;
        } else if (arg == "--redirect") {
            if (!takeValue()) return std::nullopt;
            std::string path, location;
            if (!splitPair(value, path, location) || location.empty()) {
                error = "--redirect wants /PATH=LOCATION, not '" + value + "'";
                return std::nullopt;
            }
            options.redirect[path] = location;
        } else if (arg.rfind("--", 0) == 0) {
            error = "unknown option " + arg;
            return std::nullopt;
        } else if (!haveDir) {
            // haveDir, not an empty dir, records that a folder was given. A word with a single
            // dash, such as "-x", also lands here.
            options.dir = arg;
            haveDir = true;
        } else {
            error = "more than one folder given: " + arg;
            return std::nullopt;
        }
    }
    if (!haveDir) {
        error = "no folder to serve";
        return std::nullopt;
    }
    return options;
}

} // namespace gw::studio
