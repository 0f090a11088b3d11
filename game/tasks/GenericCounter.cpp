// Shared counts, the fill bar and the completion check of GenericCounter.
#include "game/tasks/GenericCounter.h"

#include "platform/core/Context.h"
#include "platform/core/Reflection.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace gw {

namespace {
// Signed 32-bit counting that wraps instead of overflowing.
int plusOne(int v) { return static_cast<int>(static_cast<std::uint32_t>(v) + 1u); }
} // namespace

// Starts the run-wide counts from 0, as they would otherwise carry over from an earlier level.
// `total`, `total1` and `allow` belong to each counter, so two counters with totals 2 and 4 fire
// at different points of the same count.
void GenericCounter::awake() {
    auto& shared = ctx().statics<Shared>();
    shared.count = 0;
    shared.count1 = 0;
    allow = false;
    showCount();
}

// Shown again because other components may have changed the shared count since `awake`.
void GenericCounter::start() { showCount(); }

// The count as a player reads it: never above the total, never below 0.
void GenericCounter::showCount() {
    Text* text = CountText.get();
    if (!text) return;
    // With a total of 4, a count of 6 shows "4/4" and -1 shows "0/4". The total is raised to at
    // least 0 because `std::clamp` requires an upper bound that is not below the lower one.
    int shown = std::clamp(ctx().statics<Shared>().count, 0, std::max(total, 0));
    text->text = std::to_string(shown) + "/" + std::to_string(std::max(total, 0));
}

// Polls the count instead of relying on `doit`, so a change made through another counter or by
// `setcount` is noticed too. A total of 0 is already met by the fresh count and fires on the first
// update.
void GenericCounter::update() {
    if (allow) return;
    if (ctx().statics<Shared>().count < total) return;
    Call.fire();
    // Only `awake` clears this, so `Call` does not fire again even if `setcount` lowers the count
    // and it climbs back to `total`.
    allow = true;
}

void GenericCounter::doit() {
    auto& shared = ctx().statics<Shared>();
    shared.count = plusOne(shared.count);
    showCount();
    if (!FillImage) return errors_.report(*this, "FillImage is not set; no progress shown");
    // The casts make this a float division: 1 of 2 gives 0.5, where integers would give 0. It
    // takes the raw count, not the clamped one shown in the text.
    float fill = static_cast<float>(shared.count) / static_cast<float>(total);
    // 0 of a total of 0 is a full bar, not "not a number".
    if (std::isnan(fill)) fill = 1;
    tween::fillAmount(*FillImage, fill, 0);
}

void GenericCounter::makeshift() {
    auto& shared = ctx().statics<Shared>();
    shared.count1 = plusOne(shared.count1);
    // There is no latch as in `update`: with `total1` at 5, the fifth call fires `shift` and so
    // does the sixth.
    if (shared.count1 >= total1) shift.fire();
}

// Only the text follows at once. The bar changes with the next `doit`, and `Call` is decided in
// the next `update`.
void GenericCounter::setcount(int countit) {
    ctx().statics<Shared>().count = countit;
    showCount();
}

void GenericCounter::describe(Describe<GenericCounter>& d) {
    d.purpose("Counts the finished steps of a level: each `doit` adds one to a count shared by every counter of the "
              "run and shows it against `total` in `FillImage` (and as \"2/4\" in `CountText` when set); once the "
              "count reaches `total`, `Call` fires (once).")
        .reacts(Moment::Creation,
                "sets both shared counts to 0, so a counter that comes to life later restarts the others' counts too.")
        .reacts(Moment::FirstFrame, "shows the count in `CountText` (so does the creation).")
        .reacts(Moment::EveryFrame, "fires `Call` once when the shared count has reached `total`.")
        .note("`makeshift` adds one to a second shared count and fires `shift` whenever that count is at `total1` or "
              "more; `setcount(n)` sets the first count to n.");
    d.field("Call", &GenericCounter::Call)
        .field("shift", &GenericCounter::shift)
        .field("total", &GenericCounter::total)
        .field("total1", &GenericCounter::total1)
        .field("FillImage", &GenericCounter::FillImage)
        .field("CountText", &GenericCounter::CountText)
        .op("doit", &GenericCounter::doit)
        .op("makeshift", &GenericCounter::makeshift)
        .op("setcount", &GenericCounter::setcount);
}

GW_COMPONENT(GenericCounter)

} // namespace gw
