// The authoring component that turns a configuration entered in the scene
// into the ad-sequence document the studio publishes.
#pragma once

#include "sdk/mediation/AdSequence.h"

#include <string>

namespace gw {

class JsonGenerator : public Component {
public:
    AllGamesData GamesList;
    std::string JsonString;

    // At least one bundle id and at least one sequence.
    bool DataisPresent();
    void GenerateJson();
    std::string FetchJson();

    static void describe(Describe<JsonGenerator>& d);
};

} // namespace gw
