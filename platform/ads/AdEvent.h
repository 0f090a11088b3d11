// A client event as the ad networks' SDKs expose them: a list of handlers that
// an adapter adds to, each called in order when the client delivers the event.
#pragma once

#include <functional>
#include <vector>

namespace gw {

template <class... A>
class AdEvent {
public:
    using Handler = std::function<void(A...)>;

    // Adding a handler twice makes it run twice: the adapters rely on it.
    AdEvent& operator+=(Handler handler) {
        handlers_.push_back(std::move(handler));
        return *this;
    }
    // Runs every handler; a handler added while this runs waits for the next event.
    void fire(A... args) const {
        auto snapshot = handlers_;
        for (auto& h : snapshot)
            if (h) h(args...);
    }
    std::size_t size() const { return handlers_.size(); }

private:
    std::vector<Handler> handlers_;
};

} // namespace gw
