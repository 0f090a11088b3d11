// Entry, stay and exit moments from the pairs touching after each step.
#include "platform/physics/ContactTracker.h"

#include "platform/core/Context.h"
#include "platform/core/GameObject.h"

#include <algorithm>
#include <tuple>

namespace gw {

namespace {
bool sameObjects(GameObject* a, GameObject* b, GameObject* c, GameObject* d) {
    return (a == c && b == d) || (a == d && b == c);
}
} // namespace

void ContactTracker::update(std::vector<Touch> touching) {
    // One entry per pair of objects (several colliders of one object may
    // touch), keeping the smallest keys so the order does not depend on
    // which collider was seen first.
    for (auto& t : touching)
        if (t.keyA > t.keyB) std::swap(t.keyA, t.keyB), std::swap(t.a, t.b);
    std::sort(touching.begin(), touching.end(),
              [](const Touch& x, const Touch& y) { return std::tie(x.keyA, x.keyB) < std::tie(y.keyA, y.keyB); });
    std::vector<Touch> pairs;
    for (const auto& t : touching) {
        if (!t.a || !t.b || t.a == t.b) continue;
        bool seen =
            std::any_of(pairs.begin(), pairs.end(), [&](const Touch& p) { return sameObjects(p.a, p.b, t.a, t.b); });
        if (!seen) pairs.push_back(t);
    }

    std::vector<Open> previous = std::move(open_);
    open_.clear();
    std::vector<std::pair<bool, Open>> now; // continuing?, pair
    for (const auto& p : pairs) {
        auto old = std::find_if(previous.begin(), previous.end(),
                                [&](const Open& o) { return sameObjects(o.a.get(), o.b.get(), p.a, p.b); });
        bool continuing = old != previous.end();
        if (continuing) previous.erase(old);
        now.push_back({continuing, Open{p.keyA, p.keyB, p.a, p.b}});
        open_.push_back(Open{p.keyA, p.keyB, p.a, p.b});
    }

    // Exits first: what a task withdraws on leaving one spot comes before
    // what it offers on touching the next.
    for (auto& gone : previous) {
        if (!gone.a || !gone.b) continue;
        ctx_.contact(ContactKind::Exit, *gone.a, *gone.b);
        if (gone.a && gone.b) ctx_.contact(ContactKind::Exit, *gone.b, *gone.a);
    }
    for (auto& [continuing, pair] : now) {
        ContactKind kind = continuing ? ContactKind::Stay : ContactKind::Enter;
        if (!pair.a || !pair.b) continue;
        ctx_.contact(kind, *pair.a, *pair.b);
        if (pair.a && pair.b) ctx_.contact(kind, *pair.b, *pair.a);
    }
    std::erase_if(open_, [](const Open& o) { return !o.a || !o.b; });
}

void ContactTracker::forget(const GameObject& object) {
    std::erase_if(open_, [&](const Open& o) { return !o.a || !o.b || o.a.get() == &object || o.b.get() == &object; });
}

} // namespace gw
