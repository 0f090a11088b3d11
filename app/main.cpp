// groundwork: the game. Headless, it is driven by the automation console.
#include "app/AppHost.h"
#include "app/Console.h"
#include "app/Options.h"

#include <fstream>
#include <iostream>

int main(int argc, char** argv) {
    std::string error;
    auto options = gw::parseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::cerr << "groundwork: " << error << "\n" << gw::usageText();
        return 2;
    }
    if (options->help) {
        std::cout << gw::usageText();
        return 0;
    }
    if (!options->headless) {
        std::cerr << "groundwork: the windowed game is not available yet; run with --headless\n" << gw::usageText();
        return 2;
    }
    std::ifstream file;
    std::istream* in = &std::cin;
    if (options->script != "-") {
        file.open(options->script);
        if (!file) {
            std::cerr << "groundwork: cannot read script " << options->script << "\n";
            return 2;
        }
        in = &file;
    }
    gw::AppHost host(*options);
    host.log().setEcho(true);
    host.start();
    gw::Console console(host, std::cout, std::cerr);
    return console.run(*in);
}
