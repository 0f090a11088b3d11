// What the app's tests start: a headless run of the app with its preferences
// in a file of the test's own, manual ad networks and a studio address that
// nobody answers, so nothing reaches outside the machine.
#pragma once

#include "app/AppHost.h"

#include <unistd.h>

#include <filesystem>
#include <string>

namespace gw::test {

// A preferences file of this test process's own under the temporary folder.
inline std::filesystem::path testPrefsFile(const std::string& name) {
    return std::filesystem::temp_directory_path() / ("gw-" + name + "-" + std::to_string(::getpid()) + ".json");
}

inline Options headlessOptions(const std::string& prefsPath, const std::string& contentDir = GW_SOURCE_DIR "/content") {
    Options options;
    options.headless = true;
    options.prefsPath = prefsPath;
    options.contentDir = contentDir;
    return options;
}

inline TovikSettings offlineSettings() {
    TovikSettings settings;
    settings.ads = AdsMode::Manual;
    settings.studioUrl = "http://127.0.0.1:9";
    settings.jsonAddress = "";
    return settings;
}

} // namespace gw::test
