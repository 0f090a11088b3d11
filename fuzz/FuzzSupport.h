// What every fuzz target shares: no network, and a scratch folder of its own.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace gw::fuzz {

// Inputs may name any address (a scene's document address, a feed URL).
// Every web request goes to a proxy on a port where nothing listens, so a
// fuzz run never reaches past this machine, and fails fast.
inline void cutOffNetwork() {
    static const bool done = [] {
        for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"})
            ::setenv(name, "http://127.0.0.1:9", 1);
        ::unsetenv("no_proxy");
        ::unsetenv("NO_PROXY");
        return true;
    }();
    (void)done;
}

// A folder for this process's files, in memory where the system offers it
// (a preferences save syncs to disk, which would make every input slow).
inline std::filesystem::path scratch() {
    static const std::filesystem::path dir = [] {
        std::error_code ec;
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : std::filesystem::temp_directory_path();
        auto d = base / ("gw-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

} // namespace gw::fuzz
