// The mediator's banner size setting and the store an Android build targets.
#pragma once

#include "platform/core/ComponentDecl.h"

#include <cstdint>

namespace gw {

// Each value selects the AdMob client's standard size of the same name.
enum class BannerSize : std::int32_t {
    Banner = 0,
    MediumRectangle = 1,
    IABBanner = 2,
    Leaderboard = 3,
    SmartBanner = 4
};

template <>
struct EnumNames<BannerSize> {
    static constexpr const char* names[] = {"Banner", "MediumRectangle", "IABBanner", "Leaderboard", "SmartBanner"};
};

enum class AndroidStore : std::int32_t { Google = 0, Amazon = 1 };

template <>
struct EnumNames<AndroidStore> {
    static constexpr const char* names[] = {"Google", "Amazon"};
};

} // namespace gw
