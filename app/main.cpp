// groundwork: the game. Headless, it is driven by the automation console.
#include "app/AppHost.h"
#include "app/AutoplayCommand.h"
#include "app/Console.h"
#include "app/ConsoleFlow.h"
#include "app/Options.h"
#include "sdk/settings/TovikSettings.h"

#include <fstream>
#include <iostream>

int main(int argc, char** argv) {
    std::string error;
    std::vector<std::string> args(argv + 1, argv + argc);
    // The app-wide settings file sits in the content folder; its flags win over it.
    gw::Options peek;
    for (std::size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == "--content") peek.contentDir = args[i + 1];
    gw::Log settingsLog; // replayed into the app's log once it exists
    gw::TovikSettings settings = gw::loadSettings(gw::contentDirOf(peek) + "/settings.json", settingsLog);
    if (!gw::applySettingsFlags(settings, args, error)) {
        std::cerr << "groundwork: " << error << "\n" << gw::usageText();
        return 2;
    }
    auto options = gw::parseOptions(args, error);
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
    gw::AppHost host(*options, settings);
    host.log().setEcho(true);
    for (auto& line : settingsLog.take()) line.error ? host.log().error(line.text) : host.log().info(line.text);
    host.start();
    gw::Console console(host, std::cout, std::cerr);
    gw::addFlowCommands(console, host);
    gw::addAutoplayCommand(console, host);
    if (options->autoplay) {
        gw::autoplayLevels(host, std::cout);
        if (!options->scriptGiven) return 0;
    }
    return console.run(*in);
}
