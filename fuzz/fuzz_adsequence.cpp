// Fuzz target: the ad-sequence document as downloaded at start-up; an
// accepted document must write out and read back as accepted.
#include "sdk/mediation/AdSequenceDocument.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    gw::AllGamesData games;
    gw::AdSequenceReadResult read = gw::readAdSequenceDocument({reinterpret_cast<const char*>(data), size}, games);
    if (!read.ok) return 0;
    gw::AllGamesData again;
    if (!gw::readAdSequenceDocument(gw::writeAdSequenceDocument(games), again).ok) std::abort();
    return 0;
}
