// Grapheme cluster boundaries through utf8proc's stateful rules (emoji
// sequences and regional-indicator pairs need the state).
#include "platform/ui/Graphemes.h"

#include <utf8proc.h>

namespace gw {

bool GraphemeBreaks::before(char32_t next) {
    const bool starts =
        !started_ || utf8proc_grapheme_break_stateful(utf8proc_int32_t(previous_), utf8proc_int32_t(next), &state_);
    started_ = true;
    previous_ = next;
    return starts;
}

} // namespace gw
