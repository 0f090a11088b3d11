// A token an object holds for as long as it lives, and the watch that work
// queued for later carries, so the work does nothing once its object is gone.
#pragma once

#include <memory>

namespace gw {

class AliveToken {
public:
    // Taken from a token; reads true while the token lives. Safe to copy into
    // closures and to test on any thread.
    class Watch {
    public:
        Watch() = default;
        explicit operator bool() const { return !token_.expired(); }

    private:
        friend class AliveToken;
        explicit Watch(const std::shared_ptr<const char>& token) : token_(token) {}
        std::weak_ptr<const char> token_;
    };

    AliveToken() = default;
    // The token stands for its one owner: a copy of the owner must not keep it.
    AliveToken(const AliveToken&) = delete;
    AliveToken& operator=(const AliveToken&) = delete;

    Watch watch() const { return Watch(token_); }
    // Ends the token before its owner goes: every watch taken so far reads false.
    void end() { token_.reset(); }
    // `f` wrapped so that a call does nothing once the token has ended.
    template <class F>
    auto guard(F f) const {
        return [alive = watch(), f](auto&&... args) {
            if (alive) f(args...);
        };
    }

private:
    std::shared_ptr<const char> token_ = std::make_shared<const char>(0);
};

} // namespace gw
