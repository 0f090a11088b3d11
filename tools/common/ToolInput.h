// Reading a command-line tool's input: a file, or standard input for "-",
// bounded so a wrong argument cannot fill the memory.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>

namespace gw::tools {

// The most a tool reads: larger than any document an app downloads, with
// room for the tool to say so.
inline constexpr std::size_t maxToolInput = 16 * 1024 * 1024;

// Reads `path` ("-": standard input) into `text`. On failure writes one line
// to `err`, starting with `program`, and returns false.
bool readToolInput(const std::string& program, const std::string& path, std::string& text, std::ostream& err);

} // namespace gw::tools
