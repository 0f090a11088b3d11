// Names of the sources and states, and the scene description of the records.
#include "sdk/mediation/AdSequence.h"

#include "platform/core/Reflection.h"

namespace gw {

namespace {
// Turns ad sources and interstitial states into readable text, and lists the fields of the two
// configuration records for the scene description.
template <class E>
std::string enumName(E value) {
    auto i = static_cast<std::int64_t>(value);
    const auto& names = EnumNames<E>::names;
    // The table is indexed by the value itself, so its order must follow the enumeration from 0
    // without gaps: 8 gives "MobvistaRewarded", 9 gives "9" and -1 gives "-1".
    if (i >= 0 && i < static_cast<std::int64_t>(std::size(names))) return names[i];
    return std::to_string(i);
}
} // namespace

std::string adNetworkName(AdNetwork network) { return enumName(network); }
std::string interstitalStateName(InterstitalState state) { return enumName(state); }

// The turn counter and the first-read flag are not listed, so they stay out of the described data.
void AdSequence::describe(Describe<AdSequence>& d) {
    d.field("adSequence", &AdSequence::adSequence)
        .field("failOver", &AdSequence::failOver)
        .field("failOver2", &AdSequence::failOver2)
        .field("skipFirst", &AdSequence::skipFirst);
}

void AllGamesData::describe(Describe<AllGamesData>& d) {
    d.field("Adsequence", &AllGamesData::Adsequence).field("AllBundleIds", &AllGamesData::AllBundleIds);
}

} // namespace gw
