// The browser build's lasting storage: the data folder is an IndexedDB file system (mounted and read by
// the page before the game starts, web/shell.js); each save is copied to it at once, and when the page is
// hidden (tab switched, closed, phone locked) pending values are saved first, as an orderly quit does.
#include "platform/prefs/LastingStorage.h"

#include "platform/prefs/PlayerPrefs.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <vector>

namespace gw {

namespace {

std::vector<PlayerPrefs*>& openPrefs() {
    static std::vector<PlayerPrefs*> open;
    return open;
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    if (e->hidden)
        for (PlayerPrefs* prefs : openPrefs())
            if (prefs->dirty()) prefs->Save();
    return EM_FALSE;
}

} // namespace

void prefsOpened(PlayerPrefs& prefs) {
    static bool watching = false;
    if (!watching) {
        emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, &onVisibility);
        watching = true;
    }
    openPrefs().push_back(&prefs);
}

void prefsClosed(PlayerPrefs& prefs) {
    auto& open = openPrefs();
    open.erase(std::remove(open.begin(), open.end(), &prefs), open.end());
}

// clang-format off
EM_JS(void, gwFlushStorage, (), {
    if (Module.gwFlushStorage) Module.gwFlushStorage();
});
// clang-format on

void prefsSaved() { gwFlushStorage(); }

} // namespace gw
