// Fuzz target: the preferences file as found at start-up. Whatever it holds,
// it reads (as empty or as its integers), saves, and reads back the same.
#include "fuzz/FuzzSupport.h"
#include "platform/core/Log.h"
#include "platform/prefs/PlayerPrefs.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string file = (gw::fuzz::scratch() / "prefs.json").string();
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);
    gw::Log log;
    gw::PlayerPrefs prefs(file, log);
    prefs.SetInt("fuzzSaved", 1);
    if (!prefs.Save()) std::abort();
    gw::PlayerPrefs again(file, log);
    if (again.all() != prefs.all()) std::abort();
    return 0;
}
