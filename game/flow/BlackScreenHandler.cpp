// One fade to black and back, and the three moments it fires.
#include "game/flow/BlackScreenHandler.h"

#include "game/flow/GameManager.h"
#include "platform/core/Context.h"
#include "platform/core/Reflection.h"
#include "platform/tween/Tween.h"

namespace gw {

// The lookup overwrites whatever `gm` held before, and it has to come first because `blackscrren`
// reaches the black image only through `gm`.
void BlackScreenHandler::start() {
    gm = ctx().findObjectOfType<GameManager>();
    if (allowstart) blackscrren();
}

void BlackScreenHandler::blackscrren() {
    Image* black = gm ? gm->blackscreen.get() : nullptr;
    if (!black) {
        // Without the image there is nothing to hide the change behind; the
        // change itself still happens, so the scene does not stop half-way.
        ctx().log().error("BlackScreenHandler on " + gameObject().path() +
                          ": there is no black image (GameManager.blackscreen); running its lists without a fade");
        before.fire();
        Middle.fire();
        after.fire();
        return;
    }
    Ref<Image> image(black);
    if (resetblack) black->color.a = 0;
    before.fire();
    black->gameObject().SetActive(true);
    // Unscaled: a level that ends (time scale 0) during the fade must not
    // leave its panel under a black image that never goes.
    tween::fade(*black, 1, speed).setUnscaled().setLink(*this).onComplete([this, image] {
        Middle.fire();
        if (!image) return;
        tween::fade(*image, 0, speed).setDelay(delaytime).setUnscaled().setLink(*this).onComplete([this, image] {
            if (image) image->gameObject().SetActive(false);
            after.fire();
        });
    });
}

void BlackScreenHandler::describe(Describe<BlackScreenHandler>& d) {
    d.purpose("A fade through black on the level flow manager's black image: fires `before`, fades to black in `speed` "
              "seconds, fires `Middle`, stays black for `delaytime` seconds, fades back and fires `after`.")
        .reacts(Moment::FirstFrame, "finds the scene's GameManager as `gm` and runs the fade when `allowstart` is on.")
        .note("`resetblack` makes the image transparent before the fade starts. Without a black image the three lists "
              "run at once, after an error line. The fades run on unscaled time, so a pause or the end of the level "
              "never "
              "leaves the black image up.");
    d.field("before", &BlackScreenHandler::before)
        .field("Middle", &BlackScreenHandler::Middle)
        .field("after", &BlackScreenHandler::after)
        .field("gm", &BlackScreenHandler::gm)
        .field("delaytime", &BlackScreenHandler::delaytime)
        .field("speed", &BlackScreenHandler::speed)
        .field("allowstart", &BlackScreenHandler::allowstart)
        .field("resetblack", &BlackScreenHandler::resetblack)
        .op("blackscrren", &BlackScreenHandler::blackscrren);
}

GW_COMPONENT(BlackScreenHandler)

} // namespace gw
