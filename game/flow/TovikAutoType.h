// A typewriter: types a message into a text element letter by letter.
#pragma once

#include "platform/core/ComponentDecl.h"
#include "platform/ui/Widgets.h"

namespace gw {

class TovikAutoType : public Component {
public:
    float letterPause = 0.2f; // seconds of scaled time between letters (plus one frame)
    std::string message;

    // Empties `txt` and types `messg` into it, one character (a whole UTF-8
    // code point) at a time; a message still being typed stops.
    void typeText(Text& txt, std::string messg);

    static void describe(Describe<TovikAutoType>& d);

private:
    Routine TypeText(Ref<Text> txt);
};

} // namespace gw
