// Fuzz target: console lines of any bytes, run by one app (the game's content,
// manual ad networks, no network) for the whole fuzz run. Commands that only
// take time (frames, seconds, waitlog) are left out: a long count is a slow
// input, not a fault.
#include "app/AppHost.h"
#include "app/Console.h"
#include "fuzz/FuzzSupport.h"

#include <cstdint>
#include <sstream>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const char* slow : {"frames", "seconds", "waitlog"})
        if (text.find(slow) != std::string_view::npos) return 0;
    static gw::AppHost* host = [] {
        gw::fuzz::cutOffNetwork();
        gw::Options options;
        options.headless = true;
        options.fresh = true;
        options.prefsPath = (gw::fuzz::scratch() / "prefs.json").string();
        gw::TovikSettings settings;
        settings.ads = gw::AdsMode::Manual;
        settings.studioUrl = "http://127.0.0.1:9";
        auto* made = new gw::AppHost(options, settings);
        made->start();
        return made;
    }();
    std::ostringstream out, err;
    gw::Console console(*host, out, err);
    std::istringstream in{std::string(text)};
    console.run(in);
    if (host->ctx().app().quitRequested()) host->restart();
    host->log().take();
    return 0;
}
