// The Tovik SDK's public header: everything an app of the studio uses. The
// rest of sdk/ is the SDK's own and may change between versions.
#pragma once

#include "sdk/common/RunServices.h"
#include "sdk/mediation/JsonGenerator.h"
#include "sdk/mediation/TovikSdk.h"
#include "sdk/native/AdmobNativeAdvancedLoader.h"
#include "sdk/promo/CrossPromo.h"
#include "sdk/promo/PromoIcon2.h"
#include "sdk/promo/TovikServerAds.h"
#include "sdk/settings/TovikSettings.h"

namespace gw {

// The SDK version; sdk/CHANGES.md says what each one brought.
inline constexpr const char* TovikSdkVersion = "1.0.0";

} // namespace gw
