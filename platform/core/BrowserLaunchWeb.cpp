// The browser build opens an address as a new tab of the page's browser, without giving that tab a
// handle on the game's page.
#include "platform/core/BrowserLaunch.h"

#include "platform/core/Log.h"

#include <emscripten/emscripten.h>

namespace gw {

// clang-format off
EM_JS(int, gwOpenTab, (const char* url), {
    try { return window.open(UTF8ToString(url), "_blank", "noopener") !== undefined ? 1 : 0; }
    catch (e) { return 0; }
});
// clang-format on

void launchInBrowser(const std::string& url, Log& log) {
    if (!gwOpenTab(url.c_str())) log.error("the browser refused to open " + url);
}

} // namespace gw
