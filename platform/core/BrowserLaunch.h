// Handing an address to the device's browser: a program of the desktop's (xdg-open), or a new tab in the
// browser build (BrowserLaunchWeb.cpp); chosen at build time.
#pragma once

#include <string>

namespace gw {

class Log;

// Opens an http or https `url` that App::OpenURL has checked; a failure ends as an error line.
void launchInBrowser(const std::string& url, Log& log);

// Whether the app can end itself: a page cannot (the player closes the tab), so it shows no Quit button.
#ifdef __EMSCRIPTEN__
inline constexpr bool platformCanQuit = false;
#else
inline constexpr bool platformCanQuit = true;
#endif

} // namespace gw
