// One level's briefing: its pages, shown one at a time.
#pragma once

#include "platform/core/Reflection.h"

#include <string>
#include <vector>

namespace gw {

struct Dialogs {
    std::vector<std::string> DialogsText;
    static void describe(Describe<Dialogs>& d) { d.field("DialogsText", &Dialogs::DialogsText); }
};

} // namespace gw
