// groundwork: the game, in a window; headless or offscreen, it is driven by the
// automation console.
#include "app/AppHost.h"
#include "app/AutoplayCommand.h"
#include "app/Console.h"
#include "app/ConsoleCharacter.h"
#include "app/ConsoleFlow.h"
#include "app/ConsoleRender.h"
#include "app/ConsoleWait.h"
#include "app/GameView.h"
#include "app/Options.h"
#include "app/ReferenceCommands.h"
#include "app/StopSignals.h"
#include "sdk/Tovik.h"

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
    if (options->reference) return gw::writeComponentReference(options->referenceFile, std::cout, std::cerr);
    // A windowed or offscreen run opens its window first; when it cannot, one
    // error line says why and the run goes on headless.
    gw::Log viewLog; // the renderer's own lines (pictures, fonts), on standard error
    viewLog.setEcho(true);
    std::unique_ptr<gw::GameView> view;
    if (!options->headless) {
        std::string why;
        view = gw::GameView::open(*options, gw::contentDirOf(*options), viewLog, why);
        if (!view) {
            std::cerr << "error: no window (" << why << "); running headless\n";
            options->headless = true;
            options->offscreen = false;
        }
    }
    const bool windowed = view && !options->offscreen;
    if (windowed && options->script != "-")
        std::cerr << "groundwork: the window takes the player's input; --script is read by --headless and "
                     "--offscreen runs only\n";
    std::ifstream file;
    std::istream* in = &std::cin;
    if (!windowed && options->script != "-") {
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
    if (windowed) {
        host.start();
        if (options->autoplay) gw::startAttractMode(host);
        return view->run(host);
    }
    // SIGTERM and SIGINT end a console-driven run in order (a windowed run
    // gets them from SDL as a quit event).
    gw::installStopSignals();
    // An offscreen run renders every frame the console advances.
    if (view) host.afterFrame = [&] { view->present(host.ctx()); };
    host.start();
    gw::Console console(host, std::cout, std::cerr);
    gw::addFlowCommands(console, host);
    gw::addRenderCommands(console, host, view.get());
    gw::addCharacterCommands(console, host);
    gw::addAutoplayCommand(console, host);
    gw::addFieldsCommand(console, host);
    gw::addWaitCommands(console, host);
    // The bot's run ends with status 1 when it got stuck, as a failed command does.
    bool played = true;
    if (options->autoplay) {
        played = gw::autoplayLevels(host, std::cout);
        if (!options->scriptGiven) return played ? 0 : 1;
    }
    int status = console.run(*in);
    if (int signal = gw::stopSignal()) {
        host.stopIfSignalled();
        return gw::stoppedStatus(signal);
    }
    return played ? status : 1;
}
