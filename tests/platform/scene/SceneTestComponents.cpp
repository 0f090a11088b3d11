// Descriptions and registration of the scene tests' components.
#include "SceneTestComponents.h"

namespace gw::test {

// Ties Probe's members to the names reflection knows them by: data through field, callable methods
// through op. What awake() records, such as targetAtAwake, is left out because the probe fills it
// in itself.
void Probe::describe(Describe<Probe>& d) {
    d.field("value", &Probe::value)
        .field("speed", &Probe::speed)
        .field("flag", &Probe::flag)
        .field("note", &Probe::note)
        .field("offset", &Probe::offset)
        .field("tint", &Probe::tint)
        .field("mode", &Probe::mode)
        .field("numbers", &Probe::numbers)
        .field("page", &Probe::page)
        .field("pages", &Probe::pages)
        .field("target", &Probe::target)
        .field("peer", &Probe::peer)
        .field("items", &Probe::items)
        .field("Call", &Probe::Call)
        .op("bump", &Probe::bump)
        .op("add", &Probe::add)
        .op("setNote", &Probe::setNote)
        .op("aim", &Probe::aim);
}

// Tally and Switcher define their describe inline in the header, so only Probe's is written out
// above.
GW_COMPONENT(Probe)
GW_COMPONENT(Tally)
GW_COMPONENT(Switcher)

} // namespace gw::test
