// groundwork-feed: the promotion feed check.
#include "tools/feedcheck/FeedTool.h"

#include <iostream>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return gw::feed::run(args, std::cout, std::cerr);
}
