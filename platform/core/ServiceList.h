// The run's services, declared in the order a run makes them; it ends them in
// the reverse order. The app's list is app/RunServices.cpp.
#pragma once

#include "platform/core/ServiceTier.h"

#include <functional>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace gw {

class Context;

class ServiceList {
public:
    struct Entry {
        std::type_index type;
        ServiceTier tier;
        std::function<std::shared_ptr<void>(Context&)> make;
        bool onFirstUse = false;
    };

    // T, made from the Context when it has such a constructor. A service's
    // constructor may get only those listed before it, and the tiers may only
    // rise along the list (it ends highest tier first, as a run without a
    // list does).
    template <class T>
    ServiceList& add() {
        entries_.push_back({typeid(T), serviceTierOf<T>(), &make<T>, false});
        return *this;
    }
    // T in its place in the order, but made when it is first asked for: for a
    // service whose making costs what a run that never uses it should not pay
    // at its start (the physics world's pools). It still ends in its place.
    template <class T>
    ServiceList& addOnFirstUse() {
        entries_.push_back({typeid(T), serviceTierOf<T>(), &make<T>, true});
        return *this;
    }

    const std::vector<Entry>& entries() const { return entries_; }
    bool has(std::type_index type) const {
        for (const Entry& e : entries_)
            if (e.type == type) return true;
        return false;
    }

    template <class T>
    static std::shared_ptr<void> make(Context& ctx) {
        if constexpr (std::is_constructible_v<T, Context&>)
            return std::make_shared<T>(ctx);
        else
            return std::make_shared<T>();
    }

private:
    std::vector<Entry> entries_;
};

} // namespace gw
