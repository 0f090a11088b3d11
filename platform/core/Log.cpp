// Log buffer and its optional echo to standard error.
#include "platform/core/Log.h"

#include <cstdio>

namespace gw {

void Log::write(bool error, const std::string& text) {
    LogLine line{error, text};
    std::function<void(const LogLine&)> listener;
    {
        std::lock_guard lock(mutex_);
        lines_.push_back(line);
        listener = listener_;
        if (echo_) std::fprintf(stderr, "%s: %s\n", error ? "error" : "log", text.c_str());
    }
    if (listener) listener(line);
}

std::vector<LogLine> Log::take() {
    std::lock_guard lock(mutex_);
    std::vector<LogLine> out;
    out.swap(lines_);
    return out;
}

std::vector<LogLine> Log::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

} // namespace gw
