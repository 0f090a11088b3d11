// groundwork: the game, in a window; headless or offscreen, it is driven by the
// automation console.
#include "app/AppHost.h"
#include "app/AutoplayCommand.h"
#include "app/Console.h"
#include "app/ConsoleSetup.h"
#include "app/ContentCheck.h"
#include "app/GameView.h"
#include "app/InGameConsole.h"
#include "app/LiveReload.h"
#include "app/Options.h"
#include "app/ReferenceCommands.h"
#include "app/StartClock.h"
#include "app/StopSignals.h"
#include "sdk/Tovik.h"

#include <algorithm>
#include <fstream>
#include <iostream>

int main(int argc, char** argv) {
    gw::StartClock startClock; // --exit-after-first-frame tells where the start's time went
    std::string error;
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "check")
        return gw::runContentCheck(std::vector<std::string>(args.begin() + 1, args.end()),
                                   gw::contentDirOf(gw::Options{}), gw::contentPathOf(gw::Options{}), std::cout,
                                   std::cerr);
    // A script's own `# flags:` line comes first, so that the command line wins.
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] != "--script" || args[i + 1] == "-" || args[i + 1].rfind("--", 0) == 0) continue;
        std::string note;
        const std::vector<std::string> flags = gw::scriptFlags(args[i + 1], note);
        if (!note.empty()) std::cerr << "groundwork: note: " << note << "\n";
        const bool given = std::search(args.begin(), args.end(), flags.begin(), flags.end()) != args.end();
        if (flags.empty() || given) break;
        std::string shown;
        for (const std::string& f : flags) shown += " " + (f.empty() ? std::string("\"\"") : f);
        std::cerr << "groundwork: the script's # flags: line adds" << shown << "\n";
        args.insert(args.begin(), flags.begin(), flags.end());
        break;
    }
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
    // The log and the host live on the heap, as the view does: in the browser, main hands the frame
    // loop over to the page and never returns, and the stack it leaves behind is not kept.
    auto viewLogOwner = std::make_unique<gw::Log>();
    gw::Log& viewLog = *viewLogOwner; // the renderer's own lines (pictures, fonts), on standard error
    viewLog.setEcho(true);
    std::unique_ptr<gw::GameView> view;
    if (!options->headless) {
        std::string why;
        view = gw::GameView::open(*options, gw::contentDirOf(*options), viewLog, why, &startClock);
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
    auto hostOwner = std::make_unique<gw::AppHost>(*options, settings);
    gw::AppHost& host = *hostOwner;
    host.log().setEcho(true);
    for (auto& line : settingsLog.take()) line.error ? host.log().error(line.text) : host.log().info(line.text);
    auto reportFirstFrame = [&startClock] {
        startClock.mark("frame");
        std::cout << startClock.report() << std::endl;
    };
    if (windowed) {
        host.start();
        startClock.mark("run");
        if (options->exitAfterFirstFrame) return view->run(host, nullptr, reportFirstFrame);
        if (options->autoplay) gw::startAttractMode(host);
        auto consoleOwner = std::make_unique<gw::InGameConsole>(host, view.get()); // the loop outlives main too
        gw::InGameConsole& console = *consoleOwner;
        if (gw::LiveReload* reload = host.liveReload())
            reload->onProblem = [&console](const std::string& line) { console.show(line); };
        return view->run(host, &console);
    }
    // SIGTERM and SIGINT end a console-driven run in order (a windowed run
    // gets them from SDL as a quit event).
    gw::installStopSignals();
    // An offscreen run renders every frame the console advances.
    if (view) host.afterFrame = [&] { view->present(host.ctx()); };
    host.start();
    if (options->exitAfterFirstFrame) {
        startClock.mark("run");
        host.frame();
        if (view) view->finish();
        reportFirstFrame();
        return 0;
    }
    std::unique_ptr<gw::Console> console = gw::makeConsole(host, view.get(), std::cout, std::cerr);
    // The bot's run ends with status 1 when it got stuck, as a failed command does.
    bool played = true;
    if (options->autoplay) {
        played = gw::autoplayLevels(host, std::cout);
        if (!options->scriptGiven) return played ? 0 : 1;
    }
    int status = console->run(*in);
    if (int signal = gw::stopSignal()) {
        host.stopIfSignalled();
        return gw::stoppedStatus(signal);
    }
    return played ? status : 1;
}
