// Test helper: running a tool's entry point in-process with its output
// captured, and writing the small input files its tests hand it.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace gw::test {

struct ToolResult {
    int status;
    std::string out, err;
};

// A tool's `run(args, out, err)`.
using ToolMain = int (*)(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

inline ToolResult runTool(ToolMain main, const std::vector<std::string>& args) {
    std::ostringstream out, err;
    int status = main(args, out, err);
    return {status, out.str(), err.str()};
}

// Writes `text` to a file of the temporary folder named for this process,
// `prefix` and `name`; returns its path.
inline std::string tempFile(const std::string& prefix, const std::string& name, const std::string& text) {
    auto path = std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(::getpid()) + "-" + name);
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
}

} // namespace gw::test
