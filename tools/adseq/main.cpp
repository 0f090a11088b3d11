// groundwork-adseq: the ad-sequence document tool.
#include "tools/adseq/AdseqTool.h"

#include <iostream>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return gw::adseq::run(args, std::cout, std::cerr);
}
