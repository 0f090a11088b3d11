// A tool's input file or standard input, read whole up to the bound.
#include "tools/common/ToolInput.h"

#include <fstream>
#include <iostream>
#include <sstream>

namespace gw::tools {

bool readToolInput(const std::string& program, const std::string& path, std::string& text, std::ostream& err) {
    std::ostringstream buf;
    if (path == "-") {
        buf << std::cin.rdbuf();
    } else {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            err << program << ": cannot read " << path << "\n";
            return false;
        }
        buf << in.rdbuf();
    }
    text = buf.str();
    if (text.size() > maxToolInput) {
        err << program << ": " << path << " is larger than 16 MiB\n";
        return false;
    }
    return true;
}

} // namespace gw::tools
