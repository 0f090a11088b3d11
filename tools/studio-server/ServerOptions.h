// Command line of the studio web server: the folder to serve and the faults
// it should make on purpose.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace gw::studio {

struct ServerOptions {
    std::string dir;
    int port = 0;                                // 0: an ephemeral port
    int delayMs = 0;                             // wait before answering any request
    int status = 0;                              // nonzero: answer every request with this status
    bool cut = false;                            // close every connection without an answer
    bool chunked = false;                        // send files without a length, in chunks
    bool cors = false;                           // let pages of any origin read the answers (GET)
    bool isolate = false;                        // cross-origin isolation headers (the browser game's page)
    std::map<std::string, int> routeStatus;      // path -> status
    std::map<std::string, std::string> redirect; // path -> Location
};

// Parses argv; on failure returns nothing and sets `error` to a one-line reason.
std::optional<ServerOptions> parseOptions(const std::vector<std::string>& args, std::string& error);

extern const char* const usageText;

} // namespace gw::studio
