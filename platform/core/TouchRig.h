// The touch-control rig's key layer: whether a key went down during this
// frame, whoever pressed it (the window's keyboard, the console's `key`).
#pragma once

#include "platform/core/Input.h"

#include <string>

namespace gw {

struct TouchRig {
    static bool GetKeyDown(Context& ctx, const std::string& key) { return ctx.get<Input>().keyDown(key); }
};

} // namespace gw
