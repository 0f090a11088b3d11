// The typewriter's routine.
#include "game/flow/TovikAutoType.h"

#include "platform/core/Reflection.h"

namespace gw {

namespace {
// Length of the UTF-8 sequence that starts with `lead` (1 for a stray byte).
std::size_t sequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead < 0xF8) return 4;
    if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0) return 2;
    return 1;
}
} // namespace

void TovikAutoType::typeText(Text& txt, std::string messg) {
    // A new message replaces one still being typed, instead of the two
    // typing into the same text in turns.
    stopAllRoutines();
    message = std::move(messg);
    txt.text.clear();
    startRoutine(TypeText(Ref<Text>(&txt)));
}

Routine TovikAutoType::TypeText(Ref<Text> txt) {
    const std::string typed = message;
    for (std::size_t at = 0; at < typed.size();) {
        const std::size_t n = std::min(sequenceLength(static_cast<unsigned char>(typed[at])), typed.size() - at);
        if (!txt) co_return; // the text element is gone
        txt->text += typed.substr(at, n);
        at += n;
        co_await nextFrame();
        co_await waitSeconds(letterPause);
    }
}

void TovikAutoType::describe(Describe<TovikAutoType>& d) {
    d.purpose("A typewriter: code types a message into a text with it, one letter every `letterPause` seconds.");
    d.field("letterPause", &TovikAutoType::letterPause).field("message", &TovikAutoType::message);
}

GW_COMPONENT(TovikAutoType)

} // namespace gw
