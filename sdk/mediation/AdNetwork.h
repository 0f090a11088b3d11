// The ad sources a sequence can name, and the state of the last AdMob
// interstitial event. Both travel as 32-bit integers in the ad-sequence
// document; a document may carry values outside the named ones.
#pragma once

#include "platform/core/ComponentDecl.h"

#include <cstdint>
#include <string>

namespace gw {

enum class AdNetwork : std::int32_t {
    EMPTY = 0,
    ADMOBINTERSTITIAL = 1,
    ADMOBHOUSEINTERSTITIAL = 2,
    TOVIKINTERSTITIAL = 3,
    ADMOBREWARDEDVIDEO = 4,
    KinoraVideo = 5,
    KinoraRewardedVideo = 6,
    MobvistaINTERSTITIAL = 7,
    MobvistaRewarded = 8,
};

template <>
struct EnumNames<AdNetwork> {
    static constexpr const char* names[] = {
        "EMPTY",       "ADMOBINTERSTITIAL",   "ADMOBHOUSEINTERSTITIAL", "TOVIKINTERSTITIAL", "ADMOBREWARDEDVIDEO",
        "KinoraVideo", "KinoraRewardedVideo", "MobvistaINTERSTITIAL",   "MobvistaRewarded"};
};

// The name of a source; a value outside the enumeration as its decimal number.
std::string adNetworkName(AdNetwork network);

enum class InterstitalState : std::int32_t { Unknown = 0, Loaded = 1, NotLoaded = 2, Shown = 3, Closed = 4 };

template <>
struct EnumNames<InterstitalState> {
    static constexpr const char* names[] = {"Unknown", "Loaded", "NotLoaded", "Shown", "Closed"};
};

std::string interstitalStateName(InterstitalState state);

} // namespace gw
