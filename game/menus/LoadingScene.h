// The loading scene: loads the gameplay scene in the background while two
// progress images fill, one with the real progress and one over a fixed 9
// seconds, and switches behind a black image once both are done.
#pragma once

#include "platform/core/ComponentDecl.h"
#include "platform/scene/AsyncOperation.h"
#include "platform/ui/Widgets.h"

#include <memory>
#include <string>

namespace gw {

class LoadingScene : public Component {
public:
    Ref<gw::Image> Image;                  // follows the real load progress
    Ref<gw::Image> fill;                   // fills from 0 to 1 in `fillSeconds`
    std::shared_ptr<AsyncOperation> async; // the load of `level`
    Ref<gw::Image> blackImage;
    std::string level = "Gameplay"; // the scene to load
    int id = 1;                     // any other value hides the mediator's banner
    bool allow1 = false;            // the fill has finished
    bool allow2 = false;            // the load is ready to be activated

    static constexpr float fillSeconds = 9;
    static constexpr float blackSeconds = 0.2f;

    void awake() override;
    void start() override;
    void fixedUpdate() override;

    void _Loading();
    void activation();
    void onblackscreen();

    static void describe(Describe<LoadingScene>& d);

private:
    void startLoad();
};

} // namespace gw
