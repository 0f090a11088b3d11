// Log buffer and its optional echo to standard error.
#include "platform/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace gw {

// Stores log lines in two buffers behind one mutex: one grows until take() empties it, the other
// keeps the latest recentCapacity lines. The listener is copied under the lock but called after
// its release, so it can use the log itself without deadlock.
void Log::write(bool error, const std::string& text) {
    LogLine line{error, text};
    std::function<void(const LogLine&)> listener;
    {
        std::lock_guard lock(mutex_);
        lines_.push_back(line);
        recent_.push_back(line);
        if (recent_.size() > recentCapacity) recent_.pop_front();
        ++written_;
        listener = listener_;
        if (echo_) std::fprintf(stderr, "%s: %s\n", error ? "error" : "log", text.c_str());
    }
    if (listener) listener(line);
}

std::vector<LogLine> Log::take() {
    std::lock_guard lock(mutex_);
    std::vector<LogLine> out;
    // The recent lines and the running count stay as they are.
    out.swap(lines_);
    return out;
}

std::vector<LogLine> Log::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::vector<LogLine> Log::recent(std::size_t count) const {
    std::lock_guard lock(mutex_);
    // Clamped so that the start iterator cannot fall before the first line.
    count = std::min(count, recent_.size());
    return std::vector<LogLine>(recent_.end() - static_cast<std::ptrdiff_t>(count), recent_.end());
}

std::uint64_t Log::written() const {
    std::lock_guard lock(mutex_);
    return written_;
}

// Control bytes become hex escapes, a newline turning into \x0a, so the result stays on one line.
// The limit counts bytes of the input: "aé" is 61 c3 a9, and a limit of 2 backs up to 1, giving
// "a...".
std::string quotedForLog(std::string_view value, std::size_t limit) {
    // Cut before a character, never inside one.
    if (value.size() > limit)
        while (limit > 0 && (static_cast<unsigned char>(value[limit]) & 0xc0) == 0x80) --limit;
    static const char* hex = "0123456789abcdef";
    std::string out = "\"";
    for (std::size_t i = 0; i < value.size() && i < limit; ++i) {
        unsigned char c = static_cast<unsigned char>(value[i]);
        if (c < 0x20 || c == 0x7f) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 0xf];
        } else {
            out += static_cast<char>(c);
        }
    }
    if (value.size() > limit) out += "...";
    return out + "\"";
}

} // namespace gw
