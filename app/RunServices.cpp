// The services of every run, in the order a run makes them as it starts; it
// ends them in the reverse. Each may use those above it for as long as it
// lives; the tiers (ServiceTier) rise down the list. Making them is cheap:
// what costs time waits inside each for its first use (the ad clients, the
// network worker, the material file), and the one service whose making is not
// cheap is made when first asked for, in its place of the order.
#include "app/RunServices.h"

#include "game/flow/Preferences.h"
#include "platform/ads/AdNetworks.h"
#include "platform/core/ClipLengths.h"
#include "platform/core/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/TriggerVolumes.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/scene/SceneManager.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/SpriteSizes.h"
#include "platform/ui/UiPointer.h"
#include "sdk/Tovik.h"

namespace gw {

std::shared_ptr<const ServiceList> runServices() {
    static const std::shared_ptr<const ServiceList> list = [] {
        auto made = std::make_shared<ServiceList>();
        made->add<Input>()                 // State: what others read
            .add<PlayerPrefs>()            //
            .add<AdsSetup>()               //
            .add<MaterialLibrary>()        //
            .add<SpriteSizes>()            //
            .add<AdNetworks>()             // Workers: hand results to the frame loop
            .add<RunNet>()                 //
            .add<UiPointer>()              // Engine
            .addOnFirstUse<PhysicsWorld>() // its pools only for a run that uses physics
            .add<TriggerVolumes>()         //
            .add<TweenManager>()           //
            .add<SceneManager>()           //
            .add<ClipLengths>()            // Game: the game's and the SDK's state
            .add<TovikSettings>()          //
            .add<Preferences>();           //
        return made;
    }();
    return list;
}

} // namespace gw
