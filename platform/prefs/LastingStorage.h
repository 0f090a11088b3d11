// Where saved preferences become lasting: on the desktop the file is (nothing more to do); the browser
// build copies its data folder to the page's storage after every save and saves pending values when the
// page is hidden (LastingStorageWeb.cpp).
#pragma once

namespace gw {

class PlayerPrefs;

#ifdef __EMSCRIPTEN__
void prefsOpened(PlayerPrefs& prefs);
void prefsClosed(PlayerPrefs& prefs);
void prefsSaved();
#else
inline void prefsOpened(PlayerPrefs&) {}
inline void prefsClosed(PlayerPrefs&) {}
inline void prefsSaved() {}
#endif

} // namespace gw
